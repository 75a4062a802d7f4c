/*
 * Runs the WAV-to-AMR worker thread against the real converter binary and against small shell
 * scripts, then checks the completion message and the output file. Convert() configures one
 * thread, waits for its end and returns what a receiver window saw, so a test only has to pick a
 * converter and a base name. The failure cases share one parameterised test that expects the same
 * message with a zero result.
 */
#include "tests/common/testsupport.h"
#include "tests/tools/wavbytes.h"
#include "tests/work/winmsgtestutil.h"
#include "work/workers/threadwavtoamr.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class VoiceConvertTest : public ::testing::Test {
protected:
    // The converter program is static state of the thread class, so a script set by one test would
    // otherwise carry over into the next.
    void TearDown() override { TThreadWavToAmr::SetConverterProgram({}); }

    // Runs one conversion of `base` to its end and returns the ops the dialog was told.
    std::vector<TestReceiver::Seen> Convert(const QString& base,
                                            std::chrono::milliseconds limit = TThreadWavToAmr::kWaitLimit)
    {
        TestReceiver dialog;
        auto thread = std::make_shared<TThreadWavToAmr>();
        thread->SetReplyWindow(dialog.Id());
        thread->SetFileName(base);
        thread->SetWaitLimit(limit);
        // File name, reply window and limit are all set before the thread is let run.
        thread->Resume();
        EXPECT_TRUE(thread->WaitFor(std::chrono::seconds(30)));
        // No event loop runs here, so a reply still queued for the dialog has to be delivered by
        // hand before its list is read.
        QCoreApplication::sendPostedEvents();
        return dialog.seen;
    }

    // A stand-in converter: a script that runs `body`.
    QString Script(const QString& body)
    {
        const QString path = dir.filePath("converter");
        testsupport::WriteFile(path, ("#!/bin/sh\n" + body + "\n").toUtf8());
        // The script is started as a program, so it needs the execute bit as well as its `#!`
        // line.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(VoiceConvertTest, ConvertsThroughWav2AmrAndReportsOne)
{
    TThreadWavToAmr::SetConverterProgram(testsupport::BinaryPath(QStringLiteral(WAV2AMR_PATH)));
    // Spaces, quotes and `$(x)` would be split or expanded by a shell; the file is found only if
    // the path arrives unchanged.
    const QString base = dir.filePath("voice 1 \"quoted\" $(x)");
    ASSERT_TRUE(testsupport::WriteFile(base + ".wav", wavtest::WavFile(wavtest::Pcm16(wavtest::Tone(1600)))));

    const auto seen = Convert(base);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].msg, winmsg::WM_THREADDONE);
    EXPECT_EQ(seen[0].wParam, 0);
    EXPECT_EQ(seen[0].lParam, 1);
    // Six bytes of `#!AMR\n` header plus ten frames of 32 bytes: an AMR narrowband frame covers
    // 160 samples, and 1600 / 160 = 10.
    EXPECT_EQ(QFile(base + ".amr").size(), 6 + 32 * 10);
}

TEST_F(VoiceConvertTest, PassesEachPathAsOneArgument)
{
    // The script writes its argument count and both arguments to the second path, one per line. It
    // never reads its input, so no WAV is created.
    TThreadWavToAmr::SetConverterProgram(Script("printf '%s\\n' \"$#\" \"$1\" \"$2\" > \"$2\""));
    const QString base = dir.filePath("a b;'c' `d` |e|");
    const auto seen = Convert(base);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].lParam, 1);
    EXPECT_EQ(testsupport::ReadFile(base + ".amr"), ("2\n" + base + ".wav\n" + base + ".amr\n").toUtf8());
}

struct FailingConverter {
    const char* name;
    const char* script;  // null: no program at that path
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FailingConverter.
void PrintTo(const FailingConverter& c, std::ostream* os)
{
    *os << c.name;
}

class VoiceConvertFailureTest : public VoiceConvertTest, public ::testing::WithParamInterface<FailingConverter> {};

TEST_P(VoiceConvertFailureTest, ReportsZero)
{
    TThreadWavToAmr::SetConverterProgram(GetParam().script ? Script(GetParam().script)
                                                           : dir.filePath("missing-converter"));
    // The short limit ends the NeverEnds case after 300 ms instead of the 60 seconds its script
    // sleeps.
    const auto seen = Convert(dir.filePath("voice"), std::chrono::milliseconds(300));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].msg, winmsg::WM_THREADDONE);
    EXPECT_EQ(seen[0].lParam, 0);
}

// `exec` makes sleep take over the shell's process, so ending the converter leaves no child
// behind. The names become part of the test names and may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Converters, VoiceConvertFailureTest,
                         ::testing::Values(FailingConverter{"CannotStart", nullptr},
                                           FailingConverter{"RefusesInput", "echo refused >&2; exit 1"},
                                           FailingConverter{"SucceedsWithoutOutput", "exit 0"},
                                           FailingConverter{"NeverEnds", "exec sleep 60"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VoiceConvertTest, RealConverterRefusesStereoRecording)
{
    TThreadWavToAmr::SetConverterProgram(testsupport::BinaryPath(QStringLiteral(WAV2AMR_PATH)));
    const QString base = dir.filePath("stereo");
    ASSERT_TRUE(
        testsupport::WriteFile(base + ".wav", wavtest::WavFile(wavtest::Pcm16(wavtest::Tone(320)), {1, 2, 8000, 16})));
    const auto seen = Convert(base);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].lParam, 0);
    // A refused recording must not leave an output file that could pass for a converted one.
    EXPECT_FALSE(QFile::exists(base + ".amr"));
}

}  // namespace

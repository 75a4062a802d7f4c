/*
 * Joins installer files onto a program and checks that they come back unchanged. Small inputs go
 * into a temporary folder, AttachPayload builds a launcher from them, and ReadAttachedPayload's
 * answer is compared with what went in. Damaged launchers are made by patching a good one or by
 * putting the bytes together by hand, and must read as Altered with no files. The last test covers
 * which names are accepted, and that a refused name or a missing installer makes AttachPayload
 * fail with an error that names it.
 */
#include "setup/attachedpayload.h"
#include "tests/common/testsupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using testsupport::ReadFile;

struct AttachedPayloadFiles : ::testing::Test {
    QTemporaryDir tmp;
    // Writes both inputs and returns the launcher's path. The file names are fixed, so a second
    // call in the same test replaces the first launcher.
    QString Attach(const QByteArray& program, const QByteArray& installer, const QString& name)
    {
        testsupport::WriteFile(tmp.filePath("program"), program);
        // The execute bit is set on the input so that a test can see it carried over to the
        // launcher.
        QFile::setPermissions(tmp.filePath("program"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        testsupport::WriteFile(tmp.filePath("installer"), installer);
        QString error;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a value; after a failure the caller still gets the path.
        EXPECT_TRUE(AttachPayload(tmp.filePath("program"), {{tmp.filePath("installer"), name}},
                                  tmp.filePath("launcher"), &error))
            << error.toStdString();
        return tmp.filePath("launcher");
    }
};

// The layout read by another reader: Python takes the trailer apart and checks the digest with
// its own SHA-256.
TEST_F(AttachedPayloadFiles, TheLayoutIsProgramInstallerNameAndTrailer)
{
    // The length 10 is given because the text holds a NUL, which would otherwise end it after 8
    // bytes. Repeated 5000 times it makes the 50000 bytes that Python reports below.
    const QByteArray installer = QByteArray("!<arch>\n\0\xFF", 10).repeated(5000);
    // The literal is split after \x7F because the E of ELF is a hex digit and would be read as
    // part of the escape.
    const QString launcher = Attach("\x7F"
                                    "ELF program",
                                    installer, "tesvoffice_4.5_amd64.deb");
    // Everything is found from the end of the file: the last 64 bytes are a 16-byte mark, two
    // little-endian 64-bit sizes (installer, then name) and a 32-byte digest over installer and
    // name. The name is 24 bytes here, so it starts 88 bytes before the end and the installer
    // 50000 bytes before that; what remains in front is the program.
    const auto py =
        testsupport::Run("python3",
                         {"-c",
                          "import hashlib,struct,sys\n"
                          "d=open(sys.argv[1],'rb').read(); t=d[-64:]\n"
                          "mark,n,m=t[:16],*struct.unpack('<QQ',t[16:32])\n"
                          "inst=d[-64-m-n:-64-m]; name=d[-64-m:-64]\n"
                          "print(mark.decode(), n, name.decode(), d[:-64-m-n].decode('latin-1'),"
                          " hashlib.sha256(inst+name).digest()==t[32:], inst==open(sys.argv[2],'rb').read())",
                          launcher, tmp.filePath("installer")});
    ASSERT_EQ(py.exitCode, 0) << py.err.toStdString();
    EXPECT_EQ(py.out,
              "TesVari-setup-v1 50000 tesvoffice_4.5_amd64.deb \x7F"
              "ELF program True True\n");
    EXPECT_EQ(QFile::permissions(launcher) & QFile::ExeOwner, QFile::ExeOwner) << "runnable as the program is";

    const AttachedPayload read = ReadAttachedPayload(launcher);
    ASSERT_EQ(read.check, PayloadCheck::Intact);
    ASSERT_EQ(read.files.size(), 1);
    EXPECT_EQ(read.files[0].bytes, installer);
    EXPECT_EQ(read.files[0].fileName, "tesvoffice_4.5_amd64.deb");
}

// A trailer whose mark is whole but whose sizes or name cannot be: never read past the file,
// never a name that leaves the private folder.
TEST_F(AttachedPayloadFiles, ATrailerThatCannotBeRightIsDamage)
{
    const QByteArray launcher = ReadFile(Attach("program", "installer", "x.deb"));
    // The parts are 7, 9 and 5 bytes long, so the trailer starts at offset 21.
    const qsizetype trailer = launcher.size() - 64;
    // Overwrites only the two size fields, at 16 and 24 bytes into the trailer; mark and digest
    // stay as they were. The patch goes into a copy, so each case starts from the good launcher.
    const auto withSizes = [&](quint64 installerSize, quint64 nameSize) {
        QByteArray bytes = launcher;
        qToLittleEndian(installerSize, bytes.data() + trailer + 16);
        qToLittleEndian(nameSize, bytes.data() + trailer + 24);
        return bytes;
    };
    // The wrapping sizes aim at sums in 64 bits: 2^64-3 plus 5 comes to 2, and 2^64-1 plus the
    // 64-byte trailer comes to 63, both small enough to seem to fit. Sizes 10 and 4 still cover
    // the same 14 bytes as 9 and 5, so the digest matches; what gives them away is the name, cut
    // to ".deb".
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"installer larger than the file", withSizes(1 << 20, 5)},
        {"installer size wrapping round", withSizes(~quint64(0) - 2, 5)},
        {"name larger than the file", withSizes(9, 1 << 20)},
        {"name size wrapping round", withSizes(0, ~quint64(0))},
        {"sizes moved by one", withSizes(10, 4)},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(testsupport::WriteFile(tmp.filePath("bad"), c.bytes));
        const AttachedPayload read = ReadAttachedPayload(tmp.filePath("bad"));
        EXPECT_EQ(read.check, PayloadCheck::Altered) << c.name;
        EXPECT_TRUE(read.files.isEmpty()) << c.name;
    }

    // A file that cannot be opened is told apart from a damaged one, and comes with a reason.
    const AttachedPayload missing = ReadAttachedPayload(tmp.filePath("no-such-launcher"));
    EXPECT_EQ(missing.check, PayloadCheck::Unreadable);
    EXPECT_FALSE(missing.reason.isEmpty());
}

// Several installers travel as one, in order: their bytes one after the other and a "SIZE NAME"
// line each in place of the name, under a mark of their own; a list that does not add up to the
// bytes, or names a file that cannot be, is damage, even under a digest that matches.
TEST_F(AttachedPayloadFiles, SeveralInstallersTravelInOrder)
{
    testsupport::WriteFile(tmp.filePath("program"),
                           "\x7F"
                           "ELF program");
    // 17 counts the trailing NUL, so a reader that stopped at it would return 16 bytes.
    testsupport::WriteFile(tmp.filePath("a"), QByteArray("program package \0", 17));
    testsupport::WriteFile(tmp.filePath("b"), "web module");
    QString error;
    ASSERT_TRUE(AttachPayload(
        tmp.filePath("program"),
        {{tmp.filePath("a"), "tesvoffice_4.5_amd64.deb"}, {tmp.filePath("b"), "tesvoffice-web_4.5_amd64.deb"}},
        tmp.filePath("launcher"), &error))
        << error.toStdString();
    const AttachedPayload read = ReadAttachedPayload(tmp.filePath("launcher"));
    ASSERT_EQ(read.check, PayloadCheck::Intact);
    ASSERT_EQ(read.files.size(), 2);
    EXPECT_EQ(read.files[0].fileName, "tesvoffice_4.5_amd64.deb");
    EXPECT_EQ(read.files[0].bytes, QByteArray("program package \0", 17));
    EXPECT_EQ(read.files[1].fileName, "tesvoffice-web_4.5_amd64.deb");
    EXPECT_EQ(read.files[1].bytes, "web module");
    const QByteArray launcher = ReadFile(tmp.filePath("launcher"));
    // The list's lines are parted by a newline, with none after the last, and each size is the
    // decimal length of that installer.
    EXPECT_TRUE(launcher.endsWith("17 tesvoffice_4.5_amd64.deb\n10 tesvoffice-web_4.5_amd64.deb" + launcher.right(64)));
    EXPECT_TRUE(launcher.right(64).startsWith("TesVari-setup-v2"));

    // Lists made by hand, each with its own right digest.
    const auto withList = [&](const QByteArray& installers, const QByteArray& list) {
        // Same order as AttachPayload's output: program, installers, list, then the trailer
        // beginning with its mark.
        QByteArray bytes = "\x7F"
                           "ELF program"
            + installers + list + "TesVari-setup-v2";
        char size[8];
        // Both trailer sizes are true to the bytes, so the reader finds the list where it is and
        // only the list's content can be at fault.
        qToLittleEndian<quint64>(quint64(installers.size()), size);
        bytes.append(size, 8);
        qToLittleEndian<quint64>(quint64(list.size()), size);
        bytes.append(size, 8);
        return bytes + QCryptographicHash::hash(installers + list, QCryptographicHash::Sha256);
    };
    // The installers are 6 bytes in each case: 2 and 4 add up, 2 and 3 leave one byte over, 2 and
    // 5 want one too many. The first case must read as intact, which shows that the hand-made
    // layout is right and the others fail for their lists.
    const struct {
        const char* name;
        QByteArray bytes;
        bool intact;
    } cases[] = {
        {"a list by hand", withList("abcdef", "2 a.deb\n4 b.deb"), true},
        {"sizes short of the bytes", withList("abcdef", "2 a.deb\n3 b.deb"), false},
        {"sizes past the bytes", withList("abcdef", "2 a.deb\n5 b.deb"), false},
        {"a name with a folder", withList("abcdef", "2 a.deb\n4 ../b.deb"), false},
        {"no size", withList("abcdef", "a.deb"), false},
        {"a size that is no number", withList("abcdef", "2x a.deb\n4 b.deb"), false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(testsupport::WriteFile(tmp.filePath("made"), c.bytes));
        const AttachedPayload made = ReadAttachedPayload(tmp.filePath("made"));
        EXPECT_EQ(made.check, c.intact ? PayloadCheck::Intact : PayloadCheck::Altered) << c.name;
        EXPECT_EQ(made.files.size(), c.intact ? 2 : 0) << c.name;
    }
}

TEST(AttachedPayloadName, OnlyAPlainFileNameNamesTheInstaller)
{
    // Letters, digits, dots, hyphens and underscores pass; an empty name, a leading dot, a slash,
    // a blank, a newline or a character outside ASCII does not.
    const struct {
        const char* name;
        bool plain;
    } cases[] = {
        {"tesvoffice_4.5.0.8.11.100-1_amd64.deb", true},
        {"placeholder-payload.txt", true},
        {"", false},
        {".deb", false},
        {"..", false},
        {"../x.deb", false},
        {"a/b.deb", false},
        {"a b.deb", false},
        {"安装.deb", false},
        {"x\n.deb", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlainInstallerName(QString::fromUtf8(c.name)), c.plain) << c.name;

    QTemporaryDir tmp;
    testsupport::WriteFile(tmp.filePath("p"), "p");
    QString error;
    // The same existing file serves as program and installer, so only the name can be the cause of
    // the failure, and no output file may be left by it.
    EXPECT_FALSE(AttachPayload(tmp.filePath("p"), {{tmp.filePath("p"), "../x.deb"}}, tmp.filePath("out"), &error));
    EXPECT_TRUE(error.contains("../x.deb"));
    EXPECT_FALSE(QFile::exists(tmp.filePath("out")));
    // Cleared so that the text checked next can only come from the second call.
    error.clear();
    EXPECT_FALSE(AttachPayload(tmp.filePath("p"), {{tmp.filePath("missing"), "x.deb"}}, tmp.filePath("out"), &error));
    EXPECT_TRUE(error.contains(tmp.filePath("missing"))) << error.toStdString();
}

}  // namespace

// Saving a document's attachment from the details page against the stand-in: what the save
// dialog offers, the file written only when it came whole, and the user's old file kept
// otherwise.
#include "core/seams/prompter.h"
#include "core/text/restext.h"
#include "shell/controls/linklabel.h"
#include "shell/waitbox/showinfo.h"
#include "tests/common/joiningrunner.h"
#include "tests/common/testsupport.h"
#include "tests/company/comdocdetailsfixture.h"
#include "work/facades/transfer.h"

#include <QBuffer>
#include <QDir>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using testsupport::ReadFile;

// Gives the same n bytes on every run. The i / 251 term moves the pattern on by one every 251
// bytes, so neighbouring 256-byte blocks differ: byte 0 is 0, while byte 256 is (3328 + 1) & 0xFF
// = 1. Without it the pattern would repeat every 256 bytes, and a block written twice or left out
// could go unseen in the middle of a file.
QByteArray Bytes(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 13 + i / 251) & 0xFF);
    return b;
}

// Answers the save dialog with `target` and the question to replace with yes, deleting
// `owner` at the question named by `closeAt` ("save" or "info").
class OwnerClosingPrompter final : public IPrompter {
public:
    OwnerClosingPrompter(QWidget* owner, QString target, QString closeAt)
        : owner_(owner), target_(std::move(target)), closeAt_(std::move(closeAt))
    {}
    // The comma expression notes the question, perhaps deletes the owner, and then answers 1, the
    // yes to replacing.
    int InfoBox(QWidget*, const QString&, const QString&, int) override { return Close("info"), 1; }
    QString OpenFileName(QWidget*, TFileKind, const QString&, const QString&) override { return {}; }
    QStringList OpenFileNames(QWidget*, TFileKind, const QString&, const QString&) override { return {}; }
    QString SaveFileName(QWidget*, TFileKind, const QString&, const QString&, const QString&) override
    {
        // The owner goes before the path is returned, so the caller receives a usable answer for a
        // page that no longer exists.
        Close("save");
        return target_;
    }
    std::optional<QColor> Colour(QWidget*, const QColor&) override { return std::nullopt; }
    QStringList asked;

private:
    void Close(const QString& kind)
    {
        asked << kind;
        if (kind == closeAt_)
            delete owner_.data();
    }
    // A QPointer turns null when the widget dies, so a later question of the same kind deletes
    // null, which does nothing, and not the widget again.
    QPointer<QWidget> owner_;
    QString target_;
    QString closeAt_;
};

class ComdocDownload : public ComdocDetailsFixture {
protected:
    void Seed(const QString& resid, const QByteArray& bytes)
    {
        QBuffer source;
        source.setData(bytes);
        source.open(QIODevice::ReadOnly);
        ASSERT_EQ(CtrlUploadDocFilePiece(resid, QStringLiteral("0"), &source, nullptr), 200);
        ClearRequests();
    }
    // The frame showing one attachment named `name` of resource `resid`.
    std::unique_ptr<TfmComdocDetails> FrameWith(const QString& name, const QString& resid)
    {
        auto frame = Frame();
        auto doc = Doc("DOC1", 0, 1);
        tagChatAttachment a;
        a.filename = name;
        a.resid = resid;
        doc->attachfiles = {a};
        frame->ShowDoc(doc);
        return frame;
    }
    // Hidden files are listed as well, so that a leftover temporary file with a leading dot would
    // be noticed.
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
};

// The attachment's name may carry a path, with either kind of slash, and only its last part may
// reach the dialog: "../../evil.docx" is offered as "evil.docx". The filter comes from the last
// extension, so "backup.tar.gz" gives "*.gz", and "README" gets the general filter alone. For
// "docx" the label is "doc" while the pattern keeps the full "*.docx".
TEST_F(ComdocDownload, OffersTheBaseNameWithAFilterForItsExtension)
{
    const QString all = LoadResText(703);
    const struct {
        const char* filename;
        const char* proposed;
        QString filter;
    } cases[] = {
        {"合同.docx", "合同.docx", "doc|*.docx|" + all},         {"README", "README", all},
        {"backup.tar.gz", "backup.tar.gz", "gz|*.gz|" + all},    {"../../evil.docx", "evil.docx", "doc|*.docx|" + all},
        {"..\\..\\evil.docx", "evil.docx", "doc|*.docx|" + all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filename);
        // The prompter is shared by the cases, so its log is emptied for the count below to mean
        // this case's dialog alone.
        prompter.asked.clear();
        auto frame = FrameWith(QString::fromUtf8(c.filename), QStringLiteral("R1"));
        frame->DownloadAttachment(0);  // the dialog is cancelled
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].kind, "save");
        EXPECT_EQ(prompter.asked[0].title, LoadResText(704));
        EXPECT_EQ(prompter.asked[0].text, QString::fromUtf8(c.proposed));
        EXPECT_EQ(prompter.asked[0].filter, c.filter);
    }
    EXPECT_TRUE(Requests("downloaddocfile.qo").isEmpty());
}

TEST_F(ComdocDownload, WholeFileIsSavedByteForByte)
{
    // 3 MiB and 17 bytes make 3145745, an odd number, so the file does not divide evenly into
    // buffers of a power of two and a short last piece has to be written too.
    const QByteArray bytes = Bytes(3 * 1024 * 1024 + 17);
    Seed(QStringLiteral("R7"), bytes);
    const QString source = dir.filePath(QStringLiteral("source.bin"));
    // A second copy on disk gives cmp, a tool outside the program, something to compare the saved
    // file with.
    ASSERT_TRUE(testsupport::WriteFile(source, bytes));
    auto frame = FrameWith(QStringLiteral("季度报告.pdf"), QStringLiteral("R7"));
    const QString target = dir.filePath(QStringLiteral("季度报告.pdf"));
    prompter.fileAnswers.push_back(target);
    QTest::mouseClick(frame->AttachmentLinks()[0], Qt::LeftButton);
    // The click's save runs after it and ends with its notice.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !InfoTexts().isEmpty(); }, 10000));
    EXPECT_EQ(InfoTexts(), QStringList{LoadResText(647)});
    ASSERT_TRUE(testsupport::HaveTool("cmp"));
    EXPECT_EQ(testsupport::Run("cmp", {source, target}).exitCode, 0);
    EXPECT_EQ(Files(), (QStringList{"source.bin", "季度报告.pdf"})) << "no temporary file is left";
    const QJsonArray asked = Requests("downloaddocfile.qo");
    // The whole file comes with one request from position 0, not with one request for each piece.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0]["query"]["resid"].toString(), "R7");
    EXPECT_EQ(asked[0]["query"]["startpos"].toString(), "0");
    EXPECT_EQ(asked[0]["query"]["from"].toString(), "1");
}

TEST_F(ComdocDownload, FailedTransferKeepsTheOldFile)
{
    Seed(QStringLiteral("R8"), Bytes(400 * 1024));
    const struct {
        const char* name;
        const char* resid;
        bool breakOff;
    } cases[] = {
        {"unknown resource (404)", "GONE", false},
        {"connection closed half-way", "R8", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.breakOff)
            standin.Admin("setdata", QJsonDocument(QJsonObject{{"key", "transfer.breakoff"}, {"value", c.resid}}));
        const QString target = dir.filePath(QStringLiteral("old.doc"));
        // Written afresh for each case, so the second does not depend on what the first left.
        // Because the file exists, question 531 comes first and is answered with 1; notice 648
        // then reports the failure.
        ASSERT_TRUE(testsupport::WriteFile(target, "the user's own bytes"));
        prompter.asked.clear();
        prompter.fileAnswers.push_back(target);
        prompter.infoAnswers = {1};
        auto frame = FrameWith(QStringLiteral("old.doc"), QString::fromUtf8(c.resid));
        frame->DownloadAttachment(0);
        EXPECT_EQ(InfoTexts(), (QStringList{LoadResText(531), LoadResText(648)}));
        EXPECT_EQ(ReadFile(target), "the user's own bytes");
        EXPECT_EQ(Files(), QStringList{"old.doc"}) << "no temporary file is left";
    }
    // One request for each case shows that both failures happened in the transfer and that neither
    // was tried again.
    EXPECT_EQ(Requests("downloaddocfile.qo").size(), 2);
}

TEST_F(ComdocDownload, DecliningToReplaceDownloadsNothing)
{
    const QString target = dir.filePath(QStringLiteral("a.txt"));
    ASSERT_TRUE(testsupport::WriteFile(target, "mine"));
    prompter.fileAnswers.push_back(target);
    // The answer 2 declines. The list below then holds question 531 alone, without 648: declining
    // is not reported as a failed save.
    prompter.infoAnswers = {2};
    auto frame = FrameWith(QStringLiteral("a.txt"), QStringLiteral("R1"));
    frame->DownloadAttachment(0);
    EXPECT_EQ(InfoTexts(), QStringList{LoadResText(531)});
    EXPECT_TRUE(Requests("downloaddocfile.qo").isEmpty());
    EXPECT_EQ(ReadFile(target), "mine");
}

// The fixture's own runner does the work at once, which would leave no moment to close the box
// while the transfer runs; hence the threaded runner and the slowed resource. The box is closed
// after 200 ms, well before the transfer has ended.
TEST_F(ComdocDownload, ProgressBoxClosedEarlyCommitsNothing)
{
    testsupport::JoiningOperationRunner threads;  // a real transfer thread, which the box can abandon
    Seed(QStringLiteral("R9"), Bytes(2 * 1024 * 1024));
    standin.Admin("setdata", QJsonDocument(QJsonObject{{"key", "transfer.slow"}, {"value", "R9"}}));
    const QString target = dir.filePath(QStringLiteral("big.bin"));
    ASSERT_TRUE(testsupport::WriteFile(target, "old"));
    prompter.fileAnswers.push_back(target);
    prompter.infoAnswers = {1};
    // Registered before the download starts, because DownloadAttachment does not return until its
    // box has closed.
    driver->AnswerWith<TfrmShowInfo>([](TfrmShowInfo& box) {
        EXPECT_EQ(box.Limit(), WaitLimit::WhileRunning) << "a download box has no time-out";
        EXPECT_EQ(box.TextLabel()->text(), LoadResText(646));
        // The box must be rejected from its event loop, after this handler has returned. With the
        // box as context, the timer is dropped if the box goes first.
        QTimer::singleShot(200, &box, [&box] { box.reject(); });
    });
    auto frame = FrameWith(QStringLiteral("big.bin"), QStringLiteral("R9"));
    frame->DownloadAttachment(0);
    // Shows that the box really came up; otherwise the expectations inside the handler would be
    // skipped without a failure.
    EXPECT_EQ(driver->Pending(), 0);
    EXPECT_EQ(InfoTexts(), (QStringList{LoadResText(531), LoadResText(648)}));
    EXPECT_EQ(ReadFile(target), "old");
    // The abandoned transfer ends on its own and takes its temporary file with it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Files() == QStringList{"big.bin"}; }, 30000))
        << Files().join(", ").toStdString();
    // Looked at again after the transfer's end, since a late finish must not put its bytes over
    // the old file either.
    EXPECT_EQ(ReadFile(target), "old");
}

// The page goes while the save dialog or the question to replace is up: nothing is
// downloaded and the old file stays.
TEST_F(ComdocDownload, AnOwnerClosedDuringTheSaveQuestionsDownloadsNothing)
{
    const QString target = dir.filePath(QStringLiteral("a.txt"));
    const struct {
        const char* closeAt;
        bool existing;  // the question to replace comes only for a file that is there
        QStringList asked;
    } cases[] = {
        {"save", false, {"save"}},
        {"info", true, {"save", "info"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.closeAt);
        // The case without a file has to come first: once written, a.txt stays in the folder for
        // the cases after it.
        if (c.existing) {
            ASSERT_TRUE(testsupport::WriteFile(target, "mine"));
        }
        QPointer<QWidget> owner = new QWidget;
        // The frame is a plain child of the owner and dies with it. Holding it in a unique_ptr, as
        // Frame() does, would delete it a second time.
        auto* frame = new TfmComdocDetails(owner);
        auto doc = Doc("DOC1", 0, 1);
        tagChatAttachment a;
        a.filename = QStringLiteral("a.txt");
        a.resid = QStringLiteral("R1");
        doc->attachfiles = {a};
        frame->ShowDoc(doc);
        OwnerClosingPrompter closing(owner, target, QString::fromLatin1(c.closeAt));
        // `closing` lives for one round of the loop, so the fixture's prompter is put back right
        // after the call.
        SetPrompter(&closing);
        // The frame is deleted while this call is still running, so the method may not touch its
        // members after a question without first making sure that the frame is alive. From here on
        // `frame` dangles, and the checks below use the owner's QPointer and the prompter instead.
        frame->DownloadAttachment(0);
        SetPrompter(&prompter);
        EXPECT_TRUE(owner.isNull());
        EXPECT_EQ(closing.asked, c.asked);
        EXPECT_EQ(Files(), c.existing ? QStringList{"a.txt"} : QStringList{});
        if (c.existing) {
            EXPECT_EQ(ReadFile(target), "mine");
        }
    }
    EXPECT_TRUE(Requests("downloaddocfile.qo").isEmpty());
}

}  // namespace

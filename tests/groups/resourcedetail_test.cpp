// The resource detail dialog: its text, its attachment list and downloads from it, and which
// links in the text may open.
#include "core/base/timeutil.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "groups/resources/resourcedetail.h"
#include "groups/resources/savetarget.h"
#include "shell/prompter/filefilter.h"
#include "shell/richtext/richediturl.h"
#include "shell/waitbox/wait.h"
#include "tests/common/casename.h"
#include "tests/common/languagescope.h"
#include "tests/common/recordingopener.h"
#include "tests/common/screenshot.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/testsupport.h"
#include "tests/common/textcontrast.h"
#include "tests/work/standinfixture.h"
#include "work/facades/transfer.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QHeaderView>
#include <QJsonDocument>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using testsupport::ReadFile;

tagGroupGetResourceInfoParam Detail(QList<tagGroupFileInfoParam> files)
{
    tagGroupGetResourceInfoParam d;
    d.title = QStringLiteral("年终总结");
    d.remark = QStringLiteral("请看 http://example.com/a?b=1 的说明。\r\n第二行");
    d.sendname = QStringLiteral("演示用户");
    d.uploaddate = 1'700'000'000'000;
    // Without files the member is not assigned at all and stays as the struct's constructor left
    // it, which is the state the tests without attachments work on.
    if (!files.isEmpty())
        d.attachfiles = std::move(files);
    return d;
}

struct QtFilterCase {
    const char* fileName;
    const char* qtForm;  // the file dialog's form, before the all-files part
};

class DetailFilter : public ::testing::TestWithParam<QtFilterCase> {};

// Runs the file name through both steps, the resource's own filter and its conversion for Qt,
// where ";;" separates the entries. For "a.docx" the result is "doc (*.docx)", then ";;", then the
// all-files entry. A name without an extension yields the all-files entry alone, with no separator
// before it.
TEST_P(DetailFilter, ReachesTheFileDialogInItsForm)
{
    const QString filter = ResourceSaveFilter(QString::fromUtf8(GetParam().fileName));
    const QString all = QtFileFilter(LoadResText(703));
    const QString head = QString::fromUtf8(GetParam().qtForm);
    EXPECT_EQ(QtFileFilter(filter), head.isEmpty() ? all : head + ";;" + all) << filter.toStdString();
}

// The label and the pattern can differ: "a.docx" is labelled doc but still matches *.docx. Of
// several extensions only the last counts, so "a.tar.gz" gives gz.
const QtFilterCase kQtFilterCases[] = {
    {"a.docx", "doc (*.docx)"},
    {"a.c", "c (*.c)"},
    {"noext", ""},
    {"a.tar.gz", "gz (*.gz)"},
};
INSTANTIATE_TEST_SUITE_P(Names, DetailFilter, ::testing::ValuesIn(kQtFilterCases),
                         [](const ::testing::TestParamInfo<QtFilterCase>& i) {
                             return testsupport::CaseName(i.param.fileName);
                         });

// Each test gets a fresh prompter, opener and directory. Answers are queued on the prompter before
// the call that asks for them, and what was asked is read back afterwards, so no real dialog has
// to be operated.
class ResourceDetail : public StandinFixture {
protected:
    // Stores the bytes under the id a test's attachment refers to, so that a later download finds
    // them. The buffer is filled before it is opened because QBuffer ignores setData while open. A
    // failed ASSERT here leaves only this function, and the calling test goes on.
    void Seed(const QString& resid, const QByteArray& bytes)
    {
        QBuffer source;
        source.setData(bytes);
        source.open(QIODevice::ReadOnly);
        ASSERT_EQ(CtrlUploadResPiece(resid, "0", &source, 2, nullptr), 200);
    }
    // Rows follow the order of the files given to Detail, and the row must exist since the item is
    // used unchecked. The item is made both current and selected, so the download finds it by
    // either state.
    static void Select(TfrmResourceDetail& dialog, int row)
    {
        QTreeWidgetItem* item = dialog.AttachmentList()->topLevelItem(row);
        dialog.AttachmentList()->setCurrentItem(item);
        item->setSelected(true);
    }

    testsupport::ScriptedPrompter prompter;
    testsupport::RecordingOpener opener;
    QTemporaryDir dir_;
};

TEST_F(ResourceDetail, ShowsTitleTimeAndTextAndListsTheAttachments)
{
    const auto detail = Detail({{"A", "方案.docx"}, {"B", "..\\..\\x.sh"}});
    TfrmResourceDetail dialog(nullptr, detail);
    const QString text = dialog.RichEdit()->toPlainText();
    // The expected time goes through the same conversion from milliseconds as a fixed format, so
    // no literal time has to match the machine's settings.
    const QString when = UnixMsToDateTime(detail.uploaddate).toString("yyyy-MM-dd HH:mm:ss");
    EXPECT_TRUE(text.startsWith(detail.title + "\n" + when + "\n")) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("第二行")));
    EXPECT_FALSE(text.contains(detail.sendname)) << "the publisher is not shown";
    EXPECT_EQ(dialog.windowTitle(), LoadResText(649));
    // The dialog is never shown in this test, so isVisible would be false for all its children.
    // isVisibleTo asks whether the list would appear if the dialog did.
    ASSERT_TRUE(dialog.AttachmentList()->isVisibleTo(&dialog));
    ASSERT_EQ(dialog.AttachmentList()->topLevelItemCount(), 2);
    EXPECT_EQ(dialog.AttachmentList()->topLevelItem(0)->text(0), IsolatedName(QStringLiteral("方案.docx")));
    EXPECT_EQ(dialog.AttachmentList()->headerItem()->text(0), LoadResText(433));
    EXPECT_EQ(dialog.AttachmentList()->columnWidth(0), dialog.AttachmentList()->width() - 30);

    const auto none = Detail({});
    const TfrmResourceDetail bare(nullptr, none);
    EXPECT_FALSE(bare.AttachmentList()->isVisibleTo(&bare)) << "no attachments, no list";
}

TEST_F(ResourceDetail, DownloadSavesTheServicesBytesOrKeepsTheOldFile)
{
    // 300003 bytes with a distinct ending, so a file cut short or missing its tail differs from
    // the original.
    const QByteArray bytes = QByteArray(300000, 'x') + QByteArray("end");
    Seed("DOC1", bytes);
    const auto detail = Detail({{"DOC1", "folder\\报告.pdf"}, {"NONE", "kept.txt"}});
    TfrmResourceDetail dialog(nullptr, detail);
    dialog.show();

    // Nothing selected: nothing asked.
    dialog.DownloadSelectedAttachment();
    EXPECT_TRUE(prompter.asked.empty());

    const QString target = dir_.filePath(QStringLiteral("报告.pdf"));
    prompter.fileAnswers.push_back(target);
    Select(dialog, 0);
    dialog.DownloadSelectedAttachment();
    // One question for the target and one closing message; the target does not exist yet, so
    // nothing is asked about overwriting.
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].kind, "save");
    EXPECT_EQ(prompter.asked[0].title, LoadResText(704));
    EXPECT_EQ(prompter.asked[0].text, QStringLiteral("报告.pdf")) << "only the base name";
    EXPECT_EQ(prompter.asked[1].text, LoadResText(647));
    // The service's bytes, compared by cmp.
    QTemporaryDir oracle;
    const QString expected = oracle.filePath("expected.bin");
    ASSERT_TRUE(testsupport::WriteFile(expected, bytes));
    EXPECT_EQ(testsupport::Run("cmp", {expected, target}).exitCode, 0);

    // A 404 into an existing file: asked first, then the old file stays and the failure shows.
    const QString kept = dir_.filePath("kept.txt");
    ASSERT_TRUE(testsupport::WriteFile(kept, "mine"));
    prompter.asked.clear();
    prompter.fileAnswers.push_back(kept);
    // Answer 1 agrees to overwrite and lets the download start; the refusal further down uses 2.
    prompter.infoAnswers.push_back(1);
    Select(dialog, 1);
    dialog.DownloadSelectedAttachment();
    ASSERT_EQ(prompter.asked.size(), 3u);
    EXPECT_EQ(prompter.asked[1].text, LoadResText(531));
    EXPECT_EQ(prompter.asked[2].text, LoadResText(648));
    EXPECT_EQ(ReadFile(kept), "mine");
    // The two files are the finished report and kept.txt. Hidden entries are counted too, so a
    // leftover whose name starts with a dot would also be noticed.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file left";

    // Overwrite refused: no download at all.
    ClearRequests();
    prompter.asked.clear();
    prompter.fileAnswers.push_back(kept);
    prompter.infoAnswers.push_back(2);
    // Row 1 is still selected from the previous step, so it is not selected again. Earlier
    // requests were cleared, so the empty list below speaks for this call alone.
    dialog.DownloadSelectedAttachment();
    EXPECT_EQ(prompter.asked.size(), 2u);
    EXPECT_TRUE(Requests("download.qo").isEmpty());
}

TEST_F(ResourceDetail, WaitBoxDisablesTheDialogWhileTheFileMoves)
{
    Seed("BIG", QByteArray(1024 * 1024, 'b'));
    standin.Admin("setdata", QJsonDocument(QJsonObject{{"key", "transfer.slow"}, {"value", "BIG"}}));
    const auto detail = Detail({{"BIG", "big.bin"}});
    TfrmResourceDetail dialog(nullptr, detail);
    dialog.show();
    prompter.fileAnswers.push_back(dir_.filePath("big.bin"));
    Select(dialog, 0);
    bool sawBox = false, sawDisabled = false;
    int sawProgress = 0;
    QTimer probe;
    // DownloadSelectedAttachment returns only when the transfer is over, so the state in between
    // can be seen only from a timer that fires while it waits. The wait box is looked up among the
    // top-level widgets, as the dialog hands out no pointer to it. The flags latch and the
    // progress keeps its maximum, so one good sample is enough.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<TfrmWait*>(w); box && box->isVisible()) {
                sawBox = true;
                sawProgress = std::max(sawProgress, box->ProgressBar()->value());
            }
        }
        sawDisabled = sawDisabled || !dialog.isEnabled();
    });
    probe.start(20);
    dialog.DownloadSelectedAttachment();
    probe.stop();
    EXPECT_TRUE(sawBox);
    EXPECT_TRUE(sawDisabled);
    EXPECT_GT(sawProgress, 0) << "the bar moves";
    EXPECT_TRUE(dialog.isEnabled()) << "given back afterwards";
    EXPECT_EQ(prompter.asked.back().text, LoadResText(647));
}

TEST_F(ResourceDetail, OnlySafeLinksOpen)
{
    const auto detail = Detail({});
    TfrmResourceDetail dialog(nullptr, detail);
    dialog.resize(667, 458);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    // A click on the address in the text.
    TRichEditURL* edit = dialog.RichEdit();
    QTextCursor at(edit->document());
    // The first "example" in the text is inside the host name of the address, so the click lands
    // within the link and not on its edge. cursorRect is in viewport coordinates, which is why the
    // viewport receives the click.
    at.setPosition(int(edit->toPlainText().indexOf("example")));
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, edit->cursorRect(at).center());
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], QUrl("http://example.com/a?b=1"));

    opener.opened.clear();
    // Emitting the signal directly tests the filter without needing each link in the text. These
    // two schemes reach the opener.
    for (const char* link : {"https://example.org/", "mailto:someone@example.com"})
        emit edit->OnURLClick(QString::fromLatin1(link));
    EXPECT_EQ(opener.opened.size(), 2u);
    opener.opened.clear();
    // None of these may reach the opener, neither as a URL nor as text: a local file, a script, a
    // network share and a bare path without a scheme.
    for (const char* link :
         {"file:///etc/passwd", "javascript:alert(1)", "smb://h/x", "/usr/share/applications/x.desktop"})
        emit edit->OnURLClick(QString::fromLatin1(link));
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_TRUE(opener.openedTexts.empty());
}

TEST_F(ResourceDetail, LooksRightInEveryLanguage)
{
    const auto detail = Detail({{"A", QStringLiteral("季度报告.xlsx")}, {"B", "notes.txt"}});
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        // Must be set up before the dialog is built, so that its texts are loaded in this
        // language, and must outlive the LoadResText calls below that supply the expected texts.
        testsupport::LanguageScope scope(language);
        TfrmResourceDetail dialog(nullptr, detail);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const QImage shot = testsupport::Screenshot(dialog, "resourcedetail_" + language);
        // A spot in the text area's own coordinates, mapped to the dialog because the screenshot
        // covers the whole dialog. The image counts device pixels, hence the factor below: at a
        // ratio of 2, dialog point (610, 260) is image pixel (1220, 520).
        const QPoint paper = dialog.RichEdit()->viewport()->mapTo(&dialog, QPoint(600, 250));
        EXPECT_EQ(shot.pixelColor(paper * shot.devicePixelRatio()), QColor(255, 255, 225));
        EXPECT_EQ(dialog.AttachmentList()->headerItem()->text(0), LoadResText(433));
        const QHeaderView* header = dialog.AttachmentList()->header();
        // The column has to be at least as wide as its translated heading, or a longer language
        // would have it cut off.
        EXPECT_GE(header->sectionSize(0), header->fontMetrics().horizontalAdvance(LoadResText(433)));
        // Joined into one string and compared with an empty one, so a failure prints the texts
        // that are too faint instead of just a count.
        EXPECT_EQ(testsupport::FaintTexts(shot, &dialog).join(u'\n').toStdString(), "") << "the date under the title";
    }
}

}  // namespace

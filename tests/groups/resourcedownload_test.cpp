// Downloads of a resource's attachments from its pane, against the stand-in: the save dialog,
// the overwrite question, the file written only when whole, the bar, cancel, retry and the
// file shown in the file browser.
#include "core/text/restext.h"
#include "groups/resources/resourcetile.h"
#include "groups/resources/savetarget.h"
#include "groups/resources/showgroupsainfo.h"
#include "shell/base/imagebutton.h"
#include "tests/common/casename.h"
#include "tests/common/contrast.h"
#include "tests/common/drainqueue.h"
#include "tests/common/languagescope.h"
#include "tests/common/recordingopener.h"
#include "tests/common/screenshot.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/testsupport.h"
#include "tests/work/standinfixture.h"
#include "work/facades/transfer.h"

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QJsonDocument>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

using testsupport::ReadFile;
using State = TfrmShowGroupSAInfo::DownState;

// Fills a buffer with a repeatable pattern, so a block lost, repeated or moved in transfer changes
// the digest. Stepping by 7 alone repeats after 256 bytes; the i / 509 term shifts the pattern by
// one more every 509 bytes. Byte 508 is 3556 & 0xFF = 228, and byte 509 is (3563 + 1) & 0xFF = 236
// instead of 235. At the 5 MiB used below, i * 7 stays near 36.7 million, well inside int.
QByteArray Bytes(int n)
{
    // Left uninitialized because the loop writes each of the n bytes before anything reads them.
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 7 + i / 509) & 0xFF);
    return b;
}

// Answers for the dialogs are queued in `prompter` before a click, and what was asked is read back
// from it afterwards. A test's pane is a local of its body, so it is destroyed before these
// members, including the directory its downloads write into.
class ResourceDownload : public StandinFixture {
protected:
    // Stores `bytes` as resource `resid` and returns the stand-in's MD5 of what it holds.
    QString Seed(const QString& resid, const QByteArray& bytes)
    {
        // QBuffer ignores setData while it is open, so the bytes go in first.
        QBuffer source;
        source.setData(bytes);
        source.open(QIODevice::ReadOnly);
        // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and cannot be
        // used in a function that returns one.
        EXPECT_EQ(CtrlUploadResPiece(resid, "0", &source, 2, nullptr), 200);
        // A test may seed several resources, so the digest is taken from the newest upload. With
        // no upload logged the result is a null string, as last() must not be called on an empty
        // array.
        const QJsonArray uploads = Requests("upload.qo");
        return uploads.isEmpty() ? QString() : uploads.last().toObject()["md5"].toString();
    }
    // Called before the double click, so the transfer is still under way when the test looks at
    // its bar or cancels it.
    void Slow(const QString& resid)
    {
        standin.Admin("setdata", QJsonDocument(QJsonObject{{"key", "transfer.slow"}, {"value", resid}}));
    }
    bool Abandoned(const QString& resid) const
    {
        const QJsonDocument d = standin.Admin("data", QJsonDocument(QJsonObject{{"key", "transfer.abandoned"}}));
        return d.array().contains(resid);
    }
    // A tile's index is the position of its file in `files`. The detail is handed over before
    // show(), and the caller owns the pane, so resetting the pointer is how a test destroys it
    // early.
    std::unique_ptr<TfrmShowGroupSAInfo> Pane(QList<tagGroupFileInfoParam> files)
    {
        auto detail = std::make_unique<tagGroupGetResourceInfoParam>();
        detail->title = QStringLiteral("季度报告");
        detail->sendname = QStringLiteral("演示用户");
        detail->uploaddate = 1'700'000'000'000;
        detail->attachfiles = std::move(files);
        auto pane = std::make_unique<TfrmShowGroupSAInfo>();
        pane->SetDetail(std::move(detail));
        pane->show();
        return pane;
    }
    // Needs a tile that exists: TileAt gives null for one scrolled far out of the strip.
    static void DoubleClickName(TfrmShowGroupSAInfo& pane, int tile)
    {
        QTest::mouseDClick(pane.TileAt(tile)->NameLabel(), Qt::LeftButton);
    }
    // What the button does follows the state: it cancels a running download, retries a failed one
    // and shows a saved one in its folder.
    static void ClickAction(TfrmShowGroupSAInfo& pane, int tile)
    {
        QTest::mouseClick(pane.TileAt(tile)->ActionButton(), Qt::LeftButton);
    }
    // qWaitFor keeps the event loop turning, so reports from the download threads can reach the
    // pane meanwhile. It gives false after 30 seconds. The state is asked of the pane by index, so
    // no tile is needed.
    static bool WaitState(const TfrmShowGroupSAInfo& pane, int tile, State state)
    {
        return QTest::qWaitFor([&] { return pane.StateOf(tile) == state; }, 30000);
    }
    // Hidden files are listed too, so a temporary file with a leading dot would show up as a
    // leftover.
    QStringList Files() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

    testsupport::ScriptedPrompter prompter;
    testsupport::RecordingOpener opener;
    QTemporaryDir dir_;
};

// The strings are UTF-8 and are decoded with fromUtf8 where they are used.
struct FilterCase {
    const char* name;
    const char* fileName;
    const char* proposed;  // what the save dialog proposes
    const char* filter;    // before "所有文件|*.*"; empty: that alone
};

class SaveDialogOffer : public ResourceDownload, public ::testing::WithParamInterface<FilterCase> {};

// No file answer is queued, so the save dialog counts as cancelled. The resource id "X" needs no
// seeding, because no request may be sent.
TEST_P(SaveDialogOffer, ProposesTheBaseNameWithItsExtensionsFilter)
{
    const FilterCase& c = GetParam();
    auto pane = Pane({{"X", QString::fromUtf8(c.fileName)}});
    DoubleClickName(*pane, 0);
    // Must stop the test here on failure, since the next lines index asked[0].
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].kind, "save");
    EXPECT_EQ(prompter.asked[0].text, QString::fromUtf8(c.proposed));
    const QString all = LoadResText(703);
    // For report.pdf the expected filter is "pdf|*.pdf|" followed by the all-files entry; for
    // README, whose `filter` is empty, it is that entry alone.
    EXPECT_EQ(ResourceSaveFilter(QString::fromUtf8(c.fileName)),
              *c.filter ? QString::fromUtf8(c.filter) + u'|' + all : all);
    EXPECT_EQ(pane->StateOf(0), State::kNone) << "a cancelled dialog starts nothing";
    EXPECT_TRUE(Requests("download.qo").isEmpty());
}

// The label before the bar holds at most three characters of the extension while the pattern keeps
// all of it, as in "xls|*.xlsx". Folders are cut at either kind of slash. For .profile the name
// loses its dot, yet the filter still counts "profile" as the extension.
const FilterCase kFilterCases[] = {
    {"ThreeLetters", "report.pdf", "report.pdf", "pdf|*.pdf"},
    {"LongExtensionCut", "表格.xlsx", "表格.xlsx", "xls|*.xlsx"},
    {"LastDotCounts", "backup.tar.gz", "backup.tar.gz", "gz|*.gz"},
    {"NoExtension", "README", "README", ""},
    {"SenderFolderDropped", "..\\..\\etc\\evil.sh", "evil.sh", "sh|*.sh"},
    // A leading dot would hide the saved file.
    {"SlashFolderDropped", "/home/x/.profile", "profile", "pro|*.profile"},
    {"PatternCharactersAreNoExtension", "a.b*|c", "a.b*|c", ""},
};
INSTANTIATE_TEST_SUITE_P(Names, SaveDialogOffer, ::testing::ValuesIn(kFilterCases),
                         [](const ::testing::TestParamInfo<FilterCase>& i) {
                             // gtest accepts only unique parameter names made of letters, digits
                             // and underscores.
                             return testsupport::CaseName(i.param.name);
                         });

TEST_F(ResourceDownload, WholeFileArrivesAndIsShownInTheFileBrowser)
{
    const QByteArray bytes = Bytes(5 * 1024 * 1024);
    const QString md5 = Seed("F5M", bytes);
    auto pane = Pane({{"F5M", QStringLiteral("大文件.bin")}});
    const QString target = dir_.filePath(QStringLiteral("大文件.bin"));
    // Queued before the double click, because the dialog is asked for while the click is handled.
    prompter.fileAnswers.push_back(target);
    DoubleClickName(*pane, 0);
    EXPECT_EQ(pane->StateOf(0), State::kRunning);
    EXPECT_TRUE(pane->TileAt(0)->ActionButton()->isVisible());
    ASSERT_TRUE(WaitState(*pane, 0, State::kDone));

    // The stand-in's digest of what it holds, made by Python's hashlib.
    EXPECT_EQ(QCryptographicHash::hash(ReadFile(target), QCryptographicHash::Md5).toHex(), md5.toLatin1());
    EXPECT_EQ(Files(), QStringList{QStringLiteral("大文件.bin")}) << "no temporary file is left";
    TResourceTile* tile = pane->TileAt(0);
    EXPECT_EQ(tile->ActionPicture(), "IDB_PNG_OPENFILEDEF");
    EXPECT_TRUE(tile->ActionButton()->isVisible());
    // One request from position 0 brings the whole file. The query values are compared as strings,
    // the way they stand in the URL.
    const QJsonArray gets = Requests("download.qo");
    ASSERT_EQ(gets.size(), 1);
    EXPECT_EQ(gets[0].toObject()["query"].toObject(),
              (QJsonObject{{"resid", "F5M"}, {"startpos", "0"}, {"from", "2"}}));
    ASSERT_EQ(prompter.asked.size(), 1u) << "no overwrite question for a new file";

    // In the done state the button opens the folder and starts nothing, so the state must still be
    // done afterwards.
    ClickAction(*pane, 0);
    EXPECT_EQ(opener.shownInFolder, std::vector<QString>{target});
    EXPECT_EQ(pane->StateOf(0), State::kDone);
}

// Goes through three attempts on one tile: overwriting refused, overwriting accepted but the
// download failing, and a retry cancelled in the save dialog. The user's file must survive them
// all.
TEST_F(ResourceDownload, ExistingFileIsAskedAboutOnceAndKeptWhenTheDownloadFails)
{
    // This id is never seeded, which is what makes the accepted attempt fail.
    auto pane = Pane({{"MISSING", "old.doc"}});
    const QString target = dir_.filePath("old.doc");
    ASSERT_TRUE(testsupport::WriteFile(target, "the user's own file"));

    // Refused: nothing starts.
    prompter.fileAnswers.push_back(target);
    // 2 refuses the overwrite and 1 accepts it. Each attempt takes one file answer and one info
    // answer, so both are queued afresh.
    prompter.infoAnswers.push_back(2);
    DoubleClickName(*pane, 0);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].kind, "info");
    EXPECT_EQ(prompter.asked[1].text, LoadResText(531));
    EXPECT_EQ(pane->StateOf(0), State::kNone);
    EXPECT_TRUE(Requests("download.qo").isEmpty());

    // Accepted: the service has no such resource (404).
    prompter.fileAnswers.push_back(target);
    prompter.infoAnswers.push_back(1);
    DoubleClickName(*pane, 0);
    ASSERT_TRUE(WaitState(*pane, 0, State::kFailed));
    EXPECT_EQ(pane->TileAt(0)->ActionPicture(), "IDB_PNG_DWONFAILON");
    EXPECT_TRUE(pane->TileAt(0)->ActionButton()->isVisible());
    // The old content is still there although overwriting was accepted: the target is replaced
    // only by a complete download. The listing below also shows that the failed attempt left no
    // temporary file.
    EXPECT_EQ(ReadFile(target), "the user's own file");
    EXPECT_EQ(Files(), QStringList{"old.doc"});

    // The action retries, save dialog first; cancelled, the tile stays failed.
    const size_t asked = prompter.asked.size();
    // Nothing is queued for this dialog, so it is cancelled. The count is compared with the one
    // taken just before, because `asked` grows through the whole test.
    ClickAction(*pane, 0);
    ASSERT_EQ(prompter.asked.size(), asked + 1);
    EXPECT_EQ(prompter.asked.back().kind, "save");
    EXPECT_EQ(pane->StateOf(0), State::kFailed);
    // Only the accepted attempt reached the service; the refused one and the cancelled retry sent
    // nothing.
    EXPECT_EQ(Requests("download.qo").size(), 1);
}

TEST_F(ResourceDownload, RunningDownloadDrawsItsBarRefusesASecondStartAndCancels)
{
    const int size = 3 * 1024 * 1024;
    Seed("SLOW", Bytes(size));
    Slow("SLOW");
    auto pane = Pane({{"SLOW", "slow.iso"}});
    TResourceTile* tile = pane->TileAt(0);
    const QString target = dir_.filePath("slow.iso");
    prompter.fileAnswers.push_back(target);
    DoubleClickName(*pane, 0);
    // Multiplying before dividing keeps the percentage from being cut to 0. Of 3145728 bytes, 5
    // percent is reached at 157287, which gives the bar at least five green columns to check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->ProgressDone() * 100 / size >= 5; }, 20000));

    // The bar: green up to done x 100 / total, the rest light grey, over 100x3 at (55,37).
    const qint64 done = tile->ProgressDone();
    // `done` is read just before the grab and no event loop runs between them, so no queued
    // progress report can move the bar away from the value compared with it.
    EXPECT_EQ(tile->ProgressTotal(), size);
    const QImage inner = tile->Inner()->grab().toImage();
    const int greens = int(done * 100 / size);
    // One column stands for one percent. With 314573 bytes done, greens is 10: columns 0 to 9 are
    // green and 10 to 99 grey.
    for (int x = 0; x < 100; ++x) {
        // The top and bottom rows of the three-pixel bar.
        for (int y : {37, 39}) {
            const QColor expected = x < greens ? QColor(79, 192, 81) : QColor(215, 229, 215);
            ASSERT_EQ(QColor(inner.pixel(55 + x, y)), expected) << "x " << x << " y " << y << " greens " << greens;
        }
    }
    // The pixel just above the bar has the same colour as a spot of plain ground elsewhere in the
    // tile.
    EXPECT_EQ(QColor(inner.pixel(55, 36)), QColor(inner.pixel(20, 5))) << "nothing above the bar";

    // A second start while it runs is refused: no dialog, same download.
    const size_t asked = prompter.asked.size();
    DoubleClickName(*pane, 0);
    EXPECT_EQ(prompter.asked.size(), asked);
    EXPECT_EQ(pane->StateOf(0), State::kRunning);
    EXPECT_EQ(pane->TargetOf(0), target);

    // The state and the button change at once, while the thread closes its connection and removes
    // its temporary file later. That is why the checks after them wait.
    ClickAction(*pane, 0);
    EXPECT_EQ(pane->StateOf(0), State::kNone);
    EXPECT_FALSE(tile->ActionButton()->isVisible());
    // The waits end with the workers, because only then can no further report arrive. A report
    // that still turned the tile to failed or done would be caught by the state check after them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Abandoned("SLOW"); }, 10000)) << "the connection is closed";
    ASSERT_TRUE(QTest::qWaitFor([&] { return Files().isEmpty(); }, 10000)) << Files().join(' ').toStdString();
    ASSERT_TRUE(testsupport::WorkersEnded());  // the abandoned transfer's late report has come
    EXPECT_EQ(pane->StateOf(0), State::kNone) << "a late report changes nothing";

    // Started again, it begins with the save dialog.
    DoubleClickName(*pane, 0);
    // No answer is queued, so this dialog is cancelled and no download is left running at the end.
    EXPECT_EQ(prompter.asked.size(), asked + 1);
}

// By the keyboard alone: Tab from the text reaches the first attachment (not the strip), which
// is a named button with a focus mark; Enter saves it, Enter again shows the saved file, and
// Right goes on to the next attachment, where Space saves.
TEST_F(ResourceDownload, AttachmentsAreReachedMarkedSavedAndOpenedByKeys)
{
    // Only K1 is downloaded. For K2 the test goes no further than the save dialog, so it needs no
    // content.
    Seed("K1", Bytes(1000));
    auto pane = Pane({{"K1", QStringLiteral("报告.pdf")}, {"K2", "b.doc"}});
    pane->activateWindow();
    // QApplication::focusWidget() gives null while no window of the program is active, so the
    // focus checks depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(pane.get()));
    TResourceTile* first = pane->TileAt(0);
    // Names the focused widget in failure messages, by class and accessible name.
    const auto where = [] {
        QWidget* w = QApplication::focusWidget();
        return w ? std::string(w->metaObject()->className()) + ' ' + w->accessibleName().toStdString()
                 : std::string("nothing");
    };
    QWidget* text = pane->findChild<QWidget*>(QStringLiteral("Body"));
    ASSERT_NE(text, nullptr);
    text->setFocus(Qt::TabFocusReason);
    // Each Tab goes to the widget that has the focus at that moment. The limit of four presses
    // ends the loop if the tab order never reaches the tile.
    for (int press = 0; press < 4 && QApplication::focusWidget() != first; ++press)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), first) << where();

    // The interface a screen reader would get: the tile must present itself as a button named
    // after its file.
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(first);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->role(), QAccessible::Button);
    EXPECT_EQ(reader->text(QAccessible::Name), QStringLiteral("报告.pdf"));

    // In the pane's coordinates, as the grabbed images are.
    const QRect around = QRect(first->mapTo(pane.get(), QPoint(0, 0)), first->size());
    // Pending events are run first, so the repaint after a focus change is in the picture. Both
    // pictures get the same format, so their pixels can be compared.
    const auto image = [&pane] {
        QCoreApplication::processEvents();
        return pane->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage marked = image();
    // The focus leaves the tile for the second picture and returns after the comparison, since the
    // keys below are meant for the tile.
    text->setFocus(Qt::TabFocusReason);
    const QImage rest = image();
    EXPECT_EQ(testsupport::FocusMarkFault(rest, marked, around).toStdString(), "");
    first->setFocus(Qt::TabFocusReason);

    const QString target = dir_.filePath(QStringLiteral("报告.pdf"));
    prompter.fileAnswers.push_back(target);
    QTest::keyClick(first, Qt::Key_Return);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].kind, "save");
    ASSERT_TRUE(WaitState(*pane, 0, State::kDone));
    // The same key now finds the download done and shows the file; `asked` stays at one entry
    // until Space is pressed on the next tile.
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(opener.shownInFolder, std::vector<QString>{target});

    // Right goes on through the saved file's open button to the next attachment.
    QTest::keyClick(first, Qt::Key_Right);
    ASSERT_EQ(QApplication::focusWidget(), first->ActionButton()) << where();
    EXPECT_EQ(first->ActionButton()->accessibleName(), LoadResText(152));
    QTest::keyClick(first->ActionButton(), Qt::Key_Right);
    ASSERT_EQ(QApplication::focusWidget(), pane->TileAt(1)) << where();
    QTest::keyClick(pane->TileAt(1), Qt::Key_Space);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].kind, "save");
    EXPECT_EQ(prompter.asked[1].text, "b.doc");
}

// Two downloads of one slow resource run at once, one to a new file and one over an existing file.
// Both must end inside the pane's destructor without touching the existing file.
TEST_F(ResourceDownload, DestroyingThePaneStopsItsDownloadsFirst)
{
    const int size = 3 * 1024 * 1024;
    Seed("S1", Bytes(size));
    Slow("S1");
    const QString existing = dir_.filePath("kept.bin");
    ASSERT_TRUE(testsupport::WriteFile(existing, "keep"));
    auto pane = Pane({{"S1", "a.bin"}, {"S1", "kept.bin"}});
    // Answers are taken in click order. Only kept.bin exists already, so a single overwrite answer
    // is enough for both downloads.
    prompter.fileAnswers = {dir_.filePath("a.bin"), existing};
    prompter.infoAnswers = {1};
    DoubleClickName(*pane, 0);
    DoubleClickName(*pane, 1);
    ASSERT_EQ(pane->StateOf(0), State::kRunning);
    ASSERT_EQ(pane->StateOf(1), State::kRunning);
    TResourceTile* tile = pane->TileAt(1);
    // Bytes have arrived, so the pane is destroyed in the middle of a transfer and not before it
    // began.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->ProgressDone() > 0; }, 20000));

    // `tile` dangles from here on. The listing is checked without waiting, so a destructor that
    // returned before its threads ended would fail the test.
    pane.reset();
    // Joined: the threads are gone, so their temporary files are already removed.
    EXPECT_EQ(Files(), QStringList{"kept.bin"});
    EXPECT_EQ(ReadFile(existing), "keep");
    // Anything the joined threads queued for the pane is handled before the marker, and goes nowhere.
    ASSERT_TRUE(testsupport::DrainQueued());
}

// After a cancel the tile is already back to no download while its thread may still be ending. The
// pane must remember that thread and join it too, so the directory is checked straight after the
// reset with no wait.
TEST_F(ResourceDownload, APaneClosedRightAfterACancelWaitsForTheCancelledDownload)
{
    const int size = 3 * 1024 * 1024;
    Seed("S1", Bytes(size));
    Slow("S1");
    auto pane = Pane({{"S1", "a.bin"}});
    prompter.fileAnswers = {dir_.filePath("a.bin")};
    DoubleClickName(*pane, 0);
    TResourceTile* tile = pane->TileAt(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->ProgressDone() > 0; }, 20000));

    ClickAction(*pane, 0);
    pane.reset();
    EXPECT_EQ(Files(), QStringList{}) << "the cancelled thread had closed and removed its temporary file";
}

// Tiles scrolled far out of the strip are let go; their downloads go on, and a tile made again
// shows its download as it stands: the bar of a running one, the open button of a saved one.
TEST_F(ResourceDownload, ADownloadOutlivesItsTileScrolledAway)
{
    // One slow and one quick download cover both states that a tile made again has to show.
    const int size = 3 * 1024 * 1024;
    Seed("S1", Bytes(size));
    Slow("S1");
    Seed("K1", Bytes(1000));
    // 58 more files follow, so the last tile has index 59 and the strip is long enough for the
    // first two to be let go. They are only listed, never downloaded.
    QList<tagGroupFileInfoParam> files{{"S1", "slow.bin"}, {"K1", "quick.bin"}};
    for (int i = 2; i < 60; ++i)
        files.append({QStringLiteral("N%1").arg(i), QStringLiteral("n%1.txt").arg(i)});
    auto pane = Pane(files);
    prompter.fileAnswers = {dir_.filePath("slow.bin"), dir_.filePath("quick.bin")};
    DoubleClickName(*pane, 0);
    DoubleClickName(*pane, 1);
    ASSERT_TRUE(WaitState(*pane, 1, State::kDone));
    // Asks for the tile on each poll and keeps no pointer, as the tile is about to be destroyed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->TileAt(0)->ProgressDone() > 0; }, 20000));
    pane->Body()->setFocus();

    QScrollBar* bar = pane->findChild<QScrollArea*>()->verticalScrollBar();
    bar->setValue(bar->maximum());
    EXPECT_EQ(pane->TileAt(0), nullptr);
    EXPECT_EQ(pane->TileAt(1), nullptr);
    ASSERT_NE(pane->TileAt(59), nullptr);
    EXPECT_FALSE(pane->TileAt(59)->ActionButton()->isVisibleTo(pane.get()));
    // The state lives in the pane, so it can be read for a row that has no tile.
    EXPECT_EQ(pane->StateOf(0), State::kRunning);

    bar->setValue(0);
    // Fetched again, because the tile used before the scrolling is gone. No event loop runs before
    // the checks below, so the new tile must get its picture and progress from what the pane holds
    // and not from the next report.
    TResourceTile* slow = pane->TileAt(0);
    ASSERT_NE(slow, nullptr);
    EXPECT_EQ(slow->ActionPicture(), "IDB_PNG_DELETEDEF");
    EXPECT_TRUE(slow->ActionButton()->isVisibleTo(pane.get()));
    EXPECT_EQ(slow->ProgressTotal(), size);
    EXPECT_GT(slow->ProgressDone(), 0);
    ASSERT_NE(pane->TileAt(1), nullptr);
    EXPECT_EQ(pane->TileAt(1)->ActionPicture(), "IDB_PNG_OPENFILEDEF");
    EXPECT_TRUE(pane->TileAt(1)->ActionButton()->isVisibleTo(pane.get()));

    // The new tile's button must still reach the download started from the old one.
    ClickAction(*pane, 0);
    EXPECT_EQ(pane->StateOf(0), State::kNone);
    EXPECT_FALSE(slow->ActionButton()->isVisibleTo(pane.get()));
}

TEST_F(ResourceDownload, StatesInEveryLanguage)
{
    Seed("DONE", Bytes(1000));
    Seed("SLOW", Bytes(4 * 1024 * 1024));
    Slow("SLOW");
    // GONE is never seeded, so its download fails. Together the three tiles show the done, failed
    // and running pictures.
    auto pane = Pane({{"DONE", "done.pdf"}, {"GONE", "failed.docx"}, {"SLOW", QStringLiteral("进行中.zip")}});
    pane->resize(670, 529);
    prompter.fileAnswers = {dir_.filePath("done.pdf"), dir_.filePath("failed.docx"), dir_.filePath("run.zip")};
    // The clicks follow the order of the file answers, and none of them waits for the download
    // before it.
    for (int i = 0; i < 3; ++i)
        DoubleClickName(*pane, i);
    ASSERT_TRUE(WaitState(*pane, 0, State::kDone));
    ASSERT_TRUE(WaitState(*pane, 1, State::kFailed));
    const qint64 slowSize = 4 * 1024 * 1024;
    // The pixel checked below lies in the second column of the bar, which turns green at 2
    // percent; waiting for 5 leaves room.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->TileAt(2)->ProgressDone() * 100 / slowSize >= 5; }, 20000));
    // One pane goes through all languages, so its texts must follow the change while the downloads
    // keep their states.
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        testsupport::LanguageScope scope(language);
        const QImage shot = testsupport::Screenshot(*pane, "groupresdownload_" + language);
        for (int i = 0; i < 3; ++i) {
            TResourceTile* tile = pane->TileAt(i);
            // The 18 by 18 button in the pane's coordinates. QRect's bottom() and right() are the
            // last row and column inside it, so the loops include them and visit 324 pixels.
            const QRect button(tile->ActionButton()->mapTo(pane.get(), QPoint(0, 0)), QSize(18, 18));
            int inked = 0;
            for (int y = button.top(); y <= button.bottom(); ++y)
                for (int x = button.left(); x <= button.right(); ++x)
                    inked += shot.pixelColor(QPoint(x, y) * shot.devicePixelRatio()) != QColor(Qt::white);
            EXPECT_GE(inked, 20) << "button " << i << " shows its picture";
        }
        const QPoint bar = pane->TileAt(2)->Inner()->mapTo(pane.get(), QPoint(56, 38));
        EXPECT_EQ(shot.pixelColor(bar * shot.devicePixelRatio()), QColor(79, 192, 81));
    }
}

}  // namespace

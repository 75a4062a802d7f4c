// The history viewer against the stand-in's message server and its download address: paging
// and the arrows, page sizes, date ranges, kinds, failed and late queries, downloads, links.
#include "chat/history/fmgetmoremsg.h"
#include "chat/history/historylinks.h"
#include "chat/history/historypagewriter.h"
#include "core/data/tdm.h"
#include "core/net/serviceaddress.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "shell/base/skinpalette.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/linklabel.h"
#include "shell/controls/liststate.h"
#include "shell/richtext/richediturl.h"
#include "shell/richtext/textslices.h"
#include "tests/chat/livechat.h"
#include "tests/common/accessibletree.h"
#include "tests/common/casename.h"
#include "tests/common/datafolder.h"
#include "tests/common/drainqueue.h"
#include "tests/common/languagescope.h"
#include "tests/common/recordingopener.h"
#include "tests/common/screenshot.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/testsupport.h"
#include "tests/common/textcontrast.h"
#include "work/facades/transfer.h"

#include <QBuffer>
#include <QDateEdit>
#include <QDir>
#include <QJsonDocument>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using conntest::Pump;
using testsupport::ReadFile;

constexpr const char* kPeer = "peer";

// Today at noon plus `seconds`: inside today's range whenever the test runs.
qint64 TodayAt(int seconds)
{
    // Counting from noon leaves twelve hours on both sides, so small offsets cannot slip into
    // another day. TodayAt(1) shows as 12:00:01.
    return QDate::currentDate().startOfDay().addSecs(12 * 3600 + seconds).toMSecsSinceEpoch();
}

QString ContentWithFile(const QString& text, const QString& fileName, const QString& resid, qint64 size)
{
    // Builds the message body for a text with one attached file. The size is only what the message
    // claims; it need not match the stored resource, and the page shows this number.
    const QJsonObject file{{"filename", fileName}, {"resid", resid}, {"size", size}};
    const QJsonObject content{{"attachfiles", QJsonArray{file}}, {"content", text}, {"contenttype", 0}};
    return QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact)) + u'\n';
}

// The texts "m<n>" of the rows on the page, top to bottom.
QStringList RowTexts(const TfmGetMoreMsg& dialog)
{
    QStringList rows;
    // Anchored at both ends, so the header lines and file lines between the rows drop out. The
    // pattern is static, so it is compiled once for all calls.
    static const QRegularExpression row(QStringLiteral("^m\\d+$"));
    for (const QString& line : dialog.View()->toPlainText().split(u'\n')) {
        if (row.match(line).hasMatch())
            rows << line;
    }
    return rows;
}

// "m<oldest>" .. "m<newest>", as a page shows them.
QStringList Texts(int oldest, int newest)
{
    // Both ends are included: Texts(15, 24) has ten entries.
    QStringList out;
    for (int i = oldest; i <= newest; ++i)
        out << QStringLiteral("m%1").arg(i);
    return out;
}

// The arrows' states and the page number shown.
struct Arrows {
    // Next leads to older messages and previous back to newer ones, so on page 1 only next can be
    // enabled.
    bool next;
    bool previous;
    QString page;
    bool operator==(const Arrows&) const = default;
};

// The printing hook gtest looks for, so that a failed comparison shows the arrows and the page
// number.
void PrintTo(const Arrows& a, std::ostream* os)
{
    *os << "{next " << a.next << ", previous " << a.previous << ", page " << a.page.toStdString() << "}";
}

Arrows State(const TfmGetMoreMsg& d)
{
    return {d.NextArrow()->isEnabled(), d.PreviousArrow()->isEnabled(), d.PageNumber()->text()};
}

class HistoryViewer : public chattest::LiveChat {
protected:
    void AddPersonRows(int count)
    {
        // The rows are a second apart with m0 the oldest, so the number in a text is also its
        // place in time. The expected pages rely on that.
        for (int i = 0; i < count; ++i)
            AddPersonRow(QJsonObject{{"sender", kPeer},
                                     {"chatobj", 1},
                                     {"date", QJsonValue(TodayAt(i))},
                                     {"text", QStringLiteral("m%1").arg(i)}});
    }
    void AddPersonRow(const QJsonObject& msg)
    {
        // A row is stored under the conversation with the peer and the owner kUser, also when
        // kUser is its sender. The server must confirm it, otherwise a later page check would fail
        // for the wrong reason.
        ASSERT_TRUE(
            server_->Control({{"op", "history"}, {"kind", 0}, {"conv", kPeer}, {"owner", kUser}, {"msg", msg}})["ok"]
                .toBool());
    }

    // A dialog on the peer's chat whose first load the test runs itself.
    std::unique_ptr<TfmGetMoreMsg> Viewer(int chatKind = 0, const QString& chatId = QString::fromLatin1(kPeer))
    {
        auto dialog = std::make_unique<TfmGetMoreMsg>(nullptr);
        // Without this the dialog would also load by itself, and the tests that count history
        // queries would see one too many.
        dialog->LoadTimer().stop();
        dialog->SetChat(chatId, QStringLiteral("老王"), chatKind);
        return dialog;
    }

    // Answers the dialog's questions and records them. As members of the fixture, this and the
    // opener exist before any viewer a test creates and outlive it.
    testsupport::ScriptedPrompter prompter_;
    testsupport::RecordingOpener opener_;
};

TEST_F(HistoryViewer, PagesOfTenTenFiveWithTheArrows)
{
    AddPersonRows(25);
    auto d = Viewer();
    d->LoadFirstPage();
    EXPECT_EQ(RowTexts(*d), Texts(15, 24)) << "the newest ten, the oldest of them on top";
    EXPECT_EQ(State(*d), (Arrows{true, false, "1"}));
    EXPECT_TRUE(d->View()->toPlainText().startsWith(IsolatedName(QStringLiteral("老王")) + u' '))
        << "received header with the name";

    // 25 rows in tens give m15 to m24, m5 to m14 and m0 to m4. The last page has five rows, fewer
    // than were asked for, and that is how the viewer knows there is nothing older.
    d->NextPageClick();
    EXPECT_EQ(RowTexts(*d), Texts(5, 14));
    EXPECT_EQ(State(*d), (Arrows{true, true, "2"}));
    d->NextPageClick();
    EXPECT_EQ(RowTexts(*d), Texts(0, 4));
    EXPECT_EQ(State(*d), (Arrows{false, true, "3"})) << "a short page ends the way forward";

    d->PreviousPageClick();
    EXPECT_EQ(RowTexts(*d), Texts(5, 14));
    EXPECT_EQ(State(*d), (Arrows{true, true, "2"}));
    d->PreviousPageClick();
    EXPECT_EQ(RowTexts(*d), Texts(15, 24));
    EXPECT_EQ(State(*d), (Arrows{true, false, "1"}));

    // The query counts rows from the newest, so page 3 starts at 20. Exactly one such query shows
    // that the short page was asked for once.
    EXPECT_EQ(server_->CountEvents("history", {{"command", 32001}, {"first", 20}, {"count", 10}}), 1);
    const QJsonObject first = server_->WaitEvent("history", {{"first", 0}});
    EXPECT_EQ(first["conv"].toString(), QString::fromLatin1(kPeer));
    // The default range runs from today's midnight to tomorrow's, which covers the whole day. JSON
    // numbers are doubles; milliseconds of this size fit into them exactly.
    EXPECT_EQ(qint64(first["start"].toDouble()), QDate::currentDate().startOfDay().toMSecsSinceEpoch());
    EXPECT_EQ(qint64(first["end"].toDouble()), QDate::currentDate().addDays(1).startOfDay().toMSecsSinceEpoch());
}

TEST_F(HistoryViewer, RowsAreWrittenOldestFirst)
{
    AddPersonRows(3);
    auto d = Viewer();
    d->LoadFirstPage();
    EXPECT_EQ(RowTexts(*d), (QStringList{"m0", "m1", "m2"}));
}

// Pages of a hundred: each written a slice per turn as the reader scrolls down to it, the oldest
// row on top; the arrows replace a page with the next; a viewer closed while it writes writes no
// more.
TEST_F(HistoryViewer, LongPagesAreWrittenASlicePerTurn)
{
    constexpr int kSlice = THistoryPageWriter::kRowsPerSlice;
    AddPersonRows(250);
    auto d = Viewer();
    d->show();
    QTest::mouseClick(d->PageSizeLabel(100), Qt::LeftButton);
    // Choosing a size starts a delayed load through this timer. It is stopped so that the
    // LoadFirstPage below is the only load.
    d->LoadTimer().stop();
    // The pointer is taken once and used for all pages, so it must not be used after the dialog is
    // gone.
    const TTextSlices* slices = d->PageWriter()->Slices();
    // Waits until the writer has finished or has paused for the reader, then lets queued events
    // run, so that a slice already on its way is counted too. It gives false when either wait runs
    // out.
    const auto settled = [slices] {
        return QTest::qWaitFor([slices] { return !slices->Busy() || slices->Paused(); }) && testsupport::DrainQueued();
    };
    // End on the page until it is whole, as a reader who wants its newest row does.
    const auto readToEnd = [&] {
        // Each End key scrolls to the bottom, which makes the paused writer go on with another
        // slice. The limit of 100 presses turns a writer that never finishes into a failed test
        // instead of an endless loop.
        for (int press = 0; press < 100 && slices->Busy(); ++press) {
            QTest::keyClick(d->View(), Qt::Key_End);
            if (!settled())
                return false;
        }
        return !slices->Busy();
    };

    d->LoadFirstPage();
    // Checked right after the load and before any event loop turn: the first slice is written at
    // once, the others need later turns.
    EXPECT_EQ(RowTexts(*d), Texts(150, 150 + kSlice - 1)) << "the first slice, oldest on top";
    ASSERT_TRUE(settled());
    QScrollBar* bar = d->View()->verticalScrollBar();
    EXPECT_EQ(bar->value(), 0) << "the oldest row in view";
    // The same rows as before, although events have run since. The writer pauses while the view
    // stays at the top.
    EXPECT_EQ(RowTexts(*d), Texts(150, 150 + kSlice - 1)) << "no more while the reader stays on top";
    ASSERT_TRUE(readToEnd());
    EXPECT_EQ(RowTexts(*d), Texts(150, 249));

    d->NextPageClick();
    // Only one slice of rows, so the new page replaced the old one and was not added to it. The
    // view also has to return to the top, or the writer would take the reader to be at the end.
    EXPECT_EQ(RowTexts(*d).size(), kSlice);
    EXPECT_EQ(bar->value(), 0);
    ASSERT_TRUE(readToEnd());
    EXPECT_EQ(RowTexts(*d), Texts(50, 149));
    d->NextPageClick();
    ASSERT_TRUE(readToEnd());
    // Two pages of 100 leave 50 of the 250 rows, and this short page closes the way forward.
    EXPECT_EQ(RowTexts(*d), Texts(0, 49));
    EXPECT_EQ(State(*d), (Arrows{false, true, "3"}));

    d->PreviousPageClick();
    ASSERT_EQ(RowTexts(*d).size(), kSlice);
    // Closed with one slice written and the rest outstanding. The dialog object still exists, so
    // its text can be read after the queue has been drained.
    d->close();
    ASSERT_TRUE(testsupport::DrainQueued());
    EXPECT_EQ(RowTexts(*d).size(), kSlice) << "a closed viewer writes no more";
    EXPECT_FALSE(d->PageWriter()->Slices()->Busy());
}

TEST_F(HistoryViewer, FullPageThenAnEmptyOneKeepsThePageNumber)
{
    AddPersonRows(20);
    auto d = Viewer();
    d->LoadFirstPage();
    d->NextPageClick();
    // 20 rows fill two pages exactly. A full page cannot show whether anything older follows, so
    // the arrow stays enabled until the next query comes back empty.
    EXPECT_EQ(State(*d), (Arrows{true, true, "2"})) << "a full page leaves the way forward open";
    d->NextPageClick();
    EXPECT_EQ(State(*d), (Arrows{false, true, "2"}));
    EXPECT_EQ(d->Page(), 2);
    EXPECT_EQ(RowTexts(*d), Texts(0, 9)) << "page 2 still shown";
    // The empty answer did not raise the page number, so one step back goes from 2 to 1. Had it
    // been counted as page 3, this click would only have led back to page 2.
    d->PreviousPageClick();
    EXPECT_EQ(RowTexts(*d), Texts(10, 19)) << "and back goes to page 1";
    EXPECT_EQ(State(*d), (Arrows{true, false, "1"}));
}

TEST_F(HistoryViewer, EmptyHistoryClosesBothWays)
{
    auto d = Viewer();
    // An empty first page still counts as page 1. With no rows there is nothing older, and nothing
    // newer on the first page.
    d->LoadFirstPage();
    EXPECT_EQ(State(*d), (Arrows{false, false, "1"}));
    EXPECT_TRUE(d->View()->toPlainText().isEmpty());
}

// The first load and a later page, each timing out while the stand-in holds its answers back:
// the page says so with Retry (a history that did not come is not an empty one), its number
// stays, the dialog goes on working, the late answer changes nothing.
TEST_F(HistoryViewer, QueryThatTimesOutLeavesThePageAsItWas)
{
    AddPersonRows(25);
    // A wait of 300 ms against answers held back for longer makes every query time out. The
    // setting is shared by all queries, so it goes back to 30000 before each one that is meant to
    // succeed.
    TfrmShowInfo::SetDefaultTimeoutMs(300);
    Delay(1.0);
    {
        auto d = Viewer();
        // Shown because the Retry link is clicked with the mouse further down.
        d->show();
        d->LoadFirstPage();
        EXPECT_EQ(State(*d), (Arrows{false, false, "1"})) << "first load failed";
        EXPECT_TRUE(d->View()->toPlainText().isEmpty());
        EXPECT_EQ(d->PageState()->Shown(), ListRead::Failed);
        EXPECT_TRUE(d->PageState()->TextLabel()->text().startsWith(LoadResText(5001)));
        Delay(0);
        TfrmShowInfo::SetDefaultTimeoutMs(30000);
        // Retry repeats the failed load. The delay and the short timeout were both removed first,
        // so this time the rows arrive and the message gives way to them.
        QTest::mouseClick(d->PageState()->RetryLink(), Qt::LeftButton);
        EXPECT_EQ(d->PageState()->Shown(), ListRead::Rows);
        EXPECT_EQ(RowTexts(*d), Texts(15, 24));
        TfrmShowInfo::SetDefaultTimeoutMs(300);
        Delay(1.0);
    }
    Delay(0);
    TfrmShowInfo::SetDefaultTimeoutMs(30000);
    auto d = Viewer();
    d->LoadFirstPage();
    d->NextPageClick();
    ASSERT_EQ(RowTexts(*d), Texts(5, 14));

    TfrmShowInfo::SetDefaultTimeoutMs(300);
    Delay(1.0);
    // Counted before the click, so that the later comparison proves that the abandoned query
    // itself reached the server.
    const int before = server_->CountEvents("history", {{"first", 20}});
    d->NextPageClick();
    // Its thread reads on until the late answer (on a loaded machine it may have ended already).
    const std::shared_ptr<WorkerThread> late = d->LastQuery();
    EXPECT_EQ(d->PageState()->Shown(), ListRead::Failed);
    // A failed step forward leaves page 2 as it is: same number, same rows and both arrows
    // enabled, so the user can try again.
    EXPECT_EQ(State(*d), (Arrows{true, true, "2"})) << "the page number stays";
    EXPECT_EQ(d->Page(), 2);
    EXPECT_EQ(RowTexts(*d), Texts(5, 14));
    // The abandoned query reaches the server and its answer comes late; nothing changes.
    EXPECT_FALSE(server_->WaitEvent("history", {{"first", 20}}, 15000).isEmpty());
    EXPECT_GT(server_->CountEvents("history", {{"first", 20}}), before);
    // The test must not look at the page before the late answer is in, or it would prove nothing.
    // A null pointer means that the query has already ended.
    ASSERT_TRUE(!late || late->WaitFor(std::chrono::seconds(15))) << "the late answer came";
    ASSERT_TRUE(testsupport::DrainQueued());  // and what the thread posted has run
    EXPECT_EQ(RowTexts(*d), Texts(5, 14));
    EXPECT_EQ(d->Page(), 2);

    Delay(0);
    TfrmShowInfo::SetDefaultTimeoutMs(30000);
    // The page number stayed at 2, so this click asks for rows from 20 on once more and does not
    // skip a page.
    d->NextPageClick();
    EXPECT_EQ(d->PageState()->Shown(), ListRead::Rows);
    EXPECT_EQ(RowTexts(*d), Texts(0, 4)) << "the next click asks for page 3";
    EXPECT_EQ(State(*d), (Arrows{false, true, "3"}));
}

TEST_F(HistoryViewer, PageSizeReloadsFromPageOneAndIsDrawnFirst)
{
    AddPersonRows(25);
    // Built without the Viewer helper because here the dialog's own timer has to do the loading.
    auto d = std::make_unique<TfmGetMoreMsg>(nullptr);
    d->SetChat(QString::fromLatin1(kPeer), QStringLiteral("老王"), 0);
    // The first load comes by itself.
    ASSERT_TRUE(Pump([&] { return RowTexts(*d).size() == 10; }));
    d->NextPageClick();
    ASSERT_EQ(d->Page(), 2);

    QTest::mouseClick(d->PageSizeLabel(50), Qt::LeftButton);
    // The page number and the arrows are reset at the click, before the new rows are there. After
    // the load, 25 rows are fewer than 50 and next is disabled.
    EXPECT_EQ(State(*d), (Arrows{true, false, "1"}));
    ASSERT_TRUE(Pump([&] { return RowTexts(*d).size() == 25; }));
    EXPECT_EQ(State(*d), (Arrows{false, false, "1"}));
    EXPECT_EQ(d->PageSize(), 50);
    // The chosen size moves to the front and the others keep their rising order.
    EXPECT_EQ(d->PageSizeOrder(), (QList<int>{50, 10, 15, 20, 30, 100}));
    // One click makes one query, starting at the newest row and asking for the new size.
    EXPECT_EQ(server_->CountEvents("history", {{"first", 0}, {"count", 50}}), 1);
    for (int size : {10, 15, 20, 30, 50, 100}) {
        TLinkLabel* label = d->PageSizeLabel(size);
        // Only the chosen size has the darker ground, 198 against 236 for the others.
        EXPECT_EQ(label->palette().color(QPalette::Window), size == 50 ? QColor(198, 198, 198) : QColor(236, 236, 236))
            << size;
    }
    EXPECT_EQ(d->PageSizeLabel(50)->x(), 0) << "the chosen size stands first";
    EXPECT_LT(d->PageSizeLabel(10)->x(), d->PageSizeLabel(100)->x());
}

// The arrows and the sizes are links: the mouse and the keyboard (Tab, then Space or Enter) move
// between pages and choose a size, and Tab walks the sizes in the order they stand.
TEST_F(HistoryViewer, ArrowsAndSizesAnswerTheMouseAndTheKeyboard)
{
    AddPersonRows(25);
    auto d = Viewer();
    // Each query's wait box takes the activation for a moment: the dialog's own focus widget is
    // where the keyboard goes once it is back.
    d->show();
    // Called directly, so the first page is there before the first click.
    d->LoadFirstPage();

    QTest::mouseClick(d->PreviousArrow(), Qt::LeftButton);
    EXPECT_EQ(State(*d), (Arrows{true, false, "1"})) << "a disabled arrow does nothing";
    QTest::mouseClick(d->NextArrow(), Qt::LeftButton);
    EXPECT_EQ(RowTexts(*d), Texts(5, 14));
    EXPECT_EQ(State(*d), (Arrows{true, true, "2"}));
    QTest::mouseClick(d->PreviousArrow(), Qt::LeftButton);
    EXPECT_EQ(RowTexts(*d), Texts(15, 24));
    EXPECT_EQ(State(*d), (Arrows{true, false, "1"}));

    d->NextArrow()->setFocus(Qt::TabFocusReason);
    // Asks the dialog for its focus widget and not the application, because the wait box may hold
    // the active window for a moment.
    ASSERT_TRUE(d->focusWidget() == d->NextArrow());
    QTest::keyClick(d->NextArrow(), Qt::Key_Space);
    EXPECT_EQ(State(*d), (Arrows{true, true, "2"}));
    // Space, Return and the keypad's Enter are different keys to Qt, so each of them is used once
    // on an arrow.
    QTest::keyClick(d->NextArrow(), Qt::Key_Return);
    EXPECT_EQ(RowTexts(*d), Texts(0, 4));
    EXPECT_EQ(State(*d), (Arrows{false, true, "3"}));
    // Page 3 has disabled the next arrow, so the test goes on with the other one. Focus set on a
    // disabled widget would not take effect, hence the check.
    ASSERT_TRUE(d->PreviousArrow()->isEnabled());
    d->PreviousArrow()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(d->PreviousArrow(), Qt::Key_Enter);
    EXPECT_EQ(State(*d), (Arrows{true, true, "2"}));

    // Possible again because the step back to page 2 enabled this arrow.
    d->NextArrow()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(d->NextArrow(), Qt::Key_Tab);
    ASSERT_TRUE(d->focusWidget() == d->PageSizeLabel(10)) << "after the arrows, the chosen size";
    QTest::keyClick(d->PageSizeLabel(10), Qt::Key_Tab);
    ASSERT_TRUE(d->focusWidget() == d->PageSizeLabel(15));
    QTest::keyClick(d->PageSizeLabel(15), Qt::Key_Return);
    EXPECT_EQ(d->PageSizeOrder(), (QList<int>{15, 10, 20, 30, 50, 100}));
    EXPECT_EQ(State(*d), (Arrows{true, false, "1"}));
    // The newest fifteen of 25 rows are m10 to m24.
    ASSERT_TRUE(Pump([&] { return RowTexts(*d) == Texts(10, 24); }));
    // The label moved to the front when it was chosen, and the focus has to move with it. The next
    // Tab then goes to 10, now its neighbour on the right, and not to 20.
    ASSERT_TRUE(d->focusWidget() == d->PageSizeLabel(15));
    QTest::keyClick(d->PageSizeLabel(15), Qt::Key_Tab);
    EXPECT_TRUE(d->focusWidget() == d->PageSizeLabel(10)) << "Tab follows the sizes as they now stand";
}

TEST_F(HistoryViewer, EachChatKindAsksWithItsCommand)
{
    struct KindCase {
        int chatKind;
        int command;
    };
    // Five chat kinds share three commands: 1 and 4 ask with 32003, 2 and 3 with 32002, and 0 with
    // 32001.
    const KindCase cases[] = {{0, 32001}, {1, 32003}, {2, 32002}, {3, 32002}, {4, 32003}};
    // Stored as kind 4 but read below by a viewer of kind 1. This works only because both ask with
    // the same command.
    server_->Control({{"op", "history"},
                      {"kind", 4},
                      {"conv", "D1"},
                      {"msg",
                       QJsonObject{{"sender", "10002"},
                                   {"name", "Sue"},
                                   {"chatobj", 1},
                                   {"date", QJsonValue(TodayAt(0))},
                                   {"text", "m1"}}}});
    for (const KindCase& c : cases) {
        auto d = Viewer(c.chatKind, QStringLiteral("D1"));
        d->LoadFirstPage();
        // For the second kind of a pair this wait can be met by the query of the first. The counts
        // after the loop close that gap: 2 + 2 + 1 is one query for each of the five viewers.
        EXPECT_FALSE(server_->WaitEvent("history", {{"command", c.command}}).isEmpty()) << c.chatKind;
        if (c.chatKind == 1) {
            EXPECT_EQ(RowTexts(*d), QStringList{"m1"}) << "a department's messages are fixed-group history";
            EXPECT_TRUE(d->View()->toPlainText().startsWith(IsolatedName(QStringLiteral("Sue")) + u' '))
                << "the sender's name";
        }
    }
    EXPECT_EQ(server_->CountEvents("history", {{"command", 32003}}), 2);
    EXPECT_EQ(server_->CountEvents("history", {{"command", 32002}}), 2);
    EXPECT_EQ(server_->CountEvents("history", {{"command", 32001}}), 1);
}

TEST_F(HistoryViewer, QueryButtonTakesTheRangeOfThePickers)
{
    const QDate today = QDate::currentDate();
    // A row from three days ago at 01:00. It lies outside the default range of today, so it
    // appears only once the range has been widened.
    AddPersonRow(QJsonObject{{"sender", kPeer},
                             {"chatobj", 1},
                             {"date", QJsonValue(today.addDays(-3).startOfDay().addSecs(3600).toMSecsSinceEpoch())},
                             {"text", "m3"}});
    AddPersonRows(1);
    auto d = Viewer();
    EXPECT_EQ(d->StartDate()->maximumDate(), today);
    EXPECT_EQ(d->EndDate()->maximumDate(), today);
    EXPECT_EQ(d->StartDate()->displayFormat(), QStringLiteral("yyyy-MM-dd"));
    d->LoadFirstPage();
    EXPECT_EQ(RowTexts(*d), QStringList{"m0"});

    d->StartDate()->setDate(today.addDays(-4));
    EXPECT_EQ(d->EndDate()->minimumDate(), today.addDays(-4)) << "the end follows the start";
    // A date before the start is moved up to the earliest one allowed, which is the start itself,
    // four days ago.
    d->EndDate()->setDate(today.addDays(-5));
    EXPECT_EQ(d->EndDate()->date(), today.addDays(-4)) << "no end before the start";
    d->EndDate()->setDate(today);
    // The range changes with the button, not with the pickers. Its end is the midnight after the
    // chosen end date, so the whole of that last day is included.
    d->QueryClick();
    EXPECT_EQ(d->Range().start, today.addDays(-4).startOfDay().toMSecsSinceEpoch());
    EXPECT_EQ(d->Range().end, today.addDays(1).startOfDay().toMSecsSinceEpoch());
    // The search runs after the click has returned, so the rows are waited for, while the range
    // above can be checked at once.
    ASSERT_TRUE(Pump([&] { return RowTexts(*d).size() == 2; }));
    EXPECT_EQ(RowTexts(*d), (QStringList{"m3", "m0"}));
    // A row of an earlier day shows its date, one of today only its time.
    const QString text = d->View()->toPlainText();
    EXPECT_TRUE(text.contains(today.addDays(-3).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 01:00:00")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(IsolatedName(QStringLiteral("老王")) + QStringLiteral(" 12:00:00")))
        << text.toStdString();
}

// The keyboard alone chooses a range and runs the search: Tab reaches the pickers in reading
// order (through each picker's year, month and day), typed digits set a date, Space presses the
// query button.
TEST_F(HistoryViewer, TheRangeIsChosenAndSearchedWithTheKeyboardAlone)
{
    const QDate today = QDate::currentDate();
    const QDate start = today.addDays(-4);
    AddPersonRow(QJsonObject{{"sender", kPeer},
                             {"chatobj", 1},
                             {"date", QJsonValue(today.addDays(-3).startOfDay().addSecs(3600).toMSecsSinceEpoch())},
                             {"text", "m3"}});
    AddPersonRows(1);
    auto d = Viewer();
    d->show();
    d->activateWindow();
    // Key events and focus need an active window; without this wait the Tab steps below could
    // start with no focus widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    d->LoadFirstPage();
    ASSERT_TRUE(Pump([&] { return RowTexts(*d) == QStringList{"m0"}; }));

    // Tab from the window's first stop reaches the start date before anything below it.
    QList<QWidget*> stops;
    // Walks with Tab and notes each stop before the start date. The limit of 40 ends the walk if
    // the picker is never reached, and the check after the loop then fails.
    for (int i = 0; i < 40 && d->focusWidget() != d->StartDate(); ++i) {
        ASSERT_TRUE(d->focusWidget());
        stops.append(d->focusWidget());
        QTest::keyClick(d->focusWidget(), Qt::Key_Tab);
    }
    ASSERT_TRUE(d->focusWidget() == d->StartDate());
    for (QWidget* below : {static_cast<QWidget*>(d->EndDate()), static_cast<QWidget*>(d->QueryButton()),
                           static_cast<QWidget*>(d->View()), static_cast<QWidget*>(d->NextArrow())})
        EXPECT_FALSE(stops.contains(below)) << below->objectName().toStdString();

    // A whole section moves on to the next one.
    QTest::keyClicks(d->StartDate(), start.toString(QStringLiteral("yyyyMMdd")));
    // Eight digits fill the year and the month, each of which moves on by itself, and then the
    // day, the last section. One Tab is therefore enough to leave the picker.
    QTest::keyClick(d->StartDate(), Qt::Key_Tab);
    EXPECT_EQ(d->StartDate()->date(), start);
    ASSERT_TRUE(d->focusWidget() == d->EndDate()) << "after the start's day, the end date";
    // Nothing was typed in the end date, so each of its three sections takes a Tab of its own. Its
    // date stays today.
    for (int section = 0; section < 3; ++section)
        QTest::keyClick(d->EndDate(), Qt::Key_Tab);
    ASSERT_TRUE(d->focusWidget() == d->QueryButton()) << "after the end's day, the query button";
    QTest::keyClick(d->QueryButton(), Qt::Key_Space);
    EXPECT_EQ(d->Range().start, start.startOfDay().toMSecsSinceEpoch());
    EXPECT_EQ(d->Range().end, today.addDays(1).startOfDay().toMSecsSinceEpoch());
    ASSERT_TRUE(Pump([&] { return RowTexts(*d) == QStringList{"m3", "m0"}; }));
    QTest::keyClick(d->QueryButton(), Qt::Key_Tab);
    EXPECT_TRUE(d->focusWidget() == d->View()) << "then the page";
}

// A page with one file: its "下载" link saves it under the base name of the sender's file
// name, through a temporary file that only a whole 200 answer turns into the target.
TEST_F(HistoryViewer, DownloadLinkSavesTheFileOrKeepsWhatWasThere)
{
    // 200003 bytes with a different ending, so a copy that was cut short cannot pass the
    // comparison.
    const QByteArray bytes = QByteArray(200000, 'h') + "end";
    QBuffer source;
    // The data is set before the buffer is opened, since QBuffer does not allow it to be replaced
    // while open.
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    ASSERT_EQ(CtrlUploadResPiece(QStringLiteral("R9"), "0", &source, 2, nullptr), 200);
    // The file name carries folder parts. The page shows it in full, while the save dialog must
    // offer only x.txt. The claimed size of 1536 bytes is shown as 1536 / 1024 = 1.50KB.
    AddPersonRow(QJsonObject{{"sender", kPeer},
                             {"chatobj", 1},
                             {"date", QJsonValue(TodayAt(0))},
                             {"content", ContentWithFile("m0", "../../x.txt", "R9", 1536)}});
    // Points to a resource that was not uploaded, so its download has to fail.
    AddPersonRow(QJsonObject{{"sender", kUser},
                             {"chatobj", 0},
                             {"date", QJsonValue(TodayAt(1))},
                             {"content", ContentWithFile("m1", "gone.bin", "NONE", 999)}});
    auto d = Viewer();
    d->LoadFirstPage();
    const QString text = d->View()->toPlainText();
    EXPECT_TRUE(text.contains(IsolatedName(QStringLiteral("../../x.txt")) + QStringLiteral("  1.50KB")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(LoadResText(550) + QStringLiteral("12:00:01"))) << "own header";
    // One link for each file line, from top to bottom: 0 is the peer's file, 1 the user's own.
    ASSERT_EQ(d->Links().size(), 2);

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("x.txt"));
    prompter_.fileAnswers.push_back(target);
    // Emits what the view sends when a link is clicked. The download has finished when this
    // returns, so the checks follow without waiting.
    emit d->View()->OnActionClick(d->Links()[0]->ActionId);
    // Two questions in order: where to save, then the message about the outcome.
    ASSERT_EQ(prompter_.asked.size(), 2u);
    EXPECT_EQ(prompter_.asked[0].kind, "save");
    EXPECT_EQ(prompter_.asked[0].text, QStringLiteral("x.txt")) << "only the base name";
    EXPECT_EQ(prompter_.asked[1].text, LoadResText(647));
    // A folder of its own for the expected bytes, so that the file count taken in the other folder
    // below is not disturbed.
    QTemporaryDir oracle;
    ASSERT_TRUE(testsupport::WriteFile(oracle.filePath("expected"), bytes));
    EXPECT_EQ(testsupport::Run("cmp", {oracle.filePath("expected"), target}).exitCode, 0);

    // The resource the server does not have, into an existing file the user lets go.
    const QString kept = dir.filePath(QStringLiteral("kept.bin"));
    ASSERT_TRUE(testsupport::WriteFile(kept, "mine"));
    prompter_.asked.clear();
    prompter_.fileAnswers.push_back(kept);
    // Answer 1 agrees to overwrite; further down, 2 refuses.
    prompter_.infoAnswers.push_back(1);
    emit d->View()->OnActionClick(d->Links()[1]->ActionId);
    ASSERT_EQ(prompter_.asked.size(), 3u);
    EXPECT_EQ(prompter_.asked[1].text, LoadResText(531));
    EXPECT_EQ(prompter_.asked[2].text, LoadResText(648));
    // Overwriting was allowed, but the download failed, so the old content has to be there
    // unchanged.
    EXPECT_EQ(ReadFile(kept), "mine");
    // The two files are x.txt and kept.bin. Hidden files are listed too, so a leftover temporary
    // file with a leading dot would be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no partial file";

    // Overwrite refused, save cancelled, an unknown anchor: nothing more is downloaded.
    const int downloads = int(server_->standin.Admin("requests").array().size());
    prompter_.asked.clear();
    prompter_.fileAnswers.push_back(kept);
    prompter_.infoAnswers.push_back(2);
    emit d->View()->OnActionClick(d->Links()[1]->ActionId);
    // No file answer is left for this question, so the prompter cancels it.
    emit d->View()->OnActionClick(d->Links()[0]->ActionId);
    emit d->View()->OnActionClick(QStringLiteral("#action999"));
    // The refused save asked two questions and the cancelled one asked one. The unknown anchor
    // asked nothing.
    EXPECT_EQ(prompter_.asked.size(), 3u) << "overwrite question, then a cancelled save";
    EXPECT_EQ(int(server_->standin.Admin("requests").array().size()), downloads);
    EXPECT_EQ(ReadFile(kept), "mine");
}

// A page shown under a dark desktop palette keeps the program's light colours: its headers,
// texts, file lines and bottom bar stand out from their grounds.
TEST_F(HistoryViewer, UnderADarkDesktopEveryTextStaysReadable)
{
    AddPersonRow(QJsonObject{{"sender", kPeer},
                             {"chatobj", 1},
                             {"date", QJsonValue(TodayAt(0))},
                             {"content", ContentWithFile("你好，这是上周的报价单", "报价.pdf", "R1", 12345)}});
    AddPersonRow(
        QJsonObject{{"sender", kUser}, {"chatobj", 0}, {"date", QJsonValue(TodayAt(60))}, {"text", "收到，谢谢"}});
    // Put in place before the dialog is created, so the dialog is built under the dark palette. It
    // lasts until the end of the test.
    testsupport::DarkDesktopPalette dark(InstallSkinPalette);
    auto d = Viewer();
    d->LoadFirstPage();
    const QImage shot = testsupport::Screenshot(*d, QStringLiteral("getmoremsg_dark_desktop"));
    // Compared as text with an empty string and not as a count, so a failure prints which texts
    // are too faint.
    EXPECT_EQ(testsupport::FaintTexts(shot, d.get()).join(u'\n').toStdString(), "");
}

// What a screen reader finds in the dialog: every control it can focus has a name.
TEST_F(HistoryViewer, EveryControlHasANameInEachLanguage)
{
    // Twelve rows are more than one page, so the next arrow is enabled and takes part in the
    // check.
    AddPersonRows(12);
    for (const QString& language : testsupport::WindowLanguages()) {
        // The language is set before the viewer is created, because its captions are loaded while
        // it is being built. A new viewer is made for each language.
        testsupport::LanguageScope scope(language);
        auto d = Viewer();
        d->LoadFirstPage();
        d->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(testsupport::UnnamedControls(d.get()).join(u'\n').toStdString(), "") << language.toStdString();
    }
}

// The dialog with a page in each language: the grey bottom bar, the chosen page size, every
// text whole and clear of its neighbours.
TEST_F(HistoryViewer, LooksRightInEachLanguage)
{
    AddPersonRow(QJsonObject{{"sender", kPeer},
                             {"chatobj", 1},
                             {"date", QJsonValue(TodayAt(0))},
                             {"content", ContentWithFile("你好，这是上周的报价单", "报价.pdf", "R1", 12345)}});
    AddPersonRow(QJsonObject{{"sender", kUser},
                             {"chatobj", 0},
                             {"date", QJsonValue(TodayAt(60))},
                             {"text", "收到，谢谢 http://svc.example/card/1"}});
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        auto d = Viewer();
        d->LoadFirstPage();
        const QImage shot = testsupport::Screenshot(*d, QStringLiteral("getmoremsg_%1").arg(language));
        ASSERT_FALSE(shot.isNull());
        // The bar is found through the page number's parent and converted to dialog coordinates,
        // since the screenshot covers the whole dialog.
        const QRect bottom(d->PageNumber()->parentWidget()->mapTo(d.get(), QPoint(0, 0)),
                           QSize(TfmGetMoreMsg::kWidth, 47));
        // Only half has to be grey, because the arrows, the texts and the page sizes cover part of
        // the bar.
        EXPECT_GT(testsupport::ColourShare(shot, bottom, QColor(212, 215, 212), 2), 0.5) << language.toStdString();
        const QPoint top = d->StartDate()->parentWidget()->mapTo(d.get(), QPoint(0, 0));
        // A patch near the right end of the date bar that has to be almost pure white.
        EXPECT_GT(testsupport::ColourShare(shot, QRect(top + QPoint(TfmGetMoreMsg::kWidth - 200, 4), QSize(180, 30)),
                                           Qt::white),
                  0.95)
            << "the date bar is white: " << language.toStdString();
        const QPoint margin = d->View()->mapTo(d.get(), QPoint(-10, 0));
        EXPECT_GT(testsupport::ColourShare(shot, QRect(margin, QSize(10, 200)), Qt::white), 0.95)
            << "the view's margin";
        TLinkLabel* chosen = d->PageSizeLabel(10);
        // A small patch in the label's corner, so that the ground is measured and not the digits.
        const QRect chosenArea(chosen->mapTo(d.get(), QPoint(2, 2)), QSize(4, 4));
        EXPECT_GT(testsupport::ColourShare(shot, chosenArea, QColor(198, 198, 198), 2), 0.9) << language.toStdString();

        auto* perPageLabel = d->findChild<QLabel*>(QStringLiteral("PerPageLabel"));
        auto* dateLabel = d->findChild<QLabel*>(QStringLiteral("DateLabel"));
        ASSERT_TRUE(perPageLabel && dateLabel);
        // A label narrower than its size hint would cut its text. The words differ in length
        // between languages, so this and the distances below are checked in each of them.
        EXPECT_GE(perPageLabel->width(), perPageLabel->sizeHint().width());
        EXPECT_GT(perPageLabel->x(), d->NextArrow()->geometry().right()) << "per-page text clear of the arrows";
        EXPECT_GE(dateLabel->width(), dateLabel->sizeHint().width());
        EXPECT_LT(dateLabel->geometry().right(), d->StartDate()->x());
        EXPECT_LE(d->QueryButton()->geometry().right(), TfmGetMoreMsg::kWidth);
        // Measures the caption in the button's own font; a longer translation must still fit.
        EXPECT_GE(d->QueryButton()->width(),
                  d->QueryButton()->Label()->fontMetrics().horizontalAdvance(d->QueryButton()->Caption()));
        EXPECT_EQ(d->windowTitle(), LoadResText(887));
    }
}

struct LinkCase {
    const char* text;
    const char* opened;  // empty: refused
};

// A data folder whose config.ini names the service's web domains, restored afterwards.
class ConfiguredDomains {
public:
    explicit ConfiguredDomains(const QByteArray& config)
    {
        // EXPECT is used because ASSERT returns from its function, which gtest does not support in
        // a constructor. An empty config writes no file, and the built-in domains then apply.
        if (!config.isEmpty()) {
            EXPECT_TRUE(data_.WriteConfig(config));
        }
    }

private:
    testsupport::ScopedDataFolder data_;
};

class HistoryLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(HistoryLinks, OpenOnlySafeFormsAndCutTheServicesFragments)
{
    // The second name has a space before it and capital letters, yet a link to web.example must
    // match it. Names are therefore trimmed and compared without regard to case.
    ConfiguredDomains domains("[SETTINGS]\r\nWEBDOMAINS=svc.example, Web.Example\r\n");
    testsupport::RecordingOpener opener;
    const QString expected = QString::fromUtf8(GetParam().opened);
    // The return value must agree with what happened: true when the link was handed on, false when
    // it was refused.
    EXPECT_EQ(OpenHistoryLink(QString::fromUtf8(GetParam().text)), !expected.isEmpty());
    if (expected.isEmpty()) {
        // A refused link must not reach the opener at all.
        EXPECT_TRUE(opener.opened.empty());
    } else {
        ASSERT_EQ(opener.opened.size(), 1u);
        EXPECT_EQ(opener.opened[0].toString(), expected);
    }
}

// For the configured domains and their subdomains everything from the first # on is cut, so #x#y
// goes completely. Other hosts keep their fragment, including one that merely begins with
// svc.example, because the end of the host name decides. The last three are refused: only http and
// https are opened, and a bare path has no scheme.
const LinkCase kLinkCases[] = {
    {"http://svc.example/card/1#top", "http://svc.example/card/1"},
    {"https://WWW.SVC.example/a?b=1#x#y", "https://www.svc.example/a?b=1"},
    {"http://web.example/p#q", "http://web.example/p"},
    {"https://other.example/page#part", "https://other.example/page#part"},
    {"https://svc.example.evil.test/p#q", "https://svc.example.evil.test/p#q"},
    {"http://svc.example/plain", "http://svc.example/plain"},
    {"file:///etc/passwd", ""},
    {"javascript:alert(1)", ""},
    {"/home/user/secret.txt", ""},
};
INSTANTIATE_TEST_SUITE_P(Texts, HistoryLinks, ::testing::ValuesIn(kLinkCases),
                         [](const ::testing::TestParamInfo<LinkCase>& i) {
                             // The links contain characters that gtest does not accept in a test
                             // name, so the text is converted first.
                             return testsupport::CaseName(i.param.text);
                         });

TEST(HistoryLinkDomains, DefaultToTheServiceHostsAndAClickOpensThroughTheCut)
{
    ConfiguredDomains none({});
    // The server address is global to the process, so it is saved here and put back at the end of
    // the test.
    const QString before = ServerUrl();
    SetServerUrl(QStringLiteral("http://Svc.Example:8080/qo/"));
    // Only the host counts, in lower case and without the port and the path of the server address.
    EXPECT_TRUE(ServiceWebDomains().contains(QStringLiteral("svc.example")));
    EXPECT_FALSE(ServiceWebDomains().contains(QString()));

    testsupport::RecordingOpener opener;
    TfmGetMoreMsg d(nullptr);
    // This test has no server behind it, so the viewer must not start its first load.
    d.LoadTimer().stop();
    // The link names a port while the domain list does not, and it still counts as the service's
    // own: the fragment goes, the port stays.
    emit d.View()->OnURLClick(QStringLiteral("http://svc.example:8080/x#frag"));
    emit d.View()->OnURLClick(QStringLiteral("file:///etc/passwd"));
    // Two clicks but one opened link, because the file address was refused.
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0].toString(), QStringLiteral("http://svc.example:8080/x"));
    SetServerUrl(before);
}

}  // namespace

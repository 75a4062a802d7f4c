// The person and group chat boxes over the local message store: what they write, paging older
// messages in, the outcomes of sends, objects, links and files.
#include "chat/boxes/chatboxrules.h"
#include "chat/filerows/filerowlist.h"
#include "chat/richtext/chatheader.h"
#include "chat/richtext/chatrichtext.h"
#include "chat/richtext/chatstyles.h"
#include "chat/voice/voicewav.h"
#include "core/base/timeutil.h"
#include "core/data/tdm.h"
#include "core/net/transfercancel.h"
#include "core/store/localdb.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/buttonlabel.h"
#include "tests/chat/chatboxfixture.h"
#include "tests/chat/fakevoicedevices.h"
#include "tests/common/drainqueue.h"
#include "tests/common/fakehttptransport.h"
#include "tests/common/languagescope.h"
#include "tests/common/recordingopener.h"
#include "tests/common/taborder.h"
#include "work/facades/chatconnection.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace chatboxtest;

// Gives the clock time a header carries when it shows no date. It uses the same UnixMsToDateTime
// conversion for expected values, so the tests compare whole header lines instead of picking out
// digits.
QString Time(std::int64_t ms)
{
    return UnixMsToDateTime(ms).toString(QStringLiteral("HH:mm:ss"));
}

// Counts a substring over the whole plain text, so the caller must make the pattern unambiguous.
// "text of m1" would also match m10 to m19, which is why the paging tests append "\n". That works
// for the newest row too, because the box leaves a paragraph after it.
int CountOf(const QTextEdit* view, const QString& text)
{
    return static_cast<int>(view->toPlainText().count(text));
}

bool TextShows(TChatBox& box, const QString& text)
{
    return box.HistoryView()->toPlainText().contains(text);
}

class ChatBoxView : public ChatBoxStore {
protected:
    // Stores m1..m310 of p1 from `t` on (a gap of over two minutes before every seventh row,
    // so some headers carry a time; every third row the user's own) and gives m11..m310
    // newest first, as a long first load has them.
    QList<tagEnumChatParam> StoreLongConversation(std::int64_t t)
    {
        // Each row is prepended as sn rises, so the finished list runs from m310 down to m11, the
        // order in which the store pages rows.
        QList<tagEnumChatParam> rows;
        for (int sn = 1; sn <= 310; ++sn) {
            // The integer division adds a jump at each multiple of seven. m6 lies at t + 180000
            // and m7 at t + 210000 + 200000 = t + 410000, a gap of 230000 ms. Within a group of
            // seven the rows are 30000 ms apart, which is below the 120000 ms from which a header
            // carries a time.
            const auto m =
                Msg(QStringLiteral("m%1").arg(sn), sn, t + sn * 30'000LL + (sn / 7) * 200'000LL, sn % 3 == 0);
            EXPECT_EQ(DbMsgAdd("p1", m, 0), 1);
            // m1 to m10 stay in the store alone. A box loaded with the returned rows therefore has
            // its paging anchor at 11 and exactly one full older page left to fetch.
            if (sn > 10)
                rows.prepend(m);
        }
        return rows;
    }
};

// Writes `rows` (newest first) into `box` in short batches, the oldest batch first.
void ShowInShortBatches(TfmMsgBox& box, const QList<tagEnumChatParam>& rows)
{
    // Short enough that the box writes each batch whole. The tests that use this as their
    // reference assert afterwards that no rows above are still waiting to be written.
    constexpr qsizetype kBatch = 25;
    // Walks the newest-first list from its back, since the oldest rows have the highest indexes.
    // With 59 rows the slices are 34 to 58, then 9 to 33, then 0 to 8; the clamp to 0 makes the
    // last one short. Inside a slice the order stays newest first, as ShowMessages gets it
    // elsewhere.
    for (qsizetype from = rows.size(); from > 0; from -= kBatch) {
        const qsizetype start = std::max<qsizetype>(0, from - kBatch);
        box.ShowMessages(rows.mid(start, from - start));
    }
}

// Pins both sides of the gap rule. c2 comes 119999 ms after c1 and its header has no time; c3
// comes exactly 120000 ms after c2 and its header has one. The gap is measured from the row just
// before, not from the last header that showed a time.
TEST_F(ChatBoxView, ABatchIsWrittenOldestFirstWithHeadersByTheGapRule)
{
    const std::int64_t t = Noon() - 3'600'000;
    TfmMsgBox box;
    // Handed over newest first, as the store pages them.
    box.LoadConversation({Msg("c3", 3, t + 119999 + 120000), Msg("c2", 2, t + 119999, 0), Msg("c1", 1, t)},
                         QStringLiteral("张三"), QStringLiteral("p1"));
    EXPECT_EQ(box.NameLabel()->text(), QStringLiteral("张三"));
    const QStringList lines = Lines(box.HistoryView());
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[0], IsolatedName(QStringLiteral("张三")) + u' ' + Time(t));
    EXPECT_EQ(lines[1], QStringLiteral("text of c1"));
    EXPECT_EQ(lines[2], QStringLiteral("我")) << "within 119999 ms: no time";
    EXPECT_EQ(lines[3], QStringLiteral("text of c2"));
    EXPECT_EQ(lines[4], IsolatedName(QStringLiteral("张三")) + u' ' + Time(t + 119999 + 120000));
    // The anchor is the serial number of the oldest row, 1 here, although that row came last in
    // the list handed over. Paging older messages starts below it.
    EXPECT_EQ(box.PagingAnchor(), 1);
    EXPECT_EQ(box.LastShownMs(), t + 119999 + 120000);
}

// One box object is moved from the system conversation to a person's, so whatever the first load
// disabled or hid must be undone by the second. A box that set these states just once would fail
// in the second half.
TEST_F(ChatBoxView, TheSystemConversationTakesNoInputButPicturesStayEnabled)
{
    TfmMsgBox box;
    box.LoadConversation({}, QStringLiteral("系统"), QStringLiteral("systemid"));
    EXPECT_FALSE(box.InputEdit()->isEnabled());
    EXPECT_FALSE(box.SendButton()->isEnabled());
    EXPECT_FALSE(box.VoiceButton()->isEnabled());
    EXPECT_TRUE(box.PictureButton()->isEnabled());
    EXPECT_TRUE(box.ScreenshotButton()->isEnabled());
    EXPECT_TRUE(box.HistoryButton()->isHidden());
    box.InputEdit()->setPlainText(QStringLiteral("x"));
    box.LoadConversation({}, QStringLiteral("李四"), QStringLiteral("p1"));
    EXPECT_EQ(box.NameLabel()->toolTip(), QStringLiteral("李四")) << "the title's tip follows the name";
    EXPECT_TRUE(box.InputEdit()->isEnabled());
    EXPECT_FALSE(box.HistoryButton()->isHidden());

    // The group box has its own rules for the same conversation: the voice button that the person
    // box disables stays enabled here, while the file button is disabled.
    TfmMsgGroupBox group;
    group.LoadConversation({}, QStringLiteral("系统"), QStringLiteral("systemid"));
    EXPECT_TRUE(group.VoiceButton()->isEnabled()) << "the group box leaves its voice button alone";
    EXPECT_FALSE(group.FileButton()->isEnabled());
}

// The send button leaves the system conversation and comes back to a person's with its
// picture and its clicks.
TEST_F(ChatBoxView, TheSendButtonFollowsTheSystemConversation)
{
    TfmMsgBox box;
    TImageButton* send = box.SendButton();
    box.LoadConversation({}, QStringLiteral("系统"), QStringLiteral("systemid"));
    EXPECT_FALSE(send->isEnabled());
    // The input is filled by code, which works on a disabled edit as well. Without text in it the
    // click below would prove nothing, since blank input is not sent anyway.
    box.InputEdit()->setPlainText(QStringLiteral("x"));
    send->click();
    EXPECT_EQ(box.HistoryView()->toPlainText(), QString()) << "a disabled button sends nothing";
    box.LoadConversation({}, QStringLiteral("张三"), QStringLiteral("p1"));
    // Being enabled is not enough: the button draws its own pictures, so the one shown has to
    // return to the normal picture as well, or it would go on looking disabled.
    EXPECT_EQ(send->ShownPicture(), send->Pictures().normal) << "back from the system conversation";
    EXPECT_TRUE(send->isEnabled());
    EXPECT_TRUE(box.InputEdit()->isEnabled());
    EXPECT_EQ(send->accessibleName(), LoadResText(397));
}

TEST_F(ChatBoxView, MoreMessagesPagesTenAboveAndNeverRepeatsARow)
{
    const std::int64_t t = Noon() - 86'400'000;
    // Twenty-five rows give pages of 10, 10 and 5: m16 to m25 in the first load, m6 to m15 on the
    // first request and m1 to m5 on the second. The third request finds nothing.
    for (int sn = 1; sn <= 25; ++sn)
        ASSERT_EQ(DbMsgAdd("p1", Msg(QStringLiteral("m%1").arg(sn), sn, t + sn * 1000LL), 1), 1);
    TfmMsgBox box;
    box.LoadConversation(*DbMsgPage("p1", 10, PageRows::Newest, -1), QStringLiteral("张三"), QStringLiteral("p1"));
    EXPECT_EQ(box.PagingAnchor(), 16);
    // Pushed rows the list handed over after the first page, one of them older than the
    // anchor (its serial number came late).
    box.ShowMessages({Msg("m12", 12, t + 12000), Msg("m26", 26, t + 26000)});

    box.ShowOlderMessages();
    // The page below 16 is m6 to m15, and m12 is already in the view from the push. It is skipped,
    // so nine rows are written, yet the anchor still moves to 6. If the pushed m12 had lowered the
    // anchor to 12, m13 to m15 would have been lost.
    EXPECT_EQ(box.PagingAnchor(), 6);
    const QStringList lines = Lines(box.HistoryView());
    EXPECT_EQ(lines[0], IsolatedName(QStringLiteral("张三")) + u' ' + ChatTimeText(t + 6000, QDate(2026, 12, 14)))
        << "older rows all carry their date and time";
    EXPECT_EQ(lines[1], QStringLiteral("text of m6"));
    // Covers each stored row and the pushed m26: m6 to m26 must appear once, m12 among them, and
    // m1 to m5 not yet.
    for (int sn = 1; sn <= 26; ++sn) {
        const QString text = QStringLiteral("text of m%1\n").arg(sn);
        EXPECT_EQ(CountOf(box.HistoryView(), text), sn >= 6 ? 1 : 0) << sn;
    }
    const int m15 = box.HistoryView()->toPlainText().indexOf(QStringLiteral("text of m15"));
    const int m16 = box.HistoryView()->toPlainText().indexOf(QStringLiteral("text of m16"));
    EXPECT_LT(m15, m16) << "the page lands above what was shown";

    box.ShowOlderMessages();
    // A page of five rows is shorter than the ten asked for, but it is still a page. The notice
    // that there are no older messages has to wait for the request that brings none.
    EXPECT_EQ(box.PagingAnchor(), 1);
    EXPECT_TRUE(InfoTexts().isEmpty());
    box.ShowOlderMessages();
    EXPECT_EQ(InfoTexts(), QStringList{LoadResText(557)});
}

// The store does hold m1, but the box was loaded with no rows and so has no anchor to page from.
// The request ends with the notice and leaves the view empty instead of pulling in the stored row.
TEST_F(ChatBoxView, MoreMessagesBeforeAnyRowSaysThereAreNone)
{
    ASSERT_EQ(DbMsgAdd("p1", Msg("m1", 1, Noon()), 1), 1);
    TfmMsgBox box;
    box.LoadConversation({}, QStringLiteral("张三"), QStringLiteral("p1"));
    box.ShowOlderMessages();
    EXPECT_EQ(InfoTexts(), QStringList{LoadResText(557)});
    EXPECT_EQ(box.HistoryView()->toPlainText(), QString());
}

// A store that cannot be read is no history without older messages: the box says it could not
// read them, and pages on once the store reads again.
TEST_F(ChatBoxView, OlderMessagesTheStoreCannotReadAreNotToldAsNone)
{
    const std::int64_t t = Noon() - 86'400'000;
    for (int sn = 1; sn <= 15; ++sn)
        ASSERT_EQ(DbMsgAdd("p1", Msg(QStringLiteral("m%1").arg(sn), sn, t + sn * 1000LL), 1), 1);
    TfmMsgBox box;
    box.LoadConversation(*DbMsgPage("p1", 10, PageRows::Newest, -1), QStringLiteral("张三"), QStringLiteral("p1"));
    ASSERT_EQ(box.PagingAnchor(), 6);
    TLocalDb* store = &LocalDb();
    {
        // The guard is set before the store is taken away and puts it back at the end of the
        // block, so the second request below, and the tests that follow, find the store again.
        const auto restore = qScopeGuard([store] { SetLocalDb(store); });
        SetLocalDb(nullptr);
        box.ShowOlderMessages();
    }
    // Text 5212 stands for a failed read and 557 for a history that has no more rows. Exactly one
    // notice is expected, so a box that showed both would fail too.
    EXPECT_EQ(InfoTexts(), QStringList{LoadResText(5212)});
    // The anchor must not move on a failed read. Because it is still 6, the next request asks for
    // the same page again and gets m1 to m5.
    EXPECT_EQ(box.PagingAnchor(), 6);

    box.ShowOlderMessages();
    EXPECT_EQ(box.PagingAnchor(), 1);
    EXPECT_EQ(CountOf(box.HistoryView(), QStringLiteral("text of m1\n")), 1);
}

// Tab meets "更多消息" once, and what a reader hears there and on its picture says what it does;
// no two neighbouring stops of the box read alike. The caption still pages by keys and the
// picture by the mouse.
TEST_F(ChatBoxView, OlderMessagesIsOneStopNamedByWhatItDoes)
{
    // Collects the expected notices over all the languages, because the list of notices shown
    // keeps growing from one round of the loop to the next and is compared once at the end.
    QStringList noneOlder;
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        // Has to be in place before the box is built, so that the box's captions and the
        // LoadResText calls below use the same language.
        const testsupport::LanguageScope texts(language);
        TfmMsgBox box;
        box.resize(700, 560);
        box.show();
        const QList<QWidget*> chain = testsupport::TabChain(&box);
        // Reads the name as assistive tools get it, not the widget's own property. A widget
        // without an accessible interface gives an empty string, so two such neighbours in the tab
        // chain count as reading alike and fail the check.
        const auto heard = [](QWidget* w) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            return a ? a->text(QAccessible::Name) : QString();
        };
        for (qsizetype i = 1; i < chain.size(); ++i)
            EXPECT_NE(heard(chain[i - 1]), heard(chain[i]))
                << chain[i - 1]->metaObject()->className() << " then " << chain[i]->metaObject()->className() << ": "
                << heard(chain[i]).toStdString();
        // Adds the comparison result as 0 or 1 per widget, so the sum is the number of tab stops
        // that read as text 396.
        int stops = 0;
        for (QWidget* w : chain)
            stops += heard(w) == LoadResText(396);
        EXPECT_EQ(stops, 1);
        QAccessibleInterface* link = QAccessible::queryAccessibleInterface(box.MoreMessagesLink());
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->text(QAccessible::Description), LoadResText(5210));
        // The box offers no accessor for this picture. It is found by two marks together: it
        // shares the caption's parent, and its accessible name is text 5210, the same text the
        // caption has as its description.
        const QList<TImageButton*> pictures = box.findChildren<TImageButton*>();
        const auto picture = std::find_if(pictures.begin(), pictures.end(), [&](TImageButton* b) {
            return b->parentWidget() == box.MoreMessagesLink()->parentWidget() && heard(b) == LoadResText(5210);
        });
        ASSERT_NE(picture, pictures.end()) << "the picture beside the caption says what it does";

        // No conversation was loaded, so each request ends at once in notice 557. Key and mouse
        // together give two notices per language; a control that did nothing would leave the list
        // short.
        QTest::keyClick(box.MoreMessagesLink(), Qt::Key_Space);
        QTest::mouseClick(*picture, Qt::LeftButton);
        noneOlder << LoadResText(557) << LoadResText(557);
    }
    EXPECT_EQ(InfoTexts(), noneOlder) << "both page, by key and by mouse";
}

// The left margin each paragraph of the view should have: headers as their style, message
// texts as theirs.
QStringList MisplacedParagraphs(QTextEdit* view)
{
    // The expected margins come from the same format function the boxes use and are taken for this
    // very view, so the check holds whatever margins the view's font or scale leads to.
    const qreal header = ChatBlockFormat(1, *view).leftMargin();
    const qreal text = ChatBlockFormat(6, *view).leftMargin();
    QStringList wrong;
    // Looks at each paragraph by how its text begins; paragraphs that match neither pattern are
    // passed over. Returning the texts of the wrong ones instead of a flag lets a failed
    // comparison with an empty list name them.
    for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next()) {
        const bool isText = b.text().startsWith(QStringLiteral("text of"));
        const bool isHeader = b.text().startsWith(QStringLiteral("张三")) || b.text().startsWith(QStringLiteral("我 "));
        if ((isText && b.blockFormat().leftMargin() != text) || (isHeader && b.blockFormat().leftMargin() != header))
            wrong.append(b.text());
    }
    return wrong;
}

// A long batch in a shown box: its newest rows are written at once; the older ones go in above
// them, the newest of them first, as the reader scrolls up to them, and not before: the box
// answers at once however many rows it got. A push and an older page that come meanwhile land
// where they belong, and the end result is what the same rows give written in short batches:
// each row once, the same headers, the same paragraph styles. A reader at the bottom stays
// there; one who scrolled up keeps the rows he sees in place.
TEST_F(ChatBoxView, ALongBatchShowsItsNewestRowsFirstAndTheOlderOnesAboveThemAsTheReaderComes)
{
    const std::int64_t t = Noon() - 86'400'000;
    const QList<tagEnumChatParam> rows = StoreLongConversation(t);
    // m311 is new and belongs at the very end. m20 is part of the long batch but not written yet
    // when the push arrives, so it tests that a row still waiting counts as shown and is not added
    // a second time.
    const QList<tagEnumChatParam> pushed{Msg("m311", 311, t + 400'000'000LL), Msg("m20", 20, t + 20 * 30'000LL)};

    // Gets the same rows through the same calls in the same order, but in batches small enough to
    // be written at once. It shows what the box under test has to look like in the end.
    TfmMsgBox reference;
    reference.LoadConversation({}, QStringLiteral("张三"), QStringLiteral("p1"));
    ShowInShortBatches(reference, rows);
    reference.ShowMessages(pushed);
    reference.ShowOlderMessages();
    ASSERT_FALSE(reference.WritingRowsAbove());

    enum class Reader { AtTheBottom, AtTheOldestWritten, AtTheTop };
    // Each reader gets a fresh box, since where he stands decides which of the waiting rows fall
    // due. The cast to int in the trace tells the rounds apart: 0 is the bottom, 1 the oldest row
    // written, 2 the top.
    for (const Reader reader : {Reader::AtTheBottom, Reader::AtTheOldestWritten, Reader::AtTheTop}) {
        SCOPED_TRACE(int(reader));
        TfmMsgBox box;
        box.resize(700, 500);
        // The box is shown before it is loaded: what is written and what waits depends on the
        // visible part, and the scroll positions below need a laid-out viewport.
        box.show();
        box.LoadConversation(rows, QStringLiteral("张三"), QStringLiteral("p1"));
        QTextEdit* view = box.HistoryView();
        EXPECT_TRUE(box.WritingRowsAbove());
        // The first write covers the newest 40 of the 300 rows, m271 to m310. m271 is in and m270,
        // the next one up, is not.
        EXPECT_EQ(CountOf(view, QStringLiteral("text of m310\n")), 1);
        EXPECT_EQ(CountOf(view, QStringLiteral("text of m271\n")), 1);
        EXPECT_EQ(CountOf(view, QStringLiteral("text of m270\n")), 0) << "only the newest rows at first";
        // The anchor already stands at 11, the oldest row handed over, although that row is not
        // written yet. An older page asked for now therefore fetches m1 to m10 and no row that is
        // merely waiting.
        EXPECT_EQ(box.PagingAnchor(), 11);
        box.ShowMessages(pushed);
        // A reader at the top without the older page reads the first rows of this batch.
        if (reader != Reader::AtTheTop)
            box.ShowOlderMessages();

        // Delivers the events already posted, so that the scroll bar's range reflects the rows
        // written so far before the reader is placed.
        QCoreApplication::sendPostedEvents();
        QScrollBar* bar = view->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        // A QTextCursor moves with its text when something is inserted above it. Its document
        // position will change, while its place in the viewport must not, and watchedTop is
        // compared for exactly that.
        QTextCursor watched(view->document());
        int watchedTop = 0;
        QString selected;
        if (reader != Reader::AtTheBottom) {
            const QTextBlock oldest = view->document()->find(QStringLiteral("text of m271")).block();
            bar->setValue(reader == Reader::AtTheTop
                              ? 0
                              : int(view->document()->documentLayout()->blockBoundingRect(oldest).top()));
            // Picks the line in the middle of the viewport, so that it stays visible and has rows
            // both above and below it.
            watched = view->cursorForPosition(QPoint(5, view->viewport()->height() / 2));
            // The reader selects the line he reads, to copy it.
            QTextCursor line = watched;
            line.movePosition(QTextCursor::StartOfBlock);
            line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            view->setTextCursor(line);
            selected = line.selectedText();
            ASSERT_FALSE(selected.isEmpty());
            watchedTop = view->cursorRect(watched).top();
        }
        // Waits for the slice that is due now, not for all the rows. For a reader who stays put
        // that is one step's work, after which the box must rest with the remaining rows still
        // unwritten.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !box.RowsAboveDue(); }, 20000));
        if (reader == Reader::AtTheBottom) {
            EXPECT_EQ(bar->value(), bar->maximum());
            EXPECT_TRUE(box.WritingRowsAbove()) << "rows far above the reader wait for him";
            EXPECT_EQ(CountOf(view, QStringLiteral("text of m270\n")), 0);
            QTest::keyClicks(box.InputEdit(), QStringLiteral("ok"));
            EXPECT_EQ(box.InputEdit()->toPlainText(), QStringLiteral("ok")) << "the box takes input meanwhile";
        } else {
            EXPECT_EQ(CountOf(view, QStringLiteral("text of m270\n")), 1) << "the rows next to the reader come first";
            EXPECT_EQ(view->cursorRect(watched).top(), watchedTop) << "the rows read stay in place";
            EXPECT_EQ(view->textCursor().selectedText(), selected) << "the selection stays";
        }
        // Scrolls up until all the waiting rows are in; from here on each of the three readers
        // should see a complete history.
        ASSERT_TRUE(ReadToTheTop(box));
        // The reader at the top did not ask for the older page, so his box lacks m1 to m10, which
        // the reference has, and the two texts cannot be equal.
        if (reader != Reader::AtTheTop) {
            EXPECT_EQ(view->toPlainText(), reference.HistoryView()->toPlainText());
        }
        EXPECT_EQ(MisplacedParagraphs(view), QStringList{});
        if (reader != Reader::AtTheBottom) {
            EXPECT_EQ(view->textCursor().selectedText(), selected) << "the selection stays";
        }
    }
    EXPECT_EQ(MisplacedParagraphs(reference.HistoryView()), QStringList{});
}

// What comes while older rows of a long batch are half written (a push, the older page, a
// second long batch) lands where it belongs: the end result is that of short batches. A box
// closed with rows still to write goes quietly.
TEST_F(ChatBoxView, WhatComesBetweenTheSlicesOfALongBatchLandsWhereItBelongs)
{
    const std::int64_t t = Noon() - 86'400'000;
    const QList<tagEnumChatParam> rows = StoreLongConversation(t);
    const QList<tagEnumChatParam> pushed{Msg("m311", 311, t + 400'000'000LL), Msg("m20", 20, t + 20 * 30'000LL)};
    QList<tagEnumChatParam> later;
    // Fifty-nine more rows, m312 to m370, again newest first. With the 300 first rows, m311 and
    // the older page of ten that makes 370 rows, more than a box keeps.
    for (int sn = 312; sn <= 370; ++sn)
        later.prepend(Msg(QStringLiteral("m%1").arg(sn), sn, t + 400'000'000LL + sn * 30'000LL, sn % 2));

    TfmMsgBox reference;
    reference.LoadConversation({}, QStringLiteral("张三"), QStringLiteral("p1"));
    ShowInShortBatches(reference, rows);
    reference.ShowMessages(pushed);
    reference.ShowOlderMessages();
    ShowInShortBatches(reference, later);
    ASSERT_FALSE(reference.WritingRowsAbove());

    TfmMsgBox box;
    box.resize(700, 500);
    box.show();
    box.LoadConversation(rows, QStringLiteral("张三"), QStringLiteral("p1"));
    QTextEdit* view = box.HistoryView();
    // The slices a reader at the top brings in: the rows next to the newest screenful are in,
    // the oldest still missing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box.RowsAboveDue(); }, 20000));
    view->verticalScrollBar()->setValue(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box.RowsAboveDue(); }, 20000));
    // These three checks make sure the box really is half way: m270 has come in, m11 has not, and
    // rows are still waiting. Had the whole batch been written by now, the calls below would test
    // nothing new.
    ASSERT_TRUE(box.WritingRowsAbove());
    ASSERT_EQ(CountOf(view, QStringLiteral("text of m270\n")), 1);
    ASSERT_EQ(CountOf(view, QStringLiteral("text of m11\n")), 0);
    // The three calls follow each other without the event loop running in between, so the push,
    // the older page and the second long batch all meet the same half-written state.
    box.ShowMessages(pushed);
    box.ShowOlderMessages();
    box.ShowMessages(later);
    ASSERT_TRUE(ReadToTheTop(box));
    // Both boxes hold more rows than a box keeps; each let its oldest go at its own moment, so
    // the box holds the newest rows the reference holds, in the same places.
    EXPECT_EQ(box.RowsShown(), TChatBox::kMostRowsShown);
    const QString shown = view->toPlainText();
    // The reference may still hold some older rows that this box has let go, so its text has to
    // end with the box's text and need not equal it.
    EXPECT_TRUE(reference.HistoryView()->toPlainText().endsWith(shown)) << shown.left(200).toStdString();
    EXPECT_EQ(MisplacedParagraphs(view), QStringList{});

    // Held by pointer so that the box can be destroyed at a chosen moment, after it has queued
    // work and before that work is done.
    auto closed = std::make_unique<TfmMsgBox>();
    closed->LoadConversation(rows, QStringLiteral("张三"), QStringLiteral("p1"));
    // Runs one round of the event loop so that the box gets going; the check after it confirms
    // that rows are still waiting when it is destroyed.
    QCoreApplication::processEvents();
    ASSERT_TRUE(closed->WritingRowsAbove());
    closed.reset();
    // Rows still queued for the gone box would be written, and crash, before the queue is through.
    ASSERT_TRUE(testsupport::DrainQueued());
}

// A box hidden behind another in the shown window writes none of the rows above, even where its
// reader left off next to them; shown again, it goes on.
TEST_F(ChatBoxView, AHiddenBoxWritesNoRowsAboveUntilItShowsAgain)
{
    const QList<tagEnumChatParam> rows = StoreLongConversation(Noon() - 86'400'000);
    QStackedWidget stack;
    auto* box = new TfmMsgBox(&stack);
    auto* other = new TfmMsgBox(&stack);
    stack.addWidget(box);
    stack.addWidget(other);
    stack.resize(700, 500);
    stack.show();
    box->LoadConversation(rows, QStringLiteral("张三"), QStringLiteral("p1"));
    QTextEdit* view = box->HistoryView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box->RowsAboveDue(); }, 20000));
    // Scrolling to the top makes the next slice due, but the event loop does not run before the
    // box is hidden two lines on. The slice is thus queued while the box is visible and has its
    // turn when it is not.
    view->verticalScrollBar()->setValue(0);
    ASSERT_TRUE(box->RowsAboveDue());
    stack.setCurrentWidget(other);
    // The slice the scroll asked for is due: once its turn has come, rows the hidden box wrote by
    // mistake are in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box->RowsAboveDue(); }, 20000));
    EXPECT_EQ(CountOf(view, QStringLiteral("text of m270\n")), 0);
    // Showing the box again is enough. The reader's position has not changed, so no new scroll
    // comes to trigger the write, and the box must resume by itself.
    stack.setCurrentWidget(box);
    ASSERT_TRUE(QTest::qWaitFor([&] { return CountOf(view, QStringLiteral("text of m270\n")) == 1; }, 20000));
    // The box goes on with the rows next to the reader, not with the entire backlog: older ones
    // are still waiting after m270 is in.
    EXPECT_TRUE(box->WritingRowsAbove());
}

TEST_F(ChatBoxView, AttachmentsByKindAndDownloadState)
{
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("合同.pdf"));
    // Opening for writing creates an empty file, and the temporary object closes it again at the
    // end of the statement. The file has to exist, since the attachment claims to be stored under
    // this path.
    QFile(saved).open(QIODevice::WriteOnly);
    auto m = Msg("c1", 1, Noon());
    tagChatAttachment stored;
    stored.filename = QStringLiteral("合同.pdf");
    stored.resid = QStringLiteral("r1");
    stored.status = 1;
    stored.pathfile = saved;
    // Has neither a stored status nor a path, so it counts as a file that is not here yet. The
    // same value goes into the received and the user's own message, which leaves the direction as
    // the one difference between the two.
    tagChatAttachment offered;
    offered.filename = QStringLiteral("表.xls");
    offered.resid = QStringLiteral("r2");
    offered.size = 2048;
    m.attachfiles = {stored, offered};
    m.attachcount = 2;
    auto own = Msg("c2", 2, Noon() + 1000, 0);
    own.attachfiles = {offered};
    own.attachcount = 1;

    TfmMsgBox box;
    box.LoadConversation({own, m}, QStringLiteral("张三"), QStringLiteral("p1"));
    const QString text = box.HistoryView()->toPlainText();
    EXPECT_TRUE(text.contains(LoadResText(152))) << "the stored file has its links";
    // Both links belong to the stored file, one to open it and one to show its folder. The two
    // mentions of the file that is not here add none.
    EXPECT_EQ(box.FileLinks().size(), 2);
    EXPECT_TRUE(text.contains(LoadResText(551).replace(QStringLiteral("%s"), IsolatedName(QStringLiteral("表.xls")))));
    EXPECT_TRUE(text.contains(LoadResText(552).replace(QStringLiteral("%s"), IsolatedName(QStringLiteral("表.xls")))));
    EXPECT_EQ(box.FileColumnWidth(), 300) << "a received file that is not here opens the column";
    // The file rows are filled from the event loop and not during LoadConversation, so the count
    // below is right only after the events have run.
    QCoreApplication::processEvents();
    ASSERT_EQ(box.FileRows()->Count(), 1) << "only the received one gets a row";
    EXPECT_EQ(box.FileRows()->EntryAt(0).file->resid, QStringLiteral("r2"));
}

class ChatBoxSends : public ChatBoxStore {
protected:
    void SetUp() override
    {
        ChatBoxStore::SetUp();
        // Without a connection no frame can go out, so each message sent in these tests ends in a
        // failure that is known in advance, with no server involved.
        SetChatConnState(nullptr);
    }
    // Runs the event loop several times, because handling one event may post the next: the report
    // of a failed send is posted first, and the change of the icon follows from it.
    static void Settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // Finds the first object of kind 2, the state icon of a sent message, whose record also
    // carries the message itself. Gives an empty record if there is none, so callers check it
    // before they use it.
    static RedtPicRecord FailureIcon(TChatBox& box)
    {
        for (const RedtPicRecord& object : ListRichObjects(box.HistoryView()))
            if (object->Kind == 2)
                return object;
        return {};
    }
};

TEST_F(ChatBoxSends, TheInputIsTrimmedAndBlankTextIsNotSent)
{
    TfmMsgBox box;
    box.LoadConversation({}, QStringLiteral("张三"), QStringLiteral("p1"));
    box.InputEdit()->setPlainText(QStringLiteral(" \r\n\t \n"));
    QTest::keyClick(box.InputEdit(), Qt::Key_Return);
    EXPECT_TRUE(box.InputEdit()->toPlainText().isEmpty());
    EXPECT_EQ(box.HistoryView()->toPlainText(), QString());

    // Spaces and line breaks at both ends go, while the break between the two lines stays and
    // comes out as "\r\n". Taking the text also empties the input.
    box.InputEdit()->setPlainText(QStringLiteral("\n 你好\n世界 \n"));
    EXPECT_EQ(box.TakeInputText(), QStringLiteral("你好\r\n世界"));
    EXPECT_TRUE(box.InputEdit()->toPlainText().isEmpty());
}

TEST_F(ChatBoxSends, AFrameThatCannotGoOutFailsAndAResendMakesAFreshAttempt)
{
    TfmMsgBox box;
    box.LoadConversation({}, QStringLiteral("张三"), QStringLiteral("p1"));
    box.SetChatKind(12);
    box.SendChatMessage(QStringLiteral("第一条"), std::nullopt);
    const QStringList lines = Lines(box.HistoryView());
    // The header ends with the object replacement character, which is how an embedded picture
    // appears in plain text. The time is Noon() exactly, the clock these tests run on.
    EXPECT_EQ(lines[0],
              QStringLiteral("我 ") + Time(Noon()) + QStringLiteral(" ") + QChar(QChar::ObjectReplacementCharacter));
    // Checked before the event loop has run: the message is shown with the waiting icon at once,
    // and the failure arrives later as an event.
    EXPECT_EQ(ObjectPictures(box.HistoryView()), QStringList{QStringLiteral("icon_progress_waiting.gif")});
    Settle();
    EXPECT_EQ(ObjectPictures(box.HistoryView()), QStringList{QStringLiteral("icon_msgbox_state_err.gif")});
    const RedtPicRecord failed = FailureIcon(box);
    ASSERT_TRUE(failed && failed->Message);
    const TcpSendMsgRecord first = failed->Message;
    EXPECT_EQ(first->status, kTcpMsgNotWritten);
    EXPECT_EQ(first->recversJson, QStringLiteral("[\"p1\"]\n"));

    box.SendAgain(failed);
    EXPECT_EQ(ObjectPictures(box.HistoryView()), QStringList{QStringLiteral("icon_progress_waiting.gif")});
    // Late reports about the first attempt change nothing.
    PostTcpMsgStatus(first);
    // Sends the window a "written" message for the first attempt on top of the status report, so
    // both ways a late outcome can arrive are tried. Neither may touch the new attempt's icon.
    PostWinMessage(box.Id(), winmsg::chatwnd::WM_TCPMSG_WRITTEN, 0, 0, WinPayload::Of(first));
    Settle();
    const RedtPicRecord again = FailureIcon(box);
    ASSERT_TRUE(again && again->Message);
    EXPECT_NE(again->Message, first) << "a fresh record";
    // Key and content are the same in both attempts, so the key cannot tell which one a late
    // report belongs to. The record's identity can, and that is why a resend needs a record of its
    // own.
    EXPECT_EQ(again->Message->msgKey, first->msgKey);
    EXPECT_EQ(again->Message->contentJson, first->contentJson);
    EXPECT_EQ(ObjectPictures(box.HistoryView()), QStringList{QStringLiteral("icon_msgbox_state_err.gif")});
    EXPECT_EQ(box.WaitingSends(), 0);
}

TEST_F(ChatBoxSends, OutcomesReplaceTheIconOfTheirOwnMessageAfterAnOlderPageWentAbove)
{
    for (int sn = 1; sn <= 3; ++sn)
        ASSERT_EQ(DbMsgAdd("p1", Msg(QStringLiteral("m%1").arg(sn), sn, Noon() - 10000 + sn), 1), 1);
    TfmMsgBox box;
    // Shows m3 alone, which leaves m1 and m2 in the store for the older page. When they go in
    // above, each position below them shifts, including those of the two icons still waiting for
    // their outcome.
    box.LoadConversation({Msg("m3", 3, Noon() - 10000 + 3)}, QStringLiteral("张三"), QStringLiteral("p1"));
    // Sent and answered, out of order, while older rows go in above.
    box.SendChatMessage(QStringLiteral("A"), std::nullopt);
    box.SendChatMessage(QStringLiteral("B"), std::nullopt);
    box.ShowOlderMessages();
    Settle();
    EXPECT_EQ(ObjectPictures(box.HistoryView()),
              (QStringList{QStringLiteral("icon_msgbox_state_err.gif"), QStringLiteral("icon_msgbox_state_err.gif")}));
    const QString text = box.HistoryView()->toPlainText();
    const QList<RedtPicRecord> objects = ListRichObjects(box.HistoryView());
    ASSERT_EQ(objects.size(), 2);
    // The icon is the last character of its header, so the line break follows at Position + 1 and
    // the message text comes after that. If an outcome had replaced the wrong object, or a
    // recorded position had not moved along, these sums would not match.
    EXPECT_EQ(text.indexOf(QStringLiteral("\nA\n")), objects[0]->Position + 1);
    EXPECT_EQ(text.indexOf(QStringLiteral("\nB\n")), objects[1]->Position + 1);
    EXPECT_TRUE(text.startsWith(IsolatedName(QStringLiteral("张三")) + u' '));
}

// A box hidden behind another in a shown window keeps the rows it is given unwritten until it
// shows; then they read as if written when given, and a message sent in between goes below them.
TEST_F(ChatBoxSends, AHiddenBoxWritesItsRowsWhenItShows)
{
    const QList<tagEnumChatParam> first{Msg("c2", 2, Noon() - 5000), Msg("c1", 1, Noon() - 400'000)};
    // Repeats c2 from the first batch. Neither batch is written yet when the second arrives, so
    // the repeat has to be recognised from the waiting rows and not from the view's text.
    const QList<tagEnumChatParam> second{Msg("c3", 3, Noon() - 1000), Msg("c2", 2, Noon() - 5000)};
    TfmMsgBox reference;
    reference.LoadConversation(first, QStringLiteral("张三"), QStringLiteral("p1"));
    reference.ShowMessages(second);

    QStackedWidget stack;
    // The first widget added to a QStackedWidget becomes its current one, so this box is in front
    // and the second one starts out hidden.
    auto* front = new TfmMsgBox(&stack);
    auto* hidden = new TfmMsgBox(&stack);
    stack.addWidget(front);
    stack.addWidget(hidden);
    stack.resize(600, 500);
    stack.show();
    hidden->LoadConversation(first, QStringLiteral("张三"), QStringLiteral("p1"));
    hidden->ShowMessages(second);
    EXPECT_EQ(hidden->BatchesWaitingToShow(), 2);
    EXPECT_TRUE(hidden->Shows(QStringLiteral("c3"))) << "a waiting row counts as shown: a repeat is skipped";
    // Anchor and last time must be right even while the rows wait, since paging and the gap rule
    // for later headers build on them.
    EXPECT_EQ(hidden->PagingAnchor(), reference.PagingAnchor());
    EXPECT_EQ(hidden->LastShownMs(), reference.LastShownMs());

    stack.setCurrentWidget(hidden);
    // No event loop runs between the switch and this check, so the waiting batches are written as
    // part of becoming visible and the reader does not meet an empty view.
    EXPECT_EQ(hidden->BatchesWaitingToShow(), 0);
    EXPECT_EQ(hidden->HistoryView()->toPlainText(), reference.HistoryView()->toPlainText());
    EXPECT_EQ(CountOf(hidden->HistoryView(), QStringLiteral("text of c2")), 1);

    stack.setCurrentWidget(front);
    hidden->ShowMessages({Msg("c4", 4, Noon() - 500)});
    EXPECT_EQ(hidden->BatchesWaitingToShow(), 1);
    hidden->SetChatKind(12);
    // A send from a hidden box first writes what is waiting. Otherwise the reply would be written
    // before c4 and stand above a message that came earlier.
    hidden->SendChatMessage(QStringLiteral("回复"), std::nullopt);
    EXPECT_EQ(hidden->BatchesWaitingToShow(), 0);
    const QString text = hidden->HistoryView()->toPlainText();
    EXPECT_GT(text.indexOf(QStringLiteral("回复")), text.indexOf(QStringLiteral("text of c4")));
    // Needed beside the comparison above it: if c4 were missing, indexOf would give -1 and the
    // reply would still count as standing below it.
    EXPECT_GE(text.indexOf(QStringLiteral("text of c4")), 0);
    Settle();
}

// A box never shown in a window writes at once, as before any window is up.
TEST_F(ChatBoxSends, ABoxOutsideAShownWindowWritesAtOnce)
{
    QStackedWidget stack;
    auto* front = new TfmMsgBox(&stack);
    auto* other = new TfmMsgBox(&stack);
    stack.addWidget(front);
    stack.addWidget(other);
    // This box is hidden behind the front one as well, but the stack itself is not shown. Being
    // hidden delays the writing just when the window around the box is up.
    other->LoadConversation({Msg("c1", 1, Noon() - 5000)}, QStringLiteral("张三"), QStringLiteral("p1"));
    EXPECT_EQ(other->BatchesWaitingToShow(), 0);
}

TEST_F(ChatBoxSends, TheSizeLimitIsTenMebibytes)
{
    QTemporaryDir dir;
    struct Case {
        qint64 size;
        bool refused;
    };
    // 10 * 1024 * 1024 = 10485760 bytes is the last size accepted and one byte more is refused.
    // 2LL << 30 is 2147483648, one more than a signed 32-bit integer holds, so a size cut to 32
    // bits would turn negative and slip under the limit.
    for (const Case c : {Case{10485760, false}, Case{10485761, true}, Case{2LL << 30, true}}) {
        const QString path = dir.filePath(QStringLiteral("f%1.bin").arg(c.size));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(c.size)) << "sparse";
        f.close();
        TfmMsgBox box;
        box.LoadConversation({}, QStringLiteral("张三"), QStringLiteral("p1"));
        box.InputEdit()->setPlainText(QStringLiteral("附言"));
        // Drops the notices of the previous case, so that InfoTexts() below speaks of this file
        // alone.
        asked_->asked.clear();
        box.SendFile(path);
        if (c.refused) {
            EXPECT_EQ(InfoTexts(), QStringList{QStringLiteral("文件大小不能超过 10 M字节")}) << c.size;
            EXPECT_EQ(box.InputEdit()->toPlainText(), QStringLiteral("附言")) << "the text stays";
            EXPECT_EQ(box.FileRows()->Count(), 0);
        } else {
            // Looked at right after SendFile, before the event loop runs, so this is about
            // acceptance: the text is taken and the upload row is there, whatever becomes of the
            // upload later.
            EXPECT_TRUE(InfoTexts().isEmpty()) << c.size;
            EXPECT_TRUE(box.InputEdit()->toPlainText().isEmpty()) << "taken with the file";
            EXPECT_EQ(box.FileRows()->Count(), 1) << "the upload row";
        }
    }
}

// A box closed while its upload is announced to the service ends the upload there: the
// announcement is cancelled and no byte of the file goes up for a message nobody will send.
TEST_F(ChatBoxSends, ABoxClosedDuringItsUploadEndsIt)
{
    using Transport = testsupport::FakeHttpTransport;
    Transport http;
    // Atomic because the handler runs on a worker thread while the test waits on its own.
    std::atomic<bool> announced{false};
    std::atomic<bool> cancelled{false};
    http.SetHandler([&](const Transport::Call&) {
        announced = true;
        // Holds the announcement open until the upload is cancelled. The 20 second limit lets the
        // worker finish even if no cancellation comes, so the test then fails on the flag and does
        // not hang.
        QDeadlineTimer limit(20000);
        while (!TransferCancelRequested() && !limit.hasExpired())
            QThread::msleep(2);
        cancelled = TransferCancelRequested();
        return Transport::Reply{0, {}};
    });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    ASSERT_TRUE(testsupport::WriteFile(path, "abc"));
    {
        // The inner scope is the point of the test: the box is destroyed at its end, while the
        // announcement is known to be in progress.
        TfmMsgBox box;
        box.LoadConversation({}, QStringLiteral("张三"), QStringLiteral("p1"));
        box.SendFile(path);
        ASSERT_TRUE(QTest::qWaitFor([&] { return announced.load(); }, 20000));
    }
    // The workers must be done before the flag and the list of calls are read; a file upload
    // starting later would otherwise go unnoticed.
    threads_->WaitAll();
    EXPECT_TRUE(cancelled);
    for (const Transport::Call& call : http.Calls())
        EXPECT_NE(call.op, Transport::Op::PostStream) << call.path.toStdString();
}

TEST_F(ChatBoxSends, AFailedUploadGivesTheTextBackAndSaysSo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("abc");
    }
    TfmMsgBox box;
    box.LoadConversation({}, QStringLiteral("张三"), QStringLiteral("p1"));
    box.InputEdit()->setPlainText(QStringLiteral("见附件"));
    // No service answers: the upload fails.
    box.SendFile(path);
    // The failure comes back from a worker, so the test waits for its notice. What is checked
    // afterwards, the returned text and the removed row, must be in place by the time the notice
    // is shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return InfoTexts().contains(LoadResText(903)); }, 20000));
    EXPECT_EQ(box.InputEdit()->toPlainText(), QStringLiteral("见附件"));
    EXPECT_EQ(box.FileRows()->Count(), 0) << "the upload row went";
    EXPECT_EQ(box.HistoryView()->toPlainText(), QString()) << "nothing was sent";
}

// The send key as the user picks it from the arrow beside the send button: the choice is
// stored, a box opened afterwards follows it, its key sends and the other breaks the line.
TEST_F(ChatBoxSends, TheSendKeyPickedInTheMenuIsStoredAndFollowedByLaterBoxes)
{
    struct KeyCase {
        bool ctrlChosen;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool sends;
    };
    // Covers both settings with the main and the keypad Enter. Each setting has a key combination
    // that sends and one that breaks the line; the keypad cases differ from the main key by
    // Qt::KeypadModifier, which must not change the outcome.
    const KeyCase cases[] = {
        {false, Qt::Key_Return, Qt::NoModifier, true},
        {false, Qt::Key_Enter, Qt::KeypadModifier, true},
        {false, Qt::Key_Return, Qt::ControlModifier, false},
        {true, Qt::Key_Return, Qt::NoModifier, false},
        {true, Qt::Key_Return, Qt::ControlModifier, true},
        {true, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, true},
    };
    const QString config = g_DataFolder + QStringLiteral("config.ini");
    for (const KeyCase& c : cases) {
        const std::string label = std::to_string(c.ctrlChosen) + " key " + std::to_string(c.key) + " modifiers "
            + std::to_string(c.modifiers.toInt());
        {
            // The box that makes the choice is gone before the next one is built, so the second
            // box can know the setting only from what was stored.
            TfmMsgBox chooser;
            QTest::mouseClick(chooser.SendKeyButton(), Qt::LeftButton);
            QMenu* menu = chooser.SendKeyMenu();
            ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000)) << label;
            QAction* item = menu->actions().at(c.ctrlChosen ? 1 : 0);
            EXPECT_EQ(item->text(), LoadResText(c.ctrlChosen ? 399 : 398));
            // Clicks the item at its place in the open menu instead of triggering the action, so
            // the way a user takes through the menu is tested as well.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
            EXPECT_TRUE(item->isChecked()) << label;
            EXPECT_FALSE(menu->actions().at(c.ctrlChosen ? 0 : 1)->isChecked()) << label;
        }
        // Reads the file itself, so the check does not depend on the code that loads the setting:
        // 1 stands for Ctrl+Enter and 0 for Enter.
        QFile stored(config);
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly)) << label;
        const QByteArray line = QByteArray("SENDCTRLENTER=") + (c.ctrlChosen ? "1" : "0");
        EXPECT_TRUE(stored.readAll().contains(line)) << label;

        TfmMsgBox box;
        box.LoadConversation({}, QStringLiteral("张三"), QStringLiteral("p1"));
        QTest::keyClicks(box.InputEdit(), QStringLiteral("ab"));
        QTest::keyClick(box.InputEdit(), c.key, c.modifiers);
        if (c.sends) {
            EXPECT_TRUE(box.InputEdit()->toPlainText().isEmpty()) << label;
            EXPECT_TRUE(TextShows(box, QStringLiteral("ab"))) << label;
        } else {
            EXPECT_EQ(box.InputEdit()->toPlainText(), QStringLiteral("ab\n")) << label;
            EXPECT_EQ(box.HistoryView()->toPlainText(), QString()) << label;
        }
        // Lets the failure report of the message just sent arrive while its box still exists.
        Settle();
    }
}

// The same choice from the keyboard alone: Tab from the send button to the arrow, Space opens
// the menu, the arrow keys and Enter pick an item, and the input follows it at once.
TEST_F(ChatBoxSends, TheSendKeyMenuAnswersTheKeyboard)
{
    TfmMsgBox box;
    box.LoadConversation({}, QStringLiteral("张三"), QStringLiteral("p1"));
    box.show();
    const QString config = g_DataFolder + QStringLiteral("config.ini");
    // Ctrl+Enter comes first and Enter second, so the second round has to change a stored choice
    // back and cannot pass on a default.
    for (const bool ctrlEnter : {true, false}) {
        // A closed menu leaves no window active on the test platform.
        QApplication::setActiveWindow(&box);
        ASSERT_TRUE(box.isActiveWindow());
        box.SendButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box.SendButton(), Qt::Key_Tab);
        ASSERT_TRUE(box.SendKeyButton()->hasFocus()) << "the arrow follows the send button";
        QTest::keyClick(box.SendKeyButton(), Qt::Key_Space);
        QMenu* menu = box.SendKeyMenu();
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000));
        // The first press of Down highlights the first item and the second press the next one: one
        // press for Enter, two for Ctrl+Enter.
        for (int i = 0; i < (ctrlEnter ? 2 : 1); ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 5000));
        EXPECT_TRUE(menu->actions().at(ctrlEnter ? 1 : 0)->isChecked());
        QFile stored(config);
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        EXPECT_TRUE(stored.readAll().contains(QByteArray("SENDCTRLENTER=") + (ctrlEnter ? "1" : "0")));

        box.InputEdit()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(box.InputEdit(), QStringLiteral("ab"));
        QTest::keyClick(box.InputEdit(), Qt::Key_Return);
        // With Ctrl+Enter chosen, plain Enter leaves "ab\n" in the input and the second key sends
        // it. With Enter chosen, the key press above has already sent the text. Both rounds reach
        // the next check with an empty input.
        if (ctrlEnter) {
            EXPECT_EQ(box.InputEdit()->toPlainText(), QStringLiteral("ab\n")) << "Enter breaks the line";
            QTest::keyClick(box.InputEdit(), Qt::Key_Return, Qt::ControlModifier);
        }
        EXPECT_TRUE(box.InputEdit()->toPlainText().isEmpty()) << ctrlEnter;
        Settle();
    }
    // The same box served both rounds, so its history holds one "ab" from each; a key that sent
    // twice or not at all would change the count.
    EXPECT_EQ(CountOf(box.HistoryView(), QStringLiteral("ab")), 2);
}

class ChatBoxVoice : public ChatBoxStore {
protected:
    // A stored received voice message whose clip and WAV lie in `dir`.
    tagEnumChatParam VoiceRow(const QString& chatId, int sn)
    {
        // The clip and its WAV share the base name and the folder. The clip holds just the
        // format's opening mark and no sound; the samples are in the WAV beside it.
        const QString amr = dir_.filePath(chatId + QStringLiteral(".amr"));
        QFile a(amr);
        EXPECT_TRUE(a.open(QIODevice::WriteOnly));
        a.write("#!AMR\n");
        a.close();
        TVoiceWavWriter wav;
        EXPECT_TRUE(wav.Create(dir_.filePath(chatId + QStringLiteral(".wav"))));
        const QByteArray silence(1600, '\0');
        EXPECT_TRUE(wav.Append(silence.constData(), silence.size()));
        wav.Close();
        auto m = Msg(chatId, sn, Noon() + sn);
        tagChatAttachment clip;
        clip.filename = chatId + QStringLiteral(".amr");
        // A stated size, far above the six bytes really written. The box is expected to label this
        // clip as VoiceClipLabel(2), so the tests need no real recording of that length.
        clip.size = 3206;
        clip.status = 1;
        clip.pathfile = amr;
        m.attachfiles = {clip};
        m.attachcount = 1;
        return m;
    }
    static RedtPicRecord Clip(TChatBox& box)
    {
        for (const RedtPicRecord& object : ListRichObjects(box.HistoryView()))
            if (object->Kind == 1)
                return object;
        return {};
    }
    // Goes by the start of the picture's name, so it finds the clip's icon in the idle and the
    // playing state alike and passes over the other objects of the view.
    static QString ClipPicture(TChatBox& box)
    {
        for (const QString& name : ObjectPictures(box.HistoryView()))
            if (name.startsWith(QStringLiteral("icon_chat_voice")))
                return name;
        return {};
    }

    QTemporaryDir dir_;
    // Stands in for the sound devices for as long as the fixture lives, so playing works without
    // hardware and a test can take the output away through haveOutput.
    voicetest::FakeVoiceDevices devices_;
};

TEST_F(ChatBoxVoice, AClipStartedInAnotherBoxStopsTheFirstAndRestoresItsIcon)
{
    TfmMsgBox first;
    first.LoadConversation({VoiceRow(QStringLiteral("v1"), 1)}, QStringLiteral("张三"), QStringLiteral("p1"));
    TfmMsgBox second;
    second.LoadConversation({VoiceRow(QStringLiteral("v2"), 2)}, QStringLiteral("李四"), QStringLiteral("p2"));
    EXPECT_TRUE(TextShows(first, VoiceClipLabel(2)));
    const RedtPicRecord one = Clip(first);
    const RedtPicRecord two = Clip(second);
    ASSERT_TRUE(one && two);

    first.ObjectClicked(one, {});
    EXPECT_TRUE(first.VoicePlaying());
    EXPECT_EQ(ClipPicture(first), QStringLiteral("icon_chat_voice_playing.gif"));
    // Both boxes share the one sound output. Starting the second clip must stop the first box's
    // playback and give it back its idle icon, although nobody clicked in that box.
    second.ObjectClicked(two, {});
    EXPECT_FALSE(first.VoicePlaying());
    EXPECT_EQ(ClipPicture(first), QStringLiteral("icon_chat_voice_down.gif"));
    // Compares the records themselves: changing the icon to playing and back must keep the same
    // clip record, or a later click would have nothing to play.
    EXPECT_EQ(Clip(first), one) << "the restored icon still carries its clip";
    EXPECT_EQ(ClipPicture(second), QStringLiteral("icon_chat_voice_playing.gif"));

    // A second click on the playing clip stops it.
    second.ObjectClicked(Clip(second), {});
    EXPECT_FALSE(second.VoicePlaying());
    EXPECT_EQ(ClipPicture(second), QStringLiteral("icon_chat_voice_down.gif"));
    EXPECT_TRUE(InfoTexts().isEmpty());

    // With the record's file gone, a click gives notice 553, the same one a file link gives when
    // its file has been removed.
    QFile::remove(one->Path);
    first.ObjectClicked(one, {});
    EXPECT_EQ(InfoTexts(), QStringList{LoadResText(553)});
}

TEST_F(ChatBoxVoice, AClipWithoutASoundOutputSaysSoAndStaysIdle)
{
    devices_.haveOutput = false;
    TfmMsgBox box;
    // The clip is clicked with the mouse here and not through ObjectClicked, so the box needs a
    // size and an exposed window before the clip has a place on the screen.
    box.resize(800, 600);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.LoadConversation({VoiceRow(QStringLiteral("v1"), 1)}, QStringLiteral("张三"), QStringLiteral("p1"));
    const QPoint at = chattest::ObjectCentre(*box.HistoryView(), 1);
    ASSERT_FALSE(at.isNull()) << "the clip is shown";
    QTest::mouseClick(box.HistoryView()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(InfoTexts(), QStringList{LoadResText(706)});
    EXPECT_FALSE(box.VoicePlaying());
    EXPECT_EQ(ClipPicture(box), QStringLiteral("icon_chat_voice_down.gif"));
}

class ChatBoxGroup : public ChatBoxStore {};

TEST_F(ChatBoxGroup, HeadersNamesAndSystemLines)
{
    const std::int64_t t = Noon() - 3'600'000;
    auto own = GroupMsg("c1", 1, t, 0);
    auto system = GroupMsg("c2", 2, t + 1000);
    system.senderuserid = QStringLiteral("systemid");
    // Two leading spaces and one trailing space go in; the line shown has one on each side. System
    // text is thus evened out and not simply copied.
    system.remark = QStringLiteral("  张三 加入了讨论组 ");
    auto contact = GroupMsg("c3", 3, t + 2000);
    contact.sendertype = 1;
    contact.contactcard101 = QStringLiteral("赵六");
    TfmMsgGroupBox box;
    box.LoadConversation({contact, system, own}, QStringLiteral("项目组"), QStringLiteral("g1"));
    const QStringList lines = Lines(box.HistoryView());
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines[0], QStringLiteral("我 ") + Time(t));
    EXPECT_EQ(lines[2], Time(t + 1000)) << "a system line always carries its time";
    EXPECT_EQ(lines[3], QStringLiteral(" 张三 加入了讨论组 "));
    // A sender with a contact card is shown as name, colon and card name, each isolated by itself
    // so that the direction of one cannot disturb the other. c3 comes 2000 ms after the own
    // message, so no time follows.
    EXPECT_EQ(lines[4], IsolatedName(QStringLiteral("王五")) + u':' + IsolatedName(QStringLiteral("赵六")))
        << "within the gap of the own message before the system line";
    EXPECT_EQ(lines[5], QStringLiteral("text of c3"));
}

TEST_F(ChatBoxGroup, OlderPagesNameOwnRowsByTheCardAndSendsAddressTheGroup)
{
    ASSERT_EQ(DbGroupMsgAdd("g1", GroupMsg("o1", 1, Noon() - 5000, 0), 1), 1);
    ASSERT_EQ(DbGroupMsgAdd("g1", GroupMsg("o2", 2, Noon() - 4000), 1), 1);
    TfmMsgGroupBox box;
    box.LoadConversation({GroupMsg("o2", 2, Noon() - 4000)}, QStringLiteral("项目组"), QStringLiteral("g1"));
    box.ShowOlderMessages();
    // o1 is the user's own row, yet an older page of the group names it by the sender's name and
    // not as "我", which is what rows of a first load get, as the test before this one shows.
    EXPECT_EQ(Lines(box.HistoryView())[0], IsolatedName(QStringLiteral("王五")) + u' ' + Time(Noon() - 5000));
    EXPECT_EQ(CountOf(box.HistoryView(), QStringLiteral("text of o2")), 1);

    SetChatConnState(nullptr);
    box.SendChatMessage(QStringLiteral("大家好"), std::nullopt);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    RedtPicRecord failed;
    for (const RedtPicRecord& object : ListRichObjects(box.HistoryView()))
        if (object->Kind == 2)
            failed = object;
    ASSERT_TRUE(failed && failed->Message);
    // A group message lists no single receivers: the list is empty and groupId says where it goes.
    // In a person's conversation the list holds that person's id instead.
    EXPECT_EQ(failed->Message->recversJson, QStringLiteral("[]\n"));
    EXPECT_EQ(failed->Message->groupId, QStringLiteral("g1"));
    EXPECT_TRUE(failed->Message->companyId.isEmpty());
}

class ChatBoxLinks : public ChatBoxStore {
protected:
    // Records what would be opened and launches nothing, so links can be clicked freely. Setting
    // its answer to false makes it report a failure.
    testsupport::RecordingOpener opener_;
};

TEST_F(ChatBoxLinks, HostileLinksAreRefusedAndFilesOpenOnlyByTheirLinks)
{
    TfmMsgBox box;
    box.LoadConversation({}, QStringLiteral("张三"), QStringLiteral("p1"));
    // Covers a script, a local file, inline data and a relative path without a scheme. None may
    // reach the opener, and the web address tried next shows that the refusal does not cover all
    // links.
    for (const char* hostile : {"javascript:alert(1)", "file:///etc/passwd", "data:text/html,<b>x</b>", "../../x"})
        box.HistoryLinkClick(QString::fromLatin1(hostile));
    EXPECT_TRUE(opener_.opened.empty());
    box.HistoryLinkClick(QStringLiteral("https://example.org/a#b"));
    ASSERT_EQ(opener_.opened.size(), 1u);
    // The part after "#" has to survive, so the address is compared as a whole.
    EXPECT_EQ(opener_.opened[0], QUrl(QStringLiteral("https://example.org/a#b")));

    QTemporaryDir dir;
    // Spaces, brackets and characters outside ASCII in the name show whether the path reaches the
    // opener intact instead of being cut or escaped on its way through the link.
    const QString saved = dir.filePath(QStringLiteral("报告 (1).pdf"));
    QFile(saved).open(QIODevice::WriteOnly);
    auto m = Msg("c1", 1, Noon());
    tagChatAttachment file;
    file.filename = QStringLiteral("报告 (1).pdf");
    file.status = 1;
    file.pathfile = saved;
    m.attachfiles = {file};
    m.attachcount = 1;
    box.ShowMessages({m});
    ASSERT_EQ(box.FileLinks().size(), 2);
    // Acts as a click on a file link: it selects the link's characters in the view, then hands
    // over the action id. Start and End are positions in the document, so the record has to match
    // the text as it stands now.
    auto select = [&](const FileActionRecord& link) {
        QTextCursor c(box.HistoryView()->document());
        c.setPosition(link->Start);
        c.setPosition(link->End, QTextCursor::KeepAnchor);
        box.HistoryView()->setTextCursor(c);
        box.HistoryActionClick(link->ActionId);
    };
    select(box.FileLinks()[0]);
    ASSERT_EQ(opener_.opened.size(), 2u);
    EXPECT_EQ(opener_.opened[1], QUrl::fromLocalFile(saved));
    select(box.FileLinks()[1]);
    EXPECT_EQ(opener_.shownInFolder, std::vector<QString>{saved});
    for (const QString& language : testsupport::WindowLanguages()) {
        // The lines keep the language they were written in when the user switches.
        testsupport::LanguageScope scope(language);
        select(box.FileLinks()[1]);
    }
    // One call before the loop and one for each language in it. A box that told the two links
    // apart by comparing their text with the current language would miss some of these.
    EXPECT_EQ(opener_.shownInFolder.size(), 1u + testsupport::WindowLanguages().size());
    EXPECT_EQ(opener_.opened.size(), 2u);

    // A missing file is noticed before the opener is asked: the count stays at 2 and notice 553
    // appears. The file is created anew below, so the next failure comes from the opener and gives
    // a different notice, 554.
    QFile::remove(saved);
    select(box.FileLinks()[0]);
    EXPECT_EQ(opener_.opened.size(), 2u);
    EXPECT_EQ(InfoTexts(), QStringList{LoadResText(553)});
    opener_.answer = false;
    QFile(saved).open(QIODevice::WriteOnly);
    select(box.FileLinks()[0]);
    EXPECT_EQ(InfoTexts().last(), LoadResText(554));
    // Nothing shows the folder either: that is said too.
    select(box.FileLinks()[1]);
    EXPECT_EQ(InfoTexts().last(), LoadResText(5086));
}

TEST_F(ChatBoxLinks, SaveAsProposesTheBaseNameAndAsksBeforeOverwriting)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("pic.png"));
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PNGDATA");
    }
    const QString target = dir.filePath(QStringLiteral("copy.png"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    TfmMsgBox box;
    auto picture = std::make_shared<tagRedtPicParam>();
    picture->Path = source;
    // The answers are used up in order: both rounds pick the same existing target, and the
    // question about overwriting is answered with 2, Cancel, in the first round and with 1 in the
    // second.
    asked_->fileAnswers = {target, target};
    asked_->infoAnswers = {2, 1};
    box.SaveObjectAs(picture);
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old")) << "Cancel keeps the old file";
    // Closed before the second save, so that the test does not hold the target open while it is
    // replaced and can open it afresh for the new content.
    kept.close();
    box.SaveObjectAs(picture);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("PNGDATA"));
    ASSERT_GE(asked_->asked.size(), 2u);
    EXPECT_EQ(asked_->asked[0].kind, QStringLiteral("save"));
    // The dialog is offered the bare file name, not the path the picture is stored under, so the
    // user does not end up in the box's own folder.
    EXPECT_EQ(asked_->asked[0].text, QStringLiteral("pic.png"));
    // The question comes up in both rounds, since after the cancelled first one the target is
    // still there. One answer does not carry over to the next save.
    EXPECT_EQ(InfoTexts(), (QStringList{LoadResText(531), LoadResText(531)}));
}

}  // namespace

// What the history viewer asks for (days, kinds) and how it writes a page, a slice per turn.
#include "chat/history/historypage.h"
#include "chat/history/historypagewriter.h"
#include "chat/richtext/chatfilelines.h"
#include "chat/richtext/richtextparts.h"
#include "core/text/restext.h"
#include "shell/richtext/richediturl.h"
#include "shell/richtext/textslices.h"
#include "tests/common/drainqueue.h"
#include "tests/common/scopedtz.h"

#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

using testsupport::ScopedTz;

std::int64_t Utc(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toMSecsSinceEpoch();
}

TEST(HistoryRange, WholeLocalDaysAlsoWhenTheClockChanges)
{
    const struct {
        const char* zone;
        QDate start, end;
        const char* from;
        const char* to;
    } cases[] = {
        {"Asia/Shanghai", {2026, 3, 29}, {2026, 3, 29}, "2026-03-28T16:00:00Z", "2026-03-29T16:00:00Z"},
        {"UTC", {2026, 3, 29}, {2026, 3, 29}, "2026-03-29T00:00:00Z", "2026-03-30T00:00:00Z"},
        {"Europe/Berlin", {2026, 3, 29}, {2026, 3, 29}, "2026-03-28T23:00:00Z", "2026-03-29T22:00:00Z"},
        {"Europe/Berlin", {2026, 10, 25}, {2026, 10, 25}, "2026-10-24T22:00:00Z", "2026-10-25T23:00:00Z"},
        {"Europe/Berlin", {2026, 3, 28}, {2026, 3, 30}, "2026-03-27T23:00:00Z", "2026-03-30T22:00:00Z"},
    };
    for (const auto& c : cases) {
        ScopedTz zone(c.zone);
        const THistoryRange r = HistoryRange(c.start, c.end);
        EXPECT_EQ(r.start, Utc(c.from)) << c.zone << " " << c.from;
        EXPECT_EQ(r.end, Utc(c.to)) << c.zone << " " << c.to;
    }
}

TEST(HistoryRange, QueryKindsOfTheChatBoxes)
{
    const struct {
        int chatKind;
        int queryKind;
    } cases[] = {{0, 0}, {1, 4}, {2, 2}, {3, 2}, {4, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(HistoryQueryKind(c.chatKind), c.queryKind) << c.chatKind;
}

tagChatAttachment HistoryPageFile(const QString& name, std::int64_t size)
{
    tagChatAttachment a;
    a.filename = name;
    a.resid = QStringLiteral("RES-") + name;
    a.size = size;
    return a;
}

QStringList HistoryPageLines(const QTextEdit& view)
{
    QStringList lines = view.toPlainText().split(QChar('\n'));
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

const QDate kToday(2026, 12, 14);
std::int64_t At(const QDate& day, const char* time)
{
    return QDateTime(day, QTime::fromString(QString::fromLatin1(time))).toMSecsSinceEpoch();
}

// The whole page in one write.
void WritePage(QTextEdit* view, const tagHistoryQueryParam& page, const QString& displayName, FileActionList& links)
{
    const QList<THistoryRow> rows = HistoryPageRows(page, displayName);
    WriteHistoryRows(view, rows, 0, int(rows.size()), kToday, links);
}

TEST(HistoryPage, HeadersForPersonAndGroupOwnAndReceivedOldestFirst)
{
    const struct {
        const char* name;
        bool group;
        int received;
        const char* header;
    } cases[] = {
        {"person own", false, 0, "我 09:30:05"},
        {"person received", false, 1, "\u2068小李\u2069 09:30:05"},
        {"group own", true, 0, "我 09:30:05"},
        {"group received", true, 1, "\u2068王五\u2069 09:30:05"},
    };
    for (const auto& c : cases) {
        tagHistoryQueryParam page;
        if (c.group) {
            tagEnumGroupChatParam newer, older;
            newer.remark = QStringLiteral("second");
            newer.chatdate = At(kToday, "09:30:05");
            newer.chatobj = c.received;
            newer.s101 = QStringLiteral("王五");
            older = newer;
            older.remark = QStringLiteral("first");
            older.chatdate = At(kToday.addDays(-1), "23:59:59");
            page.groupRows = QList<tagEnumGroupChatParam>{newer, older};
        } else {
            tagEnumChatParam newer, older;
            newer.remark = QStringLiteral("second");
            newer.chatdate = At(kToday, "09:30:05");
            newer.chatobj = c.received;
            older = newer;
            older.remark = QStringLiteral("first");
            older.chatdate = At(kToday.addDays(-1), "23:59:59");
            page.personRows = QList<tagEnumChatParam>{newer, older};
        }
        QTextEdit view;
        FileActionList links;
        WritePage(&view, page, QStringLiteral("小李"), links);
        const QStringList lines = HistoryPageLines(view);
        ASSERT_EQ(lines.size(), 4) << c.name << ": " << view.toPlainText().toStdString();
        EXPECT_TRUE(lines[0].endsWith("2026-12-13 23:59:59")) << c.name << ": yesterday with its date";
        EXPECT_EQ(lines[1], "first") << c.name;
        EXPECT_EQ(lines[2], c.header) << c.name;
        EXPECT_EQ(lines[3], "second") << c.name;
        EXPECT_TRUE(links.isEmpty());
    }
}

TEST(HistoryPage, AttachmentsGetOfferLinesWithSizesAndDownloadLinks)
{
    tagEnumChatParam m;
    m.chatdate = At(kToday, "08:00:00");
    m.chatobj = 1;
    m.attachfiles = {HistoryPageFile("a.pdf", 999), HistoryPageFile("b.zip", 1536),
                     HistoryPageFile("c.iso", 5 * 1024 * 1024)};
    tagHistoryQueryParam page;
    page.personRows = QList<tagEnumChatParam>{m};
    QTextEdit view;
    FileActionList links;
    WritePage(&view, page, QStringLiteral("小李"), links);
    const QString text = view.toPlainText();
    EXPECT_TRUE(text.startsWith("\u2068小李\u2069 08:00:00")) << text.toStdString();
    for (const char* part : {"a.pdf", "999B", "b.zip", "1.50KB", "c.iso", "5.00MB"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
    ASSERT_EQ(links.size(), 3);
    EXPECT_EQ(links[0]->ResId, "RES-a.pdf");
    EXPECT_EQ(links[2]->FileName, "c.iso");
}

constexpr int kSlice = THistoryPageWriter::kRowsPerSlice;

// A page of `count` person messages "<tag>0" (the oldest) to "<tag><count - 1>" in the order the
// service answers, newest first; every `filesEvery`-th of them, from the oldest, offers the file
// "<tag><i>.pdf" (0: none).
tagHistoryQueryParam NumberedPage(const QString& tag, int count, int filesEvery)
{
    QList<tagEnumChatParam> rows;
    for (int i = count - 1; i >= 0; --i) {
        tagEnumChatParam m;
        m.remark = tag + QString::number(i);
        m.chatdate = At(kToday, "08:00:00") + i * 1000LL;
        m.chatobj = i % 2;
        if (filesEvery > 0 && i % filesEvery == 0)
            m.attachfiles = {HistoryPageFile(m.remark + QStringLiteral(".pdf"), 1000 + i)};
        rows.append(m);
    }
    tagHistoryQueryParam page;
    page.personRows = rows;
    return page;
}

// The message lines "<tag><n>" of the view, top to bottom.
QStringList RowsOf(const QTextEdit& view, const QString& tag)
{
    const QRegularExpression row(QStringLiteral("^") + tag + QStringLiteral("\\d+$"));
    return HistoryPageLines(view).filter(row);
}

QStringList Numbered(const QString& tag, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << tag + QString::number(i);
    return out;
}

// A view as the history viewer shows one.
class HistorySlices : public ::testing::Test {
protected:
    HistorySlices() : writer_(&view_, nullptr)
    {
        view_.setReadOnly(true);
        view_.resize(420, 300);
        view_.show();
    }

    // Waits until the writer has written all its reader is near; true when it came to that. A
    // late step of the document's layout can resume the run to look again, which a loaded
    // machine delays past the pause: it counts once it holds with nothing left queued.
    bool Settled()
    {
        const TTextSlices* slices = writer_.Slices();
        const auto paused = [slices] { return !slices->Busy() || slices->Paused(); };
        return QTest::qWaitFor([&] { return paused() && testsupport::DrainQueued() && paused(); });
    }

    // Presses `key` on `target` until the page is whole, waiting after each press for what it
    // brings; true when the page came whole.
    bool ReadToEnd(QWidget* target, int key, Qt::KeyboardModifiers modifiers = {})
    {
        for (int press = 0; press < 10000 && writer_.Slices()->Busy(); ++press) {
            QTest::keyClick(target, Qt::Key(key), modifiers);
            if (!Settled())
                return false;
        }
        return !writer_.Slices()->Busy();
    }

    TRichEditURL view_;
    THistoryPageWriter writer_;
};

// A long page on a view not shown, which has no reader to wait for: the first slice at once and
// no turn writing more than a slice; once done, every row in order and every download link on
// its row's "下载", the page as it reads when written in one piece.
TEST_F(HistorySlices, ALongPageOnAHiddenViewIsWrittenASlicePerTurnAndThenReadsWhole)
{
    view_.hide();
    const int count = 3 * kSlice + 7;
    const tagHistoryQueryParam page = NumberedPage(QStringLiteral("r"), count, 3);
    QSignalSpy done(writer_.Slices(), &TTextSlices::Done);
    writer_.Show(page, QStringLiteral("小李"), kToday);
    EXPECT_EQ(RowsOf(view_, QStringLiteral("r")), Numbered(QStringLiteral("r"), kSlice)) << "one slice at once";
    int written = kSlice;
    for (int turn = 0; turn < count && writer_.Slices()->Busy(); ++turn) {
        QCoreApplication::processEvents();
        const int now = int(RowsOf(view_, QStringLiteral("r")).size());
        EXPECT_LE(now - written, kSlice) << "more than a slice in one turn";
        written = now;
    }
    ASSERT_EQ(done.size(), 1);

    EXPECT_EQ(RowsOf(view_, QStringLiteral("r")), Numbered(QStringLiteral("r"), count));
    const FileActionList& links = writer_.Links();
    ASSERT_EQ(links.size(), (count + 2) / 3);
    const QString text = view_.document()->toRawText();
    for (int k = 0; k < links.size(); ++k) {
        const QString name = QStringLiteral("r%1").arg(3 * k);
        EXPECT_EQ(links[k]->ResId, QStringLiteral("RES-") + name + QStringLiteral(".pdf")) << k;
        EXPECT_EQ(text.mid(links[k]->Start, links[k]->End - links[k]->Start), LoadResText(888)) << k;
        EXPECT_EQ(chatrich::CharFormatAt(view_.document(), links[k]->Start).anchorHref(), links[k]->ActionId) << k;
        // Below its own row and above the next one.
        EXPECT_GT(links[k]->Start, text.indexOf(QChar(u'\u2029') + name + QChar(u'\u2029'))) << k;
        const qsizetype next = text.indexOf(QChar(u'\u2029') + QStringLiteral("r%1").arg(3 * k + 1) + QChar(u'\u2029'));
        if (next >= 0) {
            EXPECT_LT(links[k]->End, next) << k;
        }
    }

    TRichEditURL whole;
    FileActionList wholeLinks;
    WritePage(&whole, page, QStringLiteral("小李"), wholeLinks);
    EXPECT_EQ(view_.document()->toHtml().toStdString(), whole.document()->toHtml().toStdString());
}

// A click that puts the caret into the page while it is written: the rows still come in order
// below, and the caret stays where the user put it.
TEST_F(HistorySlices, AClickBetweenSlicesMovesNoRowAndKeepsTheCaret)
{
    const int count = 2 * kSlice + 1;
    writer_.Show(NumberedPage(QStringLiteral("r"), count, 2), QStringLiteral("小李"), kToday);
    QTest::mouseClick(view_.viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    const int clicked = view_.textCursor().position();
    ASSERT_LT(clicked, view_.document()->firstBlock().length()) << "the caret is on the first line";
    ASSERT_TRUE(ReadToEnd(view_.verticalScrollBar(), Qt::Key_End));
    EXPECT_EQ(RowsOf(view_, QStringLiteral("r")), Numbered(QStringLiteral("r"), count));
    EXPECT_EQ(writer_.Links().size(), kSlice + 1);
    EXPECT_EQ(view_.textCursor().position(), clicked);
}

// A shown page costs what its reader sees: a few slices, the view at its top, and no more while
// nobody scrolls; each step down to the end written brings the next slices until the page is
// whole and reads as the page written in one piece.
TEST_F(HistorySlices, AShownPageIsWrittenAsItsReaderScrollsDown)
{
    struct Case {
        const char* name;
        int count;
        bool onBar;  // the key goes to the scroll bar, else to the page
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Case& c :
         {Case{"End", 2000, false, Qt::Key_End, {}}, Case{"PageDown", 6 * kSlice, false, Qt::Key_PageDown, {}},
          Case{"End on the bar", 2000, true, Qt::Key_End, {}}}) {
        SCOPED_TRACE(c.name);
        const tagHistoryQueryParam page = NumberedPage(QStringLiteral("r"), c.count, 7);
        writer_.Show(page, QStringLiteral("小李"), kToday);
        ASSERT_TRUE(Settled());
        QScrollBar* bar = view_.verticalScrollBar();
        EXPECT_TRUE(writer_.Slices()->Paused());
        const int shown = int(RowsOf(view_, QStringLiteral("r")).size());
        EXPECT_LE(shown, 3 * kSlice);
        EXPECT_EQ(bar->value(), 0) << "the oldest row stays on top";
        ASSERT_TRUE(testsupport::DrainQueued());
        EXPECT_EQ(RowsOf(view_, QStringLiteral("r")).size(), shown) << "written with nobody scrolling";

        QWidget* target = c.onBar ? static_cast<QWidget*>(bar) : static_cast<QWidget*>(&view_);
        ASSERT_TRUE(ReadToEnd(target, c.key, c.modifiers)) << "the page did not come whole";
        EXPECT_EQ(RowsOf(view_, QStringLiteral("r")), Numbered(QStringLiteral("r"), c.count));
        EXPECT_EQ(writer_.Links().size(), (c.count + 6) / 7);
        TRichEditURL whole;
        FileActionList wholeLinks;
        WritePage(&whole, page, QStringLiteral("小李"), wholeLinks);
        EXPECT_TRUE(view_.toPlainText() == whole.toPlainText());
    }
}

// A taller view shows more of what is written and gets what then lies near its bottom.
TEST_F(HistorySlices, AViewMadeTallerWritesWhatComesNearItsBottom)
{
    writer_.Show(NumberedPage(QStringLiteral("r"), 2000, 0), QStringLiteral("小李"), kToday);
    ASSERT_TRUE(Settled());
    const int before = int(RowsOf(view_, QStringLiteral("r")).size());
    QScrollBar* bar = view_.verticalScrollBar();
    view_.resize(view_.width(), bar->maximum() + 2 * view_.height());
    ASSERT_TRUE(Settled());
    EXPECT_GT(RowsOf(view_, QStringLiteral("r")).size(), before);
    EXPECT_TRUE(writer_.Slices()->Paused());
    EXPECT_GE(bar->maximum() - bar->value(), 2 * bar->pageStep());
}

// Another page, an empty one, or an emptied view while a long page is still written: only
// what came last is there, rows and links, once the last page's turn has come and gone.
TEST_F(HistorySlices, AnotherPageShownMidwayLeavesOnlyItsRows)
{
    struct Case {
        const char* name;
        int next;  // rows of the next page; -1: the view is emptied
    };
    for (const Case& c : {Case{"emptied", -1}, Case{"empty page", 0}, Case{"a few", 3}, Case{"many", 2 * kSlice + 1}}) {
        SCOPED_TRACE(c.name);
        for (bool paused : {false, true}) {
            SCOPED_TRACE(paused ? "paused" : "writing");
            writer_.Show(NumberedPage(QStringLiteral("a"), 40 * kSlice, 2), QStringLiteral("小李"), kToday);
            if (paused) {
                ASSERT_TRUE(Settled());
                ASSERT_TRUE(writer_.Slices()->Paused());
            }
            ASSERT_TRUE(writer_.Slices()->Busy());
            if (c.next < 0)
                writer_.Clear();
            else
                writer_.Show(NumberedPage(QStringLiteral("b"), c.next, 2), QStringLiteral("小李"), kToday);
            ASSERT_TRUE(Settled());
            if (writer_.Slices()->Busy()) {
                ASSERT_TRUE(ReadToEnd(view_.verticalScrollBar(), Qt::Key_End));
            }
            ASSERT_TRUE(testsupport::DrainQueued());
            EXPECT_EQ(RowsOf(view_, QStringLiteral("a")), QStringList());
            EXPECT_EQ(RowsOf(view_, QStringLiteral("b")), Numbered(QStringLiteral("b"), std::max(c.next, 0)));
            if (c.next <= 0) {
                EXPECT_TRUE(view_.document()->isEmpty());
            }
            EXPECT_EQ(writer_.Links().size(), (std::max(c.next, 0) + 1) / 2);
            for (const FileActionRecord& link : writer_.Links())
                EXPECT_TRUE(link->ResId.startsWith(QStringLiteral("RES-b"))) << link->ResId.toStdString();
        }
    }
}

}  // namespace

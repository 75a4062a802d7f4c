// What the history viewer asks for (days, kinds) and how it writes a page.
#include "chat/history/historypage.h"
#include "chat/richtext/chatfilelines.h"
#include "tests/common/scopedtz.h"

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
        RenderHistoryPage(&view, page, QStringLiteral("小李"), kToday, links);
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
    RenderHistoryPage(&view, page, QStringLiteral("小李"), kToday, links);
    const QString text = view.toPlainText();
    EXPECT_TRUE(text.startsWith("\u2068小李\u2069 08:00:00")) << text.toStdString();
    for (const char* part : {"a.pdf", "999B", "b.zip", "1.50KB", "c.iso", "5.00MB"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
    ASSERT_EQ(links.size(), 3);
    EXPECT_EQ(links[0]->ResId, "RES-a.pdf");
    EXPECT_EQ(links[2]->FileName, "c.iso");
}

}  // namespace

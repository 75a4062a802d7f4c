// The conversation list as the user sees it, in every language.
#include "chat/conversations/conversationdelegate.h"
#include "chat/conversations/conversationpictures.h"
#include "core/store/systemmsgstore.h"
#include "shell/controls/buttonlabel.h"
#include "tests/chat/conversationfixture.h"
#include "tests/common/casename.h"
#include "tests/common/languagescope.h"
#include "tests/common/rowrepaint.h"
#include "tests/common/screenshot.h"
#include "work/workers/logocache.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

using namespace conversationtest;

const QColor kRedDot{222, 3, 2};

class ConversationShot : public ConversationStore, public ::testing::WithParamInterface<QString> {
protected:
    // The row's rectangle in the frame's coordinates.
    QRect RowRect(const QString& peerId)
    {
        QListView* view = Frame().ConversationList();
        const QRect r = view->visualRect(Rows().index(Rows().FindRow(peerId)));
        return QRect(view->viewport()->mapTo(&Frame(), r.topLeft()), r.size());
    }
};

TEST_P(ConversationShot, RowsWithDotsPicturesAndTheOpenConversation)
{
    testsupport::LanguageScope language(GetParam());
    g_CompanyCount = 1;
    Conversation(QStringLiteral("p1"), 0, QStringLiteral("张三 Zhang San, Product Department Manager"), 3, 2,
                 QStringLiteral("明天上午十点开会，记得带上季度报告和预算表 \U0001F600"));
    Conversation(QStringLiteral("g1"), 2, QStringLiteral("产品讨论组"), 60 * 24 * 3);
    Conversation(QStringLiteral("p2"), 10, QStringLiteral("李四"), 1);
    Conversation(QStringLiteral("p3"), 4, QStringLiteral("Fixed group"), 60 * 24 * 400);
    PersonMessage(QStringLiteral("p1"), QStringLiteral("m1"), 1, 1);
    ASSERT_EQ(DbSystemMsgSave(1, QStringLiteral("u7"), 1, 0, QString()), 1);
    Frame();
    Select(QStringLiteral("p2"));

    // A logo handed over by a photo thread: a blue picture on the fuchsia key ground.
    QImage logo(52, 52, QImage::Format_RGB32);
    logo.fill(QColor(255, 0, 255));
    for (int y = 6; y < 46; ++y)
        for (int x = 6; x < 46; ++x)
            logo.setPixelColor(x, y, QColor(20, 60, 200));
    Frame().OnPhotoReady(RowOf(QStringLiteral("g1")).picture, logo);
    Frame().OnPhotoReady(-1, logo);

    const QImage shot = testsupport::Screenshot(Frame(), QStringLiteral("conversations_") + GetParam());

    // The open row's ground, and no dot on it.
    const QRect open = RowRect(QStringLiteral("p2"));
    EXPECT_GT(testsupport::ColourShare(shot, open, TConversationDelegate::kOpenColour), 0.5)
        << testsupport::PixelText(shot, open.topLeft() + QPoint(5, 5)).toStdString();
    EXPECT_TRUE(testsupport::BoundsOf(shot, kRedDot, 30, open).isEmpty());
    // The unread rows' dots: at the right of the conversation's first line, and of the pinned row.
    const QRect unread = RowRect(QStringLiteral("p1"));
    const QRect dot = testsupport::BoundsOf(shot, kRedDot, 30, unread);
    ASSERT_FALSE(dot.isEmpty());
    EXPECT_NEAR(dot.left(), unread.right() - 30, 2);
    EXPECT_NEAR(dot.top(), unread.top() + 10, 2);
    EXPECT_GT(testsupport::ColourShare(shot, unread, TConversationDelegate::kListColour), 0.5);
    EXPECT_FALSE(testsupport::BoundsOf(shot, kRedDot, 30, RowRect(QStringLiteral("systemid"))).isEmpty());
    EXPECT_TRUE(testsupport::BoundsOf(shot, kRedDot, 30, RowRect(QStringLiteral("companyid"))).isEmpty());

    // The handed-over logo without its key ground, at the left of its row.
    const QRect group = RowRect(QStringLiteral("g1"));
    const QRect blue = testsupport::BoundsOf(shot, QColor(20, 60, 200), 8, group);
    EXPECT_EQ(blue.size(), QSize(40, 40));
    EXPECT_EQ(blue.left(), group.left() + 10 + 6);
    EXPECT_DOUBLE_EQ(testsupport::ColourShare(shot, group, QColor(255, 0, 255)), 0.0);

    // Below the last row the list keeps its own colour.
    const QRect last = RowRect(QStringLiteral("p3"));
    const QRect below(last.left(), last.bottom() + 2, last.width(), 40);
    EXPECT_DOUBLE_EQ(testsupport::ColourShare(shot, below, TConversationDelegate::kListColour), 1.0)
        << testsupport::PixelText(shot, below.topLeft() + QPoint(5, 5)).toStdString();

    // The line under the pinned rows.
    const QRect system = RowRect(QStringLiteral("systemid"));
    EXPECT_DOUBLE_EQ(testsupport::ColourShare(shot, QRect(system.left(), system.bottom(), system.width(), 1),
                                              TConversationDelegate::kLineColour),
                     1.0);

    const QLabel* caption = Frame().SendToManyButton()->Label();
    EXPECT_LE(QFontMetrics(caption->font()).horizontalAdvance(caption->text()), caption->width());
}

class ConversationPaint : public ConversationStore {
protected:
    // The row painted at `width` in `font` by `delegate`, the list's own when null.
    // A row that was never seeded is a fault of the test: it fails and yields a null image, so
    // that no comparison can pass on an unpainted image.
    QImage PaintRow(const QString& peerId, int width, const QFont& font,
                    const QAbstractItemDelegate* delegate = nullptr)
    {
        const int row = Rows().FindRow(peerId);
        if (row < 0) {
            ADD_FAILURE() << "no row for " << peerId.toStdString();
            return {};
        }
        QImage image(width, TConversationDelegate::kRowHeight, QImage::Format_RGB32);
        // Whatever the delegate leaves unpainted is the same colour in every image compared.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        option.font = font;
        (delegate ? delegate : Frame().ConversationList()->itemDelegate())->paint(&painter, option, Rows().index(row));
        return image;
    }
    // A delegate that has painted nothing yet, for rows without a picture.
    std::unique_ptr<TConversationDelegate> Fresh()
    {
        return std::make_unique<TConversationDelegate>(Rows(), noPictures_, std::function<QModelIndex()>());
    }
    TConversationDelegate& ListDelegate()
    {
        return *static_cast<TConversationDelegate*>(Frame().ConversationList()->itemDelegate());
    }

    TConversationPictures noPictures_;
};

// What the list keeps of a painted row goes with the width, the font and the text: each paint
// looks as a fresh delegate's.
TEST_F(ConversationPaint, KeptTextsFollowTheWidthTheFontAndTheText)
{
    // A kind without a picture, so that the fresh delegate needs none.
    Conversation(QStringLiteral("p1"), 7, QStringLiteral("张三 Zhang San, Product Department Manager"), 3, 0,
                 QStringLiteral("明天上午十点开会，记得带上季度报告和预算表"));
    ASSERT_EQ(RowOf(QStringLiteral("p1")).picture, -1);
    const QFont normal = Frame().ConversationList()->font();
    QFont bigger = normal;
    bigger.setPixelSize(normal.pixelSize() + 5);

    const QImage wide = PaintRow(QStringLiteral("p1"), 300, normal);
    EXPECT_EQ(PaintRow(QStringLiteral("p1"), 200, normal), PaintRow(QStringLiteral("p1"), 200, normal, Fresh().get()))
        << "narrower";
    EXPECT_EQ(PaintRow(QStringLiteral("p1"), 300, normal), wide) << "back to the first width";
    EXPECT_EQ(PaintRow(QStringLiteral("p1"), 300, bigger), PaintRow(QStringLiteral("p1"), 300, bigger, Fresh().get()))
        << "a bigger font";

    QList<tagEnumChatPersonParam> stored = DbMsgListFind(QStringLiteral("p1"));
    ASSERT_EQ(stored.size(), 1);
    stored.first().name = QStringLiteral("张三 Zhang San, Sales Department Director");
    ASSERT_EQ(DbMsgListUpdate(stored.first(), 1), 1);
    Frame().ReloadConversations();
    const QImage renamed = PaintRow(QStringLiteral("p1"), 300, normal);
    EXPECT_EQ(renamed, PaintRow(QStringLiteral("p1"), 300, normal, Fresh().get())) << "renamed";
    EXPECT_NE(renamed, wide);
}

// A push gives a row a new preview, time or dot over the same ground, picture and name: the row
// drawn again over what the list kept of it looks as a fresh delegate paints it.
TEST_F(ConversationPaint, ARowChangedByAPushLooksAsAFreshPaint)
{
    Conversation(QStringLiteral("p1"), 0, QStringLiteral("张三 Zhang San, Product Department Manager"), 3, 0,
                 QStringLiteral("明天上午十点开会"));
    Conversation(QStringLiteral("p2"), 7, QStringLiteral("Fixed group"), 5, 2, QStringLiteral("short"));
    Frame();
    // The fresh delegate's pictures give p1 the default picture of a person, as the list's do.
    TConversationPictures pictures;
    const int picture = RowOf(QStringLiteral("p1")).picture;
    ASSERT_GE(picture, 0);
    while (pictures.Add(QStringLiteral("p1"), 0) < picture) {
    }
    TConversationDelegate fresh(Rows(), pictures, std::function<QModelIndex()>());
    const QFont font = Frame().ConversationList()->font();

    struct Case {
        const char* what;
        QString peerId;
        QString preview;
        QString timeText;
        int count;
    };
    const Case cases[] = {
        {"a preview cut short, a new time and a dot", QStringLiteral("p1"),
         QStringLiteral("明天上午十点开会，记得带上季度报告和预算表 and the slides for the review"),
         QStringLiteral("11:58"), 3},
        {"the dot gone", QStringLiteral("p1"), QStringLiteral("好的"), QStringLiteral("11:58"), 0},
        {"a longer time", QStringLiteral("p1"), QStringLiteral("好的"), QStringLiteral("2026/12/13"), 0},
        {"a row without a picture", QStringLiteral("p2"), QStringLiteral("see you at ten [微笑]"),
         QStringLiteral("11:59"), 1},
    };
    for (const Case& c : cases) {
        const QImage before = PaintRow(c.peerId, 300, font);
        TConversationRow& row = Rows().Row(Rows().FindRow(c.peerId));
        row.preview = c.preview;
        row.timeText = c.timeText;
        row.record.count = c.count;
        const QImage after = PaintRow(c.peerId, 300, font);
        EXPECT_NE(after, before) << c.what;
        EXPECT_EQ(after, PaintRow(c.peerId, 300, font, &fresh)) << c.what;
    }
}

// Every field a row draws repaints it when only that field changes: the list keeps each row as
// painted and draws it again only when the row's look differs, so a field drawn but left out of
// the look would keep its old pixels.
TEST_F(ConversationPaint, EveryFieldTheRowDrawsRepaintsIt)
{
    Conversation(QStringLiteral("p1"), 0, QStringLiteral("张三"), 3, 0, QStringLiteral("明天上午十点开会"));
    Conversation(QStringLiteral("g1"), 2, QStringLiteral("产品讨论组"), 5);
    Frame();
    // The fresh delegate's pictures hold the list's at the same indexes.
    TConversationPictures pictures;
    const int personPicture = RowOf(QStringLiteral("p1")).picture;
    const int groupPicture = RowOf(QStringLiteral("g1")).picture;
    ASSERT_GE(personPicture, 0);
    ASSERT_GE(groupPicture, 0);
    for (int i = 0; i <= std::max(personPicture, groupPicture); ++i)
        pictures.Add(i == groupPicture ? QStringLiteral("g1") : QStringLiteral("p1"), i == groupPicture ? 2 : 0);
    TConversationDelegate fresh(Rows(), pictures, std::function<QModelIndex()>());
    const QFont font = Frame().ConversationList()->font();
    const QString p1 = QStringLiteral("p1");
    const auto row = [&]() -> TConversationRow& { return Rows().Row(Rows().FindRow(p1)); };

    testsupport::ExpectEachFieldRepaints([&] { return PaintRow(p1, 300, font); },
                                         [&] { return PaintRow(p1, 300, font, &fresh); },
                                         {
                                             {"name", [&] { row().record.name = QStringLiteral("张三 Zhang San"); }},
                                             {"preview", [&] { row().preview = QStringLiteral("好的，十点见"); }},
                                             {"time", [&] { row().timeText = QStringLiteral("11:58"); }},
                                             {"unread count", [&] { row().record.count = 2; }},
                                             {"picture", [&] { row().picture = groupPicture; }},
                                             {"open", [&] { row().open = !row().open; }},
                                             {"kind of row", [&] { row().rowType = convrow::kSystem; }},
                                         });
}

// Every conversation's picture sits in the same box, a person's photo as the default picture of
// a kind: a kind's picture drawn at its full square looks bigger and further left.
TEST_F(ConversationPaint, EveryKindsPictureSitsInTheSameBox)
{
    const auto png = [](QSize size, const QColor& colour) {
        QImage photo(size, QImage::Format_RGB32);
        photo.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, "PNG");
        return bytes;
    };
    ASSERT_TRUE(SaveLogoCache(QStringLiteral("photo"), png(QSize(120, 120), QColor(30, 30, 200))));
    ASSERT_TRUE(SaveLogoCache(QStringLiteral("wide"), png(QSize(120, 90), QColor(200, 30, 30))));

    struct Case {
        const char* what;
        const char* peerId;
        int kind;
        QRect box;
    };
    const QRect square40(16, 10, 40, 40);
    const Case cases[] = {
        {"a person with a square photo", "photo", 0, square40},
        // A wide photo keeps its shape: as wide as the others, less high.
        {"a person with a wide photo", "wide", 0, QRect(16, 15, 40, 30)},
        {"a person without one", "person", 0, square40},
        {"a department colleague", "colleague", 10, square40},
        {"a company conversation", "company", 1, square40},
        {"a discussion group", "discussion", 2, square40},
        {"a group", "group", 3, square40},
        {"a fixed group", "fixed", 4, square40},
    };
    int minutes = 1;
    for (const Case& c : cases)
        Conversation(QString::fromUtf8(c.peerId), c.kind, QString::fromUtf8(c.what), minutes++);
    const QFont font = Frame().ConversationList()->font();

    for (const Case& c : cases) {
        const QImage row = PaintRow(QString::fromUtf8(c.peerId), 300, font);
        // The picture is what differs from the row's ground left of the texts.
        const QRgb ground = row.pixel(2, 2);
        QRect drawn;
        for (int y = 0; y < row.height(); ++y)
            for (int x = 0; x < 66; ++x)
                if (row.pixel(x, y) != ground)
                    drawn |= QRect(x, y, 1, 1);
        EXPECT_EQ(drawn, c.box) << c.what;
    }
}

// Rows painted again in another state measure no text again; a font added to the program
// (which may change the glyphs of a font that compares equal) forgets what was measured.
TEST_F(ConversationPaint, RowsPaintedAgainMeasureNoText)
{
    for (int i = 1; i <= 4; ++i)
        Conversation(QStringLiteral("p%1").arg(i), 0, QStringLiteral("联系人 %1 Product Department Manager").arg(i),
                     10 * i, 0, QStringLiteral("明天上午十点开会，记得带上季度报告和预算表"));
    Frame().ConversationList()->viewport()->grab();
    const int measured = ListDelegate().TextsMeasured();
    ASSERT_GT(measured, 0);

    // The open row's ground moves: both rows are painted anew.
    ASSERT_TRUE(RowOf(QStringLiteral("p1")).open);
    Select(QStringLiteral("p3"));
    ASSERT_TRUE(RowOf(QStringLiteral("p3")).open);
    Frame().ConversationList()->viewport()->grab();
    EXPECT_EQ(ListDelegate().TextsMeasured(), measured);

    emit qGuiApp->fontDatabaseChanged();
    Frame().ConversationList()->viewport()->grab();
    EXPECT_GT(ListDelegate().TextsMeasured(), measured);
}

// A list left open for days: pushes from many senders move rows through the top of the list
// and the reader scrolls through it now and then. It keeps painted about the rows it shows, not
// every row it ever painted, nor every preview it cut short.
TEST_F(ConversationPaint, ABusyListKeepsAboutTheRowsItShows)
{
    constexpr int kSenders = 60;
    constexpr int kPushes = 1200;
    const auto push = [](int n) {
        tagEnumChatPersonParam item;
        item.senduserid = QStringLiteral("p%1").arg(n % kSenders);
        item.senderid = QStringLiteral("card-") + item.senduserid;
        item.sendertype = 7;
        item.name = QStringLiteral("联系人 ") + item.senduserid;
        item.lastchat = QStringLiteral("soak message %1: 测试 text").arg(n);
        item.lasttime = QDateTime(QDate(2026, 12, 14), QTime(10, 0)).toMSecsSinceEpoch() + n * 1000LL;
        return item;
    };
    for (int n = 0; n < kSenders; ++n)
        ASSERT_EQ(DbMsgListSave(push(n), 1), 1);
    QListView* list = Frame().ConversationList();
    ASSERT_GT(Rows().Count(), kSenders);
    QScrollBar* bar = list->verticalScrollBar();
    for (int n = kSenders; n < kPushes; ++n) {
        const tagEnumChatPersonParam item = push(n);
        ASSERT_EQ(DbMsgListSave(item, 1), 1);
        Frame().RefreshList(item.senduserid);
        list->viewport()->grab();
        if (n % 200 == 0) {
            for (int at = 0; at <= bar->maximum(); at += bar->pageStep()) {
                bar->setValue(at);
                list->viewport()->grab();
            }
            bar->setValue(0);
        }
    }
    ASSERT_EQ(RowOf(QStringLiteral("p%1").arg((kPushes - 1) % kSenders)).preview,
              QStringLiteral("soak message %1: 测试 text").arg(kPushes - 1));
    const int shown = list->viewport()->height() / TConversationDelegate::kRowHeight + 1;
    EXPECT_GT(ListDelegate().RowsKept(), 0);
    EXPECT_LE(ListDelegate().RowsKept(), 2 * shown);
    EXPECT_LT(ListDelegate().TextsKept(), kPushes / 2);
}

INSTANTIATE_TEST_SUITE_P(Languages, ConversationShot, ::testing::ValuesIn(testsupport::WindowLanguages()),
                         [](const auto& info) { return testsupport::CaseName(info.param.toStdString()); });

}  // namespace

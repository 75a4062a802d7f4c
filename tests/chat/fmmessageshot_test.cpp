// The conversation list as the user sees it, in every language.
#include "chat/conversations/conversationdelegate.h"
#include "core/store/systemmsgstore.h"
#include "shell/controls/buttonlabel.h"
#include "tests/chat/conversationfixture.h"
#include "tests/common/casename.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"

#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using namespace conversationtest;

const QColor kRedDot{222, 3, 2};

class ConversationShot : public ConversationStore, public ::testing::WithParamInterface<QString> {
protected:
    // The row's rectangle in the frame's coordinates.
    QRect RowRect(const QString& peerId)
    {
        QListView* view = Frame().ListView1();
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

    const QLabel* caption = Frame().Labnewmessage()->Label();
    EXPECT_LE(QFontMetrics(caption->font()).horizontalAdvance(caption->text()), caption->width());
}

class ConversationPaint : public ConversationStore {
protected:
    QImage PaintRow(const QString& peerId, int width)
    {
        QImage image(width, TConversationDelegate::kRowHeight, QImage::Format_RGB32);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        option.font = Frame().ListView1()->font();
        Frame().ListView1()->itemDelegate()->paint(&painter, option, Rows().index(Rows().FindRow(peerId)));
        return image;
    }
};

// The row keeps its shortened name and preview between paints: a paint at another width, and
// back, draws the row as before.
TEST_F(ConversationPaint, ARowPaintedNarrowerAndBackLooksAsBefore)
{
    Conversation(QStringLiteral("p1"), 0, QStringLiteral("张三 Zhang San, Product Department Manager"), 3, 0,
                 QStringLiteral("明天上午十点开会，记得带上季度报告和预算表"));
    const QImage wide = PaintRow(QStringLiteral("p1"), 300);
    const QImage narrow = PaintRow(QStringLiteral("p1"), 200);
    EXPECT_NE(narrow, wide.copy(0, 0, 200, wide.height())) << "the narrow row shortens its texts";
    EXPECT_EQ(PaintRow(QStringLiteral("p1"), 300), wide);
}

INSTANTIATE_TEST_SUITE_P(Languages, ConversationShot, ::testing::ValuesIn(testsupport::WindowLanguages()),
                         [](const auto& info) { return testsupport::CaseName(info.param.toStdString()); });

}  // namespace

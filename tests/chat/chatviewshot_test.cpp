// A chat view with every kind of line, rendered in each language and checked on its pixels.
#include "chat/richtext/chatfilelines.h"
#include "chat/richtext/chatrichtext.h"
#include "shell/controls/controlcolours.h"
#include "tests/chat/chattestview.h"
#include "tests/common/casename.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"

#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::BoundsOf;
using testsupport::ColourShare;

// Fills one chat view with the different kinds of line, takes a screenshot and checks colours in
// it, once for each window language. Document positions become pixels in two steps: CharRect()
// gives viewport coordinates, which are then shifted to those of the shot, as it covers the whole
// edit. The view has to stay scrolled to the top from the shot until the boxes are computed, or
// they would miss their lines.
class ChatViewShot : public ::testing::TestWithParam<QString> {};

// The rectangle of the object or character at `position`, in viewport pixels.
QRect CharRect(QTextEdit& edit, int position)
{
    QTextCursor c(edit.document());
    c.setPosition(position);
    const QRect before = edit.cursorRect(c);
    c.setPosition(position + 1);
    const QRect after = edit.cursorRect(c);
    // The caret before and the caret behind the character bound it from left to right, which holds
    // while both are on the same line.
    return QRect(QPoint(before.left(), std::min(before.top(), after.top())),
                 QPoint(after.left(), std::max(before.bottom(), after.bottom())));
}

TEST_P(ChatViewShot, EveryKindOfLineShows)
{
    testsupport::LanguageScope language(GetParam());
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("photo.jpg"));
    // Only the thumbnail is put in place, with an emoji picture as its content; the photo itself
    // is not created here.
    ASSERT_TRUE(QFile::copy(chattest::EmojiPicture(QStringLiteral("1f431")), ChatThumbnailPath(picture)));

    chattest::ChatView v;
    v.edit.resize(520, 640);
    QTextEdit& e = v.edit;
    FileActionList links;
    AppendChatText(&e, QStringLiteral("我 09:30:01"), 0, true);
    AppendChatText(&e, QStringLiteral("\r\n"), 0, true);
    AppendChatMessageText(&e, QStringLiteral("自己的消息 own message ") + QString::fromUcs4(U"\U0001F600"), false,
                          true);
    AppendChatText(&e, QStringLiteral("张三 09:31:15"), 1, true);
    AppendChatText(&e, QStringLiteral("\r\n"), 1, true);
    // Taken before the text is written: the emoji follows two characters and a space, so it is
    // three positions from the present end.
    const int grin = v.End() + 3;
    AppendChatMessageText(&e, QStringLiteral("收到 ") + QString::fromUcs4(U"\U0001F600") + QStringLiteral(" received"),
                          true, true);
    AppendChatText(&e, QStringLiteral("李四 加入了群组 joined"), 5, true);
    AppendChatText(&e, QStringLiteral("\r\n"), 5, true);
    AppendChatText(&e, QStringLiteral("下载失败 failed"), 4, true);
    AppendChatText(&e, QStringLiteral("\r\n"), 4, true);
    AppendChatPicture(&e, picture, true);
    AppendVoiceClip(&e, QStringLiteral("/voice/a.amr"), 9, true);
    AppendFileReceivedLines(&e, QStringLiteral("季度报告.pdf"), QStringLiteral("/home/u/下载/季度报告.pdf"), 1, links,
                            true);
    AppendFileOfferLines(&e, QStringLiteral("photos.zip"), QStringLiteral("3.4MB"), QStringLiteral("r1"), links, true);
    AppendChatText(&e, QStringLiteral("文件 file line"), 3, true);
    AppendChatText(&e, QStringLiteral("\r\n"), 3, true);
    AppendChatText(&e, QStringLiteral("链接前后 around links"), 7, true);
    AppendChatText(&e, QStringLiteral("\r\n"), 7, true);

    e.verticalScrollBar()->setValue(0);
    const QImage shot = testsupport::Screenshot(e, QStringLiteral("chatview_") + GetParam());
    const QRect viewport(e.viewport()->mapTo(&e, QPoint(0, 0)), e.viewport()->size());
    ASSERT_EQ(e.verticalScrollBar()->value(), 0);

    EXPECT_GT(ColourShare(shot, viewport, QColor(206, 232, 249)), 0.002) << "received text background";
    EXPECT_GT(ColourShare(shot, viewport, QColor(230, 230, 230)), 0.004) << "own text background";
    // White is measured inside the box of the notice only, as a white page around it would count
    // too.
    const QRect notice = BoundsOf(shot, QColor(49, 106, 197), 0, viewport);
    ASSERT_FALSE(notice.isEmpty()) << "system notice background";
    EXPECT_GT(ColourShare(shot, notice, Qt::white), 0.05) << "white letters on the notice";
    EXPECT_GT(ColourShare(shot, viewport, kAlertTextColour, 40), 0.0002) << "failure line";

    // The emoji: yellow face colours inside its box.
    const QRect face = CharRect(e, grin).translated(viewport.topLeft());
    ASSERT_GE(face.width(), 20);
    int yellow = 0;
    // The right edge is the left of the next character and is left out; the bottom row belongs to
    // the box.
    for (int y = face.top(); y <= face.bottom(); ++y) {
        for (int x = face.left(); x < face.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Blue below 100 keeps out white and the pale text background: (255, 200, 50) counts,
            // (206, 232, 249) does not.
            yellow += (c.red() > 200 && c.green() > 150 && c.blue() < 100) ? 1 : 0;
        }
    }
    EXPECT_GT(yellow, 40) << testsupport::PixelText(shot, face.center()).toStdString();

    // Nothing is wider than the view: no horizontal scrolling needed.
    EXPECT_EQ(e.horizontalScrollBar()->maximum(), 0);
}

INSTANTIATE_TEST_SUITE_P(Chat, ChatViewShot, ::testing::ValuesIn(testsupport::WindowLanguages()),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             // Test names allow only letters, digits and underscores, so the
                             // language goes through CaseName().
                             return testsupport::CaseName(info.param.toStdString());
                         });

}  // namespace

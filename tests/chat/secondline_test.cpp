// The last message under each conversation's name is secondary yet readable: 4.5:1 on the
// list's ground and on the open row's, under the desktop's light palette and a dark one.
#include "shell/base/skinpalette.h"
#include "tests/chat/conversationfixture.h"
#include "tests/common/screenshot.h"
#include "tests/common/textcontrast.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <optional>

namespace secondline {

class SecondLine : public conversationtest::ConversationStore {};

TEST_F(SecondLine, TheLastMessageReadsOnTheListAndOnTheOpenRow)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark palette" : "light palette");
        std::optional<testsupport::DarkDesktopPalette> palette;
        if (dark)
            palette.emplace(InstallSkinPalette);
        Conversation(QStringLiteral("p1"), 0, QStringLiteral("张三"), 3, 0,
                     QStringLiteral("明天上午十点开会，请带上材料"));
        Conversation(QStringLiteral("p2"), 0, QStringLiteral("李四"), 5, 0, QStringLiteral("合同已经发到你的邮箱里了"));
        TConversationModel& rows = Rows();
        const int open = rows.FindRow(QStringLiteral("p2"));
        ASSERT_GE(open, 0);
        rows.setData(rows.index(open), Qt::Checked, Qt::CheckStateRole);
        QCoreApplication::processEvents();
        const QImage shot = testsupport::Screenshot(Frame(),
                                                    QStringLiteral("conversations_second_line_%1")
                                                        .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
        QListView* list = Frame().ConversationList();
        for (const QString& peer : {QStringLiteral("p1"), QStringLiteral("p2")}) {
            SCOPED_TRACE(peer.toStdString());
            const QRect r = list->visualRect(rows.index(rows.FindRow(peer)));
            // The second line: right of the picture, below the name, left of the time.
            const QRect line(list->viewport()->mapTo(&Frame(), r.topLeft() + QPoint(70, r.height() / 2 + 4)),
                             QSize(r.width() - 70 - 120, r.height() / 2 - 8));
            const QList<testsupport::InkRun> runs = testsupport::InkRuns(shot, line);
            ASSERT_FALSE(runs.isEmpty());
            for (const testsupport::InkRun& run : runs)
                EXPECT_GE(run.contrast, 4.5) << testsupport::PixelText(shot, run.rect.center()).toStdString();
        }
        Frame().close();
        frame_.reset();
    }
}

}  // namespace secondline

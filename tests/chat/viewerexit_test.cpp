// A received file opened from a chat box with the desktop's own opener: only the opener's word
// that it found no program becomes "no application"; a viewer that opened the file and ended
// with a failure later is not told as one.
#include "core/text/restext.h"
#include "shell/links/desktopopener.h"
#include "tests/chat/chatboxfixture.h"
#include "tests/common/fakexdgopen.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace viewerexit {

using chatboxtest::ChatBoxStore;
using chatboxtest::Msg;

class ViewerExit : public ChatBoxStore {
protected:
    void SetUp() override
    {
        ChatBoxStore::SetUp();
        SetDesktopOpener(&opener_);
    }
    void TearDown() override
    {
        SetDesktopOpener(nullptr);
        ChatBoxStore::TearDown();
    }

    // The box shown with one received message whose file was saved at `saved`: its lines
    // offer "open file" and "open folder".
    void ShowSavedFile(TfmMsgBox& box, const QString& saved)
    {
        QFile(saved).open(QIODevice::WriteOnly);
        box.resize(760, 560);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        auto m = Msg("c1", 1, Noon());
        tagChatAttachment file;
        file.filename = QFileInfo(saved).fileName();
        file.status = 1;
        file.pathfile = saved;
        m.attachfiles = {file};
        m.attachcount = 1;
        box.LoadConversation({}, QStringLiteral("张三"), QStringLiteral("p1"));
        box.ShowMessages({m});
        QCoreApplication::processEvents();
        ASSERT_EQ(box.FileLinks().size(), 2);
    }

    // Clicks the middle of the file link `link` as the user does.
    static void ClickLink(TfmMsgBox& box, const FileActionRecord& link)
    {
        TRichEditURL* view = box.HistoryView();
        QTextCursor c(view->document());
        c.setPosition(link->Start + 1);
        const QRect before = view->cursorRect(c);
        c.setPosition(link->Start + 2);
        const QRect after = view->cursorRect(c);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          QPoint((before.x() + after.x()) / 2, before.center().y()));
    }

    TDesktopOpener opener_;
};

TEST_F(ViewerExit, AViewerThatFailsAfterOpeningIsNotNoApplication)
{
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("报告.pdf"));
    // The viewer xdg-open found ends with a failure; then nothing shows the folder.
    testsupport::FakeXdgOpen xdgOpen(std::vector<int>{4, 3});
    TfmMsgBox box;
    ASSERT_NO_FATAL_FAILURE(ShowSavedFile(box, saved));
    ClickLink(box, box.FileLinks()[0]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !xdgOpen.Said().isEmpty(); }, 10000));
    EXPECT_EQ(xdgOpen.Said(), QUrl::fromLocalFile(saved).toEncoded() + '\n');

    // The folder's answer comes after the viewer's: by then any word about the viewer is out.
    ClickLink(box, box.FileLinks()[1]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return InfoTexts().contains(LoadResText(5086)); }, 15000));
    EXPECT_EQ(InfoTexts(), QStringList{LoadResText(5086)});
}

TEST_F(ViewerExit, NoProgramFoundIsSaid)
{
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("a.xyz"));
    testsupport::FakeXdgOpen xdgOpen(3);
    TfmMsgBox box;
    ASSERT_NO_FATAL_FAILURE(ShowSavedFile(box, saved));
    ClickLink(box, box.FileLinks()[0]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !InfoTexts().isEmpty(); }, 10000));
    EXPECT_EQ(InfoTexts(), QStringList{LoadResText(554)});
    EXPECT_EQ(LoadResText(554), QStringLiteral("找不到打开此文件的应用程序"));
}

}  // namespace viewerexit

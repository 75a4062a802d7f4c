// A received file's row in the chat box's file column, downloaded through its own link: a saved
// file takes its row away, a failed download leaves it to be tried again.
#include "chat/boxes/fmmsgbox.h"
#include "chat/filerows/filerowlist.h"
#include "core/data/tdmother_store.h"
#include "core/text/restext.h"
#include "shell/controls/linklabel.h"
#include "tests/chat/livechatbox.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/testsupport.h"
#include "tests/message/connfixture.h"
#include "work/facades/transfer.h"

#include <QBuffer>
#include <QDateTime>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Sends one chat message with an attachment into a live box and clicks the link of the row it
// makes. The prompter answers the question for a target file, and the temporary folder takes what
// is saved.
class FileDownload : public chattest::LiveChatBoxWithStore {
protected:
    // A message of p1 offering `resid` as 表.xls, shown in `box`; the row of its file.
    static TFileRow* Offered(TfmMsgBox& box, const QString& resid)
    {
        tagEnumChatParam m;
        m.id = 1;
        m.chatid = QStringLiteral("c-") + resid;
        m.chatdate = QDateTime::currentMSecsSinceEpoch();
        m.chatobj = 1;
        tagChatAttachment offered;
        offered.filename = QStringLiteral("表.xls");
        offered.resid = resid;
        offered.size = 3;
        m.attachfiles = {offered};
        m.attachcount = 1;
        box.ShowMessages({m});
        QCoreApplication::processEvents();
        // Null unless exactly one row stands in the column, so a box that shows none or several
        // fails the caller's assertion instead of giving a wrong row.
        return box.FileRows()->Count() == 1 ? box.FileRows()->Row(box.FileRows()->EntryAt(0).rowId) : nullptr;
    }

    testsupport::ScriptedPrompter prompter_;
    QTemporaryDir dir_;
};

TEST_F(FileDownload, ASavedFileTakesItsRowAwayAndAFailedOneStays)
{
    QBuffer source;
    source.setData("abc");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // Puts the three bytes into the store under the first case's id. Nothing is stored under the
    // second case's id, which is what makes its download fail.
    ASSERT_EQ(CtrlUploadFilePiece(QStringLiteral("res-xls"), QStringLiteral("0"), &source, nullptr), 200);

    struct Case {
        const char* name;
        QString resid;
        bool saved;
    };
    for (const Case& c :
         {Case{"saved", QStringLiteral("res-xls"), true}, Case{"missing", QStringLiteral("res-none"), false}}) {
        SCOPED_TRACE(c.name);
        TfmMsgBox box;
        box.resize(800, 600);
        box.show();
        TFileRow* row = Offered(box, c.resid);
        ASSERT_TRUE(row);
        // The id is kept because a saved file's row is destroyed; the row pointer must not be used
        // once events have run.
        const int rowId = row->RowId();
        const QString target = dir_.filePath(QString::fromLatin1(c.name) + QStringLiteral(".xls"));
        // Queued before the click, since the click itself asks where to save.
        prompter_.fileAnswers.push_back(target);
        QTest::mouseClick(row->LinkLabel(), Qt::LeftButton, {}, row->LinkLabel()->rect().center());
        ASSERT_TRUE(row->Downloading());
        // Either end stops the wait: the row is gone, or it is there and no longer downloading.
        // The row is looked up anew each time for the same reason.
        ASSERT_TRUE(conntest::Pump([&] {
            const TFileRow* now = box.FileRows()->Row(rowId);
            return !now || !now->Downloading();
        }));
        // A failed download must leave no file at the target, not even an empty one.
        EXPECT_EQ(QFileInfo::exists(target), c.saved);
        if (c.saved) {
            EXPECT_EQ(box.FileRows()->Row(rowId), nullptr) << "the saved file's row is gone";
            EXPECT_EQ(box.FileColumnWidth(), TFileRowList::kClosedColumnWidth) << "with the last row the column closes";
        } else {
            ASSERT_NE(box.FileRows()->Row(rowId), nullptr);
            EXPECT_EQ(box.FileRows()->Row(rowId)->LinkLabel()->text(), LoadResText(143)) << "offered again";
        }
    }
}

}  // namespace

#pragma once
// A chat box on the live chat: the emoji loaded, the user's data folder (copies, previews and
// compressed pictures go there) a fresh one, and no send left waiting from one test for the next.
#include "core/data/tdm.h"
#include "message/conn/pendingtcpmsgs.h"
#include "tests/chat/chattestview.h"
#include "tests/chat/livechat.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <utility>

namespace chattest {

class LiveChatBox : public LiveChat {
protected:
    void SetUp() override
    {
        LoadEmoji();
        FailPendingTcpMsgs();
        oldData_ = std::exchange(g_DataFolder, data_.path() + u'/');
        LiveChat::SetUp();
    }
    void TearDown() override
    {
        LiveChat::TearDown();
        FailPendingTcpMsgs();
        QCoreApplication::processEvents();
        g_DataFolder = oldData_;
    }

    QTemporaryDir data_;
    QString oldData_;
};

}  // namespace chattest

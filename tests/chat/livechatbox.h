#pragma once
// A chat box on the live chat: the emoji loaded, the user's data folder (copies, previews and
// compressed pictures go there) a fresh one, and no send left waiting from one test for the next.
#include "core/data/tdm.h"
#include "core/data/tdmother_store.h"
#include "message/conn/pendingtcpmsgs.h"
#include "message/pushes/recvstore.h"
#include "tests/chat/chattestview.h"
#include "tests/chat/livechat.h"
#include "tests/core/storefixture.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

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

// The same with the user's message store open in that folder.
class LiveChatBoxWithStore : public LiveChatBox {
protected:
    void SetUp() override
    {
        LiveChatBox::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        store_ = std::make_unique<TdmOtherStore>(g_DataFolder);
        ASSERT_TRUE(store_->OpenLocalDb());
    }
    void TearDown() override
    {
        LiveChatBox::TearDown();
        store_.reset();
    }
    // As the program's connection does: the sends the service answered are stored.
    void StoreAnsweredSends() { ctl_->State()->SetRecvStore(std::make_shared<TTcpRecvStore>(TPushServiceLookups{})); }

    std::unique_ptr<TdmOtherStore> store_;
};

// The same with the sends the service answered stored, and the clock in the test's hand, so a
// test can let a send's time-out pass.
class LiveSendsOnTestClock : public LiveChatBoxWithStore {
protected:
    void SetUp() override
    {
        LiveChatBoxWithStore::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        StoreAnsweredSends();
        clock_.now = QDateTime::currentDateTime();
        SetClock(&clock_);
    }
    void TearDown() override
    {
        SetClock(nullptr);
        LiveChatBoxWithStore::TearDown();
    }
    // The time-out passes and the status timer of the connection runs.
    void SendTimeOutPasses()
    {
        clock_.now = clock_.now.addMSecs(kTcpMsgExpiryMs + 1000);
        ctl_->ExpireTimerTick();
    }

    ManualClock clock_;
};

}  // namespace chattest

#pragma once
// The logged-in demo user (10001) on one stand-in: its HTTP session and its message
// connection, installed as the chat windows' connection.
#include "core/data/userinfo.h"
#include "core/net/serviceaddress.h"
#include "core/net/sessioncookie.h"
#include "message/conn/tdmothertcp.h"
#include "records/accountrecords.h"
#include "service/account/loginmethod.h"
#include "shell/waitbox/showinfo.h"
#include "tests/common/testsupport.h"
#include "tests/message/connfixture.h"
#include "work/facades/chatconnection.h"
#include "work/workers/downloadpool.h"

#include <gtest/gtest.h>

namespace chattest {

class LiveChat : public ::testing::Test {
protected:
    static constexpr const char* kUser = "10001";

    void SetUp() override
    {
        TESV_NEED_TOOL("python3");
        tagLoginParam user;
        user.userid = kUser;
        g_UserInfo.Set(user);
        server_ = std::make_unique<conntest::MsgStandin>();
        ASSERT_TRUE(server_->Started());

        SetServerUrl(server_->standin.BaseUrl());
        ClearSessionCookie();
        tagLoginParam p;
        p.aid = "demo";
        p.password = "demo123";
        p.version = ClientVersionText();
        TLoginMethod login;
        login.Params = &p;
        ASSERT_TRUE(login.Execute() && login.GetReturnCode() == 0) << "demo login";

        auto config = std::make_shared<tagConfigParam>();
        config->msghost = QStringLiteral("msg://127.0.0.1");
        config->msgport = server_->standin.TcpPort();
        TcpConnOptions o;
        o.loginReadTimeoutMs = 5000;
        o.readTimeoutMs = readTimeoutMs_;
        o.connectTimeoutMs = 3000;
        o.retryPauseMs = 100;
        o.config = [config] { return config; };
        ctl_ = std::make_unique<TdmOtherTcp>(o);
        ctl_->State()->SetAuthCodeSource([srv = server_.get()] {
            srv->Control({{"op", "authcode"}, {"code", "CODE"}});
            return std::optional<TcpAuthCode>(TcpAuthCode{QStringLiteral("CODE"), 1234});
        });
        ctl_->StartTcpMsgService(start_.Id());
        ASSERT_TRUE(conntest::Pump([&] { return server_->CountEvents("login1", {{"ok", true}}) > 0; }));
        SetChatConnState(ctl_->State());
    }
    void TearDown() override
    {
        // A box's picture and voice downloads run on a pool of their own and use this stand-in.
        EXPECT_TRUE(WaitForDownloads(std::chrono::seconds(30)));
        TfrmShowInfo::SetDefaultTimeoutMs(30000);
        SetChatConnState(nullptr);
        ctl_.reset();
        QCoreApplication::processEvents();
        g_UserInfo.Clear();
    }

    // Seconds the stand-in waits before each answer of its message server.
    void Delay(double seconds) const { server_->Control({{"op", "delay"}, {"seconds", seconds}}); }

    // How long the connection waits for a frame: the stand-in answers no heartbeat, so a short
    // one breaks the connection whenever nothing else arrives that long.
    int readTimeoutMs_ = 30000;
    std::unique_ptr<conntest::MsgStandin> server_;
    std::unique_ptr<TdmOtherTcp> ctl_;
    conntest::RecordingWindow start_;
};

}  // namespace chattest

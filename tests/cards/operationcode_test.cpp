// A window words the code of its own operation, whatever another operation, on another thread,
// left in the process-wide code meanwhile.
#include "cards/collection/frmfold.h"
#include "cards/collection/remark.h"
#include "core/base/globals.h"
#include "core/text/relogin.h"
#include "core/text/resultcodes.h"
#include "shell/base/imagebutton.h"
#include "tests/common/fakehttptransport.h"
#include "tests/common/scriptedprompter.h"
#include "work/facades/folders.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

constexpr int kSessionExpired = -903;

// The service refuses the window's request with -903. While that answer is on its way back,
// another operation (a folder list fetched on the main thread, as another window would)
// ends with success after the refusal's code was written and before the window reads.
class OperationCode : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetReloginPrompt([this](const ReloginRequest&) { ++loginPrompts; });
        http.SetHandler([this](const testsupport::FakeHttpTransport::Call& call) {
            if (call.path != refusedPath || refused.exchange(true))
                return testsupport::FakeHttpTransport::Reply{200, R"({"returnCode":0,"returnValue":{"folds":[]}})"};
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [this] {
                    otherStarted = true;
                    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                    while (LastMethodResult != kSessionExpired && std::chrono::steady_clock::now() < deadline)
                        std::this_thread::yield();
                    CtrlEnumfold();
                },
                Qt::QueuedConnection);
            // The refusal leaves only once the window's wait runs events: a call that ended
            // before the wait began would leave nothing in between to test.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!otherStarted && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            return testsupport::FakeHttpTransport::Reply{200, R"({"returnCode":-903})"};
        });
    }
    void TearDown() override { SetReloginPrompt({}); }

    void ExpectTheRefusalWorded()
    {
        EXPECT_EQ(LastMethodResult, 0) << "the other operation did end in between";
        ASSERT_FALSE(prompter.asked.empty());
        EXPECT_EQ(prompter.asked.front().text, ErrorCodeText(kSessionExpired));
        EXPECT_EQ(loginPrompts, 1);
    }

    QString refusedPath;
    std::atomic<bool> refused{false};
    std::atomic<bool> otherStarted{false};
    int loginPrompts = 0;
    testsupport::ScriptedPrompter prompter;
    testsupport::FakeHttpTransport http;
};

TEST_F(OperationCode, ACallBehindThePleaseWaitBox)
{
    refusedPath = QStringLiteral("addcardremarknew");
    TfmRemark frame;
    frame.ShowRemarks(std::make_shared<QList<tagViewCardRemarknewParam>>(), QStringLiteral("C1"), {}, {});
    frame.Memo()->setPlainText(QStringLiteral("met at the fair"));
    QTest::mouseClick(frame.AddButton(), Qt::LeftButton);
    ExpectTheRefusalWorded();
}

TEST_F(OperationCode, AnOperationThreadBehindTheWaitBox)
{
    refusedPath = QStringLiteral("enumfold");
    TfrmFold dialog;
    dialog.LoadFolds();
    ExpectTheRefusalWorded();
}

}  // namespace

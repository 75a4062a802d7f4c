// Windows that come by themselves (a push, a timer, the end of a login), not at the user's click:
// each row makes one come while the user types in the modal 创建群 form. The form keeps the
// focus and the keys and is never blocked; the window is there once the form has closed, and
// Escape closes it. A window that comes by itself joins this table.
#include "chat/popup/frmshowonemessage.h"
#include "core/net/sessionstanding.h"
#include "groups/groupcreate.h"
#include "groups/join/groupjoindeal.h"
#include "groups/page/fmgroup.h"
#include "shell/login/frmlogin.h"
#include "shell/login/reloginprompt.h"
#include "tests/common/drainqueue.h"
#include "tests/common/modaldriver.h"
#include "tests/groups/grouppagefixture.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class ComesByItself : public GroupPage {
public:
    using GroupPage::Seed;

protected:
    // Typed as a user types: into the window that has the focus, on to its focused control.
    static void Type(const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(QGuiApplication::focusWindow(), c.toLatin1());
    }
};

// Makes the window come while the form is open, and hands `reach` the window once the user can
// reach it (the form closed).
struct Row {
    const char* name;
    std::function<void(ComesByItself&)> seed;
    std::function<void()> come;
    // Arranges for `reach` to run on the window when it is there; true once it ran.
    std::function<std::function<bool()>(testsupport::ModalDriver&, std::function<void(QWidget&)> reach)> whenThere;
};

std::function<bool()> JoinWindowThere(testsupport::ModalDriver& modals, std::function<void(QWidget&)> reach)
{
    auto ran = std::make_shared<bool>(false);
    modals.AnswerWith<TfrmGroupjoindeal>([reach, ran](TfrmGroupjoindeal& d) {
        reach(d);
        *ran = true;
        if (d.isVisible())
            d.reject();
    });
    return [ran] { return *ran; };
}

std::function<bool()> PromptThere(testsupport::ModalDriver&, std::function<void(QWidget&)> reach)
{
    auto ran = std::make_shared<bool>(false);
    return [reach, ran] {
        if (!*ran && OpenReloginDialog()) {
            reach(*OpenReloginDialog());
            *ran = true;
        }
        return *ran;
    };
}

// The notice pop-up the start window shows when a push brings messages.
QPointer<TfrmShowOneMessage> g_notice;

std::function<bool()> NoticeThere(testsupport::ModalDriver&, std::function<void(QWidget&)> reach)
{
    auto ran = std::make_shared<bool>(false);
    return [reach, ran] {
        if (!*ran && g_notice && g_notice->isVisible()) {
            reach(*g_notice);
            *ran = true;
        }
        return *ran;
    };
}

const Row kRows[] = {
    {"join applications read at login", [](ComesByItself& t) { t.Seed({GroupJson("M", 10, 1)}, {Apply("A1", "M")}); },
     [] {}, JoinWindowThere},
    {"join invitations read at login",
     [](ComesByItself& t) { t.Seed({GroupJson("M", 10, 1)}, {}, {Apply("I1", "X")}); }, [] {}, JoinWindowThere},
    {"re-login prompt at a refusal", [](ComesByItself& t) { t.Seed({GroupJson("M", 10, 1)}); },
     [] {
         SetReloginPrompt(ShowReloginDialog);
         TSessionStanding& standing = TSessionStanding::Instance();
         standing.Expired(standing.SessionSerial());
         ReloginIfSessionExpired(-903);
     },
     PromptThere},
    {"new message notice from a push", [](ComesByItself& t) { t.Seed({GroupJson("M", 10, 1)}); },
     [] {
         g_notice = new TfrmShowOneMessage;
         g_notice->setAttribute(Qt::WA_DeleteOnClose);
         g_notice->SetMessage(QStringLiteral("新消息"), 1);
         g_notice->ShowPopup();
     },
     NoticeThere},
};

TEST_F(ComesByItself, NeverTakesTheFormInUseAndIsThereAfterwardsAndEscapeClosesIt)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        row.seed(*this);
        testsupport::ModalDriver modals;
        std::unique_ptr<TfmGroup> page;
        auto form = std::make_unique<TfrmGroupCreate>();
        // The form the user opened and types in.
        form->setWindowModality(Qt::ApplicationModal);
        form->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == form.get(); }, 5000));
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        ASSERT_EQ(QApplication::focusWidget(), form->NameEdit());
        Type(QStringLiteral("ab"));

        bool cameOverForm = false;
        const std::function<bool()> there = row.whenThere(modals, [&](QWidget& w) {
            cameOverForm = form->isVisible();
            EXPECT_TRUE(w.isVisible());
            // The user turns to it and presses Escape in its focused control.
            QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(w.width() / 2, 2));
            w.activateWindow();
            QWidget* focused = w.focusWidget() ? w.focusWidget() : &w;
            QTest::keyClick(focused, Qt::Key_Escape);
            EXPECT_FALSE(w.isVisible()) << "Escape closes it";
        });
        // The groups page reads the lists as at login; the pending requests come on its timer.
        const int loads = Count("enumgroup");
        page = std::make_unique<TfmGroup>();
        page->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Count("enumgroup") > loads; }, 5000));
        row.come();
        ASSERT_TRUE(testsupport::PassTimerOf(TfmGroup::kTimerMs));

        EXPECT_FALSE(cameOverForm) << "it came as a modal window over the form in use";
        if (form->isVisible()) {
            EXPECT_EQ(QApplication::activeModalWidget(), form.get()) << "the form is not blocked";
            EXPECT_EQ(QGuiApplication::focusWindow(), form->windowHandle()) << "the form keeps the focus";
            Type(QStringLiteral("c"));
            EXPECT_EQ(form->NameEdit()->text(), QStringLiteral("abc")) << "a key typed lands in the form";
            form->done(2);
        }
        EXPECT_TRUE(QTest::qWaitFor(there, 10000)) << "it is there once the form has closed";
        SetReloginPrompt([this](const ReloginRequest&) { ++relogins; });
        CloseReloginDialog();
        delete g_notice.data();
        TSessionStanding::Instance().LoginAccepted();
        page.reset();
        form.reset();
        ASSERT_TRUE(testsupport::DrainQueued());
    }
}

}  // namespace

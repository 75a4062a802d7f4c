// The re-login prompt as a user meets it: the service begins to refuse the session while the
// user types a chat line, the prompt comes once, takes no key typed into the chat box, and once
// the user logs in from it (here from the main window's account panel, after closing it) the
// lists that failed for the refusal come back by themselves and the account shows connected.
#include "cards/collection/cardtab.h"
#include "cards/collection/fmquorel.h"
#include "chat/boxes/chatbox.h"
#include "chat/boxes/sendkey.h"
#include "chat/conversations/conversationmodel.h"
#include "chat/conversations/fmmessage.h"
#include "core/base/intlrules.h"
#include "core/text/fillliteral.h"
#include "core/text/restext.h"
#include "shell/areas/arearegistry.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/linklabel.h"
#include "shell/controls/liststate.h"
#include "shell/login/reloginprompt.h"
#include "tests/app/loggedinprogram.h"
#include "tests/common/owndisplay.h"
#include "work/facades/account.h"

#include <QAccessible>
#include <QApplication>
#include <QItemSelectionModel>
#include <QJsonObject>
#include <QListView>
#include <QTextEdit>
#include <QTimer>

#include <thread>

namespace relogin_prompt {

constexpr int kNotConnectedText = 5012;
constexpr const char* kPeer = "P3";  // 张三, a conversation of the demo data

class ReloginPromptEndToEnd : public LoggedInProgram {
protected:
    ReloginPromptEndToEnd() : LoggedInProgram({"--demo-conversations"}) {}

    void RefuseSessions(bool on) const { standin_.Admin("refusesessions", QJsonDocument(QJsonObject{{"on", on}})); }
    QStringList LoginPasswords() const
    {
        QStringList passwords;
        for (const QByteArray& body : standin_.Bodies("login"))
            passwords << QJsonDocument::fromJson(body)["password"].toString();
        return passwords;
    }
    // The messages area on show with the conversation's chat box open, its input focused in the
    // active main window.
    TChatBox* OpenChat()
    {
        QTest::mouseClick(Start().AreaImage(area::kMessages), Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return Main().isVisible(); }, 5000))
            return nullptr;
        auto* frame = dynamic_cast<TfmMessage*>(Main().AreaFrame(area::kMessages));
        if (!frame
            || !QTest::qWaitFor([&] { return !frame->FirstLoadPending() && frame->Model()->FindRow(kPeer) >= 0; },
                                20000))
            return nullptr;
        frame->ConversationList()->selectionModel()->setCurrentIndex(
            frame->Model()->index(frame->Model()->FindRow(kPeer)), QItemSelectionModel::ClearAndSelect);
        auto* box = qobject_cast<TChatBox*>(frame->ShownBox());
        if (!box)
            return nullptr;
        Main().activateWindow();
        if (!QTest::qWaitForWindowActive(&Main()) || !QTest::qWaitForWindowExposed(box))
            return nullptr;
        box->InputEdit()->setFocus();
        return QTest::qWaitFor([box] { return QApplication::focusWidget() == box->InputEdit(); }, 5000) ? box : nullptr;
    }
    TfmQuorel* Cards() const { return dynamic_cast<TfmQuorel*>(program_->MainWindow().AreaFrame(area::kCards)); }

    const QString demoAccount_ = FormatAccountText(QStringLiteral("demo@example.com"));
    const QString notConnected_ = FillLiteral(LoadResText(kNotConnectedText), {demoAccount_});
};

// Keys go where the window system sends them, to the focused window, one per turn of the event
// loop, from a timer: they go on while any window, modal or not, has come up meanwhile. The
// second part waits until the login window shows.
class Typist {
public:
    Typist(QString before, QString after) : before_(std::move(before)), after_(std::move(after))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start(5);
    }
    bool TypedBefore() const { return next_ >= before_.size(); }
    bool Done() const { return done_; }
    static TfrmLogin* LoginWindow()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* login = qobject_cast<TfrmLogin*>(w); login && login->isVisible())
                return login;
        return nullptr;
    }

private:
    void Type(QChar c)
    {
        if (c == u'\n')
            QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
        else
            QTest::keyClick(QGuiApplication::focusWindow(), c.toLatin1());
    }
    void Tick()
    {
        if (next_ < before_.size()) {
            Type(before_[next_++]);
            return;
        }
        if (!LoginWindow())
            return;
        const qsizetype at = next_ - before_.size();
        if (at < after_.size()) {
            ++next_;
            Type(after_[at]);
            return;
        }
        timer_.stop();
        // A login window that holds everything up is closed, as a user who gives up would.
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
        done_ = true;
    }

    QString before_;
    QString after_;
    qsizetype next_ = 0;
    QTimer timer_;
    bool done_ = false;
};

TEST_F(ReloginPromptEndToEnd, KeysTypedIntoTheChatBoxStayThereWhileTheRefusalBringsThePrompt)
{
    ASSERT_NO_FATAL_FAILURE(LogIn());
    TChatBox* box = OpenChat();
    ASSERT_NE(box, nullptr) << "the chat box is open";
    // Return breaks the line, so the whole typed line stays in the box.
    box->SendKey()->SetCtrlEnterSends(true);

    const QString before = QStringLiteral("see you ");
    const QString after = QStringLiteral("tomorrow\nat ten");
    RefuseSessions(true);
    Typist typist(before, after);
    ASSERT_TRUE(QTest::qWaitFor([&] { return typist.TypedBefore(); }, 20000));
    // A background call meets -903, logs in silently and meets it again.
    std::thread([] { CtrlGetUserinfo(); }).join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return typist.Done(); }, 30000)) << "the prompt came";

    EXPECT_EQ(box->InputEdit()->toPlainText(), before + after);
    for (const QString& password : LoginPasswords())
        EXPECT_EQ(password, QStringLiteral("demo123")) << "no login carries the typed text";
    EXPECT_EQ(LoginPasswords().size(), 2) << "the user's login and one silent login";
    TfrmLogin* prompt = Typist::LoginWindow();
    ASSERT_NE(prompt, nullptr) << "the prompt waits for the user";
    EXPECT_FALSE(prompt->LoginFrame()->PasswordEdit()->text().contains(QStringLiteral("ten")));
    EXPECT_EQ(QApplication::activeWindow(), &Main()) << "the window in use keeps the activation";
}

// A refusal while the main window is in use opens the prompt above it (transient for it, so the
// window manager keeps it over the main window) without the activation, and a reader hears of
// it; a click into the main window leaves it there; it follows the user to another window of the
// program; the "(not connected)" mark of the main window brings it forward with the focus.
TEST_F(ReloginPromptEndToEnd, DISABLED_TheRefusalOpensThePromptAboveTheWindowInUseAndTheMarkLeadsToIt)
{
    ASSERT_NO_FATAL_FAILURE(LogIn());
    QTest::mouseClick(Start().AreaImage(area::kMessages), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible(); }, 5000));
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));

    RefuseSessions(true);
    std::thread([] { CtrlGetUserinfo(); }).join();
    ASSERT_TRUE(QTest::qWaitFor([] { return OpenReloginDialog() != nullptr; }, 20000));
    const QPointer<TfrmLogin> prompt = OpenReloginDialog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(prompt));
    EXPECT_EQ(prompt->windowHandle()->transientParent(), Main().windowHandle());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &Main(); }, 5000))
        << "the window in use keeps the activation";
    // A reader's tree of the program holds it, by its title.
    QAccessibleInterface* program = QAccessible::queryAccessibleInterface(qApp);
    bool inTree = false;
    for (int i = 0; i < program->childCount(); ++i) {
        QAccessibleInterface* window = program->child(i);
        inTree |= window->object() == prompt.data() && window->text(QAccessible::Name) == LoadResText(5013);
    }
    EXPECT_TRUE(inTree);

    QTest::mouseClick(Main().windowHandle(), Qt::LeftButton, {}, QPoint(Main().width() / 2, Main().height() / 2));
    ASSERT_TRUE(prompt);
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_EQ(prompt->windowHandle()->transientParent(), Main().windowHandle()) << "still above it";
    EXPECT_NE(QApplication::activeWindow(), prompt.data());

    // Another window of the program in use: the prompt follows, above it, still without the
    // activation.
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return prompt->windowHandle()->transientParent() == other.windowHandle(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &other; }, 5000));
    EXPECT_TRUE(prompt->isVisible());

    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    QTest::mouseClick(Main().findChild<TImageButton*>(QStringLiteral("AccountButton")), Qt::LeftButton);
    EXPECT_TRUE(HasFocus(*prompt)) << "a click on the mark";
    EXPECT_EQ(prompt->windowHandle()->transientParent(), Main().windowHandle());
    EXPECT_EQ(OpenReloginDialog(), prompt.data()) << "one prompt";
}

// Stacking and activation are the window manager's: the case above runs under one.
TEST(ReloginPromptOnADesktop, TheRefusalOpensThePromptAboveTheWindowInUseAndTheMarkLeadsToIt)
{
    TESV_NEED_TOOL("Xvfb");
    TESV_NEED_TOOL("openbox");
    TESV_NEED_TOOL("xprop");
    const auto r = testsupport::RunOnDesktop(
        QStringLiteral("ReloginPromptEndToEnd.DISABLED_TheRefusalOpensThePromptAboveTheWindowInUseAndTheMarkLeadsToIt"),
        testsupport::kWideDesktop, 180000);
    EXPECT_EQ(r.exitCode, 0) << r.out.right(6000).constData() << r.err.right(2000).constData();
    EXPECT_TRUE(r.out.contains("[  PASSED  ] 1 test")) << r.out.right(6000).constData();
}

// Closed with Escape, the prompt is not back for the same session; the main window's account,
// shown as not connected, leads to it again, and the login from there reloads the folder list that failed for the refusal and takes the mark away.
TEST_F(ReloginPromptEndToEnd, AfterEscapeTheMainWindowLogsInAgainAndTheFailedListsComeBack)
{
    ASSERT_NO_FATAL_FAILURE(LogIn());
    QTest::mouseClick(Start().AreaImage(area::kMessages), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible(); }, 5000));
    EXPECT_FALSE(Main().ReloginLink()->isVisibleTo(Main().UserPanel()));

    RefuseSessions(true);
    std::thread([] { CtrlGetUserinfo(); }).join();
    ASSERT_TRUE(AnswerPrompt([](TfrmLogin& d) { QTest::keyClick(&d, Qt::Key_Escape); })) << "the prompt came";
    ASSERT_TRUE(PromptGone());
    const int loginsBefore = int(LoginPasswords().size());

    // The cards area opens while the service refuses: its first read fails, and the cards it
    // keeps show in their time order; the folders, read from the service, fail for the expired
    // session.
    QTest::mouseClick(Start().AreaImage(area::kCards), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Cards() && !standin_.Bodies("browcards_o").isEmpty(); }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Cards()->CardListState()->Shown() != ListRead::Failed; }, 20000))
        << "the kept cards are not covered by the first read's failure";
    QTest::mouseClick(Cards()->FoldersButton(), Qt::LeftButton);
    ASSERT_EQ(Cards()->FolderListState()->Shown(), ListRead::Failed);
    EXPECT_TRUE(Cards()->FolderListState()->TextLabel()->text().contains(LoadResText(452)));
    ASSERT_TRUE(Cards()->CardTab()->ShownXml().isEmpty()) << "the chosen card's read was refused";
    QCoreApplication::processEvents();
    EXPECT_EQ(OpenReloginDialog(), nullptr) << "one prompt for the calls of one session";
    EXPECT_EQ(LoginPasswords().size(), loginsBefore) << "nothing logged in by itself";

    // The account in the title strip shows as not connected, and that mark leads to the login.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Start().UserNameLabel()->text() == notConnected_; }, 5000));
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    auto* account = Main().findChild<TImageButton*>(QStringLiteral("AccountButton"));
    EXPECT_EQ(account->accessibleName(), notConnected_);
    const QString relogin = FillLiteral(LoadResText(5018), {kReloginPromptKey.toString(QKeySequence::NativeText)});
    EXPECT_EQ(account->accessibleDescription(), relogin);
    EXPECT_EQ(account->toolTip(), relogin);

    RefuseSessions(false);
    QTest::mouseClick(account, Qt::LeftButton);
    EXPECT_FALSE(Main().UserPanel()->isVisible());
    ASSERT_NE(OpenReloginDialog(), nullptr) << "asked for by the user, it comes at once";
    ASSERT_TRUE(HasFocus(*OpenReloginDialog())) << "and takes the focus";
    ASSERT_TRUE(LogInFromPrompt());

    EXPECT_TRUE(QTest::qWaitFor([&] { return Cards()->FolderListState()->Shown() == ListRead::Rows; }, 20000))
        << "the folders read again by itself: " << Cards()->FolderListState()->TextLabel()->text().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Cards()->CardTab()->ShownXml().isEmpty(); }, 20000))
        << "the card chosen while refused shows by itself";
    EXPECT_TRUE(QTest::qWaitFor([&] { return Start().UserNameLabel()->text() == demoAccount_; }, 5000));
    EXPECT_FALSE(Main().ReloginLink()->isVisibleTo(Main().UserPanel()));
    EXPECT_EQ(OpenReloginDialog(), nullptr) << "no prompt after the accepted login";
    EXPECT_TRUE(driver_.Unexpected().isEmpty()) << driver_.Unexpected().join(", ").toStdString();
}

}  // namespace relogin_prompt

/*
 * Checks how arriving notices are routed and how the start window reacts to logins, clicks, keys,
 * messages and a refused session. RouteNotice is tested alone against a table; the window is
 * tested over fakes that a fixture hands it in a TStartWindowParts. Each login takes the next
 * scripted result and, on success, sets the global user, while the fakes write down what the
 * window asks of the tray, the main window, the panels and the connection. Results therefore have
 * to be scripted before the step that starts a login, and global state is put back after each
 * test.
 */
#include "shell/funcs/funcswindow.h"
#include "shell/funcs/noticerouter.h"

#include "core/base/intlrules.h"
#include "core/data/settings.h"
#include "core/data/tdm.h"
#include "core/data/tdmother_store.h"
#include "core/data/userinfo.h"
#include "core/net/serviceaddress.h"
#include "core/net/sessionstanding.h"
#include "core/skin/skinresources.h"
#include "core/store/cardcache.h"
#include "core/text/fillliteral.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/winmsg/winmsgids.h"
#include "records/noticerecords.h"
#include "shell/account/accountpanels.h"
#include "shell/account/findpassword.h"
#include "shell/account/intlcountry.h"
#include "shell/account/regaccount.h"
#include "shell/areas/windowids.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/linklabel.h"
#include "shell/richtext/richediturl.h"
#include "tests/common/accessibletree.h"
#include "tests/common/casename.h"
#include "tests/common/contrast.h"
#include "tests/common/datafolder.h"
#include "tests/common/fullstore.h"
#include "tests/common/languagescope.h"
#include "tests/common/modaldriver.h"
#include "tests/common/screenshot.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/testsupport.h"
#include "tests/shell/accountframefixture.h"
#include "tests/shell/shelltestutil.h"
#include "work/facades/chatconnection.h"
#include "work/operationrunner.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QActionGroup>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmapCache>
#include <QTest>
#include <QTimer>

#include <thread>
#include <vector>

namespace {

using namespace winmsg::startwnd;

// ---- The notice routing table ----

TEST(NoticeRouter, BitsAndMainWindowStateGiveTheActions)
{
    enum Main { NotInUse, Shown, Minimised };
    // One row is a set of notice bits and a window state with the actions expected. An action left
    // out of want is still compared, at its default, so a row also says what must not happen.
    struct Case {
        const char* name;
        int bits;
        Main main;
        int pendingArea;
        NoticeActions want;
    };
    // Message, logo and company events carry this text on to the main window; exchange events are
    // expected with an empty one.
    const QString p = QStringLiteral("peer");
    constexpr AreaEvent Msg = AreaEvent::NewMessage, Ex = AreaEvent::ExchangeRequest, Logo = AreaEvent::CardLogoChanged,
                        Company = AreaEvent::CompanyNotice;
    // Bits combine: 0x0A is 0x08 | 0x02, so it starts a card update and blinks for the message as
    // well. 0x24 is 0x20 | 0x04 and gives two area events but a single sound. For a new message
    // the flag in the area event and playNotice exclude each other: a shown main window gets true
    // and plays the sound, a minimised one gets false and playNotice is set.
    const Case cases[] = {
        {"chat, main unused: blink", 0x04, NotInUse, 0, {.blinkKinds = {Msg}, .playNotice = true}},
        {"system, main unused: blink", 0x02, NotInUse, 0, {.blinkKinds = {Msg}, .playNotice = true}},
        {"chat during the login for messages: nothing", 0x04, NotInUse, 1, {}},
        {"chat during the login for cards: blink", 0x04, NotInUse, 2, {.blinkKinds = {Msg}, .playNotice = true}},
        {"chat, main shown: its sound", 0x04, Shown, 0, {.areaEvents = {{Msg, true, p}}, .flashMain = true}},
        {"chat, main minimised: pop-up and our sound",
         0x04,
         Minimised,
         0,
         {.popNotices = {Msg}, .areaEvents = {{Msg, false, p}}, .flashMain = true, .playNotice = true}},
        {"exchange, main unused", 0x01, NotInUse, 0, {.blinkKinds = {Ex}, .playNotice = true}},
        {"exchange during the login for messages still blinks",
         0x01,
         NotInUse,
         1,
         {.blinkKinds = {Ex}, .playNotice = true}},
        {"exchange, main shown", 0x01, Shown, 0, {.areaEvents = {{Ex, true, {}}}, .flashMain = true}},
        {"cards changed", 0x08, Shown, 0, {.startCardUpdate = true}},
        {"card update", 0x10, NotInUse, 0, {.startCardUpdate = true}},
        {"0x0A, main unused", 0x0A, NotInUse, 0, {.startCardUpdate = true, .blinkKinds = {Msg}, .playNotice = true}},
        {"0x0A, main minimised",
         0x0A,
         Minimised,
         0,
         {.startCardUpdate = true,
          .popNotices = {Msg},
          .areaEvents = {{Msg, false, p}},
          .flashMain = true,
          .playNotice = true}},
        {"logo, main unused: nothing", 0x20, NotInUse, 0, {}},
        {"logo, main shown", 0x20, Shown, 0, {.areaEvents = {{Logo, true, p}}}},
        {"chat and logo, main minimised: one sound",
         0x24,
         Minimised,
         0,
         {.popNotices = {Msg},
          .areaEvents = {{Msg, false, p}, {Logo, false, p}},
          .flashMain = true,
          .playNotice = true}},
        {"both kinds, main minimised",
         0x05,
         Minimised,
         0,
         {.popNotices = {Msg, Ex},
          .areaEvents = {{Msg, false, p}, {Ex, false, {}}},
          .flashMain = true,
          .playNotice = true}},
        {"both kinds, main shown", 0x05, Shown, 0, {.areaEvents = {{Msg, true, p}, {Ex, true, {}}}, .flashMain = true}},
        {"company notice, main unused: kept", 0x40, NotInUse, 0, {.companyBits = 0x40}},
        {"company notice and share, main unused", 0xC0, NotInUse, 0, {.companyBits = 0xC0}},
        {"company share, main shown", 0x80, Shown, 0, {.areaEvents = {{Company, false, p}}}},
        {"company both, main minimised",
         0xC0,
         Minimised,
         0,
         {.areaEvents = {{Company, false, p}, {Company, false, p}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Unfolds the three main window states into two flags: NotInUse gives false and false,
        // Shown true and true, Minimised true and false. In use but not shown is what selects the
        // pop-up.
        const NoticeState state{c.main != NotInUse, c.main == Shown, c.pendingArea};
        const NoticeActions got = RouteNotice(c.bits, p, state);
        EXPECT_EQ(got.startCardUpdate, c.want.startCardUpdate);
        EXPECT_EQ(got.popNotices, c.want.popNotices);
        EXPECT_EQ(got.areaEvents, c.want.areaEvents);
        EXPECT_EQ(got.flashMain, c.want.flashMain);
        EXPECT_EQ(got.blinkKinds, c.want.blinkKinds);
        EXPECT_EQ(got.companyBits, c.want.companyBits);
        EXPECT_EQ(got.playNotice, c.want.playNotice);
    }
}

// ---- The start window with fakes ----

class FakeTray final : public ITrayIcon {
public:
    // No tray by default, so a minimise click minimises the window unless a test sets this to true
    // first.
    bool available = false;
    bool visible = false;
    QIcon icon;
    QString tip;
    QMenu* menu = nullptr;
    bool IsAvailable() const override { return available; }
    void SetVisible(bool v) override { visible = v; }
    void SetIcon(const QIcon& i) override { icon = i; }
    void SetToolTip(const QString& t) override { tip = t; }
    void SetMenu(QMenu* m) override { menu = m; }
    // True when the icon shows nothing.
    bool Blank() const
    {
        // Converted to a format with an alpha channel so that transparency can be read per pixel;
        // one pixel that is not fully transparent is enough to say the icon shows something. An
        // icon without any picture gives an empty image, the loops do not run, and it counts as
        // blank.
        const QImage img = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y)) != 0)
                    return false;
        return true;
    }
};

// Stands for the main window. It owns a real widget, which tests show, hide and minimise to set
// the state the start window sees, and it writes each request as a line of text, so one comparison
// checks the calls, their arguments and their order.
class FakeMain final : public IMainWindowLink {
public:
    QWidget window;
    QStringList calls;
    QWidget* Window() override { return &window; }
    void SetUserName(const QString& text) override { calls << "SetUserName " + text; }
    void ShowArea(int area, int flags) override { calls << QStringLiteral("ShowArea %1 %2").arg(area).arg(flags); }
    void OpenFirstUnread() override { calls << "OpenFirstUnread"; }
    void ShowExchangeRequests() override { calls << "ShowExchangeRequests"; }
    static const char* Name(AreaEvent kind)
    {
        switch (kind) {
        case AreaEvent::NewMessage: return "NewMessage";
        case AreaEvent::ExchangeRequest: return "ExchangeRequest";
        case AreaEvent::CardLogoChanged: return "CardLogoChanged";
        case AreaEvent::CompanyNotice: return "CompanyNotice";
        }
        return "";
    }
    void OnAreaEvent(AreaEvent kind, bool sound, const QString& text) override
    {
        // The sound flag is written as a number: a new message without sound from p becomes
        // "OnAreaEvent NewMessage 0 p".
        calls << QStringLiteral("OnAreaEvent %1 %2 %3").arg(QLatin1String(Name(kind))).arg(sound).arg(text);
    }
    void FreeAreas() override { calls << "FreeAreas"; }
    void ClearCurrentArea() override { calls << "ClearCurrentArea"; }
    void StartMsgBoxThread() override { calls << "StartMsgBoxThread"; }
    void OpenCardFile(const QString& path) override { calls << "OpenCardFile " + path; }
    void PlayNotice() override { calls << "PlayNotice"; }
};

// Takes the place of the registration or the recovery form. Both fakes write to the same log, so
// the order across the two can be checked, but an entry does not say which panel wrote it.
class FakePanel final : public IAccountPanel {
public:
    // The widget is a child of the given parent, which deletes it; the panel object only points at
    // it.
    explicit FakePanel(QWidget* parent, QStringList* log) : widget_(new QWidget(parent)), log_(log)
    {
        field = new QLineEdit(widget_);
        field->setAccessibleName(QStringLiteral("account"));
    }
    QWidget* Widget() override { return widget_; }
    void ResetView() override { *log_ << "ResetView"; }
    void ShowAgain() override { *log_ << "ShowAgain"; }
    // Kept in a public member so that a test can call it and so play the user finishing the form.
    // It stays empty as long as the window has not asked to be told.
    void SetOnDone(std::function<void()> done) override { onDone = std::move(done); }
    QString Account() const override { return QStringLiteral("newuser"); }
    QString Password() const override { return QStringLiteral("secret1"); }
    std::function<void()> onDone;
    QLineEdit* field = nullptr;  // the panel's first field

private:
    QWidget* widget_;
    QStringList* log_;
};

// What the window asked of one login. The pending area is noted while the login runs, because the
// window has set it back to 0 by the time the click returns.
struct LoginCall {
    QString account;
    QString password;
    LoginPreset preset;
    int pendingArea;
};

// The start window over fakes, in a temporary data folder, with its own settings.
class StartWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder, the server address and the runner are program-wide and have to be in place
        // before a test calls Make. No window is made here, since tests differ in the languages,
        // panels and results they set first.
        data_.WriteConfig("[SETTINGS]\r\nAUTORUN=0\r\nFILEASSOCIATE=0\r\n");
        SetServerUrl(QStringLiteral("http://127.0.0.1:1/qo/"));  // nothing answers: workers end at once
        SetOperationRunner(&sync_);
        SetMainWindowId(0);
    }
    void TearDown() override
    {
        // The window goes first: its parts point at the fakes and capture this fixture. The runner
        // is unset because it points at a member that ends with the fixture.
        window_.reset();
        g_UserInfo.Clear();
        SetOperationRunner(nullptr);
    }

    // Builds a window over the fakes and returns a reference that holds until the next Make or
    // reset. A window from an earlier call is destroyed only after the new one is built, so tests
    // that want no overlap reset window_ first. Without an argument no language list is given, and
    // the language menu is then not shown.
    TfrmFuncsWindow& Make(std::optional<QStringList> languages = {})
    {
        auto tray = std::make_unique<FakeTray>();
        // Taken before ownership moves into the parts; it can be used as long as the window lives.
        tray_ = tray.get();
        TStartWindowParts parts;
        parts.tray = std::move(tray);
        parts.mainWindow = &main_;
        parts.languageList = std::move(languages);
        // Notes the call, runs the test's hook as if the login window were open, then takes the
        // next scripted result. With none left the login fails with {2, -905}. Only a modal result
        // of 1 with a code of at least 0 sets the user, so {1, 100} logs in and {2, -4} does not.
        // It reads window_, so a login can run only after Make has stored the window.
        parts.runLogin = [this](QWidget*, const QString& a, const QString& p, LoginPreset preset) {
            logins_.push_back({a, p, preset, window_->PendingArea()});
            if (duringLogin_)
                duringLogin_();
            LoginRun run = results_.empty() ? LoginRun{2, -905} : results_.front();
            if (!results_.empty())
                results_.pop_front();
            if (run.modalResult == 1 && run.code >= 0) {
                tagLoginParam user;
                user.aid = QStringLiteral("demo");
                user.userid = QStringLiteral("10001");
                g_UserInfo.Set(user);
            }
            return run;
        };
        // The flag is read when the window asks for its panel, so a test sets it before that. With
        // the real form registration_ stays null, and the test finds the frame by searching the
        // panel's children.
        parts.makeRegistration = [this](QWidget* parent) -> std::unique_ptr<IAccountPanel> {
            if (realRegistration_)
                return MakeRegistrationPanel(parent);
            auto panel = std::make_unique<FakePanel>(parent, &panelLog_);
            registration_ = panel.get();
            return panel;
        };
        parts.makeRecovery = [this](QWidget* parent) -> std::unique_ptr<IAccountPanel> {
            if (realRecovery_)
                return MakeRecoveryPanel(parent);
            auto panel = std::make_unique<FakePanel>(parent, &panelLog_);
            recovery_ = panel.get();
            return panel;
        };
        // Only whether a window handle was given is noted, as "start 1" or "start 0", because the
        // handle itself differs from run to run.
        parts.startConnection = [this](WinId w) { connection_ << QStringLiteral("start %1").arg(w != 0); };
        parts.stopConnection = [this] { connection_ << "stop"; };
        parts.showUpdate = [this](QWidget*, int code) { updates_.push_back(code); };
        parts.releaseInstance = [this] { connection_ << "release"; };
        parts.startProgram = [this] { connection_ << "restart"; };
        parts.quit = [this] { connection_ << "quit"; };
        window_ = std::make_unique<TfrmFuncsWindow>(std::move(parts));
        return *window_;
    }

    // Gives the window a message as if it had arrived from outside. Both numbers are 0; what a
    // message has to say travels in the payload, and an empty payload is the case of a message
    // without its record.
    void Deliver(int msg, WinPayload payload = {}) { DeliverWinMessage(window_->Id(), msg, 0, 0, std::move(payload)); }

    // Shows the start window active and opens registration by Enter on its focused link.
    static void RegisterByKeyboard(TfrmFuncsWindow& w)
    {
        w.show();
        w.activateWindow();
        // Focus and keys need an active window. A failed ASSERT leaves only this helper, so
        // callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.RegisterLink()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.RegisterLink(), Qt::Key_Return);
    }

    testsupport::ScopedDataFolder data_;
    testsupport::ScriptedPrompter prompter_;
    SyncOperationRunner sync_;
    FakeMain main_;
    FakeTray* tray_ = nullptr;
    FakePanel* registration_ = nullptr;
    bool realRegistration_ = false;
    bool realRecovery_ = false;
    FakePanel* recovery_ = nullptr;
    QStringList panelLog_;
    // Connection, lock, restart and quit share one list, so that a test can check the order among
    // them, such as the lock being released before the restart.
    QStringList connection_;
    // A std::vector: Qt's QList<int> comparison hands memcmp a null pointer when both are empty.
    std::vector<int> updates_;
    // Used up from the front, one for each login; a login beyond the last entry fails.
    std::deque<LoginRun> results_;
    std::vector<LoginCall> logins_;
    // Runs inside the login, after the call is noted and before its result is taken, for things
    // that happen while the login window is open.
    std::function<void()> duringLogin_;
    // Declared last and so destroyed first, while the fakes and lists it refers to still exist.
    std::unique_ptr<TfrmFuncsWindow> window_;
};

// Two numbers decide what follows: the modal result and the code. Code 100 with result 1 logs in
// and also reports an update, -4 reports an update without a login, and -1 and -2 open a form with
// the back button; the other results leave the default panel.
TEST_F(StartWindowTest, LoginResultsDecideWhatFollows)
{
    struct Case {
        const char* name;
        LoginRun run;
        bool loggedIn;
        std::vector<int> updates;
        const char* panel;  // "default", "reg" or "find"
        bool back;
    };
    const Case cases[] = {
        {"logged in", {1, 0}, true, {}, "default", false},
        {"logged in, newer version", {1, 100}, true, {100}, "default", false},
        {"version refused", {2, -4}, false, {-4}, "default", false},
        {"recovery chosen", {2, -1}, false, {}, "find", true},
        {"registration chosen", {2, -2}, false, {}, "reg", true},
        {"closed", {0, 0}, false, {}, "default", false},
        {"wrong password", {2, -905}, false, {}, "default", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        updates_.clear();
        // A case that logged in leaves its user set, so the user is cleared before the next window
        // is made.
        g_UserInfo.Clear();
        TfrmFuncsWindow& w = Make();
        w.show();
        results_ = {c.run};
        EXPECT_EQ(w.DoLogin(QString(), QString()), c.loggedIn);
        EXPECT_EQ(w.LoggedIn(), c.loggedIn);
        EXPECT_EQ(w.CloseButton()->isHidden(), c.loggedIn);
        EXPECT_EQ(w.ChangeAccountItem()->isVisible(), c.loggedIn);
        EXPECT_EQ(updates_, c.updates);
        const QString panel = QString::fromLatin1(c.panel);
        EXPECT_EQ(w.DefaultPanel()->isVisible(), panel == "default");
        EXPECT_EQ(w.RegistrationPanel()->isVisible(), panel == "reg");
        EXPECT_EQ(w.RecoveryPanel()->isVisible(), panel == "find");
        EXPECT_EQ(w.BackButton()->isVisible(), c.back);
        if (c.loggedIn) {
            // The list is not emptied between cases, so only its newest entry is looked at, and it
            // is removed.
            EXPECT_EQ(connection_.takeLast(), "start 1");
            EXPECT_TRUE(w.LoggedInStrip()->isVisible());
            EXPECT_EQ(w.UserNameLabel()->text(), "demo");
            ASSERT_TRUE(w.CardCache());
            EXPECT_TRUE(w.CardCache()->Ready());
        }
        window_.reset();
    }
}

TEST_F(StartWindowTest, RegistrationThenLoginWithTheNewAccount)
{
    TfrmFuncsWindow& w = Make();
    w.show();
    w.RegisterLinkClick();
    ASSERT_TRUE(registration_);
    EXPECT_TRUE(w.RegistrationPanel()->isVisible());
    EXPECT_EQ(panelLog_, QStringList{"ResetView"});
    // A failure of the login that follows leaves the panels as they are.
    results_ = {{2, -905}};
    // Plays the end of the form. The window then takes the name and password from the panel and
    // logs in with them at once, so the user does not type them again.
    registration_->onDone();
    ASSERT_EQ(logins_.size(), 1u);
    EXPECT_EQ(logins_[0].account, "newuser");
    EXPECT_EQ(logins_[0].password, "secret1");
    EXPECT_EQ(logins_[0].preset, LoginPreset::NewPassword);
    EXPECT_TRUE(w.DefaultPanel()->isVisible());

    // From the registration tail, recovery chosen: the panel without the back button.
    w.RegisterLinkClick();
    // Back to the default panel, so that the recovery panel seen below can only come from the
    // login result.
    w.BackClick();
    results_ = {{2, -1}};
    w.DoLoginWith(QStringLiteral("a"), QStringLiteral("b"), LoginPreset::NewPassword);
    EXPECT_TRUE(w.RecoveryPanel()->isVisible());
    EXPECT_FALSE(w.BackButton()->isVisible());
    EXPECT_FALSE(recovery_->onDone) << "the reset hand-over belongs to the login from the start window";
}

TEST_F(StartWindowTest, AreaClickLogsInFirstAndIgnoresMessageNoticesMeanwhile)
{
    TfrmFuncsWindow& w = Make();
    w.show();
    results_ = {{1, 0}};
    // The notice arrives while the login for area 1 is still running. A chat notice is dropped in
    // that state, as in the routing table, since the message area opens right after; otherwise the
    // tray would go on blinking for messages the user is about to see.
    duringLogin_ = [&] { Deliver(WM_TCPMSG_ARRIVED, WinPayload::Of(tagMsgArrivedParam{"p", 0x04})); };
    w.AreaClick(1);
    ASSERT_EQ(logins_.size(), 1u);
    EXPECT_EQ(logins_[0].pendingArea, 1);
    EXPECT_EQ(w.PendingArea(), 0);
    EXPECT_FALSE(w.BlinkTimer().isActive());
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(main_.window.isVisible());
    EXPECT_TRUE(w.MainWindowInUse());
    // The name is set before the area is shown, and only then is the first unread message opened.
    // The flags are 0 because no mark was up.
    EXPECT_EQ(main_.calls, (QStringList{"SetUserName demo", "ShowArea 1 0", "OpenFirstUnread"}));

    // Logged in: a click opens the area at once, with the dots of the marks.
    main_.calls.clear();
    main_.window.hide();
    w.show();
    // In use does not mean visible: a hidden main window still counts, so the next click goes
    // straight to the area without a second login.
    EXPECT_EQ(w.MainWindowInUse(), true);
    w.AreaClick(8);
    EXPECT_EQ(logins_.size(), 1u);
    EXPECT_TRUE(main_.calls.contains("ShowArea 8 0"));
}

// A title-bar button is never the first focus: the window opens on its login link.
TEST_F(StartWindowTest, OpensWithTheFocusBelowTheTitleStrip)
{
    TfrmFuncsWindow& w = Make();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(QApplication::focusWidget(), w.LoginLink());
    EXPECT_FALSE(w.TitleStrip()->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(StartWindowTest, EveryFocusedControlShowsAMarkOnItsGround)
{
    TfrmFuncsWindow& w = Make();
    // Opened to a key: the window's first focus is marked as well as a focus the keyboard moved.
    QTest::keyClick(&w, Qt::Key_Shift);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const QList<QWidget*> controls{w.SettingsButton(), w.MinimiseButton(), w.CloseButton(), w.LoginLink(),
                                   w.RegisterLink(),   w.AreaImage(1),     w.AreaImage(2)};
    QWidget* first = w.focusWidget();
    ASSERT_NE(first, nullptr);
    // Events are drained first so that the picture shows the state after the last focus change,
    // and the alpha channel is dropped so that only colours are compared.
    const auto image = [&w] {
        DrainEvents();
        return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    // Two pixels wider on each side than the control, so a mark drawn just outside its edge is
    // seen too.
    const auto around = [&w](QWidget* c) {
        return QRect(c->mapTo(&w, QPoint(0, 0)), c->size()).adjusted(-2, -2, 2, 2);
    };
    const QImage opened = image();
    // The picture without any focus is the ground for all later comparisons. That is why the focus
    // is cleared here and again after each control: a mark left over would show up in the next
    // picture.
    first->clearFocus();
    const QImage rest = image();
    EXPECT_EQ(testsupport::FocusMarkFault(rest, opened, around(first)).toStdString(), "")
        << first->accessibleName().toStdString();
    for (QWidget* c : controls) {
        c->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(testsupport::FocusMarkFault(rest, image(), around(c)).toStdString(), "")
            << c->accessibleName().toStdString();
        c->clearFocus();
    }
}

TEST_F(StartWindowTest, AScreenReaderFindsAWindowWithNamedControlsInEachLanguage)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        TfrmFuncsWindow& w = Make();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        DrainEvents();
        EXPECT_EQ(QAccessible::queryAccessibleInterface(&w)->role(), QAccessible::Window);
        // Joined into one string, so that a failure prints the controls that have no name.
        EXPECT_EQ(testsupport::UnnamedControls(&w).join(u'\n').toStdString(), "") << language.toStdString();
    }
}

TEST_F(StartWindowTest, ButtonsAndLinksAreClickedAndReachedByKeyboard)
{
    TfrmFuncsWindow& w = Make();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    // The registration link and the back button, clicked.
    QTest::mouseClick(w.RegisterLink(), Qt::LeftButton);
    EXPECT_TRUE(w.RegistrationPanel()->isVisible());
    ASSERT_TRUE(w.BackButton()->isVisible());
    QTest::mouseClick(w.BackButton(), Qt::LeftButton);
    EXPECT_TRUE(w.DefaultPanel()->isVisible());
    EXPECT_FALSE(w.BackButton()->isVisible());

    // Reading order: the title buttons, the links, the area buttons.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.SettingsButton()->setFocus(Qt::TabFocusReason);
    QList<QWidget*> chain{w.focusWidget()};
    // Six Tabs from the settings button give seven entries with the start. The whole chain is
    // compared at once, so a missing, extra or swapped stop fails the test.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(w.focusWidget(), Qt::Key_Tab);
        chain << w.focusWidget();
    }
    EXPECT_EQ(chain,
              (QList<QWidget*>{w.SettingsButton(), w.MinimiseButton(), w.CloseButton(), w.LoginLink(), w.RegisterLink(),
                               w.AreaImage(1), w.AreaImage(2)}));
    const QStringList names{w.SettingsButton()->accessibleName(), w.MinimiseButton()->accessibleName(),
                            w.CloseButton()->accessibleName(), w.AreaImage(2)->accessibleName()};
    EXPECT_EQ(names, (QStringList{LoadResText(133), LoadResText(5071), LoadResText(5070), LoadResText(305)}));

    // Enter on the cards button logs in and opens the area.
    results_ = {{1, 0}};
    // The key must act as a click does: the login runs with area 2 pending, and the area opens
    // once it has succeeded.
    QTest::keyClick(w.AreaImage(2), Qt::Key_Return);
    ASSERT_EQ(logins_.size(), 1u);
    EXPECT_EQ(logins_[0].pendingArea, 2);
    EXPECT_TRUE(main_.calls.contains("ShowArea 2 0"));

    // The minimise button, clicked: no tray here, so the window minimises.
    w.show();
    QTest::mouseClick(w.MinimiseButton(), Qt::LeftButton);
    EXPECT_TRUE(w.isMinimized());
}

// Registration and recovery open over the start window's links: the focus goes into their first
// field, not left on the link now hidden behind them.
TEST_F(StartWindowTest, RegistrationAndRecoveryOpenWithTheFocusInTheirFirstField)
{
    TfrmFuncsWindow& w = Make();
    ASSERT_NO_FATAL_FAILURE(RegisterByKeyboard(w));
    ASSERT_TRUE(registration_ && w.RegistrationPanel()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), registration_->field);

    // Leaves the registration form again, because the way to recovery starts at the login link of
    // the default panel.
    QTest::keyClick(w.BackButton(), Qt::Key_Space);
    results_ = {{2, winmsg::loginwnd::kResultRecovery}};
    w.LoginLink()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.LoginLink(), Qt::Key_Return);
    ASSERT_TRUE(recovery_ && recovery_->Widget()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), recovery_->field);
    EXPECT_EQ(QApplication::activeWindow(), &w);
}

// The Register link pressed again while the form shows, by mouse, Return, the keypad's Enter or
// Space: the SMS code the user may have sent already stays, and so do the step and the texts typed.
TEST_F(StartWindowTest, TheRegisterLinkPressedAgainKeepsTheFormsCodeAndTexts)
{
    testsupport::Standin standin;
    ASSERT_TRUE(standin.Started());
    // Replaces the address set by the fixture, where nothing answers: this test needs a service
    // that hands out a code. It is set before the form opens, since opening already asks for one.
    SetServerUrl(standin.BaseUrl());
    realRegistration_ = true;
    TfrmFuncsWindow& w = Make();
    ASSERT_NO_FATAL_FAILURE(RegisterByKeyboard(w));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* frame = w.RegistrationPanel()->findChild<TfmRegAccount*>();
    ASSERT_TRUE(frame);
    // A code that is not empty shows that the request of the first opening was answered; without
    // this check the comparisons below could pass with nothing to lose.
    const QString code = frame->AuthCode();
    ASSERT_FALSE(code.isEmpty());
    const QString instruction = frame->SmsInstruction()->toPlainText();
    for (const testsupport::TabPress& press : testsupport::kTabPresses) {
        testsupport::PressTab(w.RegisterLink(), press);
        // The one request is that of the first opening. A second would bring a new code, and the
        // one the user may have sent by SMS would no longer match the form.
        EXPECT_EQ(standin.Bodies("register").size(), 1) << press.name << ": no new code asked for";
        EXPECT_EQ(frame->AuthCode().toStdString(), code.toStdString()) << press.name;
        EXPECT_EQ(frame->SmsInstruction()->toPlainText().toStdString(), instruction.toStdString()) << press.name;
        EXPECT_TRUE(w.RegistrationPanel()->isVisible()) << press.name;
    }

    // The same again on the second tab, where there is typed text to lose; a reset would also go
    // back to the first tab.
    testsupport::PressTab(frame->Tabs()->Tab(1), testsupport::kTabPresses[0]);
    ASSERT_EQ(frame->CurrentTab(), 1);
    QTest::keyClicks(frame->AccountEdit(), "walker_07");
    QTest::keyClicks(frame->PasswordEdit(), "secret7");
    for (const testsupport::TabPress& press : testsupport::kTabPresses) {
        testsupport::PressTab(w.RegisterLink(), press);
        EXPECT_EQ(frame->CurrentTab(), 1) << press.name;
        EXPECT_EQ(frame->AccountEdit()->text().toStdString(), "walker_07") << press.name;
        EXPECT_EQ(frame->PasswordEdit()->text().toStdString(), "secret7") << press.name;
    }
}

// Registration or recovery chosen in the login window while that form shows: the form keeps what
// it shows; chosen while the other shows, it opens afresh.
TEST_F(StartWindowTest, AFormChosenAgainInTheLoginWindowKeepsWhatItShows)
{
    using winmsg::loginwnd::kResultRecovery;
    using winmsg::loginwnd::kResultRegistration;
    TfrmFuncsWindow& w = Make();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.RegisterLink(), Qt::LeftButton);
    // Three logins in a row, each ending with the choice of a form: the one already shown, the
    // other one, then that other one again.
    results_ = {{2, kResultRegistration}, {2, kResultRecovery}, {2, kResultRecovery}};
    QTest::mouseClick(w.LoginLink(), Qt::LeftButton);
    EXPECT_TRUE(w.RegistrationPanel()->isVisible());
    QTest::mouseClick(w.LoginLink(), Qt::LeftButton);
    EXPECT_TRUE(w.RecoveryPanel()->isVisible());
    QTest::mouseClick(w.LoginLink(), Qt::LeftButton);
    EXPECT_TRUE(w.RecoveryPanel()->isVisible());
    EXPECT_TRUE(w.BackButton()->isVisible());
    // ResetView starts a form afresh, ShowAgain leaves it as it is. In order: the link opens
    // registration, registration is chosen while it shows, recovery replaces it, and recovery is
    // chosen while it shows.
    EXPECT_EQ(panelLog_, (QStringList{"ResetView", "ShowAgain", "ResetView", "ShowAgain"}));
}

// Escape in the registration form goes back as the back button does, wherever the keyboard is in
// the form, and the focus goes back to the link that opened it.
TEST_F(StartWindowTest, EscapeInRegistrationGoesBackToTheLinkThatOpenedIt)
{
    // The control is given as a function because the form's widgets can only be looked up once the
    // form is open; the lambdas capture nothing and so convert to a plain pointer.
    struct Case {
        const char* name;
        int tab;
        QWidget* (*control)(TfmRegAccount&);
    };
    const Case cases[] = {
        {"the way's tab", 0, [](TfmRegAccount& f) -> QWidget* { return f.Tabs()->Tab(0); }},
        {"the code's instruction", 0, [](TfmRegAccount& f) -> QWidget* { return f.SmsInstruction(); }},
        {"the name, typed in", 1, [](TfmRegAccount& f) -> QWidget* { return f.AccountEdit(); }},
        {"the availability link", 1, [](TfmRegAccount& f) -> QWidget* { return f.CheckNameLink(); }},
    };
    realRegistration_ = true;
    TfrmFuncsWindow& w = Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(RegisterByKeyboard(w));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        auto* frame = w.RegistrationPanel()->findChild<TfmRegAccount*>();
        ASSERT_TRUE(frame);
        // The tab is pressed only if the form does not show it already, whichever one it opened
        // on.
        if (c.tab != frame->CurrentTab())
            testsupport::PressTab(frame->Tabs()->Tab(c.tab), testsupport::kTabPresses[1]);
        if (c.tab == 1)
            QTest::keyClicks(frame->AccountEdit(), "walker_09");
        QWidget* control = c.control(*frame);
        control->setFocus(Qt::TabFocusReason);
        QTest::keyClick(control, Qt::Key_Escape);
        EXPECT_TRUE(w.DefaultPanel()->isVisible());
        EXPECT_FALSE(w.RegistrationPanel()->isVisible());
        EXPECT_FALSE(w.BackButton()->isVisible());
        // Checked in each round: the focus has to return to the link, or the keyboard user loses
        // the place the form was opened from.
        EXPECT_EQ(QApplication::focusWidget(), w.RegisterLink());
    }
    // The back button, pressed by key, hands the focus back too.
    ASSERT_NO_FATAL_FAILURE(RegisterByKeyboard(w));
    w.BackButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.BackButton(), Qt::Key_Space);
    EXPECT_TRUE(w.DefaultPanel()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.RegisterLink());
}

// Escape in recovery first closes a box the form put up, and only that; then it goes back to the
// login link that led there.
TEST_F(StartWindowTest, EscapeInRecoveryClosesItsBoxFirstThenGoesBack)
{
    realRecovery_ = true;
    TfrmFuncsWindow& w = Make();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    results_ = {{2, winmsg::loginwnd::kResultRecovery}};
    w.LoginLink()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.LoginLink(), Qt::Key_Return);
    auto* frame = w.RecoveryPanel()->findChild<TfmFindPassword*>();
    ASSERT_TRUE(frame && frame->isVisible());
    // Some text in the form, to show later that closing the box changed nothing behind it.
    QTest::keyClicks(frame->MobileEdit(), "139");

    testsupport::ModalDriver driver;
    bool boxUp = false;
    // The answer is set up before the box opens, because the key press that opens it does not
    // return until the box is closed. If nothing inside the box has the focus, Escape goes to the
    // box itself.
    driver.AnswerWith<TfrmIntlCountry>([&boxUp](TfrmIntlCountry& box) {
        boxUp = true;
        QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, Qt::Key_Escape);
    });
    frame->DialCodeButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(frame->DialCodeButton(), Qt::Key_Space);
    EXPECT_TRUE(boxUp);
    EXPECT_EQ(driver.Pending(), 0);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_TRUE(w.RecoveryPanel()->isVisible()) << "the box's Escape closed the box only";
    EXPECT_TRUE(w.BackButton()->isVisible());
    EXPECT_EQ(frame->MobileEdit()->text(), "139");

    // The box is gone now, so the same key in the same form has its other meaning and leaves
    // recovery.
    frame->MobileEdit()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(frame->MobileEdit(), Qt::Key_Escape);
    EXPECT_TRUE(w.DefaultPanel()->isVisible());
    EXPECT_FALSE(w.RecoveryPanel()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.LoginLink());
}

// The login that follows a registration hides the registration panel while another window has
// the activation: keys that reach the start window afterwards must not act on the form the user
// left, hidden.
TEST_F(StartWindowTest, AfterTheLoginThatFollowsARegistrationKeysGoToAShownControl)
{
    TfrmFuncsWindow& w = Make();
    ASSERT_NO_FATAL_FAILURE(RegisterByKeyboard(w));
    ASSERT_EQ(QApplication::focusWidget(), registration_->field);
    // A modal window that has the activation and closes: the registration's success box, then
    // the login window.
    const auto openAndClose = [] {
        // Activates a window of its own and hides it again, which takes the activation away from
        // the start window for a while. The wait matters: without it the start window might never
        // have lost the activation.
        QDialog box;
        box.show();
        box.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        box.hide();
    };
    ASSERT_NO_FATAL_FAILURE(openAndClose());
    // The login takes the activation away as well, so the panel is hidden while the start window
    // is not the active one.
    duringLogin_ = openAndClose;
    results_ = {{1, 0}};
    registration_->onDone();
    ASSERT_TRUE(w.LoggedIn());
    // Sent to the window and not to a chosen widget, so that Qt passes the key to whatever has the
    // focus. A hidden field still holding it would receive the letter.
    QTest::keyClick(w.windowHandle(), Qt::Key_A);
    EXPECT_EQ(registration_->field->text(), QString());
    // The window's own record of its focus is read here, which exists even while the window is not
    // active.
    QWidget* focus = w.focusWidget();
    ASSERT_TRUE(focus);
    EXPECT_TRUE(focus->isVisible()) << focus->metaObject()->className();
}

// Registration opens on its SMS step, which has nothing to type in: the focus still goes into it,
// onto its first control (the chosen way's tab), and Tab goes on inside it.
TEST_F(StartWindowTest, RegistrationWithNothingToTypeOpensWithTheFocusOnItsFirstControl)
{
    // The real form is needed: the fake panel has a line edit, which would take the focus and hide
    // the case tested here.
    realRegistration_ = true;
    TfrmFuncsWindow& w = Make();
    ASSERT_NO_FATAL_FAILURE(RegisterByKeyboard(w));
    ASSERT_TRUE(w.RegistrationPanel()->isVisible());
    // Opening asks the service for an SMS code; when that takes a while the please-wait box
    // shows, and the activation comes back to the window from the event loop once it closes.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    EXPECT_TRUE(w.RegistrationPanel()->isAncestorOf(focus)) << focus->metaObject()->className();
    EXPECT_TRUE(focus->isVisible());
    EXPECT_EQ(focus->accessibleName(), LoadResText(338));
    EXPECT_EQ(QApplication::activeWindow(), &w);
}

// Follows notices from their arrival to the main window: the tray blinks and marks show while the
// main window is not in use, opening an area hands the marks over and clears them, and after that
// the main window is told directly.
TEST_F(StartWindowTest, TrayTipBlinkAndMarks)
{
    TfrmFuncsWindow& w = Make();
    const QString title = LoadResText(105);
    EXPECT_EQ(tray_->tip, title);
    EXPECT_FALSE(tray_->Blank());
    results_ = {{1, 0}};
    ASSERT_TRUE(w.DoLogin(QString(), QString()));
    EXPECT_EQ(tray_->tip, title + " - demo");

    // Main window not in use: the tray blinks and the mark shows; the pop-up has no provider.
    w.hide();
    // Exchange, chat and company notice in one message. The first two raise the cards and messages
    // marks, the company notice is only remembered in its bits, and there is one sound for all of
    // them.
    Deliver(WM_TCPMSG_ARRIVED, WinPayload::Of(tagMsgArrivedParam{"p", 0x01 | 0x04 | 0x40}));
    EXPECT_TRUE(w.BlinkTimer().isActive());
    EXPECT_EQ(w.BlinkTimer().interval(), 500);
    EXPECT_FALSE(w.MessagesMark()->isHidden());
    EXPECT_FALSE(w.CardsMark()->isHidden());
    EXPECT_TRUE(w.CompanyMark()->isHidden());
    EXPECT_EQ(w.CompanyNoticeBits(), 0x40);
    EXPECT_EQ(main_.calls.count("PlayNotice"), 1);
    // Called by hand instead of waiting 500 ms for the timer. Ticks alternate: the first blanks
    // the icon, the second brings it back.
    w.BlinkTick();
    EXPECT_TRUE(w.BlinkPhase());
    EXPECT_TRUE(tray_->Blank());
    w.BlinkTick();
    EXPECT_FALSE(tray_->Blank());

    // Entering the main window carries the marks as dots and clears them.
    w.OpenArea(2);
    // The flags for an area have bits of their own, not those of the notice: 0x01 | 0x04 | 0x40
    // came in, and 0x01 | 0x02 | 0x40, which is 67, goes out, so the call reads "ShowArea 2 67".
    EXPECT_TRUE(main_.calls.contains(QStringLiteral("ShowArea 2 %1").arg(0x01 | 0x02 | 0x40)));
    EXPECT_FALSE(w.BlinkTimer().isActive());
    EXPECT_TRUE(w.MessagesMark()->isHidden());
    EXPECT_EQ(w.CompanyNoticeBits(), 0);

    // Now the main window hears of new messages itself; minimised, it gets the pop-up path.
    main_.calls.clear();
    main_.window.showMinimized();
    Deliver(WM_TCPMSG_ARRIVED, WinPayload::Of(tagMsgArrivedParam{"p", 0x04}));
    // The event is marked as without sound and the start window asks for the sound itself, so it
    // is heard once.
    EXPECT_EQ(main_.calls, (QStringList{"OnAreaEvent NewMessage 0 p", "PlayNotice"}));
    main_.calls.clear();
    Deliver(WM_TCPMSG_ARRIVED);  // no record: nothing
    EXPECT_TRUE(main_.calls.isEmpty());
}

TEST_F(StartWindowTest, WithoutATrayWindowsMinimiseInsteadOfHiding)
{
    for (const bool available : {false, true}) {
        SCOPED_TRACE(available);
        TfrmFuncsWindow& w = Make();
        // Set after the window was made, so the window has to ask for the tray at the click and
        // not remember an earlier answer. Hidden with no tray to click, it would leave the user no
        // icon to bring it back with.
        tray_->available = available;
        w.show();
        w.MinimiseClick();
        EXPECT_EQ(w.isHidden(), available);
        EXPECT_EQ(w.isMinimized(), !available);
        EXPECT_EQ(tray_->visible, true);
        window_.reset();
    }
}

TEST_F(StartWindowTest, CloseWhileLoggedOutAsksFirst)
{
    TfrmFuncsWindow& w = Make();
    w.show();
    // Answers are used in order: 2 to the first click keeps the window, 1 to the second ends the
    // program.
    prompter_.infoAnswers = {2, 1};
    QTest::mouseClick(w.CloseButton(), Qt::LeftButton);
    ASSERT_EQ(prompter_.asked.size(), 1u);
    EXPECT_EQ(prompter_.asked[0].text, LoadResText(493));
    EXPECT_EQ(prompter_.asked[0].buttons, 1);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(connection_.contains("quit"));
    w.CloseButton()->click();
    EXPECT_TRUE(connection_.contains("quit")) << "a yes ends the program";
}

// Messages the store could not take yet are lost to this computer when the program ends: the
// exit says how many, and the user may keep the program running until there is space.
TEST_F(StartWindowTest, ExitWithMessagesWaitingForTheStoreAsksFirst)
{
    TdmOtherStore store(g_DataFolder);
    ASSERT_TRUE(store.OpenLocalDb());
    tagLoginParam user;
    user.userid = QStringLiteral("10001");
    g_UserInfo.Set(user);
    // From here on the store refuses to write, so messages handed to it stay in memory and wait.
    testsupport::SetStoreFull(true);
    for (const char* id : {"local-1", "local-2"}) {
        tagNewTcpSendMsgParam waiting;
        waiting.localChatId = QString::fromLatin1(id);
        waiting.msgKey = 1'700'000'000'000LL;
        waiting.contentJson = QString::fromUtf8(BuildChatContentJson(testsupport::PageFillingText(), {}, 0));
        // False says the message was not stored. Two different local ids make two waiting
        // messages, the number the question has to name.
        ASSERT_FALSE(StoreOutgoingChat(waiting, {QStringLiteral("p1"), 0, QStringLiteral("P"), false}));
    }
    TfrmFuncsWindow& w = Make();
    w.show();
    QAction* exit = nullptr;
    // The tray menu's exit item is found by its text; without a match the pointer stays null and
    // the check after the loop stops the test.
    for (QAction* item : w.TrayMenu()->actions())
        exit = item->text() == LoadResText(103) ? item : exit;
    ASSERT_NE(exit, nullptr);

    prompter_.infoAnswers = {2, 1};
    exit->trigger();
    ASSERT_EQ(prompter_.asked.size(), 1u);
    EXPECT_EQ(prompter_.asked[0].text, LoadResText(5091).replace(QStringLiteral("%d"), QStringLiteral("2")));
    EXPECT_EQ(prompter_.asked[0].buttons, 2);
    EXPECT_FALSE(connection_.contains("quit")) << "no: the program waits for space";
    exit->trigger();
    EXPECT_TRUE(connection_.contains("quit")) << "yes: it quits all the same";

    // The waiting list is reached through free functions and not through this fixture, so it is
    // emptied here: with space again both messages are stored, and none is left for another test.
    testsupport::SetStoreFull(false);
    g_UserInfo.Set(user);
    EXPECT_EQ(RetryOutgoingChats(), 0);
    EXPECT_EQ(OutgoingChatsWaiting(), 0);
}

// The question tells what quitting costs: messages the service took come back from its
// history at the next login; one it has not taken (no answer yet) would be lost.
struct QuitCase {
    const char* name;
    bool secondTaken;  // the service accepted the second message too
    // Number of the text that the question must use.
    int question;
};

// Joins the start window fixture with a parameter, so that each case runs as a test of its own on
// a fresh window and data folder.
class StartWindowQuitTest : public StartWindowTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(StartWindowQuitTest, ExitSaysWhetherTheNextLoginFetchesTheWaitingMessagesAgain)
{
    TdmOtherStore store(g_DataFolder);
    ASSERT_TRUE(store.OpenLocalDb());
    tagLoginParam user;
    user.userid = QStringLiteral("10001");
    g_UserInfo.Set(user);
    testsupport::SetStoreFull(true);
    for (const char* id : {"local-1", "local-2"}) {
        tagNewTcpSendMsgParam waiting;
        waiting.localChatId = QString::fromLatin1(id);
        waiting.msgKey = 1'700'000'000'000LL;
        waiting.contentJson = QString::fromUtf8(BuildChatContentJson(testsupport::PageFillingText(), {}, 0));
        const TOwnMessageTarget target{QStringLiteral("p1"), 0, QStringLiteral("P"), false};
        ASSERT_FALSE(StoreOutgoingChat(waiting, target));
        // The first message is taken in each case, the second only if the case says so. One
        // message without an answer is enough to change the question from 5209 to 5091.
        if (QByteArray(id) == "local-2" && !GetParam().secondTaken)
            continue;
        // The answer came: the service holds it under its own chat id.
        waiting.chatId = QStringLiteral("chat-") + QString::fromLatin1(id);
        // Handed in again with its chat id, and refused again since the store is still full. It
        // replaces the entry with the same local id and does not add one, so the question still
        // says 2 and not 4.
        ASSERT_FALSE(StoreOutgoingChat(waiting, target));
    }
    TfrmFuncsWindow& w = Make();
    w.show();
    QAction* exit = nullptr;
    for (QAction* item : w.TrayMenu()->actions())
        exit = item->text() == LoadResText(103) ? item : exit;
    ASSERT_NE(exit, nullptr);

    // The only answer is no: this test is about the words of the question, and the program has to
    // go on running.
    prompter_.infoAnswers = {2};
    exit->trigger();
    ASSERT_EQ(prompter_.asked.size(), 1u);
    EXPECT_EQ(prompter_.asked[0].text,
              LoadResText(GetParam().question).replace(QStringLiteral("%d"), QStringLiteral("2")));
    EXPECT_FALSE(connection_.contains("quit"));

    testsupport::SetStoreFull(false);
    EXPECT_EQ(RetryOutgoingChats(), 0);
}

// gtest allows only letters, digits and underscores in a test's name, so the readable case names
// go through CaseName.
INSTANTIATE_TEST_SUITE_P(Waiting, StartWindowQuitTest,
                         ::testing::Values(QuitCase{"every one taken by the service", true, 5209},
                                           QuitCase{"one not answered yet", false, 5091}),
                         [](const auto& info) { return testsupport::CaseName(info.param.name); });

// Starts from a full session with the main window open, then changes the account and closes the
// login that follows. Everything belonging to the old account has to be gone although nobody
// logged in after it.
TEST_F(StartWindowTest, ChangeAccountTakesTheSessionDown)
{
    TfrmFuncsWindow& w = Make();
    results_ = {{1, 0}};
    w.AreaClick(2);
    ASSERT_TRUE(w.LoggedIn());
    main_.calls.clear();
    connection_.clear();
    // The login that opens after the change is closed by the user, so the window stays logged out
    // and its state can be looked at.
    results_ = {{0, 0}};
    w.ChangeAccountClick();
    EXPECT_EQ(logins_.size(), 2u);
    EXPECT_FALSE(w.LoggedIn());
    EXPECT_FALSE(w.MainWindowInUse());
    EXPECT_TRUE(g_UserInfo.UserId().isEmpty());
    EXPECT_FALSE(w.CardCache());
    EXPECT_EQ(connection_, QStringList{"stop"});
    // The current area is let go before the areas are freed, so the main window does not keep one
    // that no longer exists.
    EXPECT_EQ(main_.calls, (QStringList{"ClearCurrentArea", "FreeAreas"}));
    EXPECT_FALSE(main_.window.isVisible());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.LoggedOutStrip()->isVisible());
    EXPECT_FALSE(w.CloseButton()->isHidden());
    EXPECT_FALSE(w.ChangeAccountItem()->isVisible());
    EXPECT_EQ(tray_->tip, LoadResText(105));
}

// The log-off comes from another thread while this one is inside a modal box. The box must close,
// the sending thread must get its answer, and only then do the notice and a new login follow.
TEST_F(StartWindowTest, ForcedLogOffDuringAModalBoxShowsTheNoticeAndTheLogin)
{
    TfrmFuncsWindow& w = Make();
    results_ = {{1, 0}};
    w.AreaClick(1);
    ASSERT_TRUE(w.LoggedIn());
    prompter_.infoAnswers = {1};
    results_ = {{0, 0}};

    QDialog box;
    std::atomic<bool> sent{false};
    std::thread receiver;
    // Fires once the box runs its event loop and starts the sender in a thread of its own, since
    // sending waits for an answer from this one. The window's id is read here, in the window's
    // thread, before the sender starts.
    QTimer::singleShot(
        0, &box, [&] { receiver = std::thread([&, id = w.Id()] { sent = SendWinMessage(id, WM_TCPMSG_KICKED); }); });
    bool fellBack = false;
    // Keeps the test from hanging if the box is not closed. It ends the box with 1, so the 0
    // expected from exec can only come from the log-off.
    QTimer::singleShot(10000, &box, [&] {
        fellBack = true;
        box.done(1);
    });
    EXPECT_EQ(box.exec(), 0) << "the box of the ended session was closed";
    // The sender sets its flag after it has its answer, so it is joined before the flag is read. A
    // thread object that was not joined would also end the program when destroyed.
    receiver.join();
    EXPECT_FALSE(fellBack);
    EXPECT_TRUE(sent) << "the receive thread got its answer while the box was open";
    ASSERT_EQ(prompter_.asked.size(), 1u);
    EXPECT_EQ(prompter_.asked[0].text, LoadResText(942));
    // The first login was the click, the second the one offered after the notice; it was closed,
    // so the window stays logged out.
    EXPECT_EQ(logins_.size(), 2u);
    EXPECT_FALSE(w.LoggedIn());
    EXPECT_TRUE(w.isVisible());
}

TEST_F(StartWindowTest, SecondStartHandsTheCardFileToTheMainWindowWhenLoggedIn)
{
    TfrmFuncsWindow& w = Make();
    // Plays a second start of the program: the path is written to the same settings file through a
    // separate object, then the running window gets the activation message. The window is hidden
    // and the calls are cleared each time, so each step shows its own effect.
    const auto handOver = [&](const QString& path) {
        TSettings(data_.ConfigPath()).SetOpenFilePath(path);  // as the second start's own process
        main_.calls.clear();
        w.hide();
        Deliver(WM_INSTANCE_ACTIVATE);
    };
    handOver(QStringLiteral("/c/a.qoc"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(main_.calls.isEmpty()) << "logged out: only the window comes up";

    results_ = {{1, 0}};
    ASSERT_TRUE(w.DoLogin(QString(), QString()));
    handOver(QStringLiteral("/c/a.qoc"));
    EXPECT_EQ(main_.calls, QStringList{"OpenCardFile /c/a.qoc"});
    // Neither this path nor an empty one is handed on, though the session is the same as for the
    // file before.
    handOver(QStringLiteral("a"));
    EXPECT_TRUE(main_.calls.isEmpty());
    handOver(QString());
    EXPECT_TRUE(main_.calls.isEmpty());

    Deliver(WM_FUNCS_MSGBOXTHREAD);
    EXPECT_EQ(main_.calls, QStringList{"StartMsgBoxThread"});
}

TEST_F(StartWindowTest, LanguageMenusWriteTheChoiceAndRestart)
{
    // Each entry is a hexadecimal language id, an equals sign and the name to show. The last one
    // has no such form and gets no item, so three are left.
    TfrmFuncsWindow& w = Make(QStringList{"804=简体中文", "404=繁體中文", "409=English", "bad"});
    QList<QAction*> items;
    for (QAction* a : w.TrayMenu()->actions()) {
        if (a->menu())
            items = a->menu()->actions();
    }
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[2]->text(), "English");
    items[2]->trigger();
    // The id is written as a plain number: 409 in hexadecimal is 4 * 256 + 9, which is 1033.
    EXPECT_EQ(data_.Settings().LanguageId(), 1033);
    EXPECT_EQ(connection_, (QStringList{"release", "restart", "quit"}))
        << "the lock goes before the new process starts";

    window_.reset();
    TfrmFuncsWindow& bare = Make();
    for (QAction* a : bare.SettingsMenu()->actions()) {
        if (a->menu()) {
            EXPECT_FALSE(a->isVisible()) << "no language list: no language menu";
        }
    }
}

// Both language menus mark the language in force, one item at a time, and the menu's look
// draws the mark beside it and beside no other.
TEST_F(StartWindowTest, LanguageMenusMarkTheLanguageInForce)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        testsupport::LanguageScope scope(language);
        window_.reset();
        TfrmFuncsWindow& w = Make(QStringList{"804=简体中文", "404=繁體中文", "409=English"});
        // The tray and the settings menu each have a language menu of their own, and both are held
        // to the same rules.
        for (QMenu* top : {w.TrayMenu(), w.SettingsMenu()}) {
            QMenu* menu = nullptr;
            for (QAction* a : top->actions())
                if (a->menu())
                    menu = a->menu();
            ASSERT_NE(menu, nullptr);
            QList<QAction*> checked;
            for (QAction* a : menu->actions()) {
                EXPECT_TRUE(a->isCheckable()) << a->text().toStdString();
                ASSERT_NE(a->actionGroup(), nullptr);
                EXPECT_TRUE(a->actionGroup()->isExclusive());
                if (a->isChecked())
                    checked << a;
            }
            // Exactly one item is checked, and its data is the id of the language in force; the
            // exclusive group keeps it to one when another is chosen.
            ASSERT_EQ(checked.size(), 1);
            EXPECT_EQ(checked[0]->data().toInt(), ResLanguageId());

            // The menu is not opened by a click here, so the signal is raised by hand to let
            // whatever prepares the menu run before the picture is taken.
            emit menu->aboutToShow();
            menu->adjustSize();
            const QImage shot = testsupport::Screenshot(
                *menu, QStringLiteral("languagemenu_%1_%2").arg(language, top == w.TrayMenu() ? "tray" : "settings"));
            menu->hide();
            for (QAction* a : menu->actions()) {
                const QRect row = menu->actionGeometry(a);
                // The mark's room: left of the centred name.
                const int textLeft = row.center().x() - menu->fontMetrics().horizontalAdvance(a->text()) / 2;
                int dark = 0;
                // Counts dark pixels between the row's left edge and the name, at most 24 pixels
                // wide and ending 2 before the text so that its edge is not counted. In a row
                // starting at 0 with its centre at 60 and a name 40 wide, the text starts at 40,
                // so columns 0 to 23 are read. More than 4 dark pixels make a mark; an unchecked
                // row may have none.
                for (int y = row.top(); y <= row.bottom(); ++y)
                    for (int x = row.left(); x < std::min(textLeft - 2, row.left() + 24); ++x)
                        dark += qGray(shot.pixel(x, y)) < 160;
                if (a->isChecked())
                    EXPECT_GT(dark, 4) << a->text().toStdString() << ": the mark is drawn";
                else
                    EXPECT_EQ(dark, 0) << a->text().toStdString();
            }
        }
    }
}

TEST_F(StartWindowTest, FirstStartRunsOnceFromTheSettings)
{
    int runs = 0;
    TStartWindowParts parts;
    parts.tray = std::make_unique<FakeTray>();
    // Called from the window's constructor, so the count is already 1 when the next statement
    // reads it. It is given the program's own settings object, not a copy, which the address
    // comparison checks.
    parts.firstStart = [&](TSettings& settings) {
        ++runs;
        EXPECT_EQ(&settings, &ProgramSettings());
        EXPECT_EQ(settings.FileName(), g_DataFolder + "config.ini");
    };
    TfrmFuncsWindow w(std::move(parts));
    EXPECT_EQ(runs, 1);
}

TEST_F(StartWindowTest, ScreenshotsInEveryLanguage)
{
    // Goes in step with WindowLanguages, one id for each language in the same order; a language
    // added there needs an entry here, or the index runs past the end. In hexadecimal the ids are
    // 804, 404 and 409.
    const int ids[] = {2052, 1028, 1033};
    int i = 0;
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        testsupport::LanguageScope scope(language);
        SelectSkinLanguage(ids[i++]);
        QPixmapCache::clear();  // pictures with words are cached under their name
        TfrmFuncsWindow& w = Make();
        const QImage shot = testsupport::Screenshot(w, "funcswindow_" + language);
        // The areas read below are given in pixels of this size, so a different one stops the test
        // here.
        ASSERT_EQ(shot.size(), QSize(584, 482));
        // Title strip blue, content white, three area buttons with white captions.
        EXPECT_GT(testsupport::ColourShare(shot, QRect(300, 5, 100, 40), QColor(13, 111, 184), 30), 0.8)
            << testsupport::PixelText(shot, {350, 25}).toStdString();
        EXPECT_GT(testsupport::ColourShare(shot, QRect(10, 100, 560, 20), Qt::white), 0.95);
        for (const int area : {1, 2, 8}) {
            QLabel* label = w.AreaLabel(area);
            ASSERT_TRUE(label->isVisible());
            // Captions differ in length from language to language, so each is measured in its own
            // font against the width of its label.
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << area;
            const QRect r(label->mapTo(&w, QPoint(0, 0)), label->size());
            // A low share is enough, since letters cover only a small part of their label; the
            // check is that something white was drawn at all.
            EXPECT_GT(testsupport::ColourShare(shot, r, Qt::white, 40), 0.02) << "caption drawn";
        }
        for (const int area : {3, 4, 6, 7})
            EXPECT_FALSE(w.AreaImage(area)->isVisible());
        // The links fit their strip.
        for (TLinkLabel* link : {w.LoginLink(), w.RegisterLink()})
            EXPECT_LE(link->sizeHint().width(), link->width());
        window_.reset();
    }
    // The skin language is program-wide and outlives the window, so it is set back for the tests
    // that follow.
    SelectSkinLanguage(2052);
}

// While the service refuses the session the account shows as not connected, here and in the
// main window, the login is asked for once, and the strip's link asks again; the user's
// accepted login takes the mark away.
class StartWindowRefusedSession : public StartWindowTest {
protected:
    void SetUp() override
    {
        // The base comes first, then the session standing is reset: it is a single object for the
        // whole program and could still hold a refusal from an earlier test.
        StartWindowTest::SetUp();
        TSessionStanding::Instance().Reset();
        // Takes the place of the login prompt. It counts the requests and notes the name shown at
        // that moment, which tells whether the window had been updated before the prompt came.
        SetReloginPrompt([this](const ReloginRequest&) {
            ++prompts_;
            shownAtPrompt_ = window_->UserNameLabel()->text();
        });
    }
    void TearDown() override
    {
        // The prompt captures this fixture, so it is removed before the fixture goes; the base
        // then destroys the window.
        SetReloginPrompt(nullptr);
        TSessionStanding::Instance().Reset();
        StartWindowTest::TearDown();
    }
    // What the service's refusal of the session (the repeat after the silent login, or the
    // silent login itself) tells.
    static void Refuse() { TSessionStanding::Instance().SilentLoginEnded(TSessionStanding::SilentLogin::Refused); }

    int prompts_ = 0;
    QString shownAtPrompt_;
};

TEST_F(StartWindowRefusedSession, TheAccountShowsNotConnectedAndTheLoginIsAskedForOnce)
{
    TfrmFuncsWindow& w = Make();
    w.show();
    results_ = {{1, 0}};
    w.AreaClick(1);
    ASSERT_TRUE(w.LoggedIn());
    const QString account = w.UserNameLabel()->text();
    ASSERT_FALSE(account.isEmpty());
    EXPECT_TRUE(w.ReloginLink()->isHidden());
    main_.calls.clear();

    // Refused twice on purpose: a second refusal in the same state must bring neither a second
    // prompt nor a second change of name.
    Refuse();
    Refuse();
    QCoreApplication::processEvents();
    const QString notConnected = FillLiteral(LoadResText(5012), {account});
    EXPECT_EQ(prompts_, 1);
    EXPECT_EQ(shownAtPrompt_, notConnected) << "told before the login window asks";
    EXPECT_EQ(w.UserNameLabel()->text(), notConnected);
    EXPECT_EQ(main_.calls, QStringList{"SetUserName " + notConnected});
    ASSERT_FALSE(w.ReloginLink()->isHidden());

    // Opening the area hid the start window, so it is brought back before its link can be clicked.
    w.RestoreWindow();
    QTest::mouseClick(w.ReloginLink(), Qt::LeftButton);
    EXPECT_EQ(prompts_, 2) << "asked for by the user";
    // The name that says the account is not connected leads there too, by mouse and by keys.
    EXPECT_EQ(w.AccountMark()->accessibleName(), notConnected);
    EXPECT_TRUE(w.AccountMark()->focusPolicy() & Qt::TabFocus);
    QTest::mouseClick(w.UserNameLabel(), Qt::LeftButton);
    EXPECT_EQ(prompts_, 3);
    w.AccountMark()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.AccountMark(), Qt::Key_Return);
    // Adds up as one prompt from the refusal itself and one each from the link, the name and the
    // key on the account mark. Asking once holds for the program only; the user can ask as often
    // as wanted.
    EXPECT_EQ(prompts_, 4);

    // The accepted login lifts the refusal: the plain name comes back in both windows and the link
    // goes away.
    TSessionStanding::Instance().UserLoggedIn();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.UserNameLabel()->text(), account);
    EXPECT_TRUE(w.ReloginLink()->isHidden());
    EXPECT_EQ(main_.calls.last(), "SetUserName " + account);
    // The same click that asked for the login before does nothing now, so the count stays at 4.
    QTest::mouseClick(w.UserNameLabel(), Qt::LeftButton);
    EXPECT_FALSE(w.AccountMark()->focusPolicy() & Qt::TabFocus) << "a name, no control, once connected";
    EXPECT_EQ(prompts_, 4);
}

TEST_F(StartWindowRefusedSession, ARefusalBeforeTheLoginWindowClosedIsToldAfterIt)
{
    TfrmFuncsWindow& w = Make();
    results_ = {{1, 0}};
    // The refusal comes while the login is still running, before the window knows that it is
    // logged in. It must not get lost: after the click returns, the prompt has come once and the
    // link shows.
    duringLogin_ = [] { Refuse(); };
    QTest::mouseClick(w.LoginLink(), Qt::LeftButton);
    ASSERT_TRUE(w.LoggedIn());
    EXPECT_EQ(prompts_, 1);
    EXPECT_FALSE(w.ReloginLink()->isHidden());
}

TEST_F(StartWindowRefusedSession, LoggingOutTakesTheMarkAway)
{
    TfrmFuncsWindow& w = Make();
    results_ = {{1, 0}};
    w.AreaClick(1);
    Refuse();
    ASSERT_FALSE(w.ReloginLink()->isHidden());
    // This time the login after the change succeeds, so the checks below look at a new session and
    // not at a logged-out window.
    results_ = {{1, 0}};
    w.ChangeAccountClick();
    ASSERT_TRUE(w.LoggedIn());
    EXPECT_FALSE(TSessionStanding::Instance().Refused());
    EXPECT_TRUE(w.ReloginLink()->isHidden());
    EXPECT_EQ(w.UserNameLabel()->text(), FormatAccountText(QStringLiteral("demo")));
    // The one prompt belongs to the refusal of the old session; logging out and in again adds
    // none.
    EXPECT_EQ(prompts_, 1);
}

TEST_F(StartWindowRefusedSession, ScreenshotsInEveryLanguage)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        testsupport::LanguageScope scope(language);
        TfrmFuncsWindow& w = Make();
        w.show();
        results_ = {{1, 0}};
        QTest::mouseClick(w.LoginLink(), Qt::LeftButton);
        // Refused before the picture is taken, so that it shows the longer name text and the link,
        // the case in which room is tightest.
        Refuse();
        const QImage shot = testsupport::Screenshot(w, "funcswindow_refused_" + language);
        // Cast to their common base because the list in a range-for needs elements of one type.
        for (QWidget* shown : {static_cast<QWidget*>(w.UserNameLabel()), static_cast<QWidget*>(w.ReloginLink())}) {
            ASSERT_TRUE(shown->isVisible());
            EXPECT_LE(shown->sizeHint().width(), shown->width()) << "not cut";
            const QRect r(shown->mapTo(&w, QPoint(0, 0)), shown->size());
            // In window coordinates: a label wide enough for its text could still reach past the
            // window's edge.
            EXPECT_TRUE(QRect(0, 0, w.width(), w.height()).contains(r));
        }
        // Clears the refusal before the next language, whose window would otherwise start with a
        // session already refused.
        TSessionStanding::Instance().Reset();
        window_.reset();
    }
}

}  // namespace

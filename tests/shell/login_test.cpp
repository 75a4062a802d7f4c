#include "card/cardfonts.h"
#include "core/base/companycount.h"
#include "core/base/globals.h"
#include "core/data/tdmother_store.h"
#include "core/data/userinfo.h"
#include "core/keyring/memorykeyring.h"
#include "core/net/serviceaddress.h"
#include "core/net/sessioncookie.h"
#include "core/net/sessionstanding.h"
#include "core/skin/skinresources.h"
#include "core/store/accountstore.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "core/winmsg/winmsgids.h"
#include "service/account/serverconfig.h"
#include "service/base/sessionlogin.h"
#include "shell/account/accounttab.h"
#include "shell/areas/windowids.h"
#include "shell/base/imagebutton.h"
#include "shell/base/winmsgwidget.h"
#include "shell/boxes/definfobox.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/linklabel.h"
#include "shell/login/accountrow.h"
#include "shell/login/fmlogin.h"
#include "shell/login/frmlogin.h"
#include "shell/login/messageconnection.h"
#include "shell/login/reloginprompt.h"
#include "shell/mainwindow/mainwindow.h"
#include "tests/common/casename.h"
#include "tests/common/drainqueue.h"
#include "tests/common/joiningrunner.h"
#include "tests/common/keyboardwalk.h"
#include "tests/common/languagescope.h"
#include "tests/common/modaldriver.h"
#include "tests/common/owndisplay.h"
#include "tests/common/screenshot.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/standin.h"
#include "tests/common/storeshell.h"
#include "tests/common/testsupport.h"
#include "work/operationrunner.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

using testsupport::ScriptedPrompter;

// Window messages that reached it: "msg lParam".
class RecordingWindow final : public TWinMsgWidget<QWidget> {
public:
    // Kept in order of arrival and not cleared by the window itself, so a test that logs in twice
    // either clears it or counts on from the earlier entries.
    QStringList got;

protected:
    // The base class is not called, so a message is recorded and goes no further. The result code
    // travels in lParam: a plain success is recorded as "1034 0", a refused client version as
    // "1034 -4".
    void Dispatch(WinMsgEvent& msg) override { got << QStringLiteral("%1 %2").arg(msg.msg).arg(msg.lParam); }
};

// Start and Stop do nothing, so no message connection is opened during the tests; what is kept is
// the instance number a login hands over, to be compared with the terminal number in the table.
class RecordingConnection final : public IMessageConnection {
public:
    QList<quint32> numbers;
    void Start(WinId) override {}
    void Stop() override {}
    void SetInstanceNumber(quint32 n) override { numbers << n; }
};

// A data folder with its local store, an in-memory keyring, a stand-in service, a scripted
// prompter, a recording main window and message connection; nobody logged in.
class LoginFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallCardFontSubstitutes();
        InitSkinResources();
        // The closing slash matters: Shell() appends the database's file name to this string
        // directly.
        folder_ = home_.Path() + QStringLiteral("/data/");
        // SQLite creates a missing database file but not a missing folder, so the folder has to be
        // there before the store opens.
        QDir().mkpath(folder_);
        SetKeyring(&keyring_);
        store_ = std::make_unique<TdmOtherStore>(folder_);
        ASSERT_TRUE(store_->OpenLocalDb());
        ASSERT_TRUE(standin_.Started());
        SetServerUrl(standin_.BaseUrl());
        ClearSessionCookie();
        // A configuration left from an earlier test would spare the next login its getconfigurl
        // request, and two tests below count on seeing exactly one.
        SetServerConfig(nullptr);
        g_ServerTimeOffsetMs = 0;
        g_UserInfo.Clear();
        ClearSessionLogin();
        // The connection and the keyring are handed over as raw pointers to members of this
        // fixture. TearDown must take them back, since the members are destroyed soon after it
        // returns.
        SetMessageConnection(&connection_);
        SetMainWindowId(main_.Id());
    }
    void TearDown() override
    {
        // A login the test walked away from (closed window, abandoned wait) still writes the
        // session, the store and the service address; it must end before they go.
        threads_.WaitAll();
        // From here on no login thread is running, so the globals can be unhooked one by one
        // without one of them being used in between. The store is closed last, after the user info
        // and the session login have been cleared.
        SetMainWindowId(0);
        SetMessageConnection(nullptr);
        SetKeyring(nullptr);
        g_UserInfo.Clear();
        ClearSessionLogin();
        store_.reset();
    }

    // Runs SQL on the database file by its path and not through store_, so a check sees what was
    // really written and doesn't depend on the code under test to read it back.
    QString Shell(const QString& sql) const
    {
        return testsupport::StoreShell(folder_ + QStringLiteral("tsvwinpc.db"), sql);
    }
    // Repeated requests stay in the list, so count() on the result tells how often a path was
    // asked for.
    QStringList Paths() const
    {
        QStringList paths;
        for (const QJsonValue& r : standin_.Admin(QStringLiteral("requests")).array())
            paths << r[QStringLiteral("path")].toString();
        return paths;
    }
    // Types into a frame hosted by `host` and presses the login button; waits for the result.
    static void Submit(TfmLogin& frame, int kind, const QString& account, const QString& password)
    {
        // A negative kind leaves the tabs untouched, which lets the frame apply its own default.
        // Nothing after the click waits for the service: the caller goes on with WaitForInput or
        // with a wait on host_.
        if (kind >= 0)
            frame.AccountTab()->SelectKind(kind);
        frame.LoginNameEdit()->setText(account);
        frame.PasswordEdit()->setText(password);
        QTest::mouseClick(frame.SubmitButton(), Qt::LeftButton);
    }
    // What the account edit gets when the user clicks into it.
    static void EnterAccountEdit(TfmLogin& frame)
    {
        // The event goes straight to the edit, so its handler runs whether or not the window is
        // active, and the application's focus does not move. Work the handler queues is then run
        // by processEvents, before the caller looks at the frame.
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(frame.LoginNameEdit(), &in);
        QCoreApplication::processEvents();
    }
    // The arrow at the end of the account field.
    static void OpenAccountList(TfmLogin& frame) { QTest::mouseClick(frame.HistoryArrow(), Qt::LeftButton); }
    // The frame shows its progress view while a login runs and goes back to the input view when it
    // ends, with or without success. Call this after the submit: before it the input view is still
    // showing and the wait would end at once.
    static bool WaitForInput(TfmLogin& frame)
    {
        return QTest::qWaitFor([&] { return frame.Views()->currentWidget() == frame.InputView(); }, 10000);
    }

    // Members are destroyed in reverse order, so threads_ goes first and home_ last. Keep the
    // runner below whatever a login thread can touch, and the home above it.
    testsupport::TempHome home_;
    QString folder_;
    TMemoryKeyring keyring_;
    std::unique_ptr<TdmOtherStore> store_;
    testsupport::Standin standin_;
    // Message boxes asked for during a test land in `asked`, with their text and title, and are
    // answered from `infoAnswers`. A test can therefore check a box without having to click it
    // away.
    ScriptedPrompter prompter_;
    RecordingConnection connection_;
    RecordingWindow main_;
    // Kept apart from main_ so that the result for the login's host (1034) and the notice to the
    // main window (1127) can be checked separately.
    RecordingWindow host_;
    testsupport::JoiningOperationRunner threads_;
};

// `typed` goes into the account field and `sent` is the account the service must receive. They
// differ for a mobile number: 13800000000 is sent as 0086-13800000000, the dialling code with two
// zeros in front. Kind -1 chooses no tab and must behave as kind 0.
struct LoginCase {
    const char* name;
    int kind;
    const char* typed;
    const char* sent;
};

class LoginByKind : public LoginFixture, public ::testing::WithParamInterface<LoginCase> {};

// Follows one successful login through the places it leaves a trace: the request, the user info,
// the session login, the table, the keyring, the message connection and the main window.
TEST_P(LoginByKind, InstallsAndRemembersTheAccount)
{
    const LoginCase& c = GetParam();
    standin_.Admin(QStringLiteral("account"),
                   QJsonDocument(QJsonObject{
                       {"aid", "demouser"}, {"password", "demo123"}, {"userid", "10002"}, {"companycount", 3}}));
    TfmLogin frame;
    frame.ResultWindow = host_.Id();
    frame.show();
    Submit(frame, c.kind, QString::fromUtf8(c.typed), QStringLiteral("demo123"));
    // Checked without a wait, so the frame has to change views within the click itself. The result
    // can't have turned it back yet, because no event loop has run since.
    EXPECT_EQ(frame.Views()->currentWidget(), frame.ProgressView()) << "the progress view shows while the login runs";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host_.got.isEmpty(); }, 10000));
    EXPECT_EQ(host_.got, QStringList{"1034 0"});
    EXPECT_TRUE(prompter_.asked.empty());

    const QString sent = QString::fromUtf8(c.sent);
    const QList<QByteArray> bodies = standin_.Bodies(QStringLiteral("login"));
    // Exactly one request: a second one would mean the login was started twice or repeated after
    // an answer that was already good.
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(bodies[0])[QStringLiteral("aid")].toString(), sent);
    const tagLoginParam user = g_UserInfo.Get();
    EXPECT_EQ(user.aid, sent);
    // The user info must not carry the password. It stays for the session in SessionLogin(), and
    // with the remember box ticked also in the keyring under the user id.
    EXPECT_TRUE(user.password.isEmpty());
    EXPECT_FALSE(SessionCookie().isEmpty());
    ASSERT_TRUE(SessionLogin().has_value());
    EXPECT_EQ(SessionLogin()->password, QStringLiteral("demo123"));

    // The columns are joined into one text so that a single comparison covers the row. For
    // "demouser" it ends in "|demouser||1|1"; the nothing between the two bars in the middle is
    // the empty fsPassword column.
    const QString row =
        Shell(QStringLiteral("select fsID||'|'||fsAid||'|'||fsPassword||'|'||fsFlag||'|'||fsStatus from tbuser"));
    EXPECT_EQ(row, user.userid + '|' + sent + QStringLiteral("||1|1")) << "no password in the table";
    EXPECT_EQ(keyring_.Entries().value(user.userid), QStringLiteral("demo123"));
    const QString terminal = Shell(QStringLiteral("select fsTerminalNo from tbuser"));
    // toUInt() gives 0 for an empty or unreadable text, so this also fails when the row or its
    // number is missing. The same number must have reached the message connection, once.
    EXPECT_NE(terminal.toUInt(), 0u);
    EXPECT_EQ(connection_.numbers, QList<quint32>{terminal.toUInt()});
    // Waited for separately, since the message to the main window need not have arrived when the
    // host's has. Its lParam is the company count that the login put into g_CompanyCount.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !main_.got.isEmpty(); }, 5000));
    EXPECT_EQ(main_.got, QStringList{QStringLiteral("1127 %1").arg(g_CompanyCount.load())});
}

INSTANTIATE_TEST_SUITE_P(Kinds, LoginByKind,
                         ::testing::Values(LoginCase{"user name", 1, "demouser", "demouser"},
                                           LoginCase{"e-mail", 2, "demo@example.com", "demo@example.com"},
                                           LoginCase{"mobile", 0, "13800000000", "0086-13800000000"},
                                           LoginCase{"no kind chosen is mobile", -1, "13800000000",
                                                     "0086-13800000000"}),
                         [](const auto& info) { return testsupport::CaseName(info.param.name); });

// One scripted answer and what the user must see of it. If more than one of httpError, errorCode
// and boxText were set, the test would take them in that order; with all three at 0 no box may
// appear. The result for the host is independent of the box: "client too old" gives the host -4
// and shows nothing.
struct ReplyCase {
    const char* name;
    const char* script;  // the stand-in's answer to "login" (JSON), or "drop"
    int result;          // 1034 to the host, or 0 when none
    int boxText = 0;     // string id of the box's text, or 0
    int errorCode = 0;   // the box shows ErrorCodeText of this code; 0: see boxText
    int status = 200;    // the answer's HTTP status; with any other than 200 `script` is its body as it is
    bool raw = false;    // `script` is the body as it is, not JSON
    int httpError = 0;   // the box tells that the service answered with this HTTP status
};

class LoginReplies : public LoginFixture, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(LoginReplies, EachCodeHasItsAnswer)
{
    const ReplyCase& c = GetParam();
    // There are three ways to script the answer: a cut connection, a body passed on as it is with
    // its status, or a JSON reply. A status other than 200 takes the second way even without
    // `raw`, because Script() is given no status.
    if (QByteArray(c.script) == "drop")
        standin_.Admin(QStringLiteral("script"),
                       QJsonDocument(QJsonObject{{"path", "login"}, {"drop", true}, {"times", 5}}));
    else if (c.raw || c.status != 200)
        standin_.Admin(
            QStringLiteral("script"),
            QJsonDocument(QJsonObject{
                {"path", "login"}, {"status", c.status}, {"raw", QString::fromUtf8(c.script)}, {"times", 5}}));
    else
        standin_.Script(QStringLiteral("login"), c.script);
    TfmLogin frame;
    frame.ResultWindow = host_.Id();
    frame.show();
    // An account that passes the frame's own checks, so the request really goes out and the
    // scripted answer decides the outcome.
    Submit(frame, 2, QStringLiteral("demo@example.com"), QStringLiteral("pw"));
    // The view is the sign to wait for here, not a message to the host: most of these answers end
    // the login without one.
    ASSERT_TRUE(WaitForInput(frame));
    // The result goes to the host as the frame turns back to its input: one posted by mistake
    // has arrived once the host's queue is through.
    if (c.result) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !host_.got.isEmpty(); }, 5000));
    }
    ASSERT_TRUE(testsupport::DrainQueued(&host_));
    EXPECT_EQ(host_.got, c.result ? QStringList{QStringLiteral("1034 %1").arg(c.result)} : QStringList{});
    if (c.boxText || c.errorCode || c.httpError) {
        ASSERT_EQ(prompter_.asked.size(), 1u);
        // The box shows the service status, the text of an error code or a plain resource string.
        // The title is empty in all three cases.
        const QString told = c.httpError ? ServiceStatusText(c.httpError)
            : c.errorCode                ? ErrorCodeText(c.errorCode)
                                         : LoadResText(c.boxText);
        EXPECT_EQ(prompter_.asked[0].text, told);
        EXPECT_TRUE(prompter_.asked[0].title.isEmpty());
    } else {
        EXPECT_TRUE(prompter_.asked.empty());
    }
    // 100 still counts as a login and installs the user, while -4 reaches the host without one. 0
    // stands for "no message" in this table, so an ordinary success is not among the cases.
    const bool success = c.result >= 0 && c.result != 0;
    EXPECT_EQ(!g_UserInfo.Get().userid.isEmpty(), success);
    EXPECT_EQ(frame.LoginNameEdit()->text(), QStringLiteral("demo@example.com")) << "a failure keeps the entry";
    // After a failure the password is still in its field, so the user can correct it or try again
    // without typing it anew. After a success the field is not checked.
    if (!success) {
        EXPECT_EQ(frame.PasswordEdit()->text(), QStringLiteral("pw"));
    }
}

// For -905 the box depends on `tries`: 2 shows text 496, 0 shows 495, and without a returnValue no
// box appears. A returnCode of 0 is believed only when the value is an object with a non-empty
// userid; an array, a null, a text, an empty id or no value at all ends as
// kResultUnreadableAnswer. So does a page that comes with status 200, while a page with 404 or 500
// is reported by its status.
INSTANTIATE_TEST_SUITE_P(
    Codes, LoginReplies,
    ::testing::Values(ReplyCase{.name = "wrong password, tries left",
                                .script = R"({"returnCode":-905,"returnValue":{"tries":2}})",
                                .boxText = 496},
                      ReplyCase{.name = "wrong password, locked",
                                .script = R"({"returnCode":-905,"returnValue":{"tries":0}})",
                                .boxText = 495},
                      ReplyCase{.name = "wrong password without item", .script = R"({"returnCode":-905})"},
                      ReplyCase{.name = "client too old", .script = R"({"returnCode":-4})", .result = -4},
                      ReplyCase{.name = "newer version",
                                .script = R"({"returnCode":100,"returnValue":{"userid":"10001","name":"x"}})",
                                .result = 100},
                      ReplyCase{.name = "dropped connection", .script = "drop", .errorCode = -404505},
                      ReplyCase{.name = "success without item",
                                .script = R"({"returnCode":0})",
                                .errorCode = kResultUnreadableAnswer},
                      ReplyCase{.name = "HTTP 500 with a page",
                                .script = "<html><body><h1>500 Internal Server Error</h1></body></html>",
                                .status = 500,
                                .httpError = 500},
                      ReplyCase{.name = "HTTP 502 without a body", .script = "", .status = 502, .httpError = 502},
                      ReplyCase{.name = "HTTP 404 with a page",
                                .script = "<html><body>Not Found</body></html>",
                                .status = 404,
                                .httpError = 404},
                      ReplyCase{.name = "a page instead of a reply",
                                .script = "<html><body>Welcome</body></html>",
                                .errorCode = kResultUnreadableAnswer,
                                .raw = true},
                      ReplyCase{.name = "value is an array",
                                .script = R"({"returnCode":0,"returnValue":[{"userid":"10001","name":"x"}]})",
                                .errorCode = kResultUnreadableAnswer},
                      ReplyCase{.name = "value is null",
                                .script = R"({"returnCode":0,"returnValue":null})",
                                .errorCode = kResultUnreadableAnswer},
                      ReplyCase{.name = "value is a text",
                                .script = R"({"returnCode":0,"returnValue":"10001"})",
                                .errorCode = kResultUnreadableAnswer},
                      ReplyCase{.name = "success without a user id",
                                .script = R"({"returnCode":0,"returnValue":{"name":"x","userid":""}})",
                                .errorCode = kResultUnreadableAnswer},
                      ReplyCase{.name = "unknown code", .script = R"({"returnCode":-123456})", .errorCode = -123456}),
    [](const auto& info) { return testsupport::CaseName(info.param.name); });

struct LoginFixtureCheckCase {
    const char* name;
    int kind;  // -1: no kind chosen
    const char* account;
    const char* password;
    int boxTitle = 0;
    int boxText = 0;                      // 0: accepted, the login starts
    // Compared with LoginAccount() as the login starts, not with the request body, so these cases
    // don't depend on the service accepting the account.
    const char* sent = "";                // the account sent when accepted
    const char* display = "";             // the progress view's account line
    // Null and "" mean different things here and in passwordAfter: null expects the typed text
    // unchanged, "" expects the field to have been emptied.
    const char* editAfter = nullptr;      // the account edit afterwards; null: as typed
    const char* passwordAfter = nullptr;  // the password edit afterwards; null: as typed
    bool passwordFocus = false;
};

class LoginChecks : public LoginFixture, public ::testing::WithParamInterface<LoginFixtureCheckCase> {};

// Enter in the password field starts the login here, where other tests click the button. A refused
// entry must raise its box at once and send nothing; an accepted one must show the normalised
// account on the progress view.
TEST_P(LoginChecks, RefuseLocallyOrSendTheNormalisedAccount)
{
    const LoginFixtureCheckCase& c = GetParam();
    TfmLogin frame;
    frame.ResultWindow = host_.Id();
    frame.show();
    frame.activateWindow();
    if (c.kind >= 0)
        frame.AccountTab()->SelectKind(c.kind);
    frame.LoginNameEdit()->setText(QString::fromUtf8(c.account));
    frame.PasswordEdit()->setText(QString::fromUtf8(c.password));
    QTest::keyClick(frame.PasswordEdit(), Qt::Key_Return);
    if (c.boxText) {
        ASSERT_EQ(prompter_.asked.size(), 1u);
        EXPECT_EQ(prompter_.asked[0].title, c.boxTitle ? LoadResText(c.boxTitle) : QString());
        EXPECT_EQ(prompter_.asked[0].text, LoadResText(c.boxText));
        EXPECT_EQ(frame.Views()->currentWidget(), frame.InputView());
        // LoginAccount() is filled when a login starts, so an empty value shows that the refusal
        // came before that point.
        EXPECT_TRUE(frame.LoginAccount().isEmpty());
        threads_.WaitAll();  // a login started by mistake has reached the stand-in by then
        EXPECT_TRUE(standin_.Bodies(QStringLiteral("login")).isEmpty()) << "nothing is sent";
    } else {
        EXPECT_TRUE(prompter_.asked.empty());
        EXPECT_EQ(frame.LoginAccount(), QString::fromUtf8(c.sent));
        EXPECT_EQ(frame.ProgressAccountLabel()->text(), QString::fromUtf8(c.display));
        // Whether the service takes the login is left open. Waiting for its end makes sure the
        // edits are compared after the frame has finished with them.
        ASSERT_TRUE(WaitForInput(frame));
    }
    EXPECT_EQ(frame.LoginNameEdit()->text(), QString::fromUtf8(c.editAfter ? c.editAfter : c.account));
    EXPECT_EQ(frame.PasswordEdit()->text(), QString::fromUtf8(c.passwordAfter ? c.passwordAfter : c.password));
    if (c.passwordFocus) {
        EXPECT_EQ(frame.focusWidget(), frame.PasswordEdit());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoginChecks,
    ::testing::Values(
        LoginFixtureCheckCase{.name = "blanks under e-mail",
                              .kind = 2,
                              .account = "   ",
                              .password = "pw",
                              .boxText = 715,
                              .editAfter = "",
                              .passwordAfter = ""},
        LoginFixtureCheckCase{.name = "blanks under user name",
                              .kind = 1,
                              .account = "  ",
                              .password = "pw",
                              .boxTitle = 586,
                              .boxText = 359,
                              .editAfter = "",
                              .passwordAfter = ""},
        LoginFixtureCheckCase{.name = "blanks under mobile",
                              .kind = 0,
                              .account = " ",
                              .password = "pw",
                              .boxText = 717,
                              .editAfter = "",
                              .passwordAfter = ""},
        LoginFixtureCheckCase{
            .name = "at sign first", .kind = 2, .account = "@example.com", .password = "pw", .boxText = 715},
        LoginFixtureCheckCase{
            .name = "user name under mobile", .kind = -1, .account = "demouser", .password = "pw", .boxText = 717},
        LoginFixtureCheckCase{.name = "trimmed account empties the password",
                              .kind = 2,
                              .account = " demo@example.com ",
                              .password = "pw",
                              .boxText = 460,
                              .editAfter = "demo@example.com",
                              .passwordAfter = "",
                              .passwordFocus = true},
        LoginFixtureCheckCase{.name = "password of blanks",
                              .kind = 2,
                              .account = "demo@example.com",
                              .password = "   ",
                              .boxText = 460,
                              .passwordAfter = "",
                              .passwordFocus = true},
        LoginFixtureCheckCase{.name = "mobile",
                              .kind = 0,
                              .account = "13800000000",
                              .password = "demo123",
                              .sent = "0086-13800000000",
                              .display = "(+86)13800000000"},
        LoginFixtureCheckCase{.name = "e-mail",
                              .kind = 2,
                              .account = "demo@example.com",
                              .password = " x ",
                              .sent = "demo@example.com",
                              .display = "demo@example.com",
                              .passwordAfter = "x"}),
    [](const auto& info) { return testsupport::CaseName(info.param.name); });

// Carries the trimming case above one step further: once the account stands trimmed in its field,
// submitting again leaves it alone, so the password typed anew survives and the login succeeds.
TEST_F(LoginFixture, TheTrimmedAccountGoesThroughOnTheSecondTry)
{
    TfmLogin frame;
    frame.ResultWindow = host_.Id();
    frame.show();
    Submit(frame, 2, QStringLiteral(" demo@example.com "), QStringLiteral("demo123"));
    ASSERT_EQ(prompter_.asked.size(), 1u);
    // The first try emptied this field when it trimmed the account, so the password has to be
    // entered again.
    frame.PasswordEdit()->setText(QStringLiteral("demo123"));
    QTest::mouseClick(frame.SubmitButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host_.got.isEmpty(); }, 10000));
    EXPECT_EQ(host_.got, QStringList{"1034 0"});
    EXPECT_EQ(g_UserInfo.Get().aid, QStringLiteral("demo@example.com"));
}

// Saves an account as a finished login would, `seconds` after the last one.
void Remember(const QString& userId, const QString& account, const QString& password, int remember)
{
    // Static, so it runs on across the tests of a process: the first save uses -1000, the next
    // -2000, and so on. The list shows the newest account first, and without the steps saves made
    // in quick succession could share one time and leave that order open.
    static qint64 offset = 0;
    tagLoginParam user;
    user.userid = userId;
    // DbUserSave is given no user id, so the id is put into the global user info before the call.
    // It is cleared again afterwards, so the test goes on with nobody logged in.
    g_UserInfo.Set(user);
    g_ServerTimeOffsetMs = (offset -= 1000);  // every save a second later in the service's clock
    DbUserSave(account, password, remember);
    g_UserInfo.Clear();
    g_ServerTimeOffsetMs = 0;
}

TEST_F(LoginFixture, RememberedAccountsFillTheEdits)
{
    {
        TfmLogin frame;
        frame.show();
        // The remembered accounts are read when this timer fires, not in the constructor. Looking
        // at the rows or the edits before then would find them empty whatever the table holds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.RememberedLoadTimer()->isActive(); }, 2000));
        EXPECT_EQ(frame.RememberedCount(), 0);
        EXPECT_TRUE(frame.AccountRows().isEmpty());
        EnterAccountEdit(frame);
        EXPECT_FALSE(frame.HistoryPanel()->isVisible()) << "an empty table never shows the list";
        // With nothing remembered no tab is chosen (-1), yet the frame takes the account for kind
        // 0. These are two separate getters, and the login uses mobile in that state.
        EXPECT_EQ(frame.AccountTab()->Kind(), -1);
        EXPECT_EQ(frame.AccountKind(), 0);
    }
    // A stored mobile account is split at its dashes: "00852-61234567" becomes code +852 and
    // number 61234567, and "0054-11-23456789" becomes +54 and 1123456789, area code and number
    // joined. A bare number gets +86. The code label shows +86 for an e-mail or a user name as
    // well.
    const struct {
        const char* name;
        const char* account;
        const char* password;
        int remember;
        int kind;
        const char* code;
        const char* edit;
        const char* passwordEdit;
        const char* row;
    } cases[] = {
        {"e-mail, password not remembered", "demo@example.com", "pw", 0, 2, "+86", "demo@example.com", "",
         "demo@example.com"},
        {"mobile with code and password", "00852-61234567", "pw2", 1, 0, "+852", "61234567", "pw2", "(+852)61234567"},
        {"bare number", "13800000000", "", 0, 0, "+86", "13800000000", "", "(+86)13800000000"},
        {"area code and number", "0054-11-23456789", "pw3", 1, 0, "+54", "1123456789", "pw3", "(+54)1123456789"},
        {"user name", "demouser", "pw4", 1, 1, "+86", "demouser", "pw4", "demouser"},
    };
    int n = 0;
    // The table is not emptied between rounds: in round n a fresh frame finds n accounts and fills
    // its edits from the one just saved. The row count is checked along with the edits for that
    // reason.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Remember(QStringLiteral("u%1").arg(++n), QString::fromUtf8(c.account), QString::fromUtf8(c.password),
                 c.remember);
        TfmLogin frame;
        frame.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.RememberedLoadTimer()->isActive(); }, 2000));
        EXPECT_EQ(frame.AccountTab()->Kind(), c.kind);
        EXPECT_EQ(frame.DialCodeLabel()->text(), QString::fromUtf8(c.code));
        EXPECT_EQ(frame.LoginNameEdit()->text(), QString::fromUtf8(c.edit));
        EXPECT_EQ(frame.PasswordEdit()->text(), QString::fromUtf8(c.passwordEdit));
        EXPECT_EQ(frame.RememberedCount(), n);
        ASSERT_EQ(frame.AccountRows().size(), n);
        EXPECT_EQ(frame.AccountRows().first()->text(), QString::fromUtf8(c.row)) << "newest first";
        EXPECT_EQ(frame.AccountRows().first()->accessibleName(), QString::fromUtf8(c.row));
    }
}

// After a log-off the login opens with the last account filled in: the focus waits in the
// empty password field, and in the account field while that is empty too.
TEST_F(LoginFixture, TheLoginOpensOnTheFirstFieldLeftToFill)
{
    // The first case needs the table still empty, so it has to stay first; the later ones add to
    // it. A null password means that nothing is saved, while "" saves an account without a
    // password.
    const struct {
        const char* name;
        const char* password;
        int remember;
        bool onPassword;
    } cases[] = {
        {"no account remembered", nullptr, 0, false},
        {"account without its password", "", 0, true},
        {"account and password", "pw", 1, false},
    };
    testsupport::ModalDriver driver;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.password) {
            ++n;
            Remember(QStringLiteral("f%1").arg(n), QStringLiteral("demo%1@example.com").arg(n),
                     QString::fromUtf8(c.password), c.remember);
        }
        TfrmLogin dialog;
        QWidget* focus = nullptr;
        // The answer is registered before exec(), which doesn't return until the dialog ends. The
        // callback runs inside the dialog's own event loop, so the load timer can still fire while
        // it waits.
        driver.AnswerWith<TfrmLogin>([&](TfrmLogin& d) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !d.LoginFrame()->RememberedLoadTimer()->isActive(); }, 2000));
            QApplication::processEvents();
            // Read while the dialog is open, as closing it takes the focus away. The pointer is
            // compared only after exec(), which works because the dialog lives until the end of
            // the round.
            focus = QApplication::focusWidget();
            d.done(2);
        });
        dialog.exec();
        TfmLogin& frame = *dialog.LoginFrame();
        EXPECT_EQ(focus, c.onPassword ? frame.PasswordEdit() : frame.LoginNameEdit());
    }
}

// Tab from the account field goes only where the user sees it: the password field, the remember
// box, the login button, then on; with or without remembered accounts, their list open or not, in
// every kind of account. A password typed after one Tab lands in the password field.
TEST_F(LoginFixture, TabFromTheAccountStopsOnlyOnWhatShows)
{
    // As above, the case without accounts comes first because what the later ones save stays in
    // the table for the rest of the test.
    const struct {
        const char* name;
        bool remembered;
        bool listOpen;
    } cases[] = {
        {"no account remembered", false, false},
        {"two accounts remembered", true, false},
        {"their list open", true, true},
    };
    testsupport::ModalDriver driver;
    for (const auto& c : cases) {
        if (c.remembered) {
            Remember(QStringLiteral("u1"), QStringLiteral("other@example.com"), QString(), 0);
            Remember(QStringLiteral("u2"), QStringLiteral("demo@example.com"), QStringLiteral("demo123"), 1);
        }
        for (int kind : {0, 1, 2}) {
            SCOPED_TRACE(std::string(c.name) + ", kind " + std::to_string(kind));
            TfrmLogin dialog;
            driver.AnswerWith<TfrmLogin>([&](TfrmLogin& d) {
                TfmLogin& frame = *d.LoginFrame();
                ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.RememberedLoadTimer()->isActive(); }, 2000));
                ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
                frame.AccountTab()->SelectKind(kind);
                QLineEdit* account = frame.LoginNameEdit();
                account->setFocus(Qt::TabFocusReason);
                // Taking off the last character counts as typing and opens the list, while the
                // focus stays in the account field. Tab must then pass over the rows of the open
                // list.
                if (c.listOpen) {
                    QTest::keyClick(account, Qt::Key_End);
                    QTest::keyClick(account, Qt::Key_Backspace);
                    ASSERT_TRUE(frame.HistoryPanel()->isVisible());
                }
                QTest::keyClick(account, Qt::Key_Tab);
                QWidget* after = QApplication::focusWidget();
                EXPECT_EQ(after, frame.PasswordEdit())
                    << (after ? after->metaObject()->className() : "nothing") << " after the account";
                // The keys go to whatever took the focus, not to the password edit by name. The
                // field must then hold exactly "pw1", so a remembered password that was there has
                // to be replaced and not added to.
                if (after)
                    QTest::keyClicks(after, QStringLiteral("pw1"));
                EXPECT_EQ(frame.PasswordEdit()->text(), QStringLiteral("pw1"));

                // The walk starts with the account itself, so its first four entries are compared
                // with the four expected controls. What follows them is checked only for being
                // visible.
                const QList<QWidget*> walk = testsupport::TabWalk(&d, account);
                const QList<QWidget*> order{account, frame.PasswordEdit(), frame.RememberPasswordBox(),
                                            frame.SubmitButton()};
                EXPECT_EQ(walk.mid(0, order.size()), order);
                EXPECT_EQ(testsupport::UnseenTabStops(&d, account).toStdString(), "");
                d.done(2);
            });
            dialog.exec();
        }
    }
}

// Deletes five remembered accounts one after the other and checks the panel's height after each,
// down to the empty list that hides itself.
TEST_F(LoginFixture, TheListShowsThreeRowsAndShrinksAsRowsGo)
{
    for (int i = 1; i <= 5; ++i)
        Remember(QStringLiteral("u%1").arg(i), QStringLiteral("user%1@example.com").arg(i), QStringLiteral("pw"), 1);
    TfmLogin frame;
    frame.resize(370, 310);
    frame.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.RememberedLoadTimer()->isActive(); }, 2000));
    OpenAccountList(frame);
    ASSERT_TRUE(frame.HistoryPanel()->isVisible());
    EXPECT_EQ(frame.HistoryPanel()->height(), 110);
    EXPECT_GT(frame.AccountListScroll()->verticalScrollBar()->maximum(), 0) << "five rows scroll";

    // Heights after each deletion, from four rows left down to none. A row takes 36 and the frame
    // 2, so one row gives 38, two give 74 and three give 110; four rows stay at 110 and scroll.
    // With no rows left the panel's height is 18, though it is hidden by then.
    const int heights[] = {110, 110, 74, 38, 18};
    // One answer for each box to come: the first, 2, cancels, and the five that follow confirm a
    // deletion each.
    prompter_.infoAnswers = {2, 1, 1, 1, 1, 1};
    // The first row is looked up anew on each call, because a deletion changes the list and a row
    // kept from before could be gone.
    auto deleteFirst = [&] { QTest::mouseClick(frame.AccountRows().first()->DeleteButton(), Qt::LeftButton); };
    deleteFirst();
    EXPECT_EQ(frame.AccountRows().size(), 5) << "Cancel keeps the row";
    // user5 was saved last and so stands at the top; the question must name the account of the row
    // whose button was clicked.
    EXPECT_EQ(prompter_.asked.back().text, LoadResText(497).replace("%s", "user5@example.com"));
    for (int i = 0; i < 5; ++i) {
        deleteFirst();
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame.AccountRows().size() == 4 - i; }, 5000));
        EXPECT_EQ(frame.HistoryPanel()->height(), heights[i]);
        // Deleting user5 empties the account field it had filled, and the next remembered account
        // must not be filled in instead, in this round or a later one.
        EXPECT_TRUE(frame.LoginNameEdit()->text().isEmpty());
    }
    EXPECT_FALSE(frame.HistoryPanel()->isVisible());
    EXPECT_EQ(Shell(QStringLiteral("select count(*) from tbuser")), QStringLiteral("0"));
    EXPECT_TRUE(frame.HistoryArrow()->isHidden()) << "no rows left: no arrow";
    // Typing opens the list when there are rows, so this checks the one way to open it that
    // doesn't need the hidden arrow.
    QTest::keyClick(frame.LoginNameEdit(), Qt::Key_A);
    EXPECT_FALSE(frame.HistoryPanel()->isVisible()) << "no rows left: the list stays hidden";
}

TEST_F(LoginFixture, PickingARowFillsTheEdits)
{
    Remember(QStringLiteral("u1"), QStringLiteral("13800000000"), QStringLiteral("pw"), 1);
    Remember(QStringLiteral("u2"), QStringLiteral("demo@example.com"), QStringLiteral("pw"), 0);
    TfmLogin frame;
    frame.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.RememberedLoadTimer()->isActive(); }, 2000));
    // Text that picking a row has to replace. Without it the check below could pass on a password
    // that was there before the click.
    frame.PasswordEdit()->setText(QStringLiteral("typed"));
    OpenAccountList(frame);
    // The newest account stands first, so row 1 is the mobile number saved as u1. Picking it has
    // to switch the kind tab as well, from e-mail to mobile.
    QTest::mouseClick(frame.AccountRows().at(1), Qt::LeftButton);
    EXPECT_EQ(frame.AccountTab()->Kind(), 0);
    EXPECT_EQ(frame.LoginNameEdit()->text(), QStringLiteral("13800000000"));
    EXPECT_EQ(frame.PasswordEdit()->text(), QStringLiteral("pw"));
    OpenAccountList(frame);
    // This account was saved without remembering its password, so the password of the row picked
    // before must be cleared and not left standing beside another account.
    QTest::mouseClick(frame.AccountRows().at(0), Qt::LeftButton);
    EXPECT_EQ(frame.LoginNameEdit()->text(), QStringLiteral("demo@example.com"));
    EXPECT_TRUE(frame.PasswordEdit()->text().isEmpty());
    EXPECT_FALSE(frame.HistoryPanel()->isVisible());
}

// Down opens the list and goes into it, Up and Down move over the rows (the row with the focus
// is drawn hot), Enter chooses (the focus then in the password edit), Delete forgets and Escape
// gives the list up, the focus back in the account edit.
TEST_F(LoginFixture, TheKeyboardChoosesAndForgetsRememberedAccounts)
{
    Remember(QStringLiteral("u1"), QStringLiteral("13800000000"), QStringLiteral("pw"), 1);
    Remember(QStringLiteral("u2"), QStringLiteral("demo@example.com"), QStringLiteral("pw"), 0);
    Remember(QStringLiteral("u3"), QStringLiteral("demouser"), QStringLiteral("pw3"), 1);
    TfmLogin frame;
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.RememberedLoadTimer()->isActive(); }, 2000));
    frame.LoginNameEdit()->setFocus();
    QLineEdit* edit = frame.LoginNameEdit();
    const QList<TAccountRow*> rows = frame.AccountRows();
    ASSERT_EQ(rows.size(), 3);

    QTest::keyClick(edit, Qt::Key_Down);
    ASSERT_TRUE(frame.HistoryPanel()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), edit) << "the first Down only opens the list";
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), rows[0]);
    EXPECT_TRUE(rows[0]->Hot());
    EXPECT_FALSE(rows[1]->Hot());
    // Three times Down from the first of three rows: the third press must stay on the last row,
    // neither wrapping round to the top nor leaving the list.
    QTest::keyClick(rows[0], Qt::Key_Down);
    QTest::keyClick(rows[1], Qt::Key_Down);
    QTest::keyClick(rows[2], Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), rows[2]) << "the last row keeps the focus";
    QTest::keyClick(rows[2], Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), rows[1]);
    EXPECT_TRUE(frame.HistoryPanel()->isVisible()) << "moving over the rows keeps the list open";
    QTest::keyClick(rows[1], Qt::Key_Return);
    EXPECT_EQ(edit->text(), QStringLiteral("demo@example.com"));
    EXPECT_FALSE(frame.HistoryPanel()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), frame.PasswordEdit()) << "the password is what comes next";
    // Choosing a row moved the focus to the password, so it is put back before the list is opened
    // a second time.
    edit->setFocus(Qt::TabFocusReason);

    // The list was closed by the choice above, so it takes two presses again: one to open it and
    // one to step into the first row.
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(rows[0], Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), edit) << "Up from the first row goes back to the edit";
    // One press is enough this time, since Up left the list open when it went back to the edit.
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(rows[0], Qt::Key_Escape);
    EXPECT_FALSE(frame.HistoryPanel()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), edit);

    // Confirms the box that Delete raises. The row with the focus is the first one, demouser, and
    // the question must name it.
    prompter_.infoAnswers = {1};
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(rows[0], Qt::Key_Delete);
    ASSERT_EQ(prompter_.asked.size(), 1u);
    EXPECT_EQ(prompter_.asked.back().text, LoadResText(497).replace("%s", "demouser"));
    ASSERT_EQ(frame.AccountRows().size(), 2);
    EXPECT_EQ(QApplication::focusWidget(), frame.AccountRows().first()) << "the focus stays in the list";
    EXPECT_EQ(Shell(QStringLiteral("select count(*) from tbuser")), QStringLiteral("2"));
    // Row 1 was not deleted, so its pointer from the copy still holds. The button carries no text
    // a screen reader could use, so its name has to come from the resource string.
    EXPECT_EQ(rows[1]->DeleteButton()->accessibleName(), LoadResText(113));
}

// The list covers the password field: focus alone never opens it, so a click aimed at the
// password field reaches it; a click outside the open list closes it without choosing.
TEST_F(LoginFixture, TheAccountListOpensOnlyWhenAskedFor)
{
    Remember(QStringLiteral("u1"), QStringLiteral("13800000000"), QStringLiteral("pw1"), 1);
    Remember(QStringLiteral("u2"), QStringLiteral("demo@example.com"), QStringLiteral("pw2"), 1);
    TfmLogin frame;
    frame.resize(370, 310);
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.RememberedLoadTimer()->isActive(); }, 2000));
    frame.LoginNameEdit()->setFocus();
    // The edit really has the focus by now; this sends the event of a mouse click into it as well,
    // so both ways of entering the field are covered.
    EnterAccountEdit(frame);
    EXPECT_FALSE(frame.HistoryPanel()->isVisible()) << "the first focus opens nothing";
    EXPECT_TRUE(frame.HistoryArrow()->isVisible());

    QTest::mouseClick(frame.PasswordEdit(), Qt::LeftButton);
    EXPECT_EQ(frame.LoginNameEdit()->text(), QStringLiteral("demo@example.com")) << "no row was picked";
    EXPECT_EQ(frame.PasswordEdit()->text(), QStringLiteral("pw2"));

    OpenAccountList(frame);
    ASSERT_TRUE(frame.HistoryPanel()->isVisible());
    // The icon lies outside the list's panel. The account must be the same afterwards, as closing
    // the list is not a choice.
    QTest::mouseClick(frame.AccountKindIcon(), Qt::LeftButton);
    EXPECT_FALSE(frame.HistoryPanel()->isVisible()) << "a click outside closes it";
    EXPECT_EQ(frame.LoginNameEdit()->text(), QStringLiteral("demo@example.com"));

    const struct {
        const char* name;
        std::function<void()> open;
    } ways[] = {
        {"arrow", [&] { OpenAccountList(frame); }},
        {"down key", [&] { QTest::keyClick(frame.LoginNameEdit(), Qt::Key_Down); }},
        {"typing", [&] { QTest::keyClick(frame.LoginNameEdit(), Qt::Key_X); }},
    };
    // Escape ends each round with the list closed, so the next way starts from the same state.
    // Typing comes last because it changes the account text.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        way.open();
        EXPECT_TRUE(frame.HistoryPanel()->isVisible());
        QTest::keyClick(frame.LoginNameEdit(), Qt::Key_Escape);
        EXPECT_FALSE(frame.HistoryPanel()->isVisible());
    }
}

// The open list lies over the password field: a click there picks the row under it, and the
// password typed next goes into the password edit, not in clear into the account edit.
TEST_F(LoginFixture, ARowPickedOverThePasswordFieldLeavesTheFocusForThePassword)
{
    standin_.Admin(QStringLiteral("account"),
                   QJsonDocument(QJsonObject{{"aid", "other@example.com"}, {"password", "other456"}}));
    Remember(QStringLiteral("u1"), QStringLiteral("other@example.com"), QString(), 0);
    Remember(QStringLiteral("u2"), QStringLiteral("demo@example.com"), QStringLiteral("demo123"), 1);
    TfmLogin frame;
    frame.ResultWindow = host_.Id();
    frame.resize(370, 310);
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.RememberedLoadTimer()->isActive(); }, 2000));
    // The account filled in is the one with a stored password, and the row to be picked has none.
    // A password left over from the first would make the login below fail.
    ASSERT_EQ(frame.LoginNameEdit()->text(), QStringLiteral("demo@example.com"));

    QTest::mouseClick(frame.LoginNameEdit(), Qt::LeftButton);
    OpenAccountList(frame);
    ASSERT_TRUE(frame.HistoryPanel()->isVisible());
    // The middle of the password field in the frame's coordinates. childAt() gives the topmost
    // visible child there, which must be a row of the list while the list is open.
    const QPoint passwordAt = frame.PasswordEdit()->mapTo(&frame, frame.PasswordEdit()->rect().center());
    auto* row = qobject_cast<TAccountRow*>(frame.childAt(passwordAt));
    ASSERT_NE(row, nullptr) << "the list covers the password field";
    ASSERT_EQ(row->text(), QStringLiteral("other@example.com"));
    // The click goes to the native window at that point and not to the row, so Qt finds the target
    // itself as it would for the user's mouse.
    QTest::mouseClick(frame.windowHandle(), Qt::LeftButton, {}, passwordAt);
    ASSERT_EQ(frame.LoginNameEdit()->text(), QStringLiteral("other@example.com"));
    EXPECT_FALSE(frame.HistoryPanel()->isVisible());

    // The keys go to the window with the focus and from there to its focus widget. Sending them to
    // the password edit directly would pass even if the focus had stayed in the account field.
    for (const QChar ch : QStringLiteral("other456"))
        QTest::keyClick(QGuiApplication::focusWindow(), ch.toLatin1());
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
    EXPECT_EQ(frame.LoginNameEdit()->text(), QStringLiteral("other@example.com")) << "nothing typed in clear";
    EXPECT_TRUE(prompter_.asked.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host_.got.isEmpty(); }, 10000));
    EXPECT_EQ(host_.got, QStringList{"1034 0"}) << "accepted: the account and the password it was given";
    const QList<QByteArray> bodies = standin_.Bodies(QStringLiteral("login"));
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(bodies[0])[QStringLiteral("aid")].toString(),
              QStringLiteral("other@example.com"));
}

TEST_F(LoginFixture, UntickedRememberKeepsNoPasswordAndTerminalNumbersStayWithTheRow)
{
    // Each call uses a fresh frame, as if the login had been opened anew, while the table, the
    // keyring and the configuration carry over from one call to the next.
    auto login = [&](bool remember) {
        TfmLogin frame;
        frame.ResultWindow = host_.Id();
        frame.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.RememberedLoadTimer()->isActive(); }, 2000));
        frame.RememberPasswordBox()->setChecked(remember);
        host_.got.clear();
        Submit(frame, 2, QStringLiteral("demo@example.com"), QStringLiteral("demo123"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !host_.got.isEmpty(); }, 10000));
    };
    login(false);
    EXPECT_TRUE(keyring_.Entries().isEmpty());
    // The row is written even without remembering: the password column is empty and fsFlag is 0.
    // The account therefore still shows up in the list of the next login.
    EXPECT_EQ(Shell(QStringLiteral("select fsPassword||'|'||fsFlag from tbuser")), QStringLiteral("|0"));
    const QString first = Shell(QStringLiteral("select fsTerminalNo from tbuser"));
    login(true);
    // Logging in again updates the same row: still one, with the terminal number of the first
    // login and the flag now 1. SQLite allows a plain column beside count(*), and with a single
    // row its value is that row's.
    EXPECT_EQ(Shell(QStringLiteral("select count(*)||'|'||fsTerminalNo||'|'||fsFlag from tbuser")),
              "1|" + first + "|1");
    // Both logins hand the message connection the same number, taken from the row and not made
    // anew.
    EXPECT_EQ(connection_.numbers, (QList<quint32>{first.toUInt(), first.toUInt()}));
    EXPECT_EQ(standin_.Bodies(QStringLiteral("getconfigurl")).size(), 1) << "the configuration is fetched once a run";
    // Forgetting the account removes its row and with it the number, so the next login has nothing
    // to take over.
    DbUserDelete(QStringLiteral("demo@example.com"));
    login(true);
    EXPECT_NE(Shell(QStringLiteral("select fsTerminalNo from tbuser")), first) << "a deleted account gets a new number";
}

// A keyring that stores nothing, as the desktop's when no secret service runs.
class RefusingKeyring final : public IKeyring {
public:
    // The false here is what the login has to react to. Nothing can be read back either, and a
    // deletion reports success because there is nothing to remove.
    bool WritePassword(const QString&, const QString&) override { return false; }
    std::optional<QString> ReadPassword(const QString&) override { return std::nullopt; }
    bool DeletePassword(const QString&) override { return true; }
};

TEST_F(LoginFixture, APasswordTheKeyringRefusesIsNotKeptTheBoxUntickedAndTheUserToldOnce)
{
    RefusingKeyring refusing;
    SetKeyring(&refusing);
    // The second round opens a fresh frame whose box is ticked again, though the first login ended
    // with it unticked. The refusal is met a second time, but the notice must not be.
    for (int login = 1; login <= 2; ++login) {
        SCOPED_TRACE(login);
        TfmLogin frame;
        frame.ResultWindow = host_.Id();
        frame.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.RememberedLoadTimer()->isActive(); }, 2000));
        ASSERT_TRUE(frame.RememberPasswordBox()->isChecked());
        host_.got.clear();
        prompter_.asked.clear();
        Submit(frame, 2, QStringLiteral("demo@example.com"), QStringLiteral("demo123"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !host_.got.isEmpty(); }, 10000));
        EXPECT_EQ(host_.got, QStringList{"1034 0"}) << "the login itself goes on";
        EXPECT_FALSE(frame.RememberPasswordBox()->isChecked());
        if (login == 1) {
            ASSERT_EQ(prompter_.asked.size(), 1u);
            EXPECT_EQ(prompter_.asked[0].kind, QStringLiteral("info"));
            EXPECT_EQ(prompter_.asked[0].text, LoadResText(5084));
        } else {
            EXPECT_TRUE(prompter_.asked.empty()) << "said once a run";
        }
    }
    // The row must not claim a remembered password that exists nowhere: the flag is 0 although the
    // box was ticked when the login was sent.
    EXPECT_EQ(Shell(QStringLiteral("select fsPassword||'|'||fsFlag from tbuser")), QStringLiteral("|0"));
}

TEST(LoginPasswordNotKept, TheNoticeReadsWholeInEachLanguage)
{
    InstallCardFontSubstitutes();
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        // Opened before the box is made and before the text is loaded, so the box and the string
        // it is measured against are in the same language.
        testsupport::LanguageScope scope(language);
        TfrmDefInfoBox box;
        box.Setup(QString(), LoadResText(5084), 0);
        const QImage shot = testsupport::Screenshot(box, QStringLiteral("login_password_not_kept_%1").arg(language));
        // The size the text needs at its own line breaks, without wrapping. A label at least that
        // wide and high shows the whole notice with no line broken or cut.
        const QSize text = QFontMetrics(box.TextLabel()->font()).size(0, LoadResText(5084));
        EXPECT_GE(box.TextLabel()->contentsRect().width(), text.width());
        EXPECT_GE(box.TextLabel()->contentsRect().height(), text.height());
        EXPECT_LE(shot.width(), 640) << "a box of a few short lines, not one long one";
        const QRect label(box.TextLabel()->mapTo(&box, QPoint(0, 0)), box.TextLabel()->size());
        // A label of the right size could still be blank, so the screenshot is searched for black
        // inside the label's area.
        EXPECT_FALSE(testsupport::BoundsOf(shot, Qt::black, 120, label).isEmpty()) << "the text is drawn";
    }
}

TEST_F(LoginFixture, PresetWithNewPasswordShowsThePlainPasswordAndNoList)
{
    Remember(QStringLiteral("u1"), QStringLiteral("demo@example.com"), QStringLiteral("pw"), 1);
    TfrmLogin dialog;
    dialog.SetAccount(QStringLiteral("00852-61234567"), QStringLiteral("new password"), LoginPreset::NewPassword);
    dialog.show();
    TfmLogin& frame = *dialog.LoginFrame();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.RememberedLoadTimer()->isActive(); }, 2000));
    EXPECT_EQ(frame.DialCodeLabel()->text(), QStringLiteral("+852"));
    EXPECT_EQ(frame.LoginNameEdit()->text(), QStringLiteral("61234567"));
    EXPECT_EQ(frame.PasswordEdit()->text(), QStringLiteral("new password"));
    EXPECT_TRUE(frame.AccountRows().isEmpty());

    // This window is never shown, yet its remembered accounts are loaded: the timer needs only the
    // event loop that the wait runs.
    TfrmLogin second;
    second.SetAccount(QStringLiteral("demouser"), QString(), LoginPreset::RememberedAccounts);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !second.LoginFrame()->RememberedLoadTimer()->isActive(); }, 2000));
    EXPECT_EQ(second.LoginFrame()->LoginNameEdit()->text(), QStringLiteral("demo@example.com"))
        << "without a new password the newest remembered account replaces the preset";
}

TEST_F(LoginFixture, ClosingDuringALoginDeliversNothing)
{
    // The answer is held back for 1.5 seconds, long enough for the window to be closed between the
    // request and the reply.
    standin_.Admin(QStringLiteral("script"), QJsonDocument(QJsonObject{{"path", "login"}, {"delay", 1.5}}));
    testsupport::ModalDriver driver;
    auto dialog = std::make_unique<TfrmLogin>();
    driver.AnswerWith<TfrmLogin>([this](TfrmLogin& d) {
        Submit(*d.LoginFrame(), 2, QStringLiteral("demo@example.com"), QStringLiteral("demo123"));
        EXPECT_EQ(d.LoginFrame()->Views()->currentWidget(), d.LoginFrame()->ProgressView());
        // Closed while the service holds back the answer to a request that is out: the thread
        // first fetches the configuration, which may take a while on a loaded machine.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !standin_.Bodies(QStringLiteral("login")).isEmpty(); }, 10000));
        d.close();
    });
    // 0 is what QDialog gives for a dialog that was closed or rejected. GetResult() is 0 as well,
    // so a caller has to look at exec() to tell this from a login that went through.
    EXPECT_EQ(dialog->exec(), 0);
    EXPECT_EQ(dialog->GetResult(), 0);
    // The dialog is destroyed while the login may still be running. The thread is then waited for
    // and posted events are delivered, in this order, so the checks below can't pass merely
    // because a message was still in the queue.
    dialog.reset();
    threads_.WaitAll();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(standin_.Bodies(QStringLiteral("login")).size(), 1) << "the request went out";
    EXPECT_TRUE(g_UserInfo.Get().userid.isEmpty());
    EXPECT_EQ(Shell(QStringLiteral("select count(*) from tbuser")), QStringLiteral("0"));
    EXPECT_TRUE(main_.got.isEmpty());
    EXPECT_TRUE(connection_.numbers.isEmpty());
}

TEST_F(LoginFixture, TheWindowEndsWithTheFrameResult)
{
    testsupport::ModalDriver driver;
    // What the frame reports decides how the window ends: exec() gives 1 for a login, with result
    // 0, and 2 when the user asked for something else. The result then tells what: -1 for the
    // forgotten password, -2 for registering.
    const struct {
        std::function<void(TfmLogin&)> act;
        int exec;
        int result;
    } cases[] = {
        {[](TfmLogin& f) { Submit(f, 2, QStringLiteral("demo@example.com"), QStringLiteral("demo123")); }, 1, 0},
        {[](TfmLogin& f) { QTest::mouseClick(f.ForgotPasswordLink(), Qt::LeftButton); }, 2, -1},
        // The keyboard alone: Tab from the login button reaches the link, Enter follows it.
        {[](TfmLogin& f) {
             // Focus and Tab are used here in place of a click, so the case fails if the link is
             // left out of the tab order or doesn't answer to Enter.
             f.SubmitButton()->setFocus(Qt::TabFocusReason);
             QTest::keyClick(f.SubmitButton(), Qt::Key_Tab);
             ASSERT_EQ(QApplication::focusWidget(), f.ForgotPasswordLink());
             QTest::keyClick(f.ForgotPasswordLink(), Qt::Key_Return);
         },
         2, -1},
        // Hidden in this version; the result it gives is still the owner's to handle.
        {[](TfmLogin& f) { f.RegisterLink()->click(); }, 2, -2},
    };
    for (const auto& c : cases) {
        TfrmLogin dialog;
        driver.AnswerWith<TfrmLogin>([&](TfrmLogin& d) { c.act(*d.LoginFrame()); });
        EXPECT_EQ(dialog.exec(), c.exec);
        EXPECT_EQ(dialog.GetResult(), c.result);
    }
    // Only the first case logs in; the later ones end their windows without touching the user it
    // installed.
    EXPECT_EQ(g_UserInfo.Get().aid, QStringLiteral("demo@example.com"));
}

TEST_F(LoginFixture, ClockAndConfigurationOnceARunAndReloginWhenTheSessionExpired)
{
    for (int i = 0; i < 2; ++i) {
        TfmLogin frame;
        frame.ResultWindow = host_.Id();
        Submit(frame, 2, QStringLiteral("demo@example.com"), QStringLiteral("demo123"));
        // host_.got is not cleared between the two logins, so the first waits for one entry and
        // the second for two.
        ASSERT_TRUE(QTest::qWaitFor([&] { return host_.got.size() == i + 1; }, 10000));
    }
    EXPECT_EQ(Paths().count(QStringLiteral("getconfigurl")), 1);
    EXPECT_EQ(Paths().count(QStringLiteral("getsystemtime")), 1) << "the offset is set at the first login only";

    // Nothing opens by itself until a prompt function is set. It is taken out again below, so that
    // a later expiry in this process doesn't open a window.
    SetReloginPrompt(ShowReloginDialog);
    TSessionStanding& standing = TSessionStanding::Instance();
    // The expiry is reported for the serial of the session that stands now.
    // ReloginIfSessionExpired is then given -903, the code for an expired session, and must open
    // the prompt before it returns.
    standing.Expired(standing.SessionSerial());
    ReloginIfSessionExpired(-903);
    const QPointer<TfrmLogin> prompt = OpenReloginDialog();
    ASSERT_TRUE(prompt);
    // Taken before the prompt is closed, since it is destroyed afterwards; the wait on the
    // QPointer relies on exactly that.
    const QRect placed = prompt->frameGeometry();
    prompt->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompt.isNull(); }, 5000));
    SetReloginPrompt(nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Halving whole pixels can move either centre a little, so a distance of 2 in x and y together
    // is let through.
    EXPECT_LE((placed.center() - screen.center()).manhattanLength(), 2) << "no owner: centred on the screen";
    EXPECT_EQ(placed.size(), QSize(372, 352));
}

// The login window that comes up by itself when the service no longer takes the session:
// `user` logged in (as the login window leaves it), then asked again.
class ReloginPrompt : public LoginFixture {
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        standin_.Admin(QStringLiteral("account"),
                       QJsonDocument(QJsonObject{{"aid", "demouser"}, {"password", "demo123"}, {"userid", "10002"}}));
    }
    void TearDown() override
    {
        SetReloginPrompt(nullptr);
        // Process-wide as well, so the last code of this test must not be there when the next one
        // starts. The base's TearDown comes last and does the waiting for threads.
        LastMethodResult = 0;
        LoginFixture::TearDown();
    }
    // Logs in through a login frame as the user does, the remember box as given.
    void LogIn(int kind, const QString& typed, bool remember)
    {
        // The frame is destroyed when this returns, but the session it set up stays in the
        // globals, which is the state the prompt starts from.
        TfmLogin frame;
        frame.ResultWindow = host_.Id();
        frame.RememberPasswordBox()->setChecked(remember);
        Submit(frame, kind, typed, QStringLiteral("demo123"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !host_.got.isEmpty(); }, 10000));
        // An ASSERT ends only this function and not the test, so the callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE. The host's messages are cleared below, so a later login waits
        // for its own result.
        ASSERT_EQ(host_.got, QStringList{"1034 0"});
        host_.got.clear();
    }
    // The user asks for the prompt; `act` answers it once it has the focus, and this returns
    // once it has closed.
    static void AnswerPrompt(const std::function<void(TfrmLogin&)>& act, bool usersLoginRefused = false)
    {
        SetReloginPrompt(ShowReloginDialog);
        // The first flag says that the user asked for the prompt, which then takes the focus; the
        // tests of a prompt that comes by itself pass false. The second makes it tell that the
        // service refused the session of a login just made.
        ShowReloginDialog(ReloginRequest{true, usersLoginRefused});
        const QPointer<TfrmLogin> prompt = OpenReloginDialog();
        ASSERT_TRUE(prompt);
        ASSERT_TRUE(QTest::qWaitForWindowActive(prompt));
        act(*prompt);
        // The prompt deletes itself once closed, which turns the QPointer null. `act` must
        // therefore lead to its closing, by a login that succeeds or by closing it, or this wait
        // runs to its end.
        ASSERT_TRUE(QTest::qWaitFor([&] { return prompt.isNull(); }, 20000)) << "the prompt closed";
    }
    // A prompt whose Enter started no login would keep the test waiting.
    static void CloseUnlessLoggingIn(TfrmLogin& d)
    {
        // Enter changes the view within the key press, so the progress view shows at once whether
        // a login has started. If one has, the prompt is left open to close by itself.
        if (d.LoginFrame()->Views()->currentWidget() != d.LoginFrame()->ProgressView())
            d.close();
    }
    // The accounts of the login requests so far. The first is from LogIn, so one entry means that
    // the prompt sent nothing.
    QStringList LoginAccounts() const
    {
        QStringList accounts;
        for (const QByteArray& body : standin_.Bodies(QStringLiteral("login")))
            accounts << QJsonDocument::fromJson(body)[QStringLiteral("aid")].toString();
        return accounts;
    }
};

struct SessionAccountCase {
    const char* name;
    int kind;           // the kind tab chosen at the first login
    const char* typed;  // what was typed then, and what the prompt shows
    const char* sent;   // the account of the session
};

class ReloginPromptByKind : public ReloginPrompt, public ::testing::WithParamInterface<SessionAccountCase> {};

TEST_P(ReloginPromptByKind, AnotherAccountCannotBeTypedAndEnterRenewsTheSession)
{
    const SessionAccountCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(LogIn(c.kind, QString::fromUtf8(c.typed), true));
    // Kept to show afterwards that the second login renewed the session of the same user and
    // didn't replace it with another.
    const tagLoginParam session = g_UserInfo.Get();

    // The starting values are the opposite of what is expected below, so a prompt whose answer
    // never ran fails the checks and can't slip through. They are gathered in the callback and
    // compared once the prompt has closed.
    struct Seen {
        QString account, password, afterTyping;
        int kind = -1;
        bool focusInPassword = false, kindsEnabled = true, dialCodeOffered = true, listOffered = true;
    } seen;
    AnswerPrompt([&](TfrmLogin& d) {
        TfmLogin& f = *d.LoginFrame();
        seen.account = f.LoginNameEdit()->text();
        seen.password = f.PasswordEdit()->text();
        seen.kind = f.AccountKind();
        seen.focusInPassword = f.PasswordEdit()->hasFocus();
        seen.kindsEnabled = f.AccountTab()->isEnabled();
        // isVisibleTo() asks whether the button would show within the dialog and doesn't depend on
        // the dialog itself being on the screen.
        seen.dialCodeOffered = f.DialCodeButton()->isVisibleTo(&d);
        // The user tries another account: another kind, the field emptied and typed over, the
        // remembered accounts asked for.
        QTest::mouseClick(f.AccountTab()->EmailLink(), Qt::LeftButton);
        QTest::mouseClick(f.LoginNameEdit(), Qt::LeftButton);
        QTest::keyClick(f.LoginNameEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(f.LoginNameEdit(), Qt::Key_Delete);
        QTest::keyClicks(f.LoginNameEdit(), QStringLiteral("zhangsan@example.com"));
        QTest::keyClick(f.LoginNameEdit(), Qt::Key_Down);
        seen.listOffered = f.HistoryPanel()->isVisible() || f.HistoryArrow()->isVisibleTo(&d);
        seen.afterTyping = f.LoginNameEdit()->text();
        QTest::mouseClick(f.PasswordEdit(), Qt::LeftButton);
        QTest::keyClick(f.PasswordEdit(), Qt::Key_Return);
        CloseUnlessLoggingIn(d);
    });

    EXPECT_EQ(seen.account.toStdString(), c.typed);
    EXPECT_EQ(seen.password.toStdString(), "demo123") << "remembered";
    // A session begun without choosing a tab shows as kind 0 in the prompt, as its account was
    // sent as a mobile number.
    EXPECT_EQ(seen.kind, c.kind < 0 ? 0 : c.kind);
    EXPECT_TRUE(seen.focusInPassword);
    EXPECT_FALSE(seen.kindsEnabled);
    EXPECT_FALSE(seen.dialCodeOffered);
    EXPECT_FALSE(seen.listOffered);
    EXPECT_EQ(seen.afterTyping.toStdString(), c.typed);
    const std::string sent = c.sent;
    // Two requests with the same account, the first login and the prompt's. For the mobile case
    // this reads "0086-13800000000 0086-13800000000", so the dialling code is kept though its
    // button is hidden.
    EXPECT_EQ(LoginAccounts().join(' ').toStdString(), sent + ' ' + sent);
    EXPECT_EQ(g_UserInfo.Get().aid.toStdString(), sent);
    EXPECT_EQ(g_UserInfo.UserId(), session.userid);
    // asked[0] is read only when the check fails, and then the list has an entry; gtest doesn't
    // evaluate the message otherwise.
    EXPECT_TRUE(prompter_.asked.empty()) << prompter_.asked[0].text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReloginPromptByKind,
                         ::testing::Values(SessionAccountCase{"user name", 1, "demouser", "demouser"},
                                           SessionAccountCase{"e-mail", 2, "demo@example.com", "demo@example.com"},
                                           SessionAccountCase{"mobile", 0, "13800000000", "0086-13800000000"},
                                           SessionAccountCase{"no kind chosen is mobile", -1, "13800000000",
                                                              "0086-13800000000"}),
                         [](const auto& info) { return testsupport::CaseName(info.param.name); });

// A password the user chose not to remember is typed again, and still not remembered; Escape
// closes the prompt without a login.
TEST_F(ReloginPrompt, APasswordNotRememberedIsTypedAndEscapeLogsNobodyIn)
{
    ASSERT_NO_FATAL_FAILURE(LogIn(2, QStringLiteral("demo@example.com"), false));
    const tagLoginParam session = g_UserInfo.Get();
    // Starts as false, and `remembering` below as true, so that a callback that didn't run would
    // fail the check that follows.
    bool emptyPasswordFocused = false;
    AnswerPrompt([&](TfrmLogin& d) {
        QLineEdit* password = d.LoginFrame()->PasswordEdit();
        emptyPasswordFocused = password->hasFocus() && password->text().isEmpty();
        // The key goes to the focus widget, the password edit, so Escape has to get past the field
        // to close the prompt.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    EXPECT_TRUE(emptyPasswordFocused);
    EXPECT_EQ(LoginAccounts().size(), 1) << "no login";
    EXPECT_EQ(g_UserInfo.UserId(), session.userid);

    bool remembering = true;
    AnswerPrompt([&](TfrmLogin& d) {
        remembering = d.LoginFrame()->RememberPasswordBox()->isChecked();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("demo123"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        CloseUnlessLoggingIn(d);
    });
    EXPECT_FALSE(remembering) << "as the user chose";
    EXPECT_EQ(LoginAccounts().join(' ').toStdString(), "demo@example.com demo@example.com");
    // The prompt's login saves the account again, and the choice made at the first login must
    // hold: no keyring entry, and the flag in the table still 0.
    EXPECT_TRUE(keyring_.Entries().isEmpty());
    EXPECT_EQ(Shell(QStringLiteral("select fsFlag from tbuser")), QStringLiteral("0"));
}

TEST_F(ReloginPrompt, ScreenshotsInEveryLanguage)
{
    // A single session serves all the languages. The prompts below are closed without logging in,
    // so it is the same in each round.
    ASSERT_NO_FATAL_FAILURE(LogIn(0, QStringLiteral("13800000000"), true));
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        // Covers both prompts of the round, since a window takes its texts when it is built.
        testsupport::LanguageScope scope(language);
        AnswerPrompt([&](TfrmLogin& d) {
            TfmLogin& f = *d.LoginFrame();
            EXPECT_TRUE(f.NoticeLabel()->isHidden());
            EXPECT_TRUE(f.AccountTab()->isVisible());
            const QImage shot = testsupport::Screenshot(d, QStringLiteral("relogin_prompt_%1").arg(language));
            EXPECT_EQ(d.TitleLabel()->text(), LoadResText(5013));
            for (QLineEdit* edit : {f.LoginNameEdit(), f.PasswordEdit()}) {
                const QRect r(edit->mapTo(&d, QPoint(0, 0)), edit->size());
                EXPECT_FALSE(testsupport::BoundsOf(shot, Qt::black, 120, r).isEmpty())
                    << edit->accessibleName().toStdString() << ": its text is drawn";
            }
            // The account has to fit the field's width, or its end would be out of sight in a
            // field the user can't edit.
            EXPECT_LE(f.LoginNameEdit()->fontMetrics().horizontalAdvance(f.LoginNameEdit()->text()),
                      f.LoginNameEdit()->contentsRect().width());
            const QRect account(f.LoginNameEdit()->mapTo(&d, QPoint(0, 0)), f.LoginNameEdit()->size());
            // More than half of the field must have the colour of the account tabs; the text
            // covers some of it, so a full share can't be asked for.
            EXPECT_GT(testsupport::ColourShare(shot, account, TfmAccountTab::kTabColour), 0.5)
                << "greyed: it takes no typing";
            d.close();
        });
        // Back after a login whose session the service refused: it says so where the account
        // kinds were (the account is fixed), whole.
        AnswerPrompt(
            [&](TfrmLogin& d) {
                TfmLogin& f = *d.LoginFrame();
                QLabel* notice = f.NoticeLabel();
                EXPECT_TRUE(notice->isVisible());
                EXPECT_FALSE(f.AccountTab()->isVisible());
                EXPECT_EQ(notice->text(), LoadResText(5014));
                const QImage shot =
                    testsupport::Screenshot(d, QStringLiteral("relogin_prompt_refused_%1").arg(language));
                // The height the notice needs when wrapped to the label's width, compared with the
                // height it has. A translation that takes one line more than fits fails here.
                const QRect lines =
                    notice->fontMetrics().boundingRect(notice->contentsRect(), Qt::TextWordWrap, notice->text());
                EXPECT_LE(lines.height(), notice->contentsRect().height()) << "no line is cut";
                const QRect area(notice->mapTo(&d, QPoint(0, 0)), notice->size());
                EXPECT_FALSE(testsupport::BoundsOf(shot, QColor(150, 0, 20), 60, area).isEmpty()) << "drawn";
                d.close();
            },
            true);
    }
}

// Opened by a refusal while the user types in another window: the prompt takes neither the
// focus nor the keys until the user turns to it (a click in it), and then takes them.
TEST_F(ReloginPrompt, OpenedOverAWindowInUseItTakesNoKeysUntilTheUserTurnsToIt)
{
    ASSERT_NO_FATAL_FAILURE(LogIn(2, QStringLiteral("demo@example.com"), false));
    QWidget inUse;
    auto* line = new QLineEdit(&inUse);
    inUse.show();
    inUse.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&inUse));
    line->setFocus();
    // Typed into whichever window has the focus at that moment, as from a real keyboard. If the
    // prompt took the focus, the letters would go to it and be missing from the line.
    const auto type = [](const QString& text) {
        for (const QChar c : text)
            QTest::keyClick(QGuiApplication::focusWindow(), c.toLatin1());
    };
    type(QStringLiteral("hello "));

    SetReloginPrompt(ShowReloginDialog);
    // Not asked for by the user, which is what makes the prompt come up without taking the focus.
    ShowReloginDialog(ReloginRequest{false, false});
    const QPointer<TfrmLogin> prompt = OpenReloginDialog();
    ASSERT_TRUE(prompt);
    // Waits until it is drawn and not until it is active, since it must not become active here.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(prompt));
    type(QStringLiteral("world"));
    // Enter is the risky key: in the prompt it would submit the login, so the count of requests
    // below is checked together with the text.
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
    // Keys that reach the prompt before the window in use has the activation back go on there.
    for (const QChar c : QStringLiteral("!?"))
        QTest::keyClick(prompt->windowHandle(), c.toLatin1());
    // "world" was typed to the window in use and "!?" was sent to the prompt itself, yet both must
    // end in the line, in the order typed.
    EXPECT_EQ(line->text(), QStringLiteral("hello world!?"));
    EXPECT_TRUE(prompt->LoginFrame()->PasswordEdit()->text().isEmpty());
    EXPECT_EQ(LoginAccounts().size(), 1) << "no login";
    EXPECT_TRUE(QApplication::activeWindow() == &inUse);

    QTest::mouseClick(prompt->LoginFrame()->PasswordEdit(), Qt::LeftButton);
    // Not qWaitForWindowActive: standing above the window in use, the prompt counts as active
    // with it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == prompt->windowHandle(); }, 5000));
    type(QStringLiteral("demo123"));
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompt.isNull(); }, 20000)) << "logged in, closed";
    EXPECT_EQ(LoginAccounts().join(' ').toStdString(), "demo@example.com demo@example.com");
    // The password typed after the click went to the prompt alone, so the line in the other window
    // is as it was.
    EXPECT_EQ(line->text(), QStringLiteral("hello world!?"));
}

// Opened by a refusal while the user is in the main window, the prompt is one key away: the key
// turns to it, and what is typed then goes into it.
TEST_F(ReloginPrompt, OpenedByItselfItIsOneKeyFromTheMainWindow)
{
    ASSERT_NO_FATAL_FAILURE(LogIn(2, QStringLiteral("demo@example.com"), false));
    TfrmMainWindow main;
    main.SetUserName(QStringLiteral("demo@example.com"));
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    const auto pressKey = [] {
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    };
    // The same key has to do nothing while the session is good, so it is tried once before the
    // refusal is reported.
    pressKey();
    EXPECT_EQ(OpenReloginDialog(), nullptr) << "nothing to turn to while the session stands";

    // Puts the standing into the state in which the session couldn't be renewed in the background.
    // The user's own login must clear it again, which is checked at the end.
    TSessionStanding::Instance().SilentLoginEnded(TSessionStanding::SilentLogin::Refused);
    SetReloginPrompt(ShowReloginDialog);
    ShowReloginDialog(ReloginRequest{false, false});
    const QPointer<TfrmLogin> prompt = OpenReloginDialog();
    ASSERT_TRUE(prompt);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(prompt));
    ASSERT_EQ(QApplication::activeWindow(), &main) << "it came without the focus";
    // The text is built from the key constant in the platform's spelling, so the test follows if
    // the key is changed. The notice and the main window's account button must both name it.
    const QString key = kReloginPromptKey.toString(QKeySequence::NativeText);
    QLabel* notice = prompt->LoginFrame()->NoticeLabel();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), LoadResText(5016));
    EXPECT_TRUE(notice->accessibleName().contains(key)) << notice->accessibleName().toStdString();
    EXPECT_TRUE(notice->toolTip().contains(key));
    EXPECT_TRUE(main.findChild<TImageButton*>("AccountButton")->toolTip().contains(key));
    testsupport::Screenshot(*prompt, QStringLiteral("relogin_prompt_came_by_itself"));
    const QRect lines = notice->fontMetrics().boundingRect(notice->contentsRect(), Qt::TextWordWrap, notice->text());
    EXPECT_LE(lines.height(), notice->contentsRect().height()) << "no line is cut";

    // Pressed in the main window, which still has the focus. It must bring the existing prompt
    // forward with the focus in the password field, where the account is already filled in.
    pressKey();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == prompt->windowHandle(); }, 5000));
    EXPECT_EQ(QApplication::focusWidget(), prompt->LoginFrame()->PasswordEdit());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("demo123"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompt.isNull(); }, 20000)) << "logged in, closed";
    EXPECT_FALSE(TSessionStanding::Instance().Refused());
    // The standing is a single object for the whole process, and the fixture's TearDown doesn't
    // reset it.
    TSessionStanding::Instance().Reset();
}

// Run by ReloginPromptForAReader below, where a screen reader's events are heard
// (atspi-session.sh): a prompt that comes by itself over a window in use takes no focus, so its
// notice is what a reader speaks, with the key that reaches it.
TEST_F(ReloginPrompt, DISABLED_AReaderHearsItComeByItself)
{
    // With the variable unset the path is empty and open() fails, so a run outside the script ends
    // here with the reason and doesn't wait for events that can't come.
    QFile events(qEnvironmentVariable("TESV_ATSPI_EVENTS"));
    ASSERT_TRUE(events.open(QIODevice::ReadOnly)) << "run under tests/common/atspi-session.sh";
    ASSERT_NO_FATAL_FAILURE(LogIn(2, QStringLiteral("demo@example.com"), false));
    QWidget inUse;
    inUse.setWindowTitle(QStringLiteral("in use"));
    auto* line = new QLineEdit(&inUse);
    line->setAccessibleName(QStringLiteral("typing"));
    inUse.show();
    inUse.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&inUse));
    line->setFocus();

    SetReloginPrompt(ShowReloginDialog);
    ShowReloginDialog(ReloginRequest{false, false});
    const QPointer<TfrmLogin> prompt = OpenReloginDialog();
    ASSERT_TRUE(prompt);
    const QString spoken = prompt->LoginFrame()->NoticeLabel()->accessibleName();
    EXPECT_TRUE(spoken.startsWith(LoadResText(5016)));
    EXPECT_TRUE(spoken.contains(kReloginPromptKey.toString(QKeySequence::NativeText)));
    // The reader asks the program about each event's object: the events come while this one
    // runs its event loop.
    QByteArray heard;
    // The whole line as it must stand in the event file, with tabs between the event, the role,
    // the spoken text and the 1. Comparing it whole ties the announcement to this notice.
    const QByteArray announced = "object:state-changed:showing\tnotification\t" + spoken.toUtf8() + "\t1\n";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The file grows while the test runs: readAll() gives what was added since the last
            // read. The pieces are collected, because a line may arrive in two of them.
            heard += events.readAll();
            return heard.contains(announced);
        },
        20000))
        << heard.constData();
    // The announcement must not cost the user the focus: the other window is still active and its
    // line still takes the typing.
    EXPECT_EQ(QApplication::activeWindow(), &inUse);
    EXPECT_TRUE(line->hasFocus());
}

// Runs the disabled test above in a process of its own, started through the script on a separate
// display, and judges it by exit code and output.
TEST(ReloginPromptForAReader, ItIsAnnouncedWhenItComesByItself)
{
    TESV_NEED_TOOL("Xvfb");
    const auto r = testsupport::RunOnOwnDisplay(
        QStringList{testsupport::SourcePath(QStringLiteral("tests/common/atspi-session.sh"))}
            + testsupport::ThisProgramWith(QStringLiteral("ReloginPrompt.DISABLED_AReaderHearsItComeByItself")),
        180000);
    // Exit code 77 means the script couldn't run here, which skips the test on a developer's
    // machine. Under CI it is no excuse and fails at the next check.
    if (r.exitCode == 77 && !testsupport::UnderCi())
        GTEST_SKIP() << r.out.constData();
    EXPECT_EQ(r.exitCode, 0) << r.out.right(8000).constData() << r.err.right(4000).constData();
    // The exit code alone isn't enough: gtest can also end with 0 when a filter matches no test,
    // for instance after the test was renamed.
    EXPECT_TRUE(r.out.contains("[  PASSED  ] 1 test")) << r.out.right(8000).constData();
}

TEST(LoginDots, FourTicksACycle)
{
    TfmLogin frame;
    const QString base = LoadResText(320);
    // The step is shared by every frame of the run: start at the end of a cycle.
    for (int i = 0; i < 4; ++i) {
        // Four ticks pass through a whole cycle, so the text without dots must turn up within the
        // loop, wherever earlier frames left the step.
        frame.LoginDotsTick();
        if (frame.ProgressLabel()->text() == base)
            break;
    }
    // Eight ticks make two cycles, which also checks the step from the last text back to the
    // first.
    QStringList seen;
    for (int i = 0; i < 8; ++i) {
        frame.LoginDotsTick();
        seen << frame.ProgressLabel()->text();
    }
    // The second text ends in a space, ". . ", and the others don't. The comparison is exact, so
    // the space counts.
    const QStringList cycle{base + ".", base + ". . ", base + ". . .", base};
    EXPECT_EQ(seen, cycle + cycle);
}

}  // namespace

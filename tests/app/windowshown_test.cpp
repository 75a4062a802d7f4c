// The window the program shows after a login, and the start window at a log off, come before
// the user normal, mapped and active, whatever state they were left in: on a desktop without a
// task bar or a tray, a window that comes back minimised cannot be found again. Checked under a
// window manager, which is what maps, iconifies and activates windows.
#include "tests/app/loggedinprogram.h"

#include "shell/areas/arearegistry.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/linklabel.h"
#include "tests/common/languagescope.h"
#include "tests/common/owndisplay.h"

#include <QApplication>

namespace {

// The state the window manager keeps of `w` in its WM_STATE, as xprop words it: "Normal" while
// it is mapped, "Iconic" while minimised; empty when it has none (withdrawn, never mapped).
QString ManagersState(QWidget& w)
{
    const auto r =
        testsupport::Run(QStringLiteral("xprop"),
                         {QStringLiteral("-id"), QString::number(w.winId()), QStringLiteral("WM_STATE")}, {}, 10000);
    const QString out = QString::fromUtf8(r.out);
    const int at = out.indexOf(QStringLiteral("window state: "));
    return at < 0 ? QString() : out.mid(at + 14).section(QLatin1Char('\n'), 0, 0).trimmed();
}

class WindowShown : public LoggedInProgram {
protected:
    // A desktop without a tray: closing or minimising a window minimises it.
    WindowShown() : LoggedInProgram(Options{.tray = std::make_unique<demoprogram::QuietTrayIcon>(false)}) {}

    // Waits until `w` is the active window, then tells whether it is shown as the user sees it.
    static void ExpectBeforeTheUser(QWidget& w, const char* when)
    {
        SCOPED_TRACE(when);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w, 10000)) << "active";
        EXPECT_FALSE(w.isMinimized());
        EXPECT_EQ(ManagersState(w).toStdString(), "Normal") << "mapped";
    }

    static void MinimiseBy(TImageButton* button, QWidget& w)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ManagersState(w) == QStringLiteral("Iconic"); }, 10000))
            << "minimised: " << ManagersState(w).toStdString();
    }

    // The English table (the language the fault was seen in) for the program's windows too.
    testsupport::LanguageScope english_{QStringLiteral("en")};
};

TEST_F(WindowShown, DISABLED_EveryLoginAndLogOffShowsItsWindowBeforeTheUser)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Start(), 10000));
    ASSERT_NO_FATAL_FAILURE(MinimiseBy(Start().MinimiseButton(), Start()));
    // Back on screen without the program asked (a window list, another program): Qt leaves its
    // iconic hint on the window then.
    const auto restore = testsupport::Run(QStringLiteral("xdotool"),
                                          {QStringLiteral("windowmap"), QString::number(Start().winId())}, {}, 10000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ManagersState(Start()) == QStringLiteral("Normal"); }, 10000))
        << restore.err.constData();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Start(), 10000));

    ASSERT_NO_FATAL_FAILURE(LogIn());
    ExpectBeforeTheUser(Start(), "the start window after the first login");

    QTest::mouseClick(Start().AreaImage(area::kCards), Qt::LeftButton);
    ExpectBeforeTheUser(Main(), "the main window opened on an area");
    ASSERT_TRUE(Settled());

    // The log off shows the start window, hidden since the main window took over, and the login
    // window over it.
    QString startAtLogOff;
    bool startMinimisedAtLogOff = true;
    driver_.AnswerWith<TfrmLogin>([&](TfrmLogin& d) {
        // Once the window manager has taken the window on (it may be mapping it still).
        EXPECT_TRUE(QTest::qWaitFor([&] { return !ManagersState(Start()).isEmpty(); }, 10000));
        startAtLogOff = ManagersState(Start());
        startMinimisedAtLogOff = Start().isMinimized();
        demoprogram::LogInAsDemoIn(d);
    });
    QTest::mouseClick(Main().findChild<TImageButton*>("AccountButton"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().UserPanel()->isVisible(); }));
    QTest::mouseClick(Main().findChild<TLinkLabel*>("ChangeAccountLink"), Qt::LeftButton);
    ASSERT_EQ(driver_.Pending(), 0) << "the login window came up at the log off";
    EXPECT_EQ(startAtLogOff.toStdString(), "Normal") << "the start window at the log off";
    EXPECT_FALSE(startMinimisedAtLogOff);
    ASSERT_TRUE(Start().LoggedIn());
    ASSERT_TRUE(WaitForEvents("login1", 2)) << "the message connection logged in again";
    ExpectBeforeTheUser(Start(), "the start window after the second login");

    QTest::mouseClick(Start().AreaImage(area::kCards), Qt::LeftButton);
    ExpectBeforeTheUser(Main(), "the main window in the second session");
    ASSERT_TRUE(Settled());
}

// A desktop without a task bar or a tray, at the small screen the fault was seen on.
TEST(WindowShownOnADesktop, EveryLoginAndLogOffShowsItsWindowBeforeTheUser)
{
    TESV_NEED_TOOL("Xvfb");
    TESV_NEED_TOOL("openbox");
    TESV_NEED_TOOL("xprop");
    const auto r =
        testsupport::RunOnDesktop(QStringLiteral("WindowShown.DISABLED_EveryLoginAndLogOffShowsItsWindowBeforeTheUser"),
                                  testsupport::kSmallDesktopLargeFonts, 180000);
    EXPECT_EQ(r.exitCode, 0) << r.out.right(6000).constData() << r.err.right(2000).constData();
    EXPECT_TRUE(r.out.contains("[  PASSED  ] 1 test")) << r.out.right(6000).constData();
}

}  // namespace

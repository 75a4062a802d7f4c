/*
 * Runs the real program as child processes on a throw-away home and checks that one data folder
 * has at most one running instance, while later starts pass their argument on and end with 0.
 * Reach talks to the instance over its local socket, first to learn that it listens and later to
 * send "quit\n"; InstancePid gives the process to signal or to look into. Other tests hold a
 * TSingleInstance in the test process itself, so that they can probe the socket, release the lock
 * or collect the window messages. The last pair works together: one test runs the other, disabled
 * one on a display of its own.
 */
#include "app/start/localsocket.h"
#include "app/start/singleinstance.h"

#include "core/base/inifile.h"
#include "core/winmsg/winmsgids.h"
#include "tests/app/programhome.h"
#include "tests/common/childprocess.h"
#include "tests/common/owndisplay.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <csignal>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using namespace programtest;
using testsupport::ChildProcess;

// True means only that the process was started, not that it listens already. A test that needs the
// instance calls Reach on the data folder next.
bool Start(ChildProcess& p, const QStringList& args = {})
{
    return p.Start(testsupport::BinaryPath(QStringLiteral(TESV_PROGRAM)), args);
}

// A data folder that cannot be made holds no instance to hand over to: the start does not end
// silently with 0, it stays to show its box (which names the folder) and then ends with 1.
TEST(SingleInstance, AnUnwritableDataFolderDoesNotEndTheStartSilently)
{
    ProgramHome home;
    // A plain file in the folder's place makes creating it fail for root too, whom missing write
    // permission would not stop.
    ASSERT_TRUE(testsupport::WriteFile(home.Root() + "/data", "a file where the data folder should be"));
    ChildProcess start;
    ASSERT_TRUE(Start(start));
    // Here the timeout is the pass: the child must still be alive after four seconds, so a good
    // run takes that long.
    EXPECT_FALSE(start.WaitFor(4000)) << "ended with " << start.ExitCode() << " and no word";
    start.Kill();
}

// Three starts share one home: the first stays, the second hands a path over, the third hands over
// nothing. The order counts, since the third must clear what the second left in the settings.
TEST(SingleInstance, ASecondStartHandsItsArgumentOverAndEnds)
{
    ProgramHome home;
    home.WriteSettings();
    ChildProcess first;
    ASSERT_TRUE(Start(first));
    // The first start has to be listening before the second begins; otherwise the second could win
    // the race and become the instance itself.
    ASSERT_TRUE(Reach(home.DataFolder()));
    EXPECT_TRUE(first.Running());

    const QByteArray maps = testsupport::ReadFile(QStringLiteral("/proc/%1/maps").arg(InstancePid(home.DataFolder())));
    // Without this check an unreadable maps file would satisfy every "does not contain" below.
    EXPECT_FALSE(maps.isEmpty());
    // What only later work needs is loaded by that work, not at start-up. (That the windows
    // load no image format plug-in is checked in-process, where the order is known.)
    for (const char* later : {"libQt6WebEngineCore", "libQt6Multimedia", "libpulse", "libcurl", "libtesvsound"})
        EXPECT_FALSE(maps.contains(later)) << later;

    ChildProcess second;
    // The blank in the path shows that the argument arrives whole: OPENFILEPATH must hold "/tmp/a
    // b.qoc", not just "/tmp/a".
    ASSERT_TRUE(Start(second, {"/tmp/a b.qoc"}));
    ASSERT_TRUE(second.WaitFor(20000));
    EXPECT_EQ(second.ExitCode(), 0);
    EXPECT_EQ(TIniFile(home.Config()).ReadString("SETTINGS", "OPENFILEPATH"), "/tmp/a b.qoc");

    ChildProcess third;  // no argument: the hand-over becomes empty
    ASSERT_TRUE(Start(third));
    ASSERT_TRUE(third.WaitFor(20000));
    EXPECT_EQ(third.ExitCode(), 0);
    // The default "unset" tells a key that was written empty from one that is missing; only the
    // first reads as "".
    EXPECT_EQ(TIniFile(home.Config()).ReadString("SETTINGS", "OPENFILEPATH", "unset"), "");

    EXPECT_TRUE(first.Running());
    EXPECT_TRUE(QFileInfo(home.SocketPath()).exists()) << "the socket lives in the session's runtime folder";
    ASSERT_TRUE(Reach(home.DataFolder(), "quit\n"));
    ASSERT_TRUE(first.WaitFor(20000));
    EXPECT_EQ(first.ExitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(home.SocketPath())) << "a normal end removes it";
    EXPECT_FALSE(QFileInfo::exists(home.DataFolder() + "instance.lock")) << "and the lock's file";
}

// A session that ends sends SIGTERM; Ctrl+C in a terminal SIGINT. Either ends the program as
// its own quit does: the socket goes and a later start becomes the instance.
TEST(SingleInstance, TermAndIntQuitAndLeaveNoSocketBehind)
{
    // Each signal gets a fresh home, so nothing the SIGTERM round leaves can help or spoil the
    // SIGINT round.
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        ProgramHome home;
        home.WriteSettings();
        ChildProcess p;
        ASSERT_TRUE(Start(p));
        ASSERT_TRUE(Reach(home.DataFolder()));
        ASSERT_TRUE(QFileInfo(home.SocketPath()).exists());
        ASSERT_EQ(kill(pid_t(InstancePid(home.DataFolder())), signal), 0);
        ASSERT_TRUE(p.WaitFor(20000));
        // By default either signal would kill the process at once, with no exit code of 0 and no
        // chance to remove the socket and the lock file. The program therefore has to catch it and
        // run its normal end.
        EXPECT_EQ(p.ExitCode(), 0) << "ended as a quit, not by the signal";
        EXPECT_FALSE(QFileInfo::exists(home.SocketPath()));
        EXPECT_FALSE(QFileInfo::exists(home.DataFolder() + "instance.lock"));
        EXPECT_TRUE(QDir(home.RuntimeFolder()).isEmpty());

        // A start that still found an instance would hand over and end. That this one can be
        // reached and told to quit shows that it took the place itself.
        ChildProcess next;
        ASSERT_TRUE(Start(next));
        ASSERT_TRUE(Reach(home.DataFolder()));
        ASSERT_TRUE(Reach(home.DataFolder(), "quit\n"));
        ASSERT_TRUE(next.WaitFor(20000));
    }
}

// Without a private session runtime folder the socket goes to a folder of this user's own in
// the temporary folder, which nobody else may enter; one that others could reach is not used.
TEST(SingleInstance, WithoutAPrivateRuntimeFolderTheSocketGoesToOneOfItsOwn)
{
    ProgramHome home;
    QTemporaryDir temp;
    // An empty optional stands for "was not set", which differs from "set but empty"; the guard
    // below unsets the variable in the first case and writes it back in the second.
    const std::optional<QByteArray> savedTmp =
        qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qgetenv("TMPDIR")) : std::nullopt;
    // A scope guard: the deleter restores TMPDIR even when an ASSERT returns early. The address of
    // temp serves only as a non-null value, because unique_ptr does not call its deleter for null.
    // It is declared after savedTmp, so it runs while that value still exists.
    const std::unique_ptr<void, std::function<void(void*)>> restoreTmp(&temp, [&](void*) {
        if (savedTmp)
            qputenv("TMPDIR", *savedTmp);
        else
            qunsetenv("TMPDIR");
    });
    qputenv("TMPDIR", temp.path().toUtf8());
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // Qt reports the current user's rights a second time in the User bits. They are masked out
    // below so that the comparison sees just owner, group and others, which must come to 0700.
    const QFile::Permissions userBits = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    const QString own = QStringLiteral("%1/tesvoffice-%2").arg(temp.path()).arg(geteuid());

    QDir().mkpath(temp.path() + "/open");
    // Owner may do all, others may read and enter (0705): a runtime folder that exists but is not
    // private, so it must be passed over just like an unset one.
    QFile::setPermissions(temp.path() + "/open", ownerOnly | QFile::ReadOther | QFile::ExeOther);
    // The first round has the folder made; the second finds it there already and must accept it
    // again, because its owner and rights still fit.
    for (const QByteArray& runtime : {QByteArray(), (temp.path() + "/open").toUtf8()}) {
        SCOPED_TRACE(runtime.toStdString());
        if (runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", runtime);
        EXPECT_EQ(PrivateRuntimeFolder(), own);
        EXPECT_EQ(QFileInfo(own).permissions() & ~userBits, ownerOnly);
        EXPECT_EQ(LocalSocketPath("x"), own + "/x");
    }

    // XDG_RUNTIME_DIR still names the open folder from the last round, so with this change both
    // candidates are unfit. The answer must be an empty path, not a folder whose rights were
    // quietly put right.
    ASSERT_TRUE(QFile::setPermissions(own, ownerOnly | QFile::ReadOther | QFile::ExeOther));
    EXPECT_EQ(PrivateRuntimeFolder(), QString()) << "others may enter it";
    TLocalListener listener([](const QByteArray&) {}, 64);
    // With no private folder there is no place for the socket, and Listen has to report that
    // instead of listening somewhere open.
    EXPECT_FALSE(listener.Listen(LocalSocketPath("x")));
    ASSERT_TRUE(QDir(own).removeRecursively());
    QDir().mkpath(temp.path() + "/target");
    // The link's target has the right owner and rights, so the refusal below can only come from
    // the name being a link.
    QFile::setPermissions(temp.path() + "/target", ownerOnly);
    ASSERT_TRUE(QFile::link(temp.path() + "/target", own));
    EXPECT_EQ(PrivateRuntimeFolder(), QString()) << "a link, which another user could have laid";
}

// Chromium marks its sub-processes with --type=. Such a start has to end with 0 before it makes
// any folder, or each browser helper would leave traces like a real start.
TEST(SingleInstance, ABrowserSubProcessArgumentCreatesNothing)
{
    ProgramHome home;
    ChildProcess p;
    ASSERT_TRUE(Start(p, {"--type=renderer", "x"}));
    ASSERT_TRUE(p.WaitFor(20000));
    EXPECT_EQ(p.ExitCode(), 0);
    EXPECT_FALSE(QDir(home.Root() + "/data").exists());
    EXPECT_FALSE(QDir(home.Root() + "/config").exists());
}

TEST(SingleInstance, FiveSimultaneousStartsLeaveOneInstance)
{
    ProgramHome home;
    home.WriteSettings();
    std::vector<std::unique_ptr<ChildProcess>> starts;
    // The starts are not awaited one by one, so they compete for the lock. Any of them may win,
    // which is why the checks below count processes and name none.
    for (int i = 0; i < 5; ++i) {
        starts.push_back(std::make_unique<ChildProcess>());
        ASSERT_TRUE(Start(*starts.back()));
    }
    // This proves that a winner listens; the losers may still be on their way out, hence the
    // polling.
    ASSERT_TRUE(Reach(home.DataFolder()));
    QDeadlineTimer deadline(30000);
    int running = 5;
    while (!deadline.hasExpired()) {
        running = 0;
        for (auto& p : starts)
            running += p->Running() ? 1 : 0;
        // Zero also ends the loop, so that a start with no survivor fails the check for exactly
        // one at once instead of after thirty seconds.
        if (running <= 1)
            break;
        QThread::msleep(100);
    }
    EXPECT_EQ(running, 1);
    for (auto& p : starts) {
        if (!p->Running()) {
            // A loser must have ended by handing over, not by a crash or an error.
            EXPECT_EQ(p->ExitCode(), 0);
        }
    }
    ASSERT_TRUE(Reach(home.DataFolder(), "quit\n"));
    for (auto& p : starts) {
        ASSERT_TRUE(p->WaitFor(20000));
        EXPECT_EQ(p->ExitCode(), 0);
    }
}

TEST(SingleInstance, AnotherUserCannotReachTheInstance)
{
    // Only root may take on another user's id, which setpriv does below.
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    TESV_NEED_TOOL("setpriv");
    ProgramHome home;
    home.WriteSettings();
    TSingleInstance instance([&] { return home.DataFolder(); });
    // False means that this process has become the instance; true would mean that another one
    // holds the folder and the caller should end.
    ASSERT_FALSE(instance.CheckSingleInstance(QString()));
    const QString path = LocalSocketPath(TSingleInstance::ServerName(home.DataFolder()));
    // The probe catches the error and prints it, so the first word of its output tells a refusal
    // from a probe that failed to run.
    const QString probe = QStringLiteral(
        "import socket,sys\ns=socket.socket(socket.AF_UNIX)\n"
        "try:\n s.connect(sys.argv[1]); print('connected')\nexcept OSError as e:\n print('refused', e.errno)\n");
    // The same probe runs first as the instance's own user. Without that, a wrong path would look
    // like a refusal in the second run.
    const auto same = testsupport::Run(testsupport::Python3(), {"-c", probe, path});
    EXPECT_TRUE(same.out.startsWith("connected")) << same.out.constData() << same.err.constData();
    // Besides the user and group ids, the supplementary groups are dropped, as one of root's
    // groups could otherwise still open the way.
    const auto other = testsupport::Run(
        "setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", testsupport::Python3(), "-c", probe, path});
    EXPECT_TRUE(other.out.startsWith("refused")) << other.out.constData() << other.err.constData();
}

// Release has to free the folder while the object and its process live on: the child started
// before it ends at once, the one started after it becomes the instance.
TEST(SingleInstance, AfterReleaseANewProcessBecomesTheInstance)
{
    ProgramHome home;
    home.WriteSettings();
    TSingleInstance instance([&] { return home.DataFolder(); });
    ASSERT_FALSE(instance.CheckSingleInstance(QString()));

    ChildProcess blocked;
    ASSERT_TRUE(Start(blocked));
    ASSERT_TRUE(blocked.WaitFor(20000));
    EXPECT_EQ(blocked.ExitCode(), 0);

    instance.Release();
    ChildProcess next;
    ASSERT_TRUE(Start(next));
    ASSERT_TRUE(Reach(home.DataFolder()));
    EXPECT_TRUE(next.Running());
    ASSERT_TRUE(Reach(home.DataFolder(), "quit\n"));
    ASSERT_TRUE(next.WaitFor(20000));
    EXPECT_EQ(next.ExitCode(), 0);
}

// A stand-in receiver for the start window: what arrives, in order.
class Receiver : public QObject {
public:
    QList<int> got;
    // Its Id() is the address that SetStartWindow takes for the messages.
    WinMsgRegistration reg{this};

protected:
    // From gives null for an event that is no window message; those go on to QObject, so that
    // ordinary event handling keeps working.
    bool event(QEvent* e) override
    {
        if (WinMsgEvent* m = WinMsgEvent::From(e)) {
            got << m->msg;
            return true;
        }
        return QObject::event(e);
    }
};

TEST(SingleInstance, RequestsBeforeTheStartWindowAreHeldAndDeliveredOnce)
{
    ProgramHome home;
    home.WriteSettings();
    TSingleInstance instance([&] { return home.DataFolder(); });
    ASSERT_FALSE(instance.CheckSingleInstance(QString()));
    EXPECT_TRUE(TSingleInstance(std::function<QString()>([&] { return home.DataFolder(); })).CheckSingleInstance("x"))
        << "the lock is held";

    // Four connections send activate twice, an unknown word, then quit. The expected result is two
    // messages: the repeated activate is delivered once, the unknown word not at all, and quit
    // stays behind activate.
    for (const QByteArray& request :
         {QByteArray("activate\n"), QByteArray("activate\n"), QByteArray("bogus\n"), QByteArray("quit\n")}) {
        QLocalSocket s;
        s.connectToServer(LocalSocketPath(TSingleInstance::ServerName(home.DataFolder())));
        ASSERT_TRUE(s.waitForConnected(2000));
        s.write(request);
        ASSERT_TRUE(s.waitForBytesWritten(1000));
        // The instance has read the line (and acted on it in the same turn) once nothing of it
        // waits in the socket's queue.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            // qWaitFor turns the event loop between tries, which the instance needs to read the
            // line, as it lives in this same process. A failing ioctl counts as "not read yet".
            int unread = -1;
            return ::ioctl(int(s.socketDescriptor()), SIOCOUTQ, &unread) == 0 && unread == 0;
        }));
    }
    Receiver r;
    // No window was known until now, so whatever arrives must have been held. Events are processed
    // next so that posted messages are in before the comparison.
    instance.SetStartWindow(r.reg.Id());
    QCoreApplication::processEvents();
    EXPECT_EQ(r.got, (QList<int>{winmsg::startwnd::WM_INSTANCE_ACTIVATE, winmsg::startwnd::WM_INSTANCE_QUIT}));
}

// Run under Xvfb by the case after it. Qt Gui itself links the vendor-neutral OpenGL dispatch
// libraries (libGLX, libEGL, libOpenGL); only an OpenGL context loads a driver, and with it
// Mesa and LLVM: tens of milliseconds and megabytes that a start window does not need.
TEST(StartWindowOnX, DISABLED_MapsNoOpenGlDriver)
{
    ProgramHome home;
    home.WriteSettings();
    // The libQt6XcbQpa check further down confirms that the child really took this platform; on
    // another one the missing drivers would prove nothing.
    qputenv("QT_QPA_PLATFORM", "xcb");
    ChildProcess program;
    ASSERT_TRUE(Start(program));
    ASSERT_TRUE(Reach(home.DataFolder()));
    const QString pid = QString::number(InstancePid(home.DataFolder()));
    QDeadlineTimer deadline(20000);
    bool shown = false;
    while (!shown && !deadline.hasExpired()) {
        // xdotool ends with 0 once it finds a visible window of that process. Reading the maps
        // earlier would miss a driver loaded while the window is being shown.
        shown = testsupport::Run("xdotool", {"search", "--onlyvisible", "--pid", pid}).exitCode == 0;
        if (!shown)
            QThread::msleep(100);
    }
    ASSERT_TRUE(shown) << "the start window did not show";
    const QByteArray maps = testsupport::ReadFile("/proc/" + pid + "/maps");
    ASSERT_TRUE(maps.contains("libQt6XcbQpa")) << "on X, not offscreen";
    for (const char* driver : {"libGLX_mesa", "libEGL_mesa", "/dri/", "libLLVM", "libgallium", "mesa_shader_cache"})
        EXPECT_FALSE(maps.contains(driver)) << driver;
}

TEST(StartWindowOnX, MapsNoOpenGlDriver)
{
    TESV_NEED_TOOL("Xvfb");
    TESV_NEED_TOOL("xdotool");
    const auto r = testsupport::RunOnOwnDisplay(
        testsupport::ThisProgramWith("StartWindowOnX.DISABLED_MapsNoOpenGlDriver"), 120000);
    EXPECT_EQ(r.exitCode, 0) << r.out.right(4000).constData() << r.err.right(2000).constData();
    // A filter that matches no test can end with 0 as well, and a skipped test does not count as
    // passed. This line is what proves that the inner test ran.
    EXPECT_TRUE(r.out.contains("[  PASSED  ] 1 test")) << r.out.right(4000).constData();
}

}  // namespace

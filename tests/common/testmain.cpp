#include "core/base/sharedthreadpool.h"
#include "tests/common/casename.h"
#include "tests/common/testsupport.h"

#include <QFile>

#include <cstdio>

#include <gtest/gtest.h>

#ifndef TESV_TEST_NO_CORE
#include "core/winmsg/workerexit.h"
#endif

#ifdef TESV_TEST_WIDGETS
#include "tests/common/languagescope.h"
#include "tests/common/windowaudit.h"
#include "tests/common/windowclasses.h"

#include <QApplication>

#include <optional>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer reads these at start-up. Only races inside Qt's own, uninstrumented code
// belong here: Qt synchronises through futexes that the sanitizer cannot see. QSslSocket
// loads certificates on a Qt pool thread; destroying its wait condition after that thread's
// last wait is ordered by Qt's thread pool. The browser engine (Chromium inside
// QtWebEngineCore) starts its own worker threads from its own threads and never joins them
// before the process ends; only leaks of threads created inside that library are matched.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:QWaitCondition::~QWaitCondition\n"
           "thread:libQt6WebEngineCore.so\n";
}
#endif

#if defined(__SANITIZE_ADDRESS__)
// LeakSanitizer reads these at exit. On a real X display Qt's platform plugin opens a D-Bus
// connection, and libdbus keeps its buffers until the process ends unless the program calls
// dbus_shutdown, which Qt never does. The browser engine (Chromium inside QtWebEngineCore)
// leaves its own objects, and those it made through fontconfig and libudev, at exit. On an X
// display Qt's OpenGL integration loads Mesa's software driver, which keeps what it made, and the
// X extension record libXext holds for the display, until the process ends; the driver is
// unloaded by then, so only its root in libXext names the library. Only allocations with a frame
// inside those libraries are matched.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:libQt6WebEngineCore.so\n"
           "leak:libfontconfig.so\n"
           "leak:libudev.so\n"
           "leak:libXext.so\n"
           "leak:swrast_dri.so\n";
}
#endif

int main(int argc, char** argv)
{
#ifndef TESV_TEST_NO_CORE
    KeepOpenSslThroughExit();
#endif
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Test programs lie apart from the program's files; the build folder holds them as an
    // install would (core/base/paths.h).
    if (qEnvironmentVariableIsEmpty("TESV_PROGRAM_PREFIX"))
        qputenv("TESV_PROGRAM_PREFIX", QFile::encodeName(testsupport::BinaryPath({})));
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::RegisterCaseNameCheck();
    TestApplication app(argc, argv);
    // As the program does at start: tests that count threads see the program's bound.
    BoundSharedThreadPool();
#ifdef TESV_TEST_WIDGETS
    testsupport::WindowAudit::Install();
    testsupport::WindowClassRecord::Install();
    // TESV_TEST_LANGUAGE=zh_TW or en starts the tests in that language, so the window audit
    // reads every window in it.
    std::optional<testsupport::LanguageScope> language;
    if (!qEnvironmentVariableIsEmpty("TESV_TEST_LANGUAGE"))
        language.emplace(qEnvironmentVariable("TESV_TEST_LANGUAGE"));
#endif
    const int result = RUN_ALL_TESTS();
#ifndef TESV_TEST_NO_CORE
    // As the program ends: a worker a test left running (a window closed during its upload)
    // must not run on into the teardown of the application and the static objects it uses.
    if (!EndWorkersForExit(kWorkerExitLimit)) {
        std::fputs("a worker was still running when the tests ended\n", stderr);
        ExitLeavingWorkers(result);
    }
#endif
    return result;
}

#include "tests/common/casename.h"

#include <gtest/gtest.h>

#ifdef TESV_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer reads these at start-up. Only races inside Qt's own, uninstrumented code
// belong here: Qt synchronises through futexes that the sanitizer cannot see. QSslSocket
// loads certificates on a Qt pool thread; destroying its wait condition after that thread's
// last wait is ordered by Qt's thread pool.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:QWaitCondition::~QWaitCondition\n";
}
#endif

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::RegisterCaseNameCheck();
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

// The main window opened on an area from the start window has the keyboard in that area, not
// on a tab of the title strip: the first key the user types acts on the page shown. Checked
// under a window manager, which gives the activation.
#include "tests/app/loggedinprogram.h"

#include "shell/areas/arearegistry.h"
#include "tests/common/owndisplay.h"

#include <QApplication>

namespace {

struct AreaFocusCase {
    const char* name;
    int area;
};

class AreaFocus : public LoggedInProgram, public ::testing::WithParamInterface<AreaFocusCase> {};

TEST_P(AreaFocus, DISABLED_TheKeyboardIsInThePageOpened)
{
    ASSERT_NO_FATAL_FAILURE(LogIn());
    QTest::mouseClick(Start().AreaImage(GetParam().area), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    ASSERT_TRUE(Settled());
    QWidget* page = Main().AreaPage(GetParam().area);
    ASSERT_NE(page, nullptr);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(page->isAncestorOf(focus))
        << focus->metaObject()->className() << ' ' << focus->objectName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Areas, AreaFocus,
                         ::testing::Values(AreaFocusCase{"messages", area::kMessages},
                                           AreaFocusCase{"cards", area::kCards}),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the keyboard is after a window opens is the window manager's to say: the cases above
// run under one, on one display.
TEST(AreaFocusOnADesktop, TheKeyboardIsInThePageOpened)
{
    TESV_NEED_TOOL("Xvfb");
    TESV_NEED_TOOL("openbox");
    TESV_NEED_TOOL("xprop");
    const auto r = testsupport::RunOnDesktop(QStringLiteral("Areas/AreaFocus.DISABLED_TheKeyboardIsInThePageOpened/*"),
                                             testsupport::kWideDesktop, 180000);
    EXPECT_EQ(r.exitCode, 0) << r.out.right(6000).constData() << r.err.right(2000).constData();
    EXPECT_TRUE(r.out.contains("[  PASSED  ] 2 tests")) << r.out.right(6000).constData();
}

}  // namespace

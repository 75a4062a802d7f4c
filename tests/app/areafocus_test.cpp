// The main window opened on an area from the start window has the keyboard in that area, not
// on a tab of the title strip: the first key the user types acts on the page shown.
#include "tests/app/loggedinprogram.h"

#include "shell/areas/arearegistry.h"

#include <QApplication>

namespace {

struct AreaFocusCase {
    const char* name;
    int area;
};

class AreaFocus : public LoggedInProgram, public ::testing::WithParamInterface<AreaFocusCase> {};

TEST_P(AreaFocus, TheKeyboardIsInThePageOpened)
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

}  // namespace

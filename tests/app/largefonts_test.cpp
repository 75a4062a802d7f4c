// The program at one and a half times the font size on a small laptop screen (1366 x 768): every
// area the demo account reaches keeps the main window inside the screen, in every language, and
// an area that needs more room than the screen has does not leave the window wider behind it.
#include "shell/areas/arearegistry.h"
#include "shell/mainwindow/mainwindow.h"
#include "tests/app/loggedinprogram.h"
#include "tests/common/casename.h"
#include "tests/common/languagescope.h"
#include "tests/common/largefonts.h"
#include "tests/common/screenshot.h"
#include "tests/common/windowclick.h"

#include <QDialog>
#include <QScreen>
#include <QTemporaryDir>

#include <optional>

namespace {

class LargeFontsTour : public LoggedInProgram, public ::testing::WithParamInterface<QString> {
protected:
    LargeFontsTour() : LoggedInProgram({"--seed-collection", "250", "--demo-conversations"}) {}
    void SetUp() override
    {
        language_.emplace(GetParam());
        LoggedInProgram::SetUp();
    }
    void TearDown() override
    {
        LoggedInProgram::TearDown();
        language_.reset();
    }

    // The main window's frame in the screen's device pixels, which is what the user sees cut.
    QRectF FrameInPixels() const
    {
        const qreal ratio = program_->MainWindow().devicePixelRatioF();
        const QRect frame = program_->MainWindow().frameGeometry();
        return {QPointF(frame.topLeft()) * ratio, QSizeF(frame.size()) * ratio};
    }

    std::optional<testsupport::LanguageScope> language_;
};

// Run by the case below, on a 1366 x 768 screen with fonts at 144 dpi.
TEST_P(LargeFontsTour, DISABLED_EveryAreaKeepsTheWindowInsideTheScreen)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.5) << "QT_FONT_DPI=144 scales the screen";
    const QRectF screen(0, 0, 1366, 768);
    LogIn();
    driver_.AnswerWith<QDialog>([](QDialog& d) { d.reject(); });
    QTest::mouseClick(Start().AreaImage(area::kMessages), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main().isVisible(); }, 10000));
    const struct {
        int area;
        const char* tab;
        const char* name;
    } areas[] = {{area::kCards, "CardsTab", "cards"},       {area::kMessages, "MessagesTab", "messages"},
                 {area::kCompany, "CompanyTab", "company"}, {area::kGroups, "GroupsTab", "groups"},
                 {area::kMakeCard, "MakeCardTab", "make"},  {area::kExchange, "ExchangeTab", "exchange"},
                 {area::kCards, "CardsTab", "cards again"}};
    for (const auto& a : areas) {
        SCOPED_TRACE(a.name);
        auto* tab = Main().findChild<QWidget*>(QLatin1String(a.tab));
        ASSERT_NE(tab, nullptr);
        // Card making and the exchange open from the cards area's own buttons, not a tab.
        if (tab->isVisible())
            testsupport::ClickWhereSeen(tab);
        else
            Main().ShowArea(a.area, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Main().CurrentArea() == a.area; }, 10000));
        ASSERT_TRUE(Settled());
        const QRectF frame = FrameInPixels();
        EXPECT_TRUE(screen.contains(frame)) << frame.x() << ',' << frame.y() << ' ' << frame.width() << 'x'
                                            << frame.height() << " on a 1366x768 screen";
        testsupport::Screenshot(Main(), QStringLiteral("largefonts_%1_%2").arg(a.name, GetParam()));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LargeFontsTour, ::testing::ValuesIn(testsupport::WindowLanguages()),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             return testsupport::CaseName(info.param.toStdString());
                         });

TEST(ProgramAtLargeFonts, EveryAreaKeepsTheMainWindowInsideASmallScreen)
{
    const auto r = testsupport::RunAtLargeFonts(
        QStringLiteral("Languages/LargeFontsTour.DISABLED_EveryAreaKeepsTheWindowInsideTheScreen/*"), 300000,
        QSize(1366, 768));
    EXPECT_EQ(r.exitCode, 0) << r.out.right(6000).constData() << r.err.right(2000).constData();
    EXPECT_TRUE(r.out.contains("[  PASSED  ] 3 tests")) << r.out.right(6000).constData();
}

}  // namespace

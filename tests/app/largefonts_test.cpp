// The program at large fonts on a small laptop screen (1366 x 768) under a window manager: every
// area the demo account reaches keeps the main window inside the screen, in every language and at
// one and a half and one and three quarters the font size, with no area scrolling sideways, each
// button of the area whole on the screen, and each action of the cards bar either shown or
// offered by the bar's more menu; an area that needs more room than the screen has does not leave
// the window wider behind it.
#include "cards/collection/fmquorel.h"
#include "shell/areas/arearegistry.h"
#include "shell/controls/buttonlabel.h"
#include "shell/mainwindow/mainwindow.h"
#include "tests/app/languageprogram.h"
#include "tests/app/windowfit.h"
#include "tests/common/casename.h"
#include "tests/common/languagescope.h"
#include "tests/common/owndisplay.h"
#include "tests/common/windowclick.h"

#include <QDialog>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

namespace {

class LargeFontsTour : public ProgramInLanguage {
protected:
    LargeFontsTour() : ProgramInLanguage({"--seed-collection", "250", "--demo-conversations"}) {}
    // The main window's frame in the screen's device pixels, which is what the user sees cut.
    QRectF FrameInPixels() const
    {
        const qreal ratio = program_->MainWindow().devicePixelRatioF();
        const QRect frame = program_->MainWindow().frameGeometry();
        return {QPointF(frame.topLeft()) * ratio, QSizeF(frame.size()) * ratio};
    }
};

// The cards bar's actions of a chosen row, as the area opens in single selection.
constexpr const char* kCardsBarActions[] = {"moveToFolderButton", "messageButton", "giveBackButton", "forwardButton",
                                            "editButton",         "mailButton",    "deleteButton"};

// The captions the bar's more menu offers, read from the menu the more button pops up.
QStringList MoreMenuOffers(TfmQuorel& page)
{
    auto* more = page.findChild<QToolButton*>(QStringLiteral("MoreButton"));
    if (!more || !more->isVisible())
        return {};
    QStringList offered;
    QTimer::singleShot(0, more, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* a : menu->actions())
                offered.append(a->text());
            menu->close();
        }
    });
    QTest::mouseClick(more, Qt::LeftButton);
    return offered;
}

// Run by the cases below, on a 1366 x 768 screen with fonts at 144 or 168 dpi.
TEST_P(LargeFontsTour, DISABLED_EveryAreaKeepsTheWindowInsideTheScreen)
{
    const qreal scale = qEnvironmentVariableIntValue("QT_FONT_DPI") / 96.0;
    ASSERT_GT(scale, 1.0) << "run at large fonts";
    ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), scale) << "QT_FONT_DPI scales the screen";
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
        windowfit::ExpectFits(Main(), toplevel::Room::Available,
                              QStringLiteral("largefonts_%1_%2_%3").arg(a.name, GetParam()).arg(scale));
        // The area as a whole never scrolls sideways; a card shown at its size scrolls inside its
        // own view, as a picture does.
        const auto* content = Main().findChild<QScrollArea*>(QStringLiteral("ContentScroll"));
        ASSERT_NE(content, nullptr);
        EXPECT_FALSE(content->horizontalScrollBar()->isVisible()) << "the area scrolls sideways";
        if (a.area != area::kCards)
            continue;
        auto* page = dynamic_cast<TfmQuorel*>(Main().findChild<QWidget*>(QStringLiteral("fmQuorel")));
        ASSERT_NE(page, nullptr);
        const QStringList offered = MoreMenuOffers(*page);
        const QRect available = Main().screen()->availableGeometry();
        for (const char* name : kCardsBarActions) {
            TButtonLabel* button = page->ActionButton(QLatin1String(name));
            const QRect whole(button->mapToGlobal(QPoint(0, 0)), button->size());
            const bool seen =
                button->isVisible() && windowfit::ClippedOnScreen(button) == whole && available.contains(whole);
            EXPECT_TRUE(seen != offered.contains(button->Caption()))
                << name << " seen " << seen << ", offered by the more menu " << offered.contains(button->Caption());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LargeFontsTour, ::testing::ValuesIn(testsupport::WindowLanguages()),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             return testsupport::CaseName(info.param.toStdString());
                         });

void ExpectEveryAreaFits(const testsupport::Desktop& desktop)
{
    TESV_NEED_TOOL("Xvfb");
    TESV_NEED_TOOL("openbox");
    TESV_NEED_TOOL("xprop");
    const auto r = testsupport::RunOnDesktop(
        QStringLiteral("Languages/LargeFontsTour.DISABLED_EveryAreaKeepsTheWindowInsideTheScreen/*"), desktop, 300000);
    EXPECT_EQ(r.exitCode, 0) << r.out.right(6000).constData() << r.err.right(2000).constData();
    EXPECT_TRUE(r.out.contains("[  PASSED  ] 3 tests")) << r.out.right(6000).constData();
}

TEST(ProgramAtLargeFonts, EveryAreaKeepsTheMainWindowInsideASmallScreen)
{
    ExpectEveryAreaFits(testsupport::kSmallDesktopLargeFonts);
}

TEST(ProgramAtLargerFonts, EveryAreaKeepsTheMainWindowInsideASmallScreen)
{
    ExpectEveryAreaFits(testsupport::kSmallDesktopLargerFonts);
}

}  // namespace

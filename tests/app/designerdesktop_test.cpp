// Card making under a window manager on a desktop monitor (1600 x 1000), in each language, by
// both roads a user takes to it: the main window's card-making page (asked for by the market or
// a chat box when the user has no card yet) and the collection's "enter someone's card" dialog.
// The designer opens at its top: the page unscrolled, the palette's first entry (Logo) and the
// card's top edge whole.
#include "card/itemkinds.h"
#include "cards/canvas/cardhostpanel.h"
#include "cards/canvas/cardscrollbox.h"
#include "cards/collection/fmquorel.h"
#include "cards/collection/mydefcard.h"
#include "cards/designer/fmcard.h"
#include "cards/designer/palettebutton.h"
#include "cards/make/fmmakecard.h"
#include "cards/make/frmmakeothercard.h"
#include "core/winmsg/winmsg.h"
#include "core/winmsg/winmsgids.h"
#include "shell/areas/arearegistry.h"
#include "shell/areas/windowids.h"
#include "shell/controls/buttonlabel.h"
#include "tests/app/loggedinprogram.h"
#include "tests/cards/cardlanguage.h"
#include "tests/common/casename.h"
#include "tests/common/languagescope.h"
#include "tests/common/owndisplay.h"
#include "tests/common/screenshot.h"

#include <QScrollArea>
#include <QScrollBar>

#include <optional>

namespace {

class DesignerOnADesktop : public LoggedInProgram, public ::testing::WithParamInterface<QString> {
protected:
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

    // What a user sees of `w`: its rectangle cut by every parent up to its window.
    static QRect Shown(const QWidget* w)
    {
        QRect shown(w->mapTo(w->window(), QPoint(0, 0)), w->size());
        for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
            shown &= QRect(p->mapTo(w->window(), QPoint(0, 0)), p->size());
        return shown;
    }

    // Once the window manager has activated the window of `page` and the focus is in it: the
    // designer's top.
    void ExpectAtItsTop(TfmCardPage& page, const QString& shot)
    {
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.window()));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == page.window(); },
            5000));
        EXPECT_EQ(page.ScrollBox()->verticalScrollBar()->value(), 0)
            << "focus on " << QApplication::focusWidget()->metaObject()->className() << ' '
            << QApplication::focusWidget()->accessibleName().toStdString();
        TfmCard& designer = *page.Designer();
        QWidget* logo = designer.PaletteButton(kKindLogo);
        ASSERT_NE(logo, nullptr);
        const QRect logoShown = Shown(logo);
        // Its top line lies under the palette's edge by design.
        EXPECT_GE(logoShown.height(), logo->height() - 1)
            << "Logo shows " << logoShown.height() << " of " << logo->height() << " pixels";
        QWidget* card = designer.ScrollBox()->HostPanel();
        EXPECT_EQ(Shown(card).top(), card->mapTo(card->window(), QPoint(0, 0)).y()) << "the card's top edge shows";
        testsupport::Screenshot(*page.window(), shot);
    }

    std::optional<testsupport::LanguageScope> language_;
};

TEST_P(DesignerOnADesktop, DISABLED_CardMakingOpensAtTheDesignersTop)
{
    testsupport::CardLanguageScope cardTexts(GetParam());
    ASSERT_NO_FATAL_FAILURE(LogIn());
    QTest::mouseClick(Start().AreaImage(area::kCards), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    ASSERT_TRUE(Settled());

    DeliverWinMessage(MainWindowId(), winmsg::mainwnd::WM_MAIN_MAKECARD, 1, 0, {});
    auto* page = dynamic_cast<TfmMakecard*>(Main().AreaFrame(area::kMakeCard));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(Settled());
    ExpectAtItsTop(*page, QStringLiteral("desktop_makecard_%1").arg(GetParam()));

    Main().ShowArea(area::kCards, 0);
    auto* cards = dynamic_cast<TfmQuorel*>(Main().AreaFrame(area::kCards));
    ASSERT_NE(cards, nullptr);
    ASSERT_TRUE(Settled());
    bool looked = false;
    driver_.AnswerWith<TfrmMakeOtherCard>([&](TfrmMakeOtherCard& dialog) {
        ExpectAtItsTop(*dialog.Page(), QStringLiteral("desktop_enterothercard_%1").arg(GetParam()));
        looked = true;
        dialog.done(2);
    });
    QTest::mouseClick(cards->Strip()->EnterButton(), Qt::LeftButton);
    EXPECT_TRUE(looked);
}

INSTANTIATE_TEST_SUITE_P(Languages, DesignerOnADesktop, ::testing::ValuesIn(testsupport::WindowLanguages()),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             return testsupport::CaseName(info.param.toStdString());
                         });

TEST(DesignerOnADesktopRun, CardMakingOpensAtTheDesignersTopUnderAWindowManager)
{
    TESV_NEED_TOOL("Xvfb");
    TESV_NEED_TOOL("openbox");
    TESV_NEED_TOOL("xprop");
    const auto r = testsupport::RunOnDesktop(
        QStringLiteral("Languages/DesignerOnADesktop.DISABLED_CardMakingOpensAtTheDesignersTop/*"),
        testsupport::kWideDesktop, 300000);
    EXPECT_EQ(r.exitCode, 0) << r.out.right(6000).constData() << r.err.right(2000).constData();
    EXPECT_TRUE(r.out.contains("[  PASSED  ] 3 tests")) << r.out.right(6000).constData();
}

}  // namespace

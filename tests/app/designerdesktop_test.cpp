// Card making under a window manager on a desktop monitor (1600 x 1000), in each language, by
// every road a user takes to the designer: the main window's card-making page (asked for by the
// market or a chat box when the user has no card yet), the collection's "enter someone's card"
// dialog, a two-sided template chosen on the card-making page, and the editing of a two-sided
// card: the user's own (自己的名片) and one the user entered (the collection's). The designer
// opens at its top: the page unscrolled, the palette's first entry (Logo) and the card's top
// edge whole.
#include "card/ecard.h"
#include "card/itemkinds.h"
#include "cards/canvas/cardhostpanel.h"
#include "cards/canvas/cardscrollbox.h"
#include "cards/collection/fmquorel.h"
#include "cards/collection/mydefcard.h"
#include "cards/designer/fmcard.h"
#include "cards/designer/palettebutton.h"
#include "cards/exchange/fmexchange.h"
#include "cards/exchange/fmmyquorel.h"
#include "cards/exchange/owncardlistmodel.h"
#include "cards/make/fmmakecard.h"
#include "cards/make/fmupdatecard.h"
#include "cards/make/frmmakeothercard.h"
#include "cards/make/frmtempate.h"
#include "core/winmsg/winmsg.h"
#include "core/winmsg/winmsgids.h"
#include "shell/areas/arearegistry.h"
#include "shell/areas/windowids.h"
#include "shell/controls/buttonlabel.h"
#include "tests/app/languageprogram.h"
#include "tests/cards/cardlanguage.h"
#include "tests/common/owndisplay.h"
#include "tests/common/screenshot.h"

#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

class DesignerOnADesktop : public ProgramInLanguage {
protected:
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
        SCOPED_TRACE(shot.toStdString());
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

    // Picks the two-sided template 双面商务, by the mouse, as a user does once the template
    // chosen shows. The list and the templates are read behind waits that the answer may come
    // inside, so the dialog's own ticks make the choice.
    static void ChooseTwoSidedTemplate(TfrmTempate& dialog)
    {
        auto* tick = new QTimer(&dialog);
        QObject::connect(tick, &QTimer::timeout, &dialog, [&dialog, tick] {
            QListWidget* list = dialog.ListView();
            const int row = list->currentRow();
            if (row < 0 || dialog.GetTemplateXml().isEmpty()
                || dialog.GetTemplateXml() != dialog.Rows()[size_t(row)].content)
                return;
            // The names are listed isolated, as every outside text.
            const QList<QListWidgetItem*> twoSided = list->findItems(QStringLiteral("双面商务"), Qt::MatchContains);
            if (twoSided.size() != 1)
                return;
            if (list->currentItem() != twoSided.front()) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(twoSided.front()).center());
                return;
            }
            tick->stop();
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
        tick->start(20);
    }

    // Logs in and opens the main window's card-making page, as the market asks for it.
    void OpenCardMaking(TfmMakecard*& page)
    {
        ASSERT_NO_FATAL_FAILURE(LogIn());
        QTest::mouseClick(Start().AreaImage(area::kCards), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
        ASSERT_TRUE(Settled());
        DeliverWinMessage(MainWindowId(), winmsg::mainwnd::WM_MAIN_MAKECARD, 1, 0, {});
        page = dynamic_cast<TfmMakecard*>(Main().AreaFrame(area::kMakeCard));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(Settled());
    }
};

TEST_P(DesignerOnADesktop, DISABLED_CardMakingOpensAtTheDesignersTop)
{
    testsupport::CardLanguageScope cardTexts(GetParam());
    TfmMakecard* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenCardMaking(page));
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

// A card with a back side comes into a designer that is already in view: the back side, made
// last, must not pull the page down to itself.
TEST_P(DesignerOnADesktop, DISABLED_TwoSidedCardsOpenAtTheDesignersTop)
{
    testsupport::CardLanguageScope cardTexts(GetParam());
    TfmMakecard* make = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenCardMaking(make));
    driver_.AnswerWith<TfrmTempate>(ChooseTwoSidedTemplate);
    QTest::mouseClick(make->ToolButtons()[1], Qt::LeftButton);
    ASSERT_EQ(driver_.Pending(), 0) << "the templates came up";
    ASSERT_TRUE(Settled());
    ASSERT_EQ(make->Designer()->CurrentCard()->GetSideCount(), 2);
    ExpectAtItsTop(*make, QStringLiteral("desktop_twosidedtemplate_%1").arg(GetParam()));

    Main().ShowArea(area::kExchange, 0);
    auto* exchange = dynamic_cast<TfmExChange*>(Main().AreaFrame(area::kExchange));
    ASSERT_NE(exchange, nullptr);
    QTest::mouseClick(exchange->MyCardsTab(), Qt::LeftButton);
    ASSERT_TRUE(Settled());
    TfmMyquorel* own = exchange->MyCards();
    ASSERT_NE(own, nullptr);
    ASSERT_GT(own->Model()->rowCount(), 0);
    own->RowList()->setCurrentIndex(own->Model()->index(0));
    QTest::mouseClick(own->EditButton(), Qt::LeftButton);
    ASSERT_TRUE(Settled());
    ASSERT_NE(own->UpdateFrame(), nullptr);
    ASSERT_EQ(own->UpdateFrame()->Designer()->CurrentCard()->GetSideCount(), 2);
    ExpectAtItsTop(*own->UpdateFrame(), QStringLiteral("desktop_editowncard_%1").arg(GetParam()));

    // A card entered through 录入别人名片, from the same template, then edited.
    Main().ShowArea(area::kCards, 0);
    auto* cards = dynamic_cast<TfmQuorel*>(Main().AreaFrame(area::kCards));
    ASSERT_NE(cards, nullptr);
    ASSERT_TRUE(Settled());
    QString entered;
    driver_.AnswerWith<TfrmMakeOtherCard>([&](TfrmMakeOtherCard& dialog) {
        driver_.AnswerWith<TfrmTempate>(ChooseTwoSidedTemplate);
        QTest::mouseClick(dialog.Page()->ToolButtons()[1], Qt::LeftButton);
        // 完成, and yes to the question whether the card is to be uploaded.
        prompter_.infoAnswers = {1};
        QTest::mouseClick(dialog.Page()->ToolButtons()[4], Qt::LeftButton);
        entered = dialog.Page()->UploadedCardId();
    });
    QTest::mouseClick(cards->Strip()->EnterButton(), Qt::LeftButton);
    ASSERT_EQ(driver_.Pending(), 0);
    ASSERT_FALSE(entered.isEmpty()) << "the card was entered";
    ASSERT_TRUE(Settled());
    cards->SelectRowByCardId(entered);
    ASSERT_TRUE(Settled());
    QTest::mouseClick(cards->ActionButton(QStringLiteral("editButton")), Qt::LeftButton);
    ASSERT_TRUE(Settled());
    ASSERT_NE(cards->UpdateFrame(), nullptr);
    ASSERT_EQ(cards->UpdateFrame()->Designer()->CurrentCard()->GetSideCount(), 2);
    ExpectAtItsTop(*cards->UpdateFrame(), QStringLiteral("desktop_editenteredcard_%1").arg(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Languages, DesignerOnADesktop, ::testing::ValuesIn(testsupport::WindowLanguages()),
                         ProgramInLanguage::CaseOf);

TEST(DesignerOnADesktopRun, EveryRoadOpensAtTheDesignersTopUnderAWindowManager)
{
    TESV_NEED_TOOL("Xvfb");
    TESV_NEED_TOOL("openbox");
    TESV_NEED_TOOL("xprop");
    const auto r = testsupport::RunOnDesktop(QStringLiteral("Languages/DesignerOnADesktop.DISABLED_*"),
                                             testsupport::kWideDesktop, 600000);
    EXPECT_EQ(r.exitCode, 0) << r.out.right(6000).constData() << r.err.right(2000).constData();
    EXPECT_TRUE(r.out.contains("[  PASSED  ] 6 tests")) << r.out.right(6000).constData();
}

}  // namespace

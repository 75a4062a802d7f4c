// The card making dialog by the keyboard: the colour grids, the font of a new text and Escape
// over a card that holds something.
#include "card/itemkinds.h"
#include "cards/canvas/cardscrollbox.h"
#include "cards/canvas/cardsidewidget.h"
#include "cards/designer/fmcard.h"
#include "cards/designer/palettebutton.h"
#include "cards/editors/frmtext.h"
#include "cards/make/fmmakecard.h"
#include "cards/make/fmupdatecard.h"
#include "cards/make/frmmakeothercard.h"
#include "cards/panels/fmside.h"
#include "cards/panels/fmtext.h"
#include "core/text/restext.h"
#include "shell/areas/mainrequest.h"
#include "shell/base/imagebutton.h"
#include "shell/boxes/definfobox.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/colorgrid.h"
#include "shell/controls/linklabel.h"
#include "shell/controls/numberedit.h"
#include "shell/prompter/qtprompter.h"
#include "tests/cards/cardlanguage.h"
#include "tests/cards/makecardfixture.h"
#include "tests/common/contrast.h"
#include "tests/common/largefonts.h"
#include "tests/common/screenshot.h"
#include "tests/common/taborder.h"
#include "tests/common/testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

namespace {

using DesignerKeys = MakeCardFixture;

// A text item added from the palette, as the keyboard adds one (Enter on 姓名, then 确定).
TfmText& AddName(TfmCard& designer, testsupport::ModalDriver& driver)
{
    driver.AnswerWith<TfrmText>([](TfrmText& d) {
        d.SetText(QStringLiteral("张三"));
        d.OkButton()->click();
    });
    designer.PaletteClick(kKindName);
    return dynamic_cast<TfmText&>(designer.Panel(TCardPanelKind::Text));
}

// The colour grid of a text takes the focus by Tab, after the font box above it.
TEST_F(DesignerKeys, TheColourGridIsInTheTabChain)
{
    TfrmMakeOtherCard dialog(nullptr, MadeCardOwner::Other);
    TfmMakecard& page = *dialog.Page();
    page.NewCardTimeout();
    TfmText& text = AddName(*page.Designer(), driver);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QList<QWidget*> chain = testsupport::TabChain(&dialog);
    EXPECT_GT(chain.indexOf(text.ColorGrid()), chain.indexOf(text.FontBox()));
    EXPECT_GE(chain.indexOf(text.FontBox()), 0);
}

// The dialog ends when its page reports a card uploaded for its owner, and only then.
TEST_F(DesignerKeys, TheDialogEndsOnlyOnItsPagesUpload)
{
    const struct {
        const char* name;
        TRequestKind kind;
        bool ends;
    } cases[] = {
        {"someone else's card uploaded", MakeCardRequest::OtherCardUploaded, true},
        {"the user's own card uploaded", MainRequest::ShowMyCards, true},
        {"another main window request", MainRequest::ShowCards, false},
        {"a request of the card editing page", UpdateCardRequest::Updated, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmMakeOtherCard dialog(nullptr, MadeCardOwner::Other);
        dialog.show();
        TFrameRequest request{dialog.Page(), c.kind, {}};
        dialog.Page()->OnRequest(request);
        EXPECT_EQ(dialog.isVisible(), !c.ends);
        EXPECT_EQ(dialog.result(), c.ends ? 1 : 0);
    }
}

// A new text shows its font in the font box, though the card's default font is one the
// program stands in for and no installed list names.
TEST_F(DesignerKeys, TheFontBoxNamesTheFontOfANewText)
{
    TfmMakecard page;
    page.NewCardTimeout();
    TfmText& text = AddName(*page.Designer(), driver);
    ASSERT_NE(text.Item(), nullptr);
    EXPECT_EQ(text.FontBox()->currentText(), text.Item()->FontName);
    EXPECT_FALSE(text.FontBox()->currentText().isEmpty());
}

// Enter on the "C" square of a colour grid chooses its colour, as a click does; arrows move.
TEST_F(DesignerKeys, EnterOnTheCustomSquareChoosesAColour)
{
    TfmMakecard page;
    page.NewCardTimeout();
    TfmText& text = AddName(*page.Designer(), driver);
    TqoColorGrid* grid = text.ColorGrid();
    page.show();
    grid->setFocus(Qt::TabFocusReason);
    QTest::keyClick(grid, Qt::Key_Home);
    ASSERT_EQ(grid->Selection(), 0);
    prompter.colourAnswers = {QColor(10, 200, 30)};
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->GetColor(), QColor(10, 200, 30));
    EXPECT_EQ(text.Item()->FontColor & 0xFFFFFF, 0x1EC80A) << "the text takes the colour (BGR)";
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(grid->Selection(), 1);
}

// Escape (or the close button) over a card that holds something asks "当前名片内容将会丢失，
// 确定关闭吗？" first; an empty card closes at once.
TEST_F(DesignerKeys, EscapeAsksBeforeDroppingACardThatHoldsSomething)
{
    {
        TfrmMakeOtherCard empty(nullptr, MadeCardOwner::Other);
        empty.Page()->NewCardTimeout();
        driver.AnswerWith<TfrmMakeOtherCard>(
            [](TfrmMakeOtherCard& d) { QTest::keyClick(d.focusWidget(), Qt::Key_Escape); });
        EXPECT_NE(empty.exec(), 1);
        EXPECT_TRUE(Boxes().isEmpty());
    }
    TfrmMakeOtherCard dialog(nullptr, MadeCardOwner::Other);
    dialog.Page()->NewCardTimeout();
    AddName(*dialog.Page()->Designer(), driver);
    bool keptOpen = false;
    driver.AnswerWith<TfrmMakeOtherCard>([&](TfrmMakeOtherCard& d) {
        prompter.infoAnswers = {2, 1};
        QTest::keyClick(d.focusWidget(), Qt::Key_Escape);
        keptOpen = d.isVisible();
        QTest::keyClick(d.focusWidget(), Qt::Key_Escape);
    });
    EXPECT_NE(dialog.exec(), 1);
    EXPECT_TRUE(keptOpen) << "No keeps the card";
    EXPECT_EQ(Boxes(), (QStringList{LoadResText(5172), LoadResText(5172)}));
}

// The card side takes the focus when an item is added, for the item keys; Tab from it goes on
// into the property panel, and Shift+Tab back to ">>更多", never to the title strip.
TEST_F(DesignerKeys, TabFromTheCardGoesOnInReadingOrder)
{
    TfrmMakeOtherCard dialog(nullptr, MadeCardOwner::Other);
    TfmMakecard& page = *dialog.Page();
    page.NewCardTimeout();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    TfmCard& designer = *page.Designer();
    AddName(designer, driver);
    // The text dialog was answered before it was ever active: offscreen, nothing hands the
    // activation back as a window manager would.
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    for (const bool forward : {true, false}) {
        QWidget* side = QApplication::focusWidget();
        ASSERT_TRUE(side);
        ASSERT_TRUE(dynamic_cast<TCardSideWidget*>(side)) << side->metaObject()->className();
        QTest::keyClick(side, forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        QWidget* reached = QApplication::focusWidget();
        ASSERT_TRUE(reached);
        if (forward)
            EXPECT_TRUE(designer.PanelColumn()->isAncestorOf(reached)) << reached->metaObject()->className();
        else
            EXPECT_EQ(reached, designer.MoreLink()) << reached->metaObject()->className();
        side->setFocus(Qt::OtherFocusReason);
    }
}

// The canvas is one stop of the Tab chain, between ">>更多" and the property panel, marked when
// it has the focus; there the arrow keys move the chosen item. After the close question is
// answered No by Escape, the focus is on the canvas again.
TEST_F(DesignerKeys, TheCanvasIsOneMarkedTabStopAndTakesTheFocusBackAfterTheCloseQuestion)
{
    TfrmMakeOtherCard dialog(nullptr, MadeCardOwner::Other);
    TfmMakecard& page = *dialog.Page();
    page.NewCardTimeout();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    TfmCard& designer = *page.Designer();
    TfmText& text = AddName(designer, driver);
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    const auto where = [] {
        QWidget* w = QApplication::focusWidget();
        return w ? std::string(w->metaObject()->className()) + ' ' + w->accessibleName().toStdString()
                 : std::string("nothing");
    };
    const auto onCanvas = [] { return dynamic_cast<TCardSideWidget*>(QApplication::focusWidget()); };

    // In by Tab from ">>更多", out by Tab into the panel, back by Shift+Tab.
    designer.MoreLink()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(designer.MoreLink(), Qt::Key_Tab);
    TCardSideWidget* side = onCanvas();
    ASSERT_TRUE(side) << where();
    QTest::keyClick(side, Qt::Key_Tab);
    ASSERT_TRUE(designer.PanelColumn()->isAncestorOf(QApplication::focusWidget())) << where();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), side) << where();

    // Marked while it has the focus, all round: at a zoom at which the card is whole in the
    // canvas the dialog has on the tests' screen, which is narrower than the dialog.
    designer.SetZoom(1.0);
    QCoreApplication::processEvents();
    ASSERT_EQ(side->visibleRegion().boundingRect(), side->rect()) << "the card is whole in the canvas";
    const QRect around = QRect(side->mapTo(&dialog, QPoint(0, 0)), side->size());
    const auto image = [&dialog] {
        QCoreApplication::processEvents();
        return dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage marked = image();
    designer.MoreLink()->setFocus(Qt::TabFocusReason);
    const QImage rest = image();
    EXPECT_EQ(testsupport::FocusMarkFault(rest, marked, around).toStdString(), "");
    QTest::keyClick(designer.MoreLink(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), side) << where();

    // The keys reach the item.
    ASSERT_NE(text.Item(), nullptr);
    const int left = text.Item()->Left();
    QTest::keyClick(side, Qt::Key_Right);
    EXPECT_GT(text.Item()->Left(), left) << "Right moves the chosen item";

    // Escape asks; Escape on the question keeps the card and gives the canvas the focus again.
    // So does Enter, on the button the question opens with: Escape then Enter loses nothing.
    TQtPrompter boxes;
    SetPrompter(&boxes);
    testsupport::ModalDriver questionDriver;
    questionDriver.AnswerWith<TfrmDefInfoBox>([](TfrmDefInfoBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
    questionDriver.AnswerWith<TfrmDefInfoBox>([](TfrmDefInfoBox& box) {
        QWidget* opened = box.focusWidget();
        ASSERT_NE(opened, nullptr);
        QTest::keyClick(opened, Qt::Key_Return);
    });
    for (const char* answer : {"Escape", "Enter"}) {
        SCOPED_TRACE(answer);
        QTest::keyClick(side, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible()) << "the card is kept";
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == side; }, 2000)) << where();
    }
    SetPrompter(&prompter);
    EXPECT_EQ(questionDriver.Pending(), 0) << "the close question came up each time";
}

// The page alone, as the main window's card making area shows it: the tool bar, the palette,
// ">>更多", the canvas, then the property panel.
TEST_F(DesignerKeys, TabReadsThePageInOrder)
{
    TfmMakecard page;
    page.NewCardTimeout();
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const QList<QWidget*> chain = testsupport::TabChain(&page);
    QStringList walked;
    for (QWidget* w : chain)
        walked << QString::fromLatin1(w->metaObject()->className()) + u' ' + w->accessibleName();
    SCOPED_TRACE(walked.join(u'\n').toStdString());
    ASSERT_GT(chain.size(), 8);
    EXPECT_EQ(chain.first(), page.ToolButtons().front());
    const qsizetype more = chain.indexOf(page.Designer()->MoreLink());
    ASSERT_GT(more, 0);
    ASSERT_GT(chain.size(), more + 1);
    EXPECT_TRUE(dynamic_cast<TCardScrollBox*>(chain[more + 1])) << "the canvas after >>更多";
    for (qsizetype i = more + 2; i < chain.size(); ++i)
        EXPECT_TRUE(page.Designer()->PanelColumn()->isAncestorOf(chain[i])) << i;
}

// Tab from the tool bar round the card making dialog: every stop it reaches shows on the screen
// and inside the window, and each of `needed` is reached and shown whole.
void ExpectTabStaysOnTheScreen(TfrmMakeOtherCard& dialog, const QList<QWidget*>& needed)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = dialog.frameGeometry();
    const auto name = [](const QWidget* w) {
        return (QString::fromLatin1(w->metaObject()->className()) + u' ' + w->accessibleName()).toStdString();
    };
    QWidget* const start = dialog.Page()->ToolButtons().front();
    start->setFocus(Qt::TabFocusReason);
    QList<QWidget*> reached;
    for (int press = 0; press < 200; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        QWidget* stop = QApplication::focusWidget();
        if (!stop || stop == start)
            break;
        const QRect seen = stop->visibleRegion().boundingRect();
        EXPECT_FALSE(seen.isEmpty()) << name(stop) << " is out of view";
        const QRect onScreen(stop->mapToGlobal(seen.topLeft()), seen.size());
        EXPECT_TRUE(available.contains(onScreen) && frame.contains(onScreen))
            << name(stop) << " at " << onScreen.x() << ',' << onScreen.y() << ' ' << onScreen.width() << 'x'
            << onScreen.height() << " on " << available.width() << 'x' << available.height();
        if (needed.contains(stop)) {
            EXPECT_EQ(seen, stop->rect()) << name(stop) << " is shown whole";
        }
        reached.append(stop);
    }
    EXPECT_EQ(QApplication::focusWidget(), start) << "Tab comes round to the tool bar";
    for (QWidget* w : needed)
        EXPECT_TRUE(reached.contains(w)) << name(w) << " is never reached";
}

// Run by the case after it, on a 1366 x 768 screen with fonts at 144 dpi (910 x 512 logical
// pixels, narrower and lower than the card making window), in Chinese and in English: the
// window takes the room the screen offers and its page scrolls; every stop Tab walks to is on
// the screen (the property column's fields, font, size, colours and 背面, and the close button
// among them), and Tab down the palette brings ">>更多" into view.
TEST_F(DesignerKeys, DISABLED_TheCardMakingWindowFitsASmallScreenAndTabReachesThePalettesFoot)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_LT(available.height(), 600 + 42) << "the screen is lower than the window";
    ASSERT_LT(available.width(), 1033 + 2) << "the screen is narrower than the window";
    for (const QString& language : {QStringLiteral("zh_CN"), QStringLiteral("en")}) {
        SCOPED_TRACE(language.toStdString());
        testsupport::CardLanguageScope scope(language);
        TfrmMakeOtherCard dialog(nullptr, MadeCardOwner::Other);
        dialog.Page()->NewCardTimeout();
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        const QRect frame = dialog.frameGeometry();
        EXPECT_TRUE(available.contains(frame))
            << frame.width() << " x " << frame.height() << " on " << available.width() << " x " << available.height();
        TfmCard& designer = *dialog.Page()->Designer();

        // A new card shows its side's panel; a text on it, the text's.
        auto& side = dynamic_cast<TfmSide&>(designer.Panel(TCardPanelKind::Side));
        ExpectTabStaysOnTheScreen(
            dialog, {side.WidthField(), side.HeightField(), side.ColorGrid(), side.BackButton(), dialog.CloseImage()});
        testsupport::Screenshot(dialog, QStringLiteral("makeothercard_smallscreen_%1").arg(language));
        TfmText& text = AddName(designer, driver);
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        ExpectTabStaysOnTheScreen(dialog,
                                  {text.Field(1), text.Field(2), text.Field(3), text.Field(4), text.FontBox(),
                                   text.SizeBox(), text.ColorGrid(), dialog.CloseImage()});
        testsupport::Screenshot(dialog, QStringLiteral("makeothercard_smallscreen_text_%1").arg(language));

        TPaletteButton* last = designer.PaletteButton(kKindBackground);
        ASSERT_NE(last, nullptr);
        last->setFocus(Qt::TabFocusReason);
        QTest::keyClick(last, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), designer.MoreLink());
        QCoreApplication::processEvents();
        const QRect link(designer.MoreLink()->mapTo(&dialog, QPoint(0, 0)), designer.MoreLink()->size());
        EXPECT_TRUE(dialog.rect().contains(link))
            << "the link lies at " << link.y() << " in a window of " << dialog.height();
        EXPECT_EQ(designer.MoreLink()->visibleRegion().boundingRect(), designer.MoreLink()->rect()) << "in view";
    }
}

TEST(DesignerAtLargeFonts, TheCardMakingWindowFitsASmallScreen)
{
    const auto r = testsupport::RunAtLargeFonts(
        QStringLiteral("DesignerKeys.DISABLED_TheCardMakingWindowFitsASmallScreenAndTabReachesThePalettesFoot"), 120000,
        QSize(1366, 768));
    EXPECT_EQ(r.exitCode, 0) << r.out.right(4000).constData() << r.err.right(2000).constData();
    EXPECT_TRUE(r.out.contains("[  PASSED  ] 1 test")) << r.out.right(4000).constData();
}

// Tab walks the card making dialog as one reads it: the tool bar (新建 to 完成), the palette
// top to bottom, ">>更多", the card on the canvas, the property panel, and the title strip's
// close last. Frames (the page's scroll box, the canvas itself) hand the focus on or pass it by.
TEST_F(DesignerKeys, TabReadsTheDialogInOrder)
{
    TfrmMakeOtherCard dialog(nullptr, MadeCardOwner::Other);
    TfmMakecard& page = *dialog.Page();
    page.NewCardTimeout();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    TfmCard& designer = *page.Designer();
    QList<QWidget*> palette;
    for (TPaletteButton* b : designer.Palette()->findChildren<TPaletteButton*>()) {
        if (b->isVisibleTo(&dialog))
            palette.append(b);
    }
    std::sort(palette.begin(), palette.end(), [&](QWidget* a, QWidget* b) {
        return a->mapTo(&dialog, QPoint()).y() < b->mapTo(&dialog, QPoint()).y();
    });
    ASSERT_GE(palette.size(), 10);

    QWidget* const first = page.ToolButtons().front();
    first->setFocus(Qt::TabFocusReason);
    QList<QWidget*> visited{first};
    for (int i = 0; i < 200; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == first)
            break;
        visited.append(QApplication::focusWidget());
    }
    ASSERT_EQ(QApplication::focusWidget(), first) << "Tab comes round to the tool bar";
    QStringList walked;
    for (QWidget* w : visited)
        walked << QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName() + u' '
                + w->accessibleName();
    SCOPED_TRACE(walked.join(u'\n').toStdString());

    qsizetype at = 0;
    for (TButtonLabel* b : page.ToolButtons())
        EXPECT_EQ(visited.value(at++), b) << "tool button " << at;
    for (QWidget* b : palette)
        EXPECT_EQ(visited.value(at++), b) << "palette button " << b->objectName().toStdString();
    EXPECT_EQ(visited.value(at++), designer.MoreLink());
    EXPECT_TRUE(dynamic_cast<TCardSideWidget*>(visited.value(at++))) << "the card after >>更多";
    ASSERT_LT(at, visited.size() - 1);
    for (; at < visited.size() - 1; ++at)
        EXPECT_TRUE(designer.PanelColumn()->isAncestorOf(visited[at]))
            << visited[at]->metaObject()->className() << " between the palette and the close";
    EXPECT_EQ(visited.last(), dialog.CloseImage()) << "the close comes last";
    for (QWidget* w : visited)
        EXPECT_FALSE(qobject_cast<QScrollArea*>(w)) << "a frame takes the focus";
    // The window's own chain reads the same: it starts with 新建 and ends with the close, which
    // a window with nothing focused would otherwise give the first Tab.
    const QList<QWidget*> chain = testsupport::TabChain(&dialog);
    ASSERT_FALSE(chain.isEmpty());
    EXPECT_EQ(chain.front(), first);
    EXPECT_EQ(chain.back(), dialog.CloseImage());
}

}  // namespace

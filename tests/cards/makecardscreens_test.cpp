/*
 * Draws the card making windows in every window language and checks that nothing in them is cut,
 * by widget geometry and by the share of a colour in parts of a screenshot. The first test takes
 * the making page, the update page, the dialog for another's card and the template dialog in turn,
 * the first three sharing one tool-bar check. The second test opens the making page inside the
 * main window, where the room for the palette is set by the window around it. Windows are built
 * anew for each language, inside that language's scope.
 */
#include "cards/designer/fmcard.h"
#include "cards/make/fmmakecard.h"
#include "cards/make/fmupdatecard.h"
#include "cards/make/frmmakeothercard.h"
#include "cards/make/frmtempate.h"
#include "cards/view/viewcard.h"
#include "shell/areas/arearegistry.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/linklabel.h"
#include "shell/mainwindow/mainwindow.h"
#include "tests/cards/cardlanguage.h"
#include "tests/cards/makecardfixture.h"
#include "tests/common/screenshot.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// The bar's own colour, expected to fill the stretch to the right of the last button.
const QColor kToolBar(0xEC, 0xF0, 0xF3);

// Every tool-bar button shows its whole caption, in order from the left, without overlapping
// another or leaving the bar.
void ExpectToolBarFits(TfmCardPage& page, const QImage& shot)
{
    const auto& buttons = page.ToolButtons();
    int right = 0;
    for (TButtonLabel* b : buttons) {
        SCOPED_TRACE(b->Caption().toStdString());
        const QRect r = b->geometry();
        EXPECT_GE(r.left(), right);
        // Measured with the label's own font, since the caption's width changes with language and
        // font; 8 px are left over around the text.
        EXPECT_GE(r.width(), QFontMetrics(b->Label()->font()).horizontalAdvance(b->Caption()) + 8);
        EXPECT_GE(r.width(), 68);
        EXPECT_EQ(r.top(), 8);
        EXPECT_EQ(r.height(), 24);
        // QRect::right() is the last column inside the button, so the next one may start one
        // further on: a button at 10 that is 68 wide has right() 77, and the next must start at 78
        // or later.
        right = r.right() + 1;
    }
    EXPECT_LE(right, page.width());
    // The rectangle is in the page's coordinates, so `shot` must be a picture of the page alone.
    // It keeps 4 px clear at both ends: with a page 866 wide and the buttons ending at 500, it
    // runs from 504 up to 862.
    const QRect after(right + 4, 2, page.width() - right - 8, 36);
    EXPECT_GT(testsupport::ColourShare(shot, after, kToolBar, 2), 0.99)
        << testsupport::PixelText(shot, after.center()).toStdString();
}

using MakeCardScreens = MakeCardFixture;

TEST_F(MakeCardScreens, PagesAndDialogsInEachLanguage)
{
    // Seeded once for all languages; the template dialog's list is checked against these two
    // entries below.
    SeedTemplates({QJsonObject{{"tempid", "TA"},
                               {"name", "商务蓝 Business Blue"},
                               {"temptype", 0},
                               {"tempdata", CardFixture(QStringLiteral("two_sides.xml"))}},
                   QJsonObject{{"tempid", "TB"},
                               {"name", "简约白"},
                               {"temptype", 0},
                               {"tempdata", CardFixture(QStringLiteral("one_side.xml"))}}});
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        testsupport::CardLanguageScope scope(language);

        TfmMakecard make;
        make.resize(866, 600);
        // Comes before the load, because starting a new card afterwards would put an empty one in
        // place of the loaded card.
        make.NewCardTimeout();
        make.Designer()->LoadCardXml(CardFixture(QStringLiteral("one_side.xml")));
        make.Designer()->SetZoom(1.2);
        const QImage makeShot = testsupport::Screenshot(make, QStringLiteral("makecard_%1").arg(language));
        ExpectToolBarFits(make, makeShot);
        EXPECT_EQ(make.Designer()->height(), make.ScrollBox()->viewport()->height());

        // A low page keeps the designer at its height and scrolls.
        make.resize(866, 400);
        // Lets the events queued by the resize run before the heights are read.
        QApplication::processEvents();
        EXPECT_EQ(make.Designer()->height(), 560);
        EXPECT_TRUE(make.ScrollBox()->verticalScrollBar()->isVisible());
        testsupport::Screenshot(make, QStringLiteral("makecard_low_%1").arg(language));

        TfmUpdateCard update;
        update.SetParam(
            {QStringLiteral("C1"), CardFixture(QStringLiteral("two_sides.xml")), 0, 1, QStringLiteral("名片")});
        const QImage updateShot = testsupport::Screenshot(update, QStringLiteral("updatecard_%1").arg(language));
        // The tool-bar check only looks at the buttons it is given, so a missing one shows up here
        // alone.
        EXPECT_EQ(update.ToolButtons().size(), 6u);
        ExpectToolBarFits(update, updateShot);

        // The dialog keeps its own size where the screen has room for it, title strip and
        // border included, and takes the screen's room where it has less (the tests' screen is
        // narrower than the dialog).
        TfrmMakeOtherCard other(nullptr, MadeCardOwner::Other);
        other.Page()->NewCardTimeout();
        const QImage otherShot = testsupport::Screenshot(other, QStringLiteral("makeothercard_%1").arg(language));
        // Border and title strip take 2 px of the width and 42 of the height. boundedTo() then
        // takes the smaller value of each dimension by itself: a free screen area of 800 x 700
        // leaves 798 x 658, so the page is expected at 798 x 600.
        const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size() - QSize(2, 42);
        EXPECT_EQ(other.Page()->size(), QSize(1033, 600).boundedTo(room));
        EXPECT_GE(otherShot.width(), other.Page()->width());
        // The page is grabbed by itself because the dialog's shot also holds the frame, which
        // would shift the page's coordinates.
        ExpectToolBarFits(*other.Page(), other.Page()->grab().toImage().convertToFormat(QImage::Format_RGB32));

        TfrmTempate temps;
        temps.show();
        // The templates arrive after show(), so the shot waits until one is chosen and the dialog
        // takes input again.
        ASSERT_TRUE(
            QTest::qWaitFor([&temps] { return !temps.GetTemplateXml().isEmpty() && temps.isEnabled(); }, 10000));
        const QImage tempShot = testsupport::Screenshot(temps, QStringLiteral("templates_%1").arg(language));
        EXPECT_EQ(temps.ListView()->count(), 2);
        // The chosen row stands out from the list.
        const QRect row = temps.ListView()->visualItemRect(temps.ListView()->item(0));
        // Item rectangles are relative to the list's viewport and have to be mapped to the dialog
        // before they fit the shot.
        const QRect rowInShot(temps.ListView()->viewport()->mapTo(&temps, row.topLeft()), row.size());
        // No row was clicked: the dialog itself has to choose the first one. Half the area is
        // enough, as the row's content covers part of the colour.
        EXPECT_GT(testsupport::ColourShare(tempShot, rowInShot, QColor(0x33, 0x99, 0xff), 8), 0.5);
        const QRect strip(0, tempShot.height() - 41, tempShot.width(), 41);
        EXPECT_GT(testsupport::ColourShare(tempShot, strip, QColor(0xD4, 0xD8, 0xD4), 2), 0.6);
        for (TButtonLabel* b : {temps.OkButton(), temps.CancelButton()}) {
            EXPECT_GE(b->width(), QFontMetrics(b->Label()->font()).horizontalAdvance(b->Caption()) + 8);
            EXPECT_LE(b->geometry().right(), 713);
        }
        // The preview shows the template: something other than the white canvas.
        const QRect preview(temps.Preview()->mapTo(&temps, QPoint(0, 0)), temps.Preview()->size());
        // More than 2% of the preview must differ from white, which leaves room for templates that
        // are mostly white.
        EXPECT_LT(testsupport::ColourShare(tempShot, preview, Qt::white, 0), 0.98);
    }
}

// In the main window at the size it opens at, the palette's ">>更多" shows whole in every
// language: neither cut at the palette's foot nor by its own width.
TEST_F(MakeCardScreens, TheMoreLinkShowsWholeAtTheMainWindowsOpeningSize)
{
    // The main window gets its making page from this process-wide factory, which is taken out
    // again at the end for the tests that follow.
    RegisterMakeCardArea();
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        testsupport::CardLanguageScope scope(language);
        TfrmMainWindow main;
        main.resize(1280, 720);  // the size the main window opens at
        main.show();
        main.ShowArea(area::kMakeCard, 0);
        auto* page = dynamic_cast<TfmMakecard*>(main.AreaFrame(area::kMakeCard));
        ASSERT_NE(page, nullptr);
        page->NewCardTimeout();
        QApplication::processEvents();
        testsupport::Screenshot(main, QStringLiteral("makecard_main_%1").arg(language));
        // Found by its object name, so renaming the link in the designer makes this null.
        auto* more = page->Designer()->findChild<TLinkLabel*>(QStringLiteral("moreLink"));
        ASSERT_NE(more, nullptr);
        ASSERT_TRUE(more->isVisible());
        // visibleRegion() is clipped by the parents, so a link reaching past the palette's foot
        // gives less than its full rectangle. It cannot tell whether the text fits the link's own
        // width, which the next check does.
        EXPECT_EQ(more->visibleRegion(), QRegion(more->rect())) << "the link is cut";
        EXPECT_GE(more->width(), more->fontMetrics().horizontalAdvance(more->text()));
    }
    RegisterAreaFactory(area::kMakeCard, nullptr);
}

}  // namespace

// How the client pool looks in the three languages: the card list with a card shown, the
// folder list with its path strip, and the folder picker. The pictures stay in
// build/test-artifacts/; the probes check the row fills of hover and mark.
#include "company/clientpool/clientcarddelegate.h"
#include "company/clientpool/clientfolderdelegate.h"
#include "company/clientpool/clientnodemodel.h"
#include "company/clientpool/compubcard.h"
#include "company/clientpool/compubclient.h"
#include "company/clientpool/movefolder.h"
#include "company/clientpool/pubcard.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/buttonlabel.h"
#include "tests/common/languagescope.h"
#include "tests/common/rowfocus.h"
#include "tests/common/screenshot.h"
#include "tests/company/companyfixture.h"

#include <QLabel>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::ColourShare;

// `row` of `view` in `top`'s coordinates, its first 15 pixels (left of every text).
QRect FillProbe(QWidget& top, QListView* view, int row)
{
    // visualRect is in viewport coordinates, so the corner is mapped to the top window before the
    // probe is laid over a picture of that window.
    const QRect r = view->visualRect(view->model()->index(row, 0));
    // The probe starts 2 pixels in and is 13 wide, so it covers x 2 to 14 of the row. Taking 4 off
    // the height leaves 2 pixels out at the top and the bottom, which keeps the separator line on
    // the row's last pixel out of the colour share.
    return {view->viewport()->mapTo(&top, r.topLeft()) + QPoint(2, 2), QSize(13, r.height() - 4)};
}

// Every label under `w` shows its whole text.
void ExpectNoClippedLabels(QWidget& w, const std::string& where)
{
    // findChildren goes down through the whole widget tree, so labels inside nested panes and
    // buttons are measured too.
    for (QLabel* label : w.findChildren<QLabel*>()) {
        // isVisibleTo asks whether the label would show if `w` were shown, so labels on hidden
        // pages are passed over. Labels with scaled contents are stretched to their box, so a text
        // width says nothing about them.
        if (!label->isVisibleTo(&w) || label->text().isEmpty() || label->hasScaledContents())
            continue;
        // horizontalAdvance measures the text as a single line in the label's own font. A label
        // that wraps its text would fail here even if all of it could be read, so such a label
        // needs another check.
        EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(label->text()))
            << where << ": " << label->text().toStdString();
    }
}

using ClientPoolLook = CompanyFixture;

// One picture holds three row states at once: row 1 marked by a click, row 3 under the mouse and
// row 2 untouched. The probes then tell the states apart by their fill colour.
TEST_F(ClientPoolLook, TheCardListWithACardShown)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        // The language is switched before the window is built, so its captions are made in that
        // language. Being declared first, the scope also outlives the window.
        testsupport::LanguageScope scope(language);
        const std::string lang = language.toStdString();
        TfmComPubClient pool;
        pool.resize(1100, 640);
        pool.show();
        pool.SetCompany("CO1", "DP1");
        Tfmcompubcard* list = pool.AllCards();
        // The rows are laid out now, because the rectangles used for the click and the hover are
        // taken straight from the view.
        list->CardList()->doItemsLayout();
        // The handlers are called with viewport positions instead of real mouse events, so the
        // result does not depend on where the system's pointer is.
        list->CardListClick(list->NameRectOf(1).center());
        list->CardListMouseMove(list->NameRectOf(3).center());
        // The width check further down means something only while the pane is shown, so the test
        // stops here if the click did not open it.
        ASSERT_TRUE(list->DetailPane()->isVisible()) << lang;
        const QImage shot = testsupport::Screenshot(pool, "clientpool_cards_" + language);

        // A share of 0.95 leaves room for a few stray pixels but not for a wrong fill.
        EXPECT_GT(ColourShare(shot, FillProbe(pool, list->CardList(), 1), TClientCardDelegate::kCheckedColour), 0.95)
            << lang;
        EXPECT_GT(ColourShare(shot, FillProbe(pool, list->CardList(), 3), TClientCardDelegate::kHotColour), 0.95)
            << lang;
        // Row 2 lies between the marked and the hovered row, so a fill that spilled over from
        // either side would show up here.
        EXPECT_GT(ColourShare(shot, FillProbe(pool, list->CardList(), 2), Qt::white), 0.95) << lang;
        const QRect row2 = list->CardList()->visualRect(list->Model()->index(2));
        // QRect::bottom() is top + height - 1, the last pixel line inside the row, and that is
        // where the separator is expected.
        const QPoint line = list->CardList()->viewport()->mapTo(&pool, QPoint(row2.left() + 5, row2.bottom()));
        EXPECT_EQ(shot.pixelColor(line), TClientCardDelegate::kLineColour) << lang;
        const QRect name3 = list->NameRectOf(3);
        // The name's rectangle lies in a hovered row. If nearly all of it had the hover colour, no
        // text would have been painted, so here a lower share is the good result.
        EXPECT_LT(ColourShare(shot, QRect(list->CardList()->viewport()->mapTo(&pool, name3.topLeft()), name3.size()),
                              TClientCardDelegate::kHotColour),
                  0.9)
            << lang << ": the name is drawn";
        EXPECT_NEAR(list->DetailPane()->width(), Tfmcompubcard::kDetailWidth, 1) << lang;
        EXPECT_GE(pool.UploadButton()->width(),
                  QFontMetrics(pool.UploadButton()->Label()->font()).horizontalAdvance(pool.UploadButton()->Caption()))
            << lang;
        ExpectNoClippedLabels(pool, "cards " + lang);
    }
}

// A click on a folder's name opens the folder, while a click beside the name marks its row. The
// test uses both, then hovers another row and checks fills, path strip and arrows.
TEST_F(ClientPoolLook, TheFolderListWithItsPathStrip)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        const std::string lang = language.toStdString();
        TfmComPubClient pool;
        pool.resize(1100, 640);
        pool.show();
        pool.SetCompany("CO1", "DP1");
        pool.SwitchView(TfmComPubClient::kByClient);
        TfmPubcard* folders = pool.ByClient();
        folders->FolderList()->doItemsLayout();
        folders->ListClick(folders->NameRectOf(0).center());
        // Opening the folder has replaced the rows, so they are laid out again before new name
        // rectangles are taken.
        folders->FolderList()->doItemsLayout();
        ASSERT_EQ(folders->Model()->Count(), 3) << lang;
        // The point is 20 pixels right of the name at the same height: still in row 1, but off the
        // name, so the folder is marked and not entered.
        folders->ListClick(QPoint(folders->NameRectOf(1).right() + 20, folders->NameRectOf(1).center().y()));
        folders->ListMouseMove(folders->NameRectOf(2).center());
        const QImage shot = testsupport::Screenshot(pool, "clientpool_folders_" + language);

        const auto look = TClientFolderDelegate::BrowserLook();
        EXPECT_GT(ColourShare(shot, FillProbe(pool, folders->FolderList(), 1), look.checked), 0.95) << lang;
        EXPECT_GT(ColourShare(shot, FillProbe(pool, folders->FolderList(), 2), look.hot), 0.95) << lang;
        EXPECT_GT(ColourShare(shot, FillProbe(pool, folders->FolderList(), 0), Qt::white), 0.95) << lang;
        // One step down gives two captions in the path. There is a way back, but nothing to go
        // forward to until a step back has been made.
        EXPECT_EQ(folders->PathCaptions().size(), 2) << lang;
        EXPECT_TRUE(folders->BackArrow()->isEnabled()) << lang;
        EXPECT_FALSE(folders->ForwardArrow()->isEnabled()) << lang;
        ExpectNoClippedLabels(pool, "folders " + lang);
    }
}

// The picker shares its delegate with the folder list but has a look of its own, so its fills are
// compared with PickerLook() and not BrowserLook().
TEST_F(ClientPoolLook, TheFolderPicker)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        const std::string lang = language.toStdString();
        TfrmMovefolder dialog(nullptr, "CO1");
        TfmMovefolder* picker = dialog.Picker();
        // With the timer stopped, the reset happens at the explicit call below and cannot come
        // later and undo the opened folder or the marked row.
        picker->ResetTimer()->stop();
        dialog.show();
        picker->Reset();
        picker->FolderList()->doItemsLayout();
        picker->ListClick(picker->NameRectOf(0).center());
        picker->FolderList()->doItemsLayout();
        ASSERT_EQ(picker->Model()->Count(), 2) << lang;
        picker->ListClick(QPoint(picker->NameRectOf(0).right() + 20, picker->NameRectOf(0).center().y()));
        picker->ListMouseMove(picker->NameRectOf(1).center());
        const QImage shot = testsupport::Screenshot(dialog, "clientpool_picker_" + language);

        const auto look = TClientFolderDelegate::PickerLook();
        EXPECT_GT(ColourShare(shot, FillProbe(dialog, picker->FolderList(), 0), look.checked), 0.95) << lang;
        EXPECT_GT(ColourShare(shot, FillProbe(dialog, picker->FolderList(), 1), look.hot), 0.95) << lang;
        // A row is marked at this point, so the OK button has to accept a click.
        EXPECT_TRUE(picker->OkButton()->TLEnabled()) << lang;
        ExpectNoClippedLabels(dialog, "picker " + lang);
    }
}

// RowFocusMarkFault describes what is wrong, and an empty text means the mark is right. Comparing
// with "" instead of asking for a bool puts the description into the failure message.
TEST_F(ClientPoolLook, TheCurrentCardAndFolderShowTheFocusMark)
{
    TfmComPubClient pool;
    pool.resize(1100, 640);
    pool.show();
    pool.SetCompany("CO1", "DP1");
    EXPECT_EQ(testsupport::RowFocusMarkFault(pool.AllCards()->CardList()).toStdString(), "");
    pool.SwitchView(TfmComPubClient::kByClient);
    EXPECT_EQ(testsupport::RowFocusMarkFault(pool.ByClient()->FolderList()).toStdString(), "");
}

}  // namespace

// The collection page, its strip, card tab and folder dialogs as a user sees them, in the
// three languages.
#include "cards/collection/cardlistmodel.h"
#include "cards/collection/cardrowdelegate.h"
#include "cards/collection/cardtab.h"
#include "cards/collection/editflods.h"
#include "cards/collection/fmquorel.h"
#include "cards/collection/frmfold.h"
#include "cards/collection/mydefcard.h"
#include "cards/collection/remark.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/buttonlabel.h"
#include "shell/tabs/deftabbtn.h"
#include "tests/cards/cardlanguage.h"
#include "tests/cards/collectionfixture.h"
#include "tests/common/accessibletree.h"
#include "tests/common/casename.h"
#include "tests/common/drainqueue.h"
#include "tests/common/screenshot.h"

#include <QLabel>
#include <QListView>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs each case once per window language. The language also ends the screenshot names, so the
// shots of one language do not overwrite those of another.
class CollectionShots : public CollectionFixture, public ::testing::WithParamInterface<QString> {};

// A caption that does not fit its control.
void ExpectWhole(const QLabel* label)
{
    // A hidden or empty label has nothing to cut off, so it passes unmeasured.
    if (!label->isVisible() || label->text().isEmpty())
        return;
    // One pixel of slack is allowed: a text 101 pixels wide passes in a label of 100.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width() + 1) << label->text().toStdString();
}

TEST_P(CollectionShots, Page)
{
    // Set before the page is built and released after it is destroyed, so its captions are made in
    // this language.
    testsupport::CardLanguageScope language(GetParam());
    // Cards 3, 6, 9 and so on to 18 get no cached logo. Of the rest, odd numbers take the photo
    // colour and even ones the logo colour, under ids padded to four digits such as S0001.
    for (int n = 1; n <= 20; ++n)
        if (n % 3 != 0)
            CacheLogo(QStringLiteral("S%1").arg(n, 4, 10, QLatin1Char('0')), n % 2 ? PhotoColour(n) : LogoColour(n),
                      16);
    TfmQuorel page;
    page.StopFirstLoad();
    page.resize(1100, 680);
    page.ShowMyDefaultCard(QStringLiteral("演示用户"));
    page.ShowExchangeDot();
    page.FoldersButton()->click();
    page.LocateCard(1, QStringLiteral("S0005"));
    page.SortByTime()->click();
    // The card opens while the event loop runs, so the shot has to wait for it; a timeout ends the
    // test here.
    ASSERT_TRUE(WaitFor([&] { return page.CardTab()->CardId() == QStringLiteral("S0005"); }));
    page.Model()->Row(2).entry->changed = 1;
    const QImage shot = testsupport::Screenshot(page, QStringLiteral("collection_page_") + GetParam());

    // Bar, selected first row, thumbnails from the cache.
    EXPECT_EQ(shot.pixelColor(700, 3), QColor(236, 240, 243)) << testsupport::PixelText(shot, {700, 3}).toStdString();
    // The viewport's geometry is relative to the list, so it is shifted by the list's place on the
    // page to match the screenshot's coordinates.
    const QRect list = page.CardList()->viewport()->geometry().translated(page.CardList()->mapTo(&page, QPoint()));
    // Rows count from zero, so index 4 is the fifth row, where S0005 is expected after the sort by
    // time.
    const QRect fifth = page.CardList()->visualRect(page.Model()->index(4)).translated(list.topLeft());
    // Samples a patch 10 wide and 50 high at the row's left edge; up to a tenth of its 500 pixels
    // may differ from the selection colour.
    EXPECT_GT(
        testsupport::ColourShare(shot, QRect(fifth.left(), fifth.top(), 10, 50), TCardRowDelegate::kSelectedColour),
        0.9);
    // Card 1 was cached as (200, 81, 60) and card 2 as (42, 90, 160). Any share above zero will
    // do, as a thumbnail covers little of the list.
    EXPECT_GT(testsupport::ColourShare(shot, list, PhotoColour(1), 2), 0.0);
    EXPECT_GT(testsupport::ColourShare(shot, list, LogoColour(2), 2), 0.0);
    for (const char* name : {"moveToFolderButton", "messageButton", "giveBackButton", "forwardButton", "editButton",
                             "mailButton", "deleteButton"}) {
        // Buttons are measured by their caption, without the pixel of slack the labels get.
        TButtonLabel* b = page.ActionButton(name);
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->Caption()), b->width()) << name;
    }
    ExpectWhole(page.Strip()->CountLabel());
    ExpectWhole(page.Strip()->ExchangeLabel());
}

// A card without a photo (a picture card, a card entered by hand) shows the default picture
// framed as a photo is: in the same 52-pixel square, no larger than a photo's 40 pixels.
TEST_P(CollectionShots, TheDefaultPictureIsFramedAsAPhoto)
{
    TfmQuorel page;
    page.StopFirstLoad();
    const QImage picture = page.RowLook().defaultThumbnail.convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(picture.size(), QSize(52, 52));
    // Uniting one-pixel rectangles grows this into the bounding box of all pixels that are not
    // fully transparent. A blank picture leaves it empty at (0, 0), which fails the margin checks
    // below.
    QRect opaque;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) > 0)
                opaque |= QRect(x, y, 1, 1);
    EXPECT_LE(opaque.width(), 40);
    EXPECT_LE(opaque.height(), 40);
    // A 40-pixel picture centred in 52 leaves (52 - 40) / 2 = 6 on each side.
    EXPECT_GE(opaque.left(), 6);
    EXPECT_GE(opaque.top(), 6);
}

// What a screen reader finds on the page with a card open: every control it can focus has a
// name, and no frame sits in the Tab chain.
TEST_P(CollectionShots, EveryControlHasAName)
{
    testsupport::CardLanguageScope language(GetParam());
    TfmQuorel page;
    page.StopFirstLoad();
    page.resize(1100, 680);
    page.ShowMyDefaultCard(QStringLiteral("演示用户"));
    page.FoldersButton()->click();
    page.LocateCard(1, QStringLiteral("S0005"));
    page.SortByTime()->click();
    ASSERT_TRUE(WaitFor([&] { return page.CardTab()->CardId() == QStringLiteral("S0005"); }));
    page.show();
    // Up and painted, and what its show and first paint posted has run.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    ASSERT_TRUE(testsupport::DrainQueued());
    // Comparing the joined list with an empty string makes a failure print the controls that have
    // no name.
    EXPECT_EQ(testsupport::UnnamedControls(&page).join(u'\n').toStdString(), "");
}

TEST_P(CollectionShots, StripAndRemarks)
{
    testsupport::CardLanguageScope language(GetParam());
    TfmMyDefCard strip;
    strip.ShowNoCard();
    strip.SetContactCount(252);
    strip.ShowRequestDot();
    const QImage shot = testsupport::Screenshot(strip, QStringLiteral("collection_strip_") + GetParam());
    EXPECT_EQ(shot.size(), QSize(299, 118));
    ExpectWhole(strip.NameLabel());
    ExpectWhole(strip.CountLabel());
    // The button must stay between 100 and 290 on a strip 299 wide, whatever the length of its
    // caption.
    EXPECT_GE(strip.EnterButton()->x(), 100);
    EXPECT_LE(strip.EnterButton()->geometry().right(), 290);

    TfmcardTab tab;
    tab.resize(693, 461);
    tagBrowcard_oParam entry;
    entry.cardid = QStringLiteral("C1");
    entry.remarks = std::make_shared<QList<tagViewCardRemarknewParam>>();
    tagViewCardRemarknewParam r;
    r.recordtime = 1700000000000;
    r.record101 = QStringLiteral("李四");
    // The line break and the tags are there so the screenshot shows how a remark with both is
    // drawn.
    r.remark = QStringLiteral("周三拜访\n带上样品 <b>不加粗</b>");
    entry.remarks->append(r);
    // The list took a copy, so r can be reused; the second remark keeps the same time but has no
    // writer.
    r.record101.clear();
    r.remark = QStringLiteral("Second remark without a writer");
    entry.remarks->append(r);
    tab.ShowCard(entry, entry.cardid);
    tab.TabStrip()->SelectTabByIndex(1);
    const QImage tabShot = testsupport::Screenshot(tab, QStringLiteral("collection_remarks_") + GetParam());
    EXPECT_EQ(tabShot.size(), QSize(693, 461));
    // Looks only at the bottom 60 rows, from y = 401, where at least a twentieth of the pixels
    // must have this colour.
    EXPECT_GT(testsupport::ColourShare(tabShot, QRect(0, 461 - 60, 693, 60), QColor(235, 241, 245)), 0.05);
}

// The choosing dialog loads its folders itself and finds the three seeded ones, while the editing
// dialog is handed its list, so that one name can be very long.
TEST_P(CollectionShots, FolderDialogs)
{
    testsupport::CardLanguageScope language(GetParam());
    TfrmFold choose;
    choose.LoadFolds();
    const QImage a = testsupport::Screenshot(choose, QStringLiteral("collection_choosefold_") + GetParam());
    EXPECT_EQ(choose.RadioButtons().size(), 3);
    EXPECT_GE(a.width(), 300);
    EXPECT_GE(a.height(), 480);

    TfrmEditFlods edit;
    edit.SetFolderList({{QStringLiteral("F1"), QStringLiteral("客户"), 12, 0},
                        {QStringLiteral("F2"), QStringLiteral("一个名字很长很长的分组名称"), 3, 0},
                        {QStringLiteral("F3"), QStringLiteral("交换的名片"), 40, 10}});
    // The rows are filled from the list set above, so this call has to come after it.
    edit.FillFolders();
    const QImage b = testsupport::Screenshot(edit, QStringLiteral("collection_editfolds_") + GetParam());
    ASSERT_EQ(edit.Rows().size(), 3);
    // Finds the buttons by type at any depth, so those inside the folder rows are measured too.
    for (TButtonLabel* button : edit.findChildren<TButtonLabel*>())
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->Caption()), button->width());
    EXPECT_GE(b.height(), 480);
}

// The generated suffix must be a valid gtest name, made of letters, digits and underscores, so the
// language goes through CaseName.
INSTANTIATE_TEST_SUITE_P(Languages, CollectionShots, ::testing::ValuesIn(testsupport::WindowLanguages()),
                         [](const auto& info) { return testsupport::CaseName(info.param.toStdString()); });

}  // namespace

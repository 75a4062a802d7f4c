// The merge dialog's compare rows: the pictures they draw (read back by an outside decoder),
// the side chosen by a click on any part of a block, and the fold of the merge box.
#include "company/clientpool/comparecard.h"
#include "company/clientpool/compubclient.h"
#include "company/clientpool/unitpubcard.h"
#include "core/text/outsidetext.h"
#include "shell/base/imagebutton.h"
#include "shell/base/skinimage.h"
#include "tests/common/testsupport.h"
#include "tests/company/companyfixture.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The merge dialog for C900 (a plain card, pooled as PC1) and C901 (a picture card, pooled as
// the picture card PC2), built from the stand-in's real upload answer.
class CompareRows : public CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        pool.SetCompany("CO1", "DP1");
        int code = -1;
        pairs = pool.UploadCards("CO1", "DP1", {}, {"C900", "C901"}, code);
        ASSERT_EQ(code, 0);
        ASSERT_EQ(pairs.size(), 2u);
        pairs[0].title = "孙八";
        pairs[1].title = "周九";
        dialog = std::make_unique<TfrmUnitpubcard>(&pool);
        dialog->SetCards(pairs);
    }
    // The dialog works on the pool and the pairs, so it goes before the base fixture is taken
    // down.
    void TearDown() override
    {
        dialog.reset();
        CompanyFixture::TearDown();
    }
    Tfmcomparecard* Row(int i) const { return dialog->RowAt(i); }

    // The pool and the pairs are declared ahead of the dialog and so are destroyed after it.
    // ReadChoices reports through these same pairs, so they must stay in place while the dialog is
    // open.
    TfmComPubClient pool;
    TSameCardPairs pairs;
    std::unique_ptr<TfrmUnitpubcard> dialog;
};

// "codec,width,height" of a picture as ffprobe reads it.
QByteArray Probe(const QByteArray& png, const QString& path)
{
    // ffprobe needs a file, so the bytes are written out first. Trimming drops the line end, which
    // leaves for example "png,320,200" for a picture 320 wide and 200 high.
    EXPECT_TRUE(testsupport::WriteFile(path, png));
    return testsupport::Run("ffprobe",
                            {"-v", "error", "-show_entries", "stream=codec_name,width,height", "-of", "csv=p=0", path})
        .out.trimmed();
}

TEST_F(CompareRows, BothPicturesOfEachRowArePngsAnOutsideDecoderReads)
{
    // A machine without ffprobe fails here instead of skipping the test.
    ASSERT_TRUE(testsupport::HaveTool("ffprobe"));
    QTemporaryDir dir;
    // Side 0 is the left, uploaded card and side 1 the right, pooled one; together the cases cover
    // both kinds of card on both sides.
    const struct {
        const char* name;
        int row;
        int side;
    } cases[] = {
        {"uploaded plain card", 0, 0},
        {"pooled plain card", 0, 1},
        {"uploaded picture card", 1, 0},
        {"pooled picture card", 1, 1},
    };
    for (const auto& c : cases) {
        Tfmcomparecard* row = Row(c.row);
        ASSERT_TRUE(row) << c.name;
        const QByteArray png = c.side == 0 ? row->LeftPng() : row->RightPng();
        ASSERT_FALSE(png.isEmpty()) << c.name;
        const QImage image = QImage::fromData(png, "PNG");
        ASSERT_FALSE(image.isNull()) << c.name;
        // Qt's own reading of the size is compared with ffprobe's. The row and side go into the
        // file name, such as "1_0.png", so no case overwrites another's picture.
        EXPECT_EQ(Probe(png, dir.filePath(QString("%1_%2.png").arg(c.row).arg(c.side))),
                  QStringLiteral("png,%1,%2").arg(image.width()).arg(image.height()).toUtf8())
            << c.name;
        EXPECT_GT(image.width(), 100) << c.name;
        EXPECT_GT(image.height(), 60) << c.name;
        const QPixmap shown = row->Picture(c.side)->pixmap();
        EXPECT_FALSE(shown.isNull()) << c.name;
        EXPECT_EQ(row->Picture(c.side)->size(), shown.size()) << c.name << ": the picture is sized to its card";
    }
    // The pool's picture card shows its picture, not an empty side.
    const QImage pooled = QImage::fromData(Row(1)->RightPng(), "PNG");
    // The stand-in's photographed card is mostly its paper.
    int paper = 0;
    // Every fourth pixel in each direction is enough for an estimate. A picture of 400 by 240
    // gives 100 * 60 = 6000 samples, of which more than 2000 must be paper.
    for (int y = 0; y < pooled.height(); y += 4) {
        for (int x = 0; x < pooled.width(); x += 4) {
            const QColor c = pooled.pixelColor(x, y);
            // The comparison adds 1 when each channel is within 11 of the paper colour, which
            // leaves room for small shifts from scaling or compression.
            paper += std::abs(c.red() - 248) < 12 && std::abs(c.green() - 247) < 12 && std::abs(c.blue() - 242) < 12;
        }
    }
    EXPECT_GT(paper, (pooled.width() / 4) * (pooled.height() / 4) / 3);
}

TEST_F(CompareRows, RowsStackInPairOrderWithTheirTitles)
{
    dialog->show();
    ASSERT_TRUE(Row(0) && Row(1));
    EXPECT_EQ(Row(0)->TitleLabel()->text(), "孙八");
    EXPECT_EQ(Row(1)->TitleLabel()->text(), "周九");
    EXPECT_LT(Row(0)->y(), Row(1)->y());
    EXPECT_EQ(Row(0)->height(), Tfmcomparecard::kOpenHeight);
    // The second row starts exactly where the first ends, with no gap or overlap.
    EXPECT_EQ(Row(1)->y(), Row(0)->y() + Row(0)->height());
}

// The clicks run on one row and build on each other. The fourth lands on the side already chosen
// and must leave it chosen, which shows that a click selects and does not toggle.
TEST_F(CompareRows, AClickOnAnyPartOfABlockChoosesItsSide)
{
    Tfmcomparecard* row = Row(0);
    dialog->show();
    EXPECT_EQ(row->Side(), 0) << "the uploaded side at the start";
    const struct {
        const char* name;
        QWidget* target;
        int side;
    } clicks[] = {
        {"server radio", row->RadioImage(1), 1},
        {"local label", row->SideLabel(0), 0},
        {"server picture", row->Picture(1), 1},
        {"server label again", row->SideLabel(1), 1},
        {"local block beside its parts", row->Block(0), 0},
        {"local picture", row->Picture(0), 0},
    };
    for (const auto& c : clicks) {
        // The block is clicked two pixels from its right edge, so that the press reaches the block
        // itself and not a label or picture on it; the other targets are clicked in their middle.
        const QPoint at =
            c.target == row->Block(0) ? QPoint(row->Block(0)->width() - 2, 10) : c.target->rect().center();
        QTest::mouseClick(c.target, Qt::LeftButton, {}, at);
        EXPECT_EQ(row->Side(), c.side) << c.name;
        // Both radio pictures are checked after each click, so a choice that lights the new side
        // without clearing the old one fails.
        for (int s = 0; s < 2; ++s) {
            EXPECT_EQ(SkinNameOf(row->RadioImage(s)),
                      s == c.side ? "IDP_PNG_ICON_RADIOBTNDOWN" : "IDP_PNG_ICON_RADIOBTNDEF")
                << c.name << " side " << s;
        }
    }
    EXPECT_EQ(Row(1)->Side(), 0) << "rows choose on their own";
}

// A row starts ticked and open, so the three clicks must alternate: folded to 40, open at 369,
// folded again. Reordering the cases would break the expected values, and the steps after the loop
// rely on the row ending unticked.
TEST_F(CompareRows, TheMergeBoxFoldsTheRowToItsHeaderAndBack)
{
    Tfmcomparecard* row = Row(1);
    dialog->show();
    const struct {
        const char* name;
        QWidget* target;
        bool merge;
        int height;
        const char* picture;
    } clicks[] = {
        {"the box", row->MergeImage(), false, 40, "IDP_PNG_QUOREL_CHECKBOXDEF"},
        {"its label", row->MergeLabel(), true, 369, "IDP_PNG_QUOREL_CHECKBOXDOWN"},
        {"the block around them", row->MergeBlock(), false, 40, "IDP_PNG_QUOREL_CHECKBOXDEF"},
    };
    for (const auto& c : clicks) {
        QTest::mouseClick(c.target, Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(row->Merge(), c.merge) << c.name;
        EXPECT_EQ(row->height(), c.height) << c.name;
        EXPECT_EQ(SkinNameOf(row->MergeImage()), c.picture) << c.name;
    }
    // The server side is chosen while the row is unticked, yet the choice read back is -1, because
    // the merge box overrides the side.
    QTest::mouseClick(row->RadioImage(1), Qt::LeftButton);
    dialog->ReadChoices();
    EXPECT_EQ(pairs[0].choice, 0);
    EXPECT_EQ(pairs[1].choice, -1) << "unticked: no merge whatever the side";
    // Ticking the box again brings back choice 1 without another click on the radio: the side was
    // remembered while the row was folded.
    row->MergeBlock()->click();
    dialog->ReadChoices();
    EXPECT_EQ(pairs[1].choice, 1);
}

// Neither empty strings nor text that is no card may yield a picture, but the row still answers
// with side 0 and merge ticked, so a pair without pictures can be decided.
TEST(CompareRow, EmptyCardsLeaveBlankPicturesButAChoice)
{
    Tfmcomparecard row;
    row.SetCards({}, {}, "空");
    EXPECT_TRUE(row.LeftPng().isEmpty());
    EXPECT_TRUE(row.RightPng().isEmpty());
    EXPECT_TRUE(row.Picture(0)->pixmap().isNull());
    EXPECT_EQ(row.Side(), 0);
    EXPECT_TRUE(row.Merge());
    // The same row is filled a second time, so SetCards must also cope with a row already in use.
    row.SetCards("<not a card", "", "坏");
    EXPECT_TRUE(row.LeftPng().isEmpty());
    EXPECT_EQ(row.Side(), 0);
}

TEST(CompareRow, ALongTitlesToolTipIsPlainAndBounded)
{
    Tfmcomparecard row;
    // The title is 100,008 characters long and opens with markup, so one string tests both the cut
    // and the escaping.
    const QString title = QStringLiteral("<b>粗</b>") + QString(100'000, u'名');
    row.SetCards({}, {}, title);
    const QString tip = row.TitleLabel()->toolTip();
    EXPECT_EQ(tip, PlainToolTip(title));
    // The bound is twice the limit because escaping lengthens the text: a single "<" becomes the
    // four characters "&lt;".
    EXPECT_LT(tip.size(), 2 * kToolTipLimit) << "a screenful, not the whole title";
    EXPECT_TRUE(tip.contains(QStringLiteral("&lt;b&gt;"))) << "markup shows as characters";
}

}  // namespace

// The collection's rows: the model's tags, the painted row, the shortening of texts, and the
// thumbnail store.
#include "cards/collection/cardlistmodel.h"
#include "cards/collection/cardrowdelegate.h"
#include "cards/collection/thumbnailstore.h"
#include "core/picture/picture.h"
#include "tests/common/screenshot.h"
#include "tests/common/testsupport.h"
#include "tests/common/textcontrast.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// The exid is derived from the id, so entries with the same id also share their exid.
std::unique_ptr<tagBrowcard_oParam> Entry(const QString& id, const QString& name, const QString& company = {})
{
    auto e = std::make_unique<tagBrowcard_oParam>();
    e->cardid = id;
    e->exid = QStringLiteral("X") + id;
    e->name101 = name;
    e->company102 = company;
    return e;
}

// A single flat colour lets a test find the part in the painted row by searching for that colour.
// The default side is that of the row's thumbnail square.
QImage Solid(const QColor& colour, int side = 52)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

TEST(CardListModel, TagsAreNeverReusedSoLateRepliesFindNothing)
{
    TCardListModel model;
    std::vector<std::unique_ptr<tagBrowcard_oParam>> list;
    list.push_back(Entry("a", "A"));
    list.push_back(Entry("b", "B"));
    // Append returns one tag per entry, and the test keeps them as a request still under way
    // would.
    const std::vector<int> first = model.Append(std::move(list));
    ASSERT_EQ(first.size(), 2u);
    // Clearing removes the rows but must not restart the tags. Otherwise a late reply for the old
    // row "a" could be applied to whatever row now has its tag.
    model.Clear();
    const int top = model.InsertAtTop(Entry("a", "A again"));
    EXPECT_NE(top, first[0]);
    EXPECT_NE(top, first[1]);
    EXPECT_EQ(model.FindByTag(first[0]), -1);
    EXPECT_EQ(model.FindByTag(top), 0);
    // Looking up by card id does find the new row, since the id is the same; the tag is what tells
    // the two apart.
    EXPECT_EQ(model.FindByCardId("a"), 0);
    EXPECT_EQ(model.FindByCardId("b"), -1);

    // Rows are now "A twice", "C" and "A again". The model accepts the same card id more than
    // once, and RemoveIf has to take out both, although they are not adjacent.
    model.InsertAtTop(Entry("c", "C"));
    model.InsertAtTop(Entry("a", "A twice"));
    EXPECT_EQ(model.RemoveIf([](const tagBrowcard_oParam& e) { return e.cardid == "a"; }), 2);
    ASSERT_EQ(model.Count(), 1);
    EXPECT_EQ(model.Row(0).entry->cardid, QStringLiteral("c"));
}

TEST(CardRowDelegate, EllipsizeTakesCharactersOffTheEndUntilTheDotsFit)
{
    QFont font = TCardRowDelegate::NameFont();
    const QFontMetrics fm(font);
    const QString name = QStringLiteral("欧阳明远长名字测试欧阳明远长名字测试");
    // Width 5 may be too narrow even for the dots. The last width has room for "ab", one emoji and
    // the dots plus one pixel, so the cut falls between surrogate pairs.
    const struct {
        QString text;
        int width;
    } cases[] = {{name, 60},
                 {name, 120},
                 {QStringLiteral("Short"), 200},
                 {name, 5},
                 {QStringLiteral("ab\U0001F600\U0001F600\U0001F600cd"),
                  fm.horizontalAdvance(QStringLiteral("ab\U0001F600...")) + 1}};
    for (const auto& c : cases) {
        const QString out = TCardRowDelegate::Ellipsize(c.text, fm, c.width);
        // A text that fits must come back unchanged, without dots.
        if (fm.horizontalAdvance(c.text) <= c.width) {
            EXPECT_EQ(out, c.text);
            continue;
        }
        ASSERT_TRUE(out.endsWith(QStringLiteral("..."))) << out.toStdString();
        const QString kept = out.chopped(3);
        EXPECT_TRUE(c.text.startsWith(kept));
        // Dots alone may be wider than the row allows, because nothing is left to take off; with
        // any text kept, the result has to fit.
        EXPECT_TRUE(kept.isEmpty() || fm.horizontalAdvance(out) <= c.width) << c.width;
        // A high surrogate at the end would mean that half a character was kept.
        EXPECT_FALSE(!kept.isEmpty() && kept.back().isHighSurrogate()) << "a split surrogate pair";
        // One more character would not have fitted.
        if (kept.size() < c.text.size()) {
            // A character outside the basic plane takes two units. With "ab" and one emoji kept, 4
            // units are used and unit 4 starts the next emoji, so the comparison goes to 6.
            const int next = kept.size() + (c.text.at(kept.size()).isHighSurrogate() ? 2 : 1);
            EXPECT_GT(fm.horizontalAdvance(c.text.left(next) + QStringLiteral("...")), c.width);
        }
    }
}

// One row of 300 x 58 painted by the delegate into an image.
QImage PaintRow(const TCardListModel& model, const TCardRowStyle& look, int row, bool selected)
{
    TCardRowDelegate delegate(model, look);
    QImage image(300, TCardRowDelegate::kRowHeight, QImage::Format_RGB32);
    // Black is none of the expected colours, so ground the delegate left unpainted would fail the
    // pixel checks.
    image.fill(Qt::black);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.state = selected ? QStyle::State_Selected : QStyle::State_None;
    delegate.paint(&painter, option, model.index(row));
    return image;
}

TEST(CardRowDelegate, PaintsTheRowAsLaidOut)
{
    TCardListModel model;
    std::vector<std::unique_ptr<tagBrowcard_oParam>> list;
    // Far longer than the row is wide, so the name has to be shortened to leave room for the time.
    auto longName = Entry("a", QStringLiteral("欧阳明远长名字测试欧阳明远长名字测试欧阳明远"),
                          QStringLiteral("北京示例科技有限公司"));
    longName->timetext = QStringLiteral("12-31 23:59");
    longName->changed = 1;
    list.push_back(std::move(longName));
    model.Append(std::move(list));
    // Thumbnail, default picture, new-card mark and tick box each get a colour of their own, so
    // BoundsOf can find one without touching the others.
    model.Row(0).thumbnail = Solid(QColor(255, 0, 0));
    TCardRowStyle look;
    look.order = CardListOrder::ByTime;
    look.defaultThumbnail = Solid(Qt::gray);
    look.newMark = Solid(QColor(0, 200, 0), 10);

    const QImage selected = PaintRow(model, look, 0, true);
    // Kept for looking at; the checks below use the image in memory.
    selected.save(testsupport::ArtifactFolder() + QStringLiteral("/collection_row_selected.png"));
    // The point lies left of the thumbnail, which starts at x 14, so it shows the row's plain
    // ground.
    EXPECT_EQ(selected.pixelColor(5, 5), QColor(204, 220, 231))
        << testsupport::PixelText(selected, {5, 5}).toStdString();
    EXPECT_EQ(PaintRow(model, look, 0, false).pixelColor(5, 5), QColor(235, 241, 245));

    // The thumbnail starts at x 14 and is 52 wide, centred vertically.
    const QRect thumb = testsupport::BoundsOf(selected, QColor(255, 0, 0));
    // For a row of 58 this is y = (58 - 52) / 2 = 3, leaving 3 pixels above and below.
    EXPECT_EQ(thumb, QRect(14, (TCardRowDelegate::kRowHeight - 52) / 2, 52, 52));

    // The name ends in "..." and stays clear of the time; the time ends 20 pixels before the edge.
    const QFontMetrics small(TCardRowDelegate::SmallFont());
    // Computed from the font in use, so the checks hold whichever font the system supplies.
    const int timeLeft = 300 - 20 - small.horizontalAdvance(QStringLiteral("12-31 23:59"));
    // Starts right of the thumbnail, whose last column is 65, and takes in the first text line
    // without the company below it.
    const QRect band(70, 8, 300 - 70, 22);
    const QRect text = testsupport::BoundsOf(selected, TCardRowDelegate::kTextColour, 60, band);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_LE(text.right(), 300 - 20) << "time text past its right margin";
    // Two strips pin down where the name ends. The 3 pixels just left of the time must have no
    // text colour, while the 30-pixel strip a little further left must have some, so a name cut
    // much too early fails as well.
    EXPECT_EQ(testsupport::ColourShare(selected, QRect(timeLeft - 4, 8, 3, 22), TCardRowDelegate::kTextColour, 60), 0.0)
        << "name runs into the time";
    EXPECT_GT(testsupport::ColourShare(selected, QRect(timeLeft - 40, 8, 30, 22), TCardRowDelegate::kTextColour, 60),
              0.0)
        << "the name was cut short of the time";
    // The new-card mark at the right, below the time.
    EXPECT_FALSE(testsupport::BoundsOf(selected, QColor(0, 200, 0)).isEmpty());
    // The mark is 10 wide and ends at the same margin as the time: 300 - 20 - 10 = 270.
    EXPECT_EQ(testsupport::BoundsOf(selected, QColor(0, 200, 0)).left(), 270);

    // The mark follows the entry's changed value, which is read again at each painting.
    model.Row(0).entry->changed = 0;
    EXPECT_TRUE(testsupport::BoundsOf(PaintRow(model, look, 0, false), QColor(0, 200, 0)).isEmpty());

    // Without a thumbnail of its own the row shows the default one; ticks move it 14 right.
    model.Row(0).thumbnail = QImage();
    look.checkBoxes = true;
    look.unticked = Solid(Qt::blue, 14);
    const QImage ticked = PaintRow(model, look, 0, false);
    // The thumbnail moves from 14 to 14 + 14 = 28 to make room for the box.
    EXPECT_EQ(testsupport::BoundsOf(ticked, Qt::gray).left(), 28);
    EXPECT_EQ(testsupport::BoundsOf(ticked, Qt::blue).left(), 15);
}

// The company under the name is secondary yet readable: 4.5:1 on the list's ground and on the
// selected row's, whatever palette the desktop sets.
TEST(CardRowDelegate, TheCompanyLineReadsOnEveryGround)
{
    TCardListModel model;
    std::vector<std::unique_ptr<tagBrowcard_oParam>> list;
    list.push_back(Entry("a", QStringLiteral("张三"), QStringLiteral("北京示例科技有限公司")));
    model.Append(std::move(list));
    TCardRowStyle look;
    look.defaultThumbnail = Solid(Qt::gray);
    // The area starts below the name's line and ends 2 pixels above the row's lower edge, so that
    // the contrast is measured on the company alone.
    const int companyTop = 12 + QFontMetrics(TCardRowDelegate::NameFont()).height();
    const QRect companyLine(70, companyTop, 300 - 70, TCardRowDelegate::kRowHeight - 2 - companyTop);
    for (const bool dark : {false, true}) {
        // The palette object lives for one pass of the loop, so the dark palette is in force for
        // the dark pass and gone after it.
        std::optional<testsupport::DarkDesktopPalette> palette;
        if (dark)
            palette.emplace();
        for (const bool selected : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << (dark ? "dark palette" : "light palette") << (selected ? ", selected" : ", not selected"));
            // PaintRow makes a new delegate each time, so it is made with the palette already in
            // place.
            const QImage row = PaintRow(model, look, 0, selected);
            const QList<testsupport::InkRun> runs = testsupport::InkRuns(row, companyLine);
            // Without this an unpainted company line would pass, as the loop below would have
            // nothing to check.
            ASSERT_FALSE(runs.isEmpty());
            for (const testsupport::InkRun& run : runs)
                EXPECT_GE(run.contrast, 4.5) << testsupport::PixelText(row, run.rect.center()).toStdString();
        }
    }
}

// Every row's picture sits in the same 52-pixel square at x 14, centred, whatever size it came
// in: a larger one is scaled down into it, a smaller one keeps its size.
TEST(CardRowDelegate, EveryPictureSitsInTheSameSquare)
{
    const QRect square(14, (TCardRowDelegate::kRowHeight - 52) / 2, 52, 52);
    const QColor red(255, 0, 0);
    // The list has an exact fit, a larger square, a wide picture and two smaller ones. 80 x 40 has
    // to shrink to 52 x 26, while 30 x 20 stays as it is.
    for (const QSize size : {QSize(52, 52), QSize(64, 64), QSize(80, 40), QSize(40, 40), QSize(30, 20)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        TCardListModel model;
        std::vector<std::unique_ptr<tagBrowcard_oParam>> list;
        list.push_back(Entry("a", QStringLiteral("王伟"), QStringLiteral("杭州网络")));
        model.Append(std::move(list));
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(red);
        model.Row(0).thumbnail = picture;
        TCardRowStyle look;
        look.defaultThumbnail = Solid(Qt::gray);
        const QRect drawn = testsupport::BoundsOf(PaintRow(model, look, 0, false), red);
        EXPECT_TRUE(square.contains(drawn))
            << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height();
        // QRect's centre is rounded to whole pixels, so a difference of one is allowed.
        EXPECT_LE(std::abs(drawn.center().x() - square.center().x()), 1);
        EXPECT_LE(std::abs(drawn.center().y() - square.center().y()), 1);
        if (size.width() <= 52 && size.height() <= 52)
            EXPECT_EQ(drawn.size(), size);
        else
            EXPECT_EQ(std::max(drawn.width(), drawn.height()), 52);
    }
}

TEST(ThumbnailStore, DecodesOncePerFileVersion)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logo"));  // no extension, as in the logo cache
    QImage wide(640, 320, QImage::Format_RGB32);
    wide.fill(QColor(10, 120, 200));
    // The name has no extension to tell the format, so it must be given.
    ASSERT_TRUE(wide.save(path, "JPG"));

    TThumbnailStore store(2);
    const QImage first = store.Thumbnail(path);
    ASSERT_EQ(first.size(), QSize(52, 52));
    // The picture's box is 40 x 20, centred; the rest is transparent.
    EXPECT_EQ(qAlpha(first.pixel(1, 1)), 0);
    // JPEG is lossy, so the colour is compared within a margin.
    EXPECT_NEAR(first.pixelColor(26, 26).blue(), 200, 12);
    // The picture is 20 high and starts at y = (52 - 20) / 2 = 16, so y 14 is still empty and y 17
    // is inside it.
    EXPECT_EQ(qAlpha(first.pixel(26, 14)), 0);
    EXPECT_EQ(qAlpha(first.pixel(26, 17)), 255);
    // Equal cache keys mean that both images share the same data, which a second decoding would
    // not give.
    EXPECT_EQ(store.Thumbnail(path).cacheKey(), first.cacheKey()) << "decoded again";

    // A file rewritten later (its time set ahead below) is decoded anew.
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The same name now holds a PNG, so the store has to go by the content to read it.
    ASSERT_TRUE(red.save(path, "PNG"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Both writes may fall within the clock's resolution, so the time is moved ahead to make the
    // versions differ for certain.
    f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    f.close();
    EXPECT_EQ(store.Thumbnail(path).pixelColor(26, 26), QColor(Qt::red));

    // A missing file and one that cannot be decoded both give a null image; the row then shows the
    // default thumbnail.
    EXPECT_TRUE(store.Thumbnail(dir.filePath(QStringLiteral("missing"))).isNull());
    testsupport::WriteFile(dir.filePath(QStringLiteral("garbage")), "not a picture");
    EXPECT_TRUE(store.Thumbnail(dir.filePath(QStringLiteral("garbage"))).isNull());
}

TEST(ThumbnailStore, KeyColourOfThePictureThreadsBecomesTransparent)
{
    // RGB32 has no alpha channel, so the key colour has to mark what is transparent. One pixel of
    // another colour shows that the rest of the picture stays opaque and unchanged.
    QImage keyed(52, 52, QImage::Format_RGB32);
    keyed.fill(kThumbnailKeyColor);
    keyed.setPixel(26, 26, qRgb(1, 2, 3));
    const QImage out = TThumbnailStore::FromKeyed(keyed);
    EXPECT_EQ(qAlpha(out.pixel(0, 0)), 0);
    EXPECT_EQ(out.pixelColor(26, 26), QColor(1, 2, 3));
}

}  // namespace

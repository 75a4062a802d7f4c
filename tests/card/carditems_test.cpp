/*
 * Checks how text, picture and line items behave on a card side: the size they take, what they
 * paint, and how they pass through text and clones. A test adds an item to the fixture's side,
 * changes it, and often calls Paint(), because text items fit their box only while painting.
 * Results are then read from the item's pixel box, from its property text, or from single pixels
 * of the side's buffer. The shared change counter covers the items added through the fixture and
 * is reset just before the call under test.
 */
#include "card/cardfonts.h"
#include "card/cardside.h"
#include "card/cardtext.h"
#include "card/cardvalues.h"
#include "card/carimage.h"
#include "card/carline.h"
#include "card/ecard.h"
#include "core/picture/shownpicture.h"
#include "tests/card/picturefixtures.h"

#include <QBuffer>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A card with one 90 x 55 mm side at 115 dpi; counts item change events.
class ItemKinds : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The substitutes go in before a text item is made, so that the stored Chinese face
        // resolves to an installed font when sizes are measured.
        InstallCardFontSubstitutes();
        side = card.AddSide(std::make_unique<TCardSide>());
    }
    template <class Item>
    Item* Add()
    {
        // The side takes ownership; the returned pointer lasts as long as the item stays on it.
        // The handler is set on the item itself and adds 1 for an item change, 0 for another kind.
        Item* item = side->AddItem(std::make_unique<Item>());
        item->OnChange = [this](QObject*, int what) { changes += what == kChangeFromItem; };
        return item;
    }
    void Paint() { side->Paint(); }

    TECard card;
    TCardSide* side = nullptr;
    int changes = 0;
};

// Breaks the base64 into lines of 76 characters, the form GetText() of a picture is compared with.
// A full line gets a line break even when it is the last: 152 characters give two breaks, 100
// characters give one.
QString Base64Lines(const QByteArray& bytes)
{
    const QByteArray b = bytes.toBase64();
    QString out;
    for (qsizetype i = 0; i < b.size(); i += 76)
        out += QString::fromLatin1(b.mid(i, 76)) + (b.size() - i >= 76 ? "\r\n" : "");
    return out;
}

TEST_F(ItemKinds, NewTextItemSizesToOneLineOnFirstPaint)
{
    TCardText* t = Add<TCardText>();
    EXPECT_EQ(t->Text, QStringLiteral("姓名"));
    EXPECT_EQ(t->FontName, QStringLiteral("微软雅黑"));
    EXPECT_EQ(t->FontSize, 8);
    EXPECT_EQ(t->FontColor, 0);
    EXPECT_EQ(t->Bold, 0);
    EXPECT_EQ(t->Kind, kKindName);
    // The box starts at 100 x 45 px. Painting sets the height to one line of the font, up or down,
    // while the width stays because the text is narrower.
    Paint();
    const QFontMetrics metrics(t->PaintFont());
    EXPECT_EQ(t->GetPixelHeight(), metrics.height());
    EXPECT_EQ(t->GetPixelWidth(), 100) << "wider than the text: the width does not shrink";
}

TEST_F(ItemKinds, TextWidthGrowsButNeverShrinksHeightFollowsLines)
{
    TCardText* t = Add<TCardText>();
    t->ChangeText(QStringLiteral("A much longer text than the box holds"));
    Paint();
    const int wide = t->GetPixelWidth();
    EXPECT_GT(wide, 100);
    const int oneLine = t->GetPixelHeight();
    // The shorter text has two lines: the height is set afresh to two line heights, while the
    // width keeps the widest value reached so far.
    t->ChangeText(QStringLiteral("A\nB"));
    Paint();
    EXPECT_EQ(t->GetPixelWidth(), wide);
    EXPECT_EQ(t->GetPixelHeight(), 2 * oneLine);
    EXPECT_EQ(t->LoadedText, QString()) << "ChangeText keeps the text as read";
}

TEST_F(ItemKinds, AutoSizePendingFitsExactlyOnceVerticalModeFollowsWidth)
{
    TCardText* t = Add<TCardText>();
    // Larger than the text both ways, so only the pending flag can bring the width down. The paint
    // that uses the flag also clears it.
    t->SetPixelWidth(300);
    t->SetPixelHeight(200);
    t->FitOnPaint = true;  // the same flag under the workspace's name
    EXPECT_TRUE(t->AutoSizePending);
    Paint();
    const QSize text = t->MeasureText();
    EXPECT_EQ(t->GetPixelWidth(), text.width());
    EXPECT_EQ(t->GetPixelHeight(), text.height());
    EXPECT_FALSE(t->AutoSizePending);

    t->SetMode(1);
    // Set after SetMode(), so the paint starts from a known box. In vertical mode the roles swap:
    // the width shrinks to the text without the flag, and the height of 200 stays although the
    // text needs less.
    t->SetPixelWidth(300);
    t->SetPixelHeight(200);
    Paint();
    EXPECT_EQ(t->GetPixelWidth(), text.width()) << "vertical: width follows the text";
    EXPECT_EQ(t->GetPixelHeight(), 200) << "vertical: height only grows";
}

TEST_F(ItemKinds, HiddenTextPaintsNothingKeepsSizeAndContent)
{
    TCardText* t = Add<TCardText>();
    // Wide enough to make a visible item outgrow its 100 px, so an unchanged box shows that the
    // paint skipped the fitting too. The pending flag stays set for a later paint.
    t->ChangeText(QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWW"));
    t->Hidden = 1;
    t->AutoSizePending = true;
    side->BackColor = 0xFFFFFF;
    Paint();
    EXPECT_EQ(t->GetPixelWidth(), 100);
    EXPECT_EQ(t->GetPixelHeight(), 45);
    EXPECT_TRUE(t->AutoSizePending);
    EXPECT_TRUE(t->HasContent());
    for (int x = 1; x < 100; x += 3)
        EXPECT_EQ(QColor(side->Buffer().pixel(x, 10)), QColor(Qt::white)) << x;
}

TEST_F(ItemKinds, TextContentIgnoresBlanksAndControls)
{
    TCardText* t = Add<TCardText>();
    // The comma operator runs ChangeText() first and then yields HasContent(), so one item serves
    // for all the texts in turn.
    for (const auto& [text, content] : std::initializer_list<std::pair<QString, bool>>{
             {"   ", false}, {"\t\r\n ", false}, {"", false}, {" a ", true}, {"&", true}})
        EXPECT_EQ((t->ChangeText(text), t->HasContent()), content) << text.toStdString();
}

TEST_F(ItemKinds, AmpersandIsShownAsTyped)
{
    TCardText* t = Add<TCardText>();
    t->ChangeText(QStringLiteral("A&B"));
    Paint();
    EXPECT_EQ(t->GetPixelWidth() >= QFontMetrics(t->PaintFont()).horizontalAdvance("A&B"), true);
    // An ampersand is kept as a character and not taken for the mark of an access key.
    EXPECT_EQ(t->DisplayText, QStringLiteral("A&B"));
}

TEST_F(ItemKinds, FontScalesWithResolution)
{
    TCardText* t = Add<TCardText>();
    const int at115 = t->PaintFont().pixelSize();
    t->SetDpi(96);
    const int at96 = t->PaintFont().pixelSize();
    // A point is 1/72 inch: 8 pt gives 12.78, so 13 px at 115 dpi, and 10.67, so 11 px at 96 dpi.
    EXPECT_EQ(at115, RoundToInt(8 * 115 / 72.0));
    EXPECT_EQ(at96, RoundToInt(8 * 96 / 72.0));
}

TEST_F(ItemKinds, TextCloneCopiesEveryField)
{
    TCardText* t = Add<TCardText>();
    t->Kind = kKindCompany;
    t->SetText(QStringLiteral("Acme"));
    t->SetFontName("Arial");
    t->SetFontSize(11);
    t->SetFontColor(0x123456);
    t->Bold = 1;
    t->Align = 2;
    t->SetMode(1);
    t->Hidden = 1;
    t->ParentId = "P";
    // CloneTo() appends the copy to the side's items, so it is the last one. The copy keeps the
    // ItemId, which leaves two items with the same id on this side.
    t->CloneTo(*side);
    const auto* copy = dynamic_cast<TCardText*>(side->Items().back());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, t);
    EXPECT_EQ(copy->GetPropText(), t->GetPropText());
    EXPECT_EQ(copy->Text, "Acme");
    EXPECT_EQ(copy->Align, 2);
    EXPECT_EQ(copy->ItemId, t->ItemId);
    EXPECT_EQ(copy->ParentId, "P");
}

TEST_F(ItemKinds, NewPictureIsAnEmptyLogo)
{
    TCarImage* p = Add<TCarImage>();
    EXPECT_EQ(p->Kind, kKindLogo);
    EXPECT_EQ(p->GetPixelWidth(), 100);
    EXPECT_EQ(p->GetPixelHeight(), 100);
    EXPECT_FALSE(p->HasContent());
    EXPECT_EQ(p->GetText(), QString());
}

TEST_F(ItemKinds, PictureTextRoundTripsTheBytesInBase64Lines)
{
    const QByteArray png = fixtures::Encode(fixtures::Gradient(60, 40), "PNG");
    // More than one line of base64 is needed, or the line breaks checked below would not occur.
    ASSERT_GT(png.toBase64().size(), 76);
    TCarImage* p = Add<TCarImage>();
    p->SetText(Base64Lines(png));
    EXPECT_EQ(p->PictureData, png);
    EXPECT_EQ(p->Picture.size(), QSize(60, 40));
    EXPECT_EQ(p->GetText(), Base64Lines(png));
    EXPECT_TRUE(p->GetText().contains("\r\n"));
    EXPECT_EQ(p->LoadedText, Base64Lines(png));

    // Line breaks and stray characters among the base64 are skipped.
    TCarImage* q = Add<TCarImage>();
    // The asterisk is outside the base64 alphabet and the line breaks are bare line feeds, so the
    // decoder has to skip both to get the same bytes.
    q->SetText(" \n" + Base64Lines(png).replace("\r\n", "\n  *") + "\n");
    EXPECT_EQ(q->PictureData, png);
}

TEST_F(ItemKinds, LargePicturesDecodeNoLargerThanASideAndWithinTheBudget)
{
    const QByteArray wide = fixtures::Encode(fixtures::Gradient(3000, 1000), "PNG");
    // One budget is shared by the three loads: the first two leave too little for the third. That
    // one keeps its bytes and its PictureSize but gets no decoded Picture.
    TPixelBudget budget(7'000'000);
    const struct {
        const char* name;
        bool decoded;
    } pictures[] = {{"first", true}, {"second", true}, {"third: beyond the budget", false}};
    std::vector<TCarImage*> items;
    for (const auto& c : pictures) {
        TCarImage* p = Add<TCarImage>();
        items.push_back(p);
        p->SetPictureText(Base64Lines(wide), &budget);
        EXPECT_EQ(p->PictureData, wide) << c.name << ": the bytes stay whole";
        EXPECT_EQ(p->PictureSize, QSize(3000, 1000)) << c.name;
        EXPECT_EQ(p->PictureOverBudget, !c.decoded) << c.name;
        if (c.decoded)
            EXPECT_EQ(p->Picture.size(), QSize(TCardSide::kLargestPictureWidth, TCardSide::kLargestPictureWidth / 3))
                << c.name;
        else
            EXPECT_TRUE(p->Picture.isNull()) << c.name;
    }

    // The proportions a fit keeps are the picture's own, not those of its decoded copy.
    items[0]->SetPixelWidth(90);
    // The picture is 3000 x 1000, so a box 90 px wide gets a height of 90 / 3 = 30.
    items[0]->SetPixelHeight(90);
    items[0]->FitPicture(PictureFit::PictureProportions);
    EXPECT_EQ(items[0]->GetPixelWidth(), 90);
    EXPECT_EQ(items[0]->GetPixelHeight(), 30);

    // The picture beyond the budget paints a grey box where it stands.
    items[2]->SetPixelLeft(10);
    items[2]->SetPixelTop(10);
    items[2]->SetPixelWidth(40);
    items[2]->SetPixelHeight(40);
    // Hidden pictures are not painted, so only the box of the third can colour the point (30, 30)
    // at its centre.
    for (TCarImage* p : {items[0], items[1]})
        p->Hidden = true;
    Paint();
    EXPECT_EQ(side->Buffer().pixelColor(30, 30), QColor(236, 236, 236));
}

TEST_F(ItemKinds, LoadPictureOfOtherDataKeepsTheBytes)
{
    TCarImage* p = Add<TCarImage>();
    ASSERT_TRUE(p->LoadPicture(fixtures::Encode(fixtures::Gradient(8, 8), "PNG"), false));
    const QImage before = p->Picture;

    // The result tells whether a picture was decoded, not whether the data was kept: the bytes are
    // replaced either way. Data of another picture type leaves the old graphic in place, while
    // data that is no picture clears it. HasContent() stays true then, as it does not need a
    // decoded picture.
    EXPECT_FALSE(p->LoadPicture(fixtures::TiffLittleEndian(), false));
    EXPECT_EQ(p->PictureData, fixtures::TiffLittleEndian());
    EXPECT_EQ(p->Picture, before) << "another picture type leaves the old graphic";

    EXPECT_FALSE(p->LoadPicture(QByteArray("just some text, not a picture"), false));
    EXPECT_TRUE(p->Picture.isNull());
    EXPECT_TRUE(p->HasContent());

    // A PNG header with garbage after it decodes to nothing rather than crashing.
    EXPECT_FALSE(p->LoadPicture(QByteArray("\x89PNG\r\n\x1a\n garbage", 17), false));
    EXPECT_TRUE(p->Picture.isNull());

    QByteArray gif = fixtures::Gif89a();
    QBuffer stream(&gif);
    stream.open(QIODevice::ReadOnly);
    // Moves the stream off its start, to show that the load goes back to the beginning. Afterwards
    // the position is 0, not the 3 it had before.
    stream.seek(3);
    EXPECT_TRUE(p->LoadPicture(stream, false));
    EXPECT_EQ(p->PictureData, gif) << "read from the stream's start";
    EXPECT_EQ(stream.pos(), 0);
}

TEST_F(ItemKinds, FitPictureToItsProportions)
{
    struct Case {
        int pw, ph, bw, bh, ew, eh;
    };
    const Case cases[] = {
        {400, 200, 100, 100, 100, 50},
        {200, 400, 100, 100, 50, 100},
        {50, 80, 100, 100, 100, 160},  // portrait smaller than the box: full width
        {100, 100, 60, 80, 60, 60},
    };
    // The picture is scaled to lie within the box: 400 x 200 in 100 x 100 gives 100 x 50. The
    // third case differs: a small portrait takes the full width, and its height 100 x 80 / 50 =
    // 160 goes beyond the box. The box is set after loading, so the fit starts from the size in
    // the table. Width and height change together in one event.
    for (const Case& c : cases) {
        TCarImage* p = Add<TCarImage>();
        p->SetPixelLeft(0);
        p->SetPixelTop(0);
        p->LoadPicture(fixtures::Encode(fixtures::Filled(c.pw, c.ph, Qt::red), "PNG"), false);
        p->SetPixelWidth(c.bw);
        p->SetPixelHeight(c.bh);
        changes = 0;
        p->FitPicture(PictureFit::PictureProportions);
        EXPECT_EQ(p->GetPixelWidth(), c.ew) << c.pw << "x" << c.ph;
        EXPECT_EQ(p->GetPixelHeight(), c.eh) << c.pw << "x" << c.ph;
        EXPECT_EQ(changes, 1);
    }
}

TEST_F(ItemKinds, FitPictureFillsTheSideAndGuardsItsDivisions)
{
    side->SetPixelWidth(407);
    side->SetPixelHeight(249);
    TCarImage* p = Add<TCarImage>();
    p->LoadPicture(fixtures::Encode(fixtures::Filled(40, 20, Qt::red), "PNG"), false);
    p->SetPixelLeft(30);
    p->SetPixelTop(20);
    EXPECT_TRUE(p->CanFitPicture(PictureFit::FillSide));
    p->FitPicture(PictureFit::FillSide);
    EXPECT_EQ(p->BoundsRect(), (TRect{0, 0, 407, 249}));
    // The box already equals the side, so the fit would change nothing and is not offered.
    EXPECT_FALSE(p->CanFitPicture(PictureFit::FillSide));

    // The reference fit without a reference size takes the picture's own proportions.
    p->SetPixelWidth(100);
    p->SetPixelHeight(100);
    // This fit keeps the height and derives the width: 100 x 40 / 20 = 200. Fitting to the
    // picture's proportions would keep the width and give 100 x 50.
    p->FitPicture(PictureFit::ReferenceProportions);
    EXPECT_EQ(p->GetPixelWidth(), 200);
    EXPECT_EQ(p->GetPixelHeight(), 100);

    // A box or picture of no size fits nothing and fires nothing.
    TCarImage* empty = Add<TCarImage>();
    changes = 0;
    for (PictureFit fit : {PictureFit::FillSide, PictureFit::PictureProportions, PictureFit::ReferenceProportions})
        empty->FitPicture(fit);
    // A width of 0 leaves no ratio to work with, so the fit returns early. The counter staying at
    // 0 also shows that this pixel setter fires no item event.
    p->SetPixelWidth(0);
    p->FitPicture(PictureFit::PictureProportions);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(empty->CanFitPicture(PictureFit::PictureProportions));
}

TEST_F(ItemKinds, FitPictureToTheReferenceKeepsItInsideTheSide)
{
    side->SetPixelWidth(400);
    side->SetPixelHeight(240);
    TCarImage* p = Add<TCarImage>();
    p->LoadPicture(fixtures::Encode(fixtures::Filled(10, 10, Qt::red), "PNG"), false);
    p->SetPixelLeft(300);
    p->SetPixelTop(0);
    p->SetPixelWidth(80);
    p->SetPixelHeight(40);
    p->SetReferenceSize(80, 40);
    p->SetPixelHeight(60);  // a corner drag made the box higher
    // The reference is 2:1, so a height of 60 asks for a width of 120. From left 300 that would
    // reach 420 on a side of 400, so the width stops at 100 and the height follows to 50. The
    // square picture shows that the reference decides the ratio. 8 is the bottom right handle.
    p->FitToSide(8);
    EXPECT_EQ(p->GetPixelWidth(), 100) << "right edge stops at the side";
    EXPECT_EQ(p->GetPixelHeight(), 50);
}

TEST_F(ItemKinds, CanFitPictureToItsProportionsLeavesTheBoxAlone)
{
    TCarImage* p = Add<TCarImage>();
    p->LoadPicture(fixtures::Encode(fixtures::Filled(400, 200, Qt::red), "PNG"), false);
    changes = 0;
    // Only asks whether a fit would change the box, here to 100 x 50; it must neither resize nor
    // fire. Once the fit is done the answer turns to false.
    EXPECT_TRUE(p->CanFitPicture(PictureFit::PictureProportions));
    EXPECT_EQ(p->GetPixelWidth(), 100);
    EXPECT_EQ(p->GetPixelHeight(), 100);
    EXPECT_EQ(changes, 0);
    p->FitPicture(PictureFit::PictureProportions);
    EXPECT_FALSE(p->CanFitPicture(PictureFit::PictureProportions));
}

TEST_F(ItemKinds, HiddenPictureIsNotPaintedButWeighs)
{
    side->BackColor = 0xFFFFFF;
    TCarImage* p = Add<TCarImage>();
    p->Kind = kKindPicture;
    p->LoadPicture(fixtures::Encode(fixtures::Filled(10, 10, Qt::red), "PNG"), false);
    p->SetPixelLeft(0);
    p->SetPixelTop(0);
    Paint();
    // The picture is 10 x 10 but is stretched over its 100 x 100 box, so the middle of the box is
    // red.
    EXPECT_EQ(QColor(side->Buffer().pixel(50, 50)), QColor(Qt::red));
    p->Hidden = 1;
    Paint();
    EXPECT_EQ(QColor(side->Buffer().pixel(50, 50)), QColor(Qt::white));
    // The card's total still counts the bytes of a hidden picture.
    EXPECT_EQ(card.GetPictureBytes(), p->GetPictureSize());
}

TEST_F(ItemKinds, NewLineAndTurningIt)
{
    TCarLine* l = Add<TCarLine>();
    EXPECT_EQ(l->Kind, kKindRule);
    EXPECT_DOUBLE_EQ(l->WidthMM(), 50.0);
    EXPECT_DOUBLE_EQ(l->HeightMM(), 5.0);
    EXPECT_EQ(l->Color, 0xFF8040);
    // Turning swaps width and height; length and thickness stay the same and only read from the
    // other axis.
    l->SetMode(1);
    EXPECT_DOUBLE_EQ(l->WidthMM(), 5.0);
    EXPECT_DOUBLE_EQ(l->HeightMM(), 50.0);
    EXPECT_DOUBLE_EQ(l->GetLength(), 50.0);
    EXPECT_DOUBLE_EQ(l->GetThickness(), 5.0);
    changes = 0;
    // Setting the same mode again must not swap back, yet it still reports a change.
    l->SetMode(1);
    EXPECT_DOUBLE_EQ(l->HeightMM(), 50.0);
    EXPECT_GE(changes, 1);
    l->SetLength(30.0);
    EXPECT_DOUBLE_EQ(l->HeightMM(), 30.0);

    // On a side too low for the turned bar the height is clamped.
    TCarLine* low = Add<TCarLine>();
    low->SetWidthMM(80.0);
    // Turned, the bar would be 80 mm high, but the side has only 55.
    low->SetMode(1);
    EXPECT_DOUBLE_EQ(low->HeightMM(), 55.0);
}

TEST_F(ItemKinds, LinePaintsItsBoxAtLeastOneRow)
{
    side->BackColor = 0xFFFFFF;
    TCarLine* l = Add<TCarLine>();
    // Colours keep red in the lowest byte, so 0x0000FF is red here.
    l->SetColor(0x0000FF);  // red
    l->SetPixelLeft(10);
    l->SetPixelTop(10);
    l->SetPixelWidth(20);
    l->SetPixelHeight(0);
    // Hidden does not keep a line from being painted, unlike text and pictures.
    l->Hidden = 1;
    Paint();
    // Refers to the side's own buffer, so the checks after the second Paint() see the new pixels.
    // The box covers columns 10 to 29; a height of 0 still fills row 10, and a height of 3 fills
    // rows 10 to 12.
    const QImage& b = side->Buffer();
    EXPECT_EQ(QColor(b.pixel(10, 10)), QColor(Qt::red));
    EXPECT_EQ(QColor(b.pixel(29, 10)), QColor(Qt::red));
    EXPECT_EQ(QColor(b.pixel(30, 10)), QColor(Qt::white));
    EXPECT_EQ(QColor(b.pixel(15, 11)), QColor(Qt::white));
    l->SetPixelHeight(3);
    Paint();
    EXPECT_EQ(QColor(b.pixel(15, 12)), QColor(Qt::red));
    EXPECT_EQ(QColor(b.pixel(15, 13)), QColor(Qt::white));
}

TEST_F(ItemKinds, LineCloneKeepsDirection)
{
    TCarLine* l = Add<TCarLine>();
    l->SetMode(1);
    l->SetLength(40.0);
    l->SetColor(0x00FF00);
    l->CloneTo(*side);
    const auto* copy = dynamic_cast<TCarLine*>(side->Items().back());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetPropText(), l->GetPropText());
}

// Property texts of sides and every item class.
TEST_F(ItemKinds, PropertyTextsOfNewObjects)
{
    // The stray space after the height is part of the expected text. Colours are written red
    // first: the line's 0xFF8040 becomes 4080FF.
    EXPECT_EQ(TCardSide().GetPropText(), "<h>55.00 </h><w>90.00</w><c>FFFFFF</c>");
    EXPECT_EQ(Add<TCarLine>()->GetPropText(), "<x>0.00</x><y>0.00</y><w>5.00</w><l>50.00</l><m>0</m><c>4080FF</c>");
    TCardText* hidden = Add<TCardText>();
    hidden->Hidden = 1;
    // Each of the five tags opens and closes, which makes ten brackets. Font, colour and mode are
    // left out while the text is hidden.
    EXPECT_EQ(hidden->GetPropText().count('<'), 10) << "only x, y, h, w, d";
}

TEST_F(ItemKinds, SidePropertyTextReading)
{
    TCardSide s;
    s.SetPropText("<w>80.00</w><h>50.00</h>");
    EXPECT_DOUBLE_EQ(s.WidthMM(), 80.0);
    EXPECT_EQ(s.BackColor, 0xFFFFFF);
    // Reading replaces the whole state: the missing width becomes 0 rather than staying at 80. A
    // missing colour reads as white, as in the first text. Spaces around a value are ignored.
    s.SetPropText("<h>50.00</h><c> 4080FF </c>");
    EXPECT_DOUBLE_EQ(s.WidthMM(), 0.0);
    EXPECT_EQ(s.BackColor, 0xFF8040);
}

TEST_F(ItemKinds, LinePropertyTextReading)
{
    TCarLine* l = Add<TCarLine>();
    // In mode 1 the length goes to the height and the thickness to the width. The missing colour
    // reads as 0, not as the colour of a new line.
    l->SetPropText("<m>1</m><l>50.00</l><w>5.00</w>");
    EXPECT_DOUBLE_EQ(l->WidthMM(), 5.0);
    EXPECT_DOUBLE_EQ(l->HeightMM(), 50.0);
    EXPECT_EQ(l->Color, 0);
}

TEST_F(ItemKinds, TextPropertyTextRoundTrips)
{
    TCardText* t = Add<TCardText>();
    // The name holds characters that are markup in a property text, so it comes back whole only if
    // writing and reading agree on how to escape them.
    t->SetFontName(QStringLiteral("A&B <Font>"));
    t->SetFontSize(11);
    t->SetFontColor(0x123456);
    t->Bold = 1;
    t->Align = 2;
    t->SetMode(1);
    TCardText* back = Add<TCardText>();
    back->SetPropText(t->GetPropText());
    EXPECT_EQ(back->FontName, t->FontName);
    EXPECT_EQ(back->FontSize, 11);
    EXPECT_EQ(back->FontColor, 0x123456);
    EXPECT_EQ(back->Bold, 1);
    EXPECT_EQ(back->Mode, 1);
    EXPECT_EQ(back->Align, 0) << "alignment is not written";

    t->Hidden = 1;
    // The hidden text carries no font fields, and reading it clears those that back got from the
    // first text instead of keeping them.
    back->SetPropText(t->GetPropText());
    EXPECT_EQ(back->FontName, QString());
    EXPECT_EQ(back->FontSize, 0);
    EXPECT_EQ(back->FontColor, 0);
    EXPECT_EQ(back->Mode, 0);
    EXPECT_EQ(back->Bold, 0);
    EXPECT_EQ(back->Hidden, 1);
}

TEST_F(ItemKinds, PicturePropertyTextIsStoredUnclamped)
{
    TCarImage* p = Add<TCarImage>();
    // The left of 200 mm lies far outside the 90 mm side and is kept, unlike a value given to the
    // setter of an editable item. The missing height reads as 0 and is then written out as such.
    p->SetPropText("<x>200.00</x><y>3.00</y><w>10.00</w><d>1</d>");
    EXPECT_DOUBLE_EQ(p->LeftMM(), 200.0);
    EXPECT_DOUBLE_EQ(p->HeightMM(), 0.0);
    EXPECT_EQ(p->Hidden, 1);
    EXPECT_EQ(p->GetPropText(), "<x>200.00</x><y>3.00</y><h>0.00</h><w>10.00</w><d>1</d>");
}

}  // namespace

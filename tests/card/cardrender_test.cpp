// Renders a complete two-sided card into the build folder for a person to look at; the
// picture is not compared.
#include "card/cardfonts.h"
#include "card/cardside.h"
#include "card/cardtext.h"
#include "card/ecard.h"
#include "tests/common/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

TEST(CardRendering, TwoSidedCardSavedAsPng)
{
    InstallCardFontSubstitutes();
    TECard card;
    ASSERT_EQ(card.LoadFromXml(
                  QString::fromUtf8(testsupport::ReadFile(testsupport::SourcePath("tests/card/data/two_sides.xml"))),
                  CardSideLayout::SideBySide),
              kCardLoaded);
    ASSERT_EQ(card.GetSideCount(), 2);
    const int gap = TECard::kSideGap;
    TCardSide* front = card.Sides()[0];
    TCardSide* back = card.Sides()[1];
    QImage sheet(front->Width() + gap + back->Width(), std::max(front->Height(), back->Height()), QImage::Format_RGB32);
    sheet.fill(Qt::lightGray);
    QPainter p(&sheet);
    int x = 0;
    for (TCardSide* side : card.Sides()) {
        side->Paint();
        p.drawImage(x, 0, side->Buffer(), 0, 0, side->Width(), side->Height());
        x += side->Width() + gap;
    }
    p.end();
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath("card_two_sides.png");
    ASSERT_TRUE(sheet.save(path, "PNG")) << path.toStdString();
    // The background picture and the text items left their colours on the front.
    EXPECT_NE(sheet.pixel(front->Width() / 2, front->Height() / 2), sheet.pixel(0, sheet.height() - 1));
}

// The lowest row of `image` with a pixel other than white; -1 for none.
int LowestInkRow(const QImage& image)
{
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return y;
    return -1;
}

// A Latin font's line is lower than the CJK font that draws its Chinese characters, so a text
// box the size of that line cut the bottom off every Chinese text set in Arial or Tahoma.
TEST(CardRendering, ChineseTextInALatinFontIsDrawnWhole)
{
    InstallCardFontSubstitutes();
    TECard card;
    ASSERT_EQ(card.LoadFromXml(
                  QStringLiteral(
                      "<C><S><NO>1</NO><P><h>55</h><w>90</w></P>"
                      "<I><TP>131</TP><T>广州市天河区珠江新城花城大道642号</T><P><x>5</x><y>20</y><h>8</h><w>80</w>"
                      "<d>0</d><f>Arial</f><s>6</s><c>666666</c><m>0</m><b>0</b></P></I></S></C>"),
                  CardSideLayout::SideBySide),
              kCardLoaded);
    TCardSide* side = card.Sides()[0];
    auto* text = dynamic_cast<TCardText*>(side->Items().front());
    ASSERT_NE(text, nullptr);
    side->Paint();
    const QRect box(text->GetPixelLeft(), text->GetPixelTop(), side->GetPixelWidth() - text->GetPixelLeft() - 2,
                    text->GetPixelHeight() * 3);
    const QImage drawn = side->Buffer().copy(box);

    QImage whole(box.size(), QImage::Format_RGB32);
    whole.fill(Qt::white);
    QPainter p(&whole);
    p.setFont(text->PaintFont());
    p.setPen(Qt::black);
    p.drawText(QRect(QPoint(0, 0), box.size()), Qt::AlignLeft | Qt::AlignTop, text->Text);
    p.end();
    ASSERT_GT(LowestInkRow(whole), 0);
    EXPECT_GE(LowestInkRow(drawn), LowestInkRow(whole)) << "the lowest strokes of the characters are drawn";
}

}  // namespace

// Renders a complete two-sided card into the build folder for a person to look at; the
// picture is not compared.
#include "card/cardfonts.h"
#include "card/cardside.h"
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
    ASSERT_EQ(card.LoadFromXml(QString::fromUtf8(testsupport::ReadFile(
                                   testsupport::SourcePath("tests/card/data/two_sides.xml"))),
                               1),
              kCardLoaded);
    ASSERT_EQ(card.GetSideCount(), 2);
    const int gap = TECard::kSideGap;
    TCardSide* front = card.Sides()[0];
    TCardSide* back = card.Sides()[1];
    QImage sheet(front->Width() + gap + back->Width(), std::max(front->Height(), back->Height()),
                 QImage::Format_RGB32);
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

}  // namespace

/*
 * Checks that StoredPhotoImage turns Base64 picture text into a square image of the asked size on
 * a white ground, and returns a null image for text that holds no picture.
 */
#include "core/picture/storedphoto.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

QString Base64Png(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

TEST(StoredPhotoImage, AStoredPictureIsStretchedOntoWhite)
{
    QImage half(4, 2, QImage::Format_ARGB32);
    half.fill(Qt::transparent);
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            half.setPixelColor(x, y, Qt::red);

    // The 4x2 source becomes 40x40, so x grows by 10 and y by 20. The red columns 0 and 1 cover x
    // 0 to 19, and the probes at 5 and 35 stay clear of the blended edge at 20.
    const QImage shown = StoredPhotoImage(Base64Png(half), 40);
    ASSERT_EQ(shown.size(), QSize(40, 40));
    EXPECT_EQ(shown.pixelColor(5, 20), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(35, 20), QColor(Qt::white)) << "transparent parts show white";
}

TEST(StoredPhotoImage, TextWithoutAPictureGivesNothing)
{
    const QString cases[] = {QString(), QStringLiteral("===="), QStringLiteral("bm90IGEgcGljdHVyZQ==")};
    for (const QString& text : cases)
        EXPECT_TRUE(StoredPhotoImage(text, 40).isNull()) << text.toStdString();
}

}  // namespace

/*
 * Checks the picture helpers: fitting a picture into a square, decoding streams, making 52 x 52
 * thumbnails, choosing file type icons and shortening text to a pixel width. Pictures come from
 * the fixtures as encoded bytes and are read back through a QBuffer, so the real decoders run.
 * Expected thumbnail pixels follow from the boxes that the FitRect test pins down. The shortening
 * is compared with CutOneByOne, a plain reference version, over a whole range of widths, and then
 * checked directly for its edge cases.
 */
#include "core/picture/picture.h"
#include "tests/card/picturefixtures.h"
#include "tests/common/testsupport.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The bytes are taken by value because QBuffer needs an array it may modify.
QImage Thumbnail(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return MakeThumbnail52(buffer);
}

QImage Load(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return LoadGraphicFromStream(buffer);
}

TEST(PictureRoutines, FitRectCentresThePictureProportions)
{
    // The longer edge becomes 40 and the result is centred in 52. For 100 x 50 the height is 40 *
    // 50 / 100 = 20 and the top (52 - 20) / 2 = 16. For 3 x 1 the height rounds down to 13 and the
    // top to 19. A 400 x 2 picture gets height 0, and a width of 0 collapses the box to the centre
    // point.
    const struct {
        int w, h;
        TRect box;
    } cases[] = {
        {100, 50, {6, 16, 46, 36}}, {50, 100, {16, 6, 36, 46}}, {80, 80, {6, 6, 46, 46}},
        {400, 2, {6, 26, 46, 26}},  {3, 1, {6, 19, 46, 32}},    {0, 10, {26, 26, 26, 26}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitRect(52, 40, c.w, c.h), c.box) << c.w << "x" << c.h;
}

TEST(PictureRoutines, LoadsTheFourTypesAndNothingElse)
{
    const QImage picture = fixtures::Gradient(9, 4);
    for (const char* format : {"BMP", "PNG", "JPEG"}) {
        const QImage loaded = Load(fixtures::Encode(picture, format));
        EXPECT_EQ(loaded.size(), QSize(9, 4)) << format;
    }
    const QImage gif = Load(fixtures::Gif89a());
    ASSERT_EQ(gif.size(), QSize(1, 1));
    EXPECT_EQ(QColor(gif.pixel(0, 0)), QColor(Qt::red));
    EXPECT_EQ(Load(fixtures::Gif87a()).size(), QSize(1, 1));

    // DetectImageType knows ICO and TIFF, but the loader does not decode them: a recognised type
    // is not yet a loadable one.
    EXPECT_TRUE(Load(fixtures::Encode(picture, "ICO")).isNull());
    EXPECT_TRUE(Load(fixtures::TiffLittleEndian()).isNull());
    EXPECT_TRUE(Load("BM").isNull());
    // A damaged file of a known type is refused, not thrown at the caller.
    QByteArray damaged = fixtures::Encode(picture, "PNG").left(40);
    EXPECT_TRUE(Load(damaged).isNull());
    EXPECT_TRUE(Load(QByteArray("\xFF\xD8") + QByteArray(5000, 'x')).isNull());
}

TEST(PictureRoutines, ThumbnailDrawsThePictureIntoAWhiteBoxOnFuchsia)
{
    // A 100 x 50 picture lands in the first box of the FitRect table. PNG is used because it keeps
    // colours exact, which these comparisons need.
    const QImage thumb = Thumbnail(fixtures::Encode(fixtures::Filled(100, 50, Qt::red), "PNG"));
    ASSERT_EQ(thumb.size(), QSize(52, 52));
    const QColor fuchsia(255, 0, 255);
    // Box (6, 16)-(46, 36), exclusive: its edge pixels are picture, one further is background.
    for (const QPoint p : {QPoint(6, 16), QPoint(45, 35), QPoint(26, 26), QPoint(6, 35)})
        EXPECT_EQ(QColor(thumb.pixel(p)), QColor(Qt::red)) << p.x() << "," << p.y();
    for (const QPoint p : {QPoint(5, 16), QPoint(46, 26), QPoint(26, 15), QPoint(26, 36), QPoint(0, 0), QPoint(51, 51)})
        EXPECT_EQ(QColor(thumb.pixel(p)), fuchsia) << p.x() << "," << p.y();

    // Transparent parts show white, never the fuchsia key colour.
    const QImage clear = Thumbnail(fixtures::Encode(fixtures::Filled(40, 40, Qt::transparent), "PNG"));
    EXPECT_EQ(QColor(clear.pixel(26, 26)), QColor(Qt::white));
    EXPECT_EQ(QColor(clear.pixel(5, 5)), fuchsia);

    // A picture 40 x 0 in the box shows nothing at all.
    const QImage flat = Thumbnail(fixtures::Encode(fixtures::Filled(400, 2, Qt::red), "PNG"));
    // A picture squeezed to height 0 still gives a valid thumbnail, unlike a failed load, which
    // gives a null image.
    ASSERT_FALSE(flat.isNull());
    for (int y = 0; y < 52; ++y)
        ASSERT_EQ(QColor(flat.pixel(26, y)), fuchsia) << y;

    EXPECT_TRUE(Thumbnail("ab").isNull());
    EXPECT_TRUE(Thumbnail(fixtures::TiffLittleEndian()).isNull());
}

TEST(PictureRoutines, ThumbnailFromFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.jpg");
    ASSERT_TRUE(testsupport::WriteFile(path, fixtures::Encode(fixtures::Filled(50, 100, Qt::blue), "JPEG")));
    const QImage thumb = LoadThumbnailFromFile(path);
    ASSERT_EQ(thumb.size(), QSize(52, 52));
    // JPEG is lossy, so the centre is judged by ranges. A 50 x 100 picture fills x 16 to 35, and x
    // 15 is already background with its exact colour.
    const QColor centre(thumb.pixel(26, 26));
    EXPECT_LT(centre.red(), 20);
    EXPECT_GT(centre.blue(), 230);
    EXPECT_EQ(QColor(thumb.pixel(15, 26)), QColor(255, 0, 255));
    EXPECT_TRUE(LoadThumbnailFromFile(dir.filePath("missing.png")).isNull());
}

TEST(PictureRoutines, FileTypeIconNames)
{
    // The last extension decides and its case does not matter. A dot in a folder name is no
    // extension, so dir.v2/README stays unknown.
    const struct {
        const char* file;
        const char* icon;
    } cases[] = {
        {"Report.PDF", "IDB_PNG_FILETYPEPDF"},
        {"a.pptx", "IDB_PNG_FILETYPEUNKNOW"},
        {"README", "IDB_PNG_FILETYPEUNKNOW"},
        {"x.docx", "IDB_PNG_FILETYPEDOC"},
        {"song.FLAC", "IDB_PNG_FILETYPEMUSIC"},
        {"clip.ts", "IDB_PNG_FILETYPEMOVIE"},
        {"p.tif", "IDB_PNG_FILETYPEPIC"},
        {"t.xlsx", "IDB_PNG_FILETYPEXLS"},
        {"dir.v2/README", "IDB_PNG_FILETYPEUNKNOW"},
        {"a.tar.zip", "IDB_PNG_FILETYPEZIP"},
        {"", "IDB_PNG_FILETYPEUNKNOW"},
        {"app.apk", "IDB_PNG_FILETYPEAPK"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileTypeIconName(QString::fromUtf8(c.file)), QString::fromLatin1(c.icon)) << c.file;
    // This check wants the extension with its dot, and its list is narrower than the icon's: .tif
    // gets the picture icon yet is not an image name here.
    EXPECT_TRUE(IsImageFileName(".JPG"));
    EXPECT_TRUE(IsImageFileName(".gif"));
    EXPECT_FALSE(IsImageFileName(".tif"));
    EXPECT_FALSE(IsImageFileName("jpg"));
    EXPECT_TRUE(LoadPngResource("IDB_PNG_NO_SUCH_PICTURE").isNull());
}

// Cutting one character at a time and measuring after each cut: the slow, obvious answer.
QString CutOneByOne(const QString& text, int limit, const QFontMetrics& metrics)
{
    // The pixel limit also serves as a character count: a text with more characters than limit is
    // first cut to that many. A negative limit leaves nothing.
    QString cut = text.size() > limit ? text.left(std::max(limit, 0)) : text;
    if (limit >= metrics.horizontalAdvance(text))
        return cut;
    const int room = limit - metrics.horizontalAdvance(QStringLiteral("..."));
    // One character goes before the first measurement, even if the rest would already fit. That
    // first pass also removes a lone high surrogate left when the cut above falls inside a pair.
    do {
        const bool pair = cut.size() >= 2 && cut.back().isLowSurrogate() && cut[cut.size() - 2].isHighSurrogate();
        cut.chop(pair ? 2 : 1);
    } while (!cut.isEmpty() && metrics.horizontalAdvance(cut) > room);
    return cut + QStringLiteral("...");
}

TEST(PictureRoutines, EllipsizeKeepsWhatCuttingOneCharacterAtATimeKeeps)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(12);
    // Letter spacing widens or narrows the prefixes, not the characters measured one by one.
    QFont spaced = font;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    QFont tight = font;
    tight.setLetterSpacing(QFont::AbsoluteSpacing, -1);
    const QStringList texts{QString::fromUtf8("第 12 条消息 [微笑] see you at ten"), QStringLiteral("Smith 联系人 7"),
                            QString::fromUtf8("a😀b😀😀c"), QStringLiteral("iiiiWWWW"), QStringLiteral("x"),
                            // Kerning and marks set the prefixes' widths apart from their characters' own.
                            QStringLiteral("AVAVAVAV To WAVE Ta Yo"),
                            QString::fromUtf8("cafe\u0301 re\u0301sume\u0301 nai\u0308ve")};
    for (const QFont& f : {font, spaced, tight}) {
        const QFontMetrics metrics(f);
        // What a caller that keeps the width of "..." passes.
        const int dots = metrics.horizontalAdvance(QStringLiteral("..."));
        for (const QString& text : texts) {
            const int full = metrics.horizontalAdvance(text);
            // The range runs from a negative limit, through every width at which a cut can change,
            // to one pixel more than the full text needs.
            for (int limit = -1; limit <= full + 1; ++limit) {
                const QString expected = CutOneByOne(text, limit, metrics);
                ASSERT_EQ(EllipsizeText(text, limit, metrics), expected)
                    << text.toStdString() << " in " << limit << ", spacing " << f.letterSpacing();
                // The form that is handed the width of the dots must agree with the one that
                // measures them itself.
                ASSERT_EQ(EllipsizeText(text, limit, metrics, dots), expected)
                    << text.toStdString() << " in " << limit << ", spacing " << f.letterSpacing() << ", dots kept";
            }
        }
    }
}

TEST(PictureRoutines, EllipsizeCutsToTheWidth)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(14);
    const QFontMetrics metrics(font);
    const QString text = QString::fromUtf8("上海市浦东新区世纪大道一百号 Tower");
    const int full = metrics.horizontalAdvance(text);
    const int dots = metrics.horizontalAdvance("...");

    EXPECT_EQ(EllipsizeText("abc", 500, metrics), "abc");
    const int limit = full / 2;
    const QString cut = EllipsizeText(text, limit, metrics);
    ASSERT_TRUE(cut.endsWith("..."));
    const QString kept = cut.chopped(3);
    EXPECT_TRUE(text.startsWith(kept));
    // Here the kept text may be exactly as wide as the room, which is where the strict form
    // further down differs.
    EXPECT_LE(metrics.horizontalAdvance(kept), limit - dots);
    // One more character would not have fitted.
    EXPECT_GT(metrics.horizontalAdvance(text.left(kept.size() + 1)), limit - dots);

    // The strict form keeps the text narrower than the room, never equal.
    QImage scratch(1, 1, QImage::Format_RGB32);
    // Font metrics can depend on the device, so the widths for the strict form are measured
    // against an image.
    const QFontMetrics scratchMetrics(font, &scratch);
    const QString head = text.left(5);
    // The limit leaves room for exactly the first five characters. A cut that accepted equality
    // would keep all five, so the strict form has to give one up.
    const int exact = scratchMetrics.horizontalAdvance(head) + scratchMetrics.horizontalAdvance("...");
    const QString strict = EllipsizeTextForFont(text, exact, font);
    EXPECT_LT(scratchMetrics.horizontalAdvance(strict.chopped(3)), exact - scratchMetrics.horizontalAdvance("..."));
    EXPECT_EQ(EllipsizeTextForFont(text, 100000, font), text);
    EXPECT_TRUE(EllipsizeTextForFontSize(text, 40, 9).endsWith("..."));

    // A width smaller than "..." stops at the empty text instead of looping.
    EXPECT_EQ(EllipsizeTextForFont(text, 1, font), "...");
    EXPECT_EQ(EllipsizeText(text, 1, metrics), "...");
    // Surrogate pairs are never split.
    const QString emoji = QString::fromUtf8("😀😀😀😀😀😀😀😀😀😀");
    // Half the width of ten emoji leaves some text before the dots, which matters because back()
    // must not be called on an empty string.
    const QString e = EllipsizeTextForFont(emoji, scratchMetrics.horizontalAdvance(emoji) / 2, font);
    EXPECT_FALSE(e.chopped(3).back().isHighSurrogate());
}

}  // namespace

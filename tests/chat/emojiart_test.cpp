// The emoji artwork the build draws, read back by outside readers (ffmpeg, ffprobe).
#include "chat/emoji/emojidict.h"
#include "chat/emoji/emojiresources.h"
#include "core/base/sealedtext.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

const QString kShare = testsupport::BinaryPath("share/tesvoffice/");
// Sides in pixels: an emoji GIF, a cell of the category sheets, and the border left out on each
// side of a cell when it is compared.
constexpr int kGif = 24;
constexpr int kCell = 32;
constexpr int kInset = 2;

// Decodes same-sized GIF files with ffmpeg into one RGBA picture each, in the given order.
QList<QImage> DecodeWithFfmpeg(const QStringList& files, QSize size)
{
    QTemporaryDir tmp;
    QByteArray list;
    for (const QString& f : files)
        list += "file '" + f.toUtf8() + "'\n";
    const QString listPath = tmp.filePath("list.txt");
    testsupport::WriteFile(listPath, list);
    // The concat reader plays the listed files as one stream; "-safe 0" admits absolute paths, and
    // passthrough writes each decoded frame once instead of repeating or dropping frames to hold a
    // rate. An animated file therefore gives one picture per frame.
    const testsupport::CommandResult r =
        testsupport::Run("ffmpeg",
                         {"-v", "error", "-f", "concat", "-safe", "0", "-i", listPath, "-fps_mode", "passthrough", "-f",
                          "rawvideo", "-pix_fmt", "rgba", "-"},
                         {}, 240000);
    QList<QImage> out;
    // ADD_FAILURE() and not ASSERT_, which cannot be used in a function that returns a value.
    if (r.exitCode != 0) {
        ADD_FAILURE() << r.err.constData();
        return out;
    }
    // Four bytes a pixel and no padding between rows: a 24 by 24 picture takes 2304 bytes. An
    // incomplete frame at the end is left out.
    const qsizetype frame = qsizetype(size.width()) * size.height() * 4;
    // The QImage made here only points into r.out, which dies with this function, so copy() gives
    // each picture its own pixels.
    for (qsizetype at = 0; at + frame <= r.out.size(); at += frame)
        out.append(QImage(reinterpret_cast<const uchar*>(r.out.constData() + at), size.width(), size.height(),
                          QImage::Format_RGBA8888)
                       .copy());
    return out;
}

// Lays the picture over white, so transparent pixels compare as white whatever colour is stored
// under them.
QImage OnWhite(const QImage& img)
{
    QImage out(img.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, img);
    return out;
}

// The mean absolute difference per colour channel, from 0 for equal pictures to 255 for black
// against white. Alpha is ignored, b must be at least as large as a, and a must not be empty.
double EmojiArtMeanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

// Decodes the emoji GIFs once for the whole suite. The pictures lie in one flat list, category
// after category in table order, which the tests only read.
class EmojiArtTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(LoadEmojiTables());
        ASSERT_TRUE(testsupport::HaveTool("ffmpeg"));
        QStringList files;
        for (const QStringList& table : EmojiTables())
            for (const QString& key : table)
                files.append(kShare + "emotions/emoji_" + key + ".gif");
        gifs_ = new QList<QImage>(DecodeWithFfmpeg(files, QSize(kGif, kGif)));
    }
    static void TearDownTestSuite()
    {
        delete gifs_;
        gifs_ = nullptr;
    }
    // The GIF of key `index` of category `table`, as ffmpeg decoded it.
    static const QImage& Gif(int table, int index)
    {
        // Skips the pictures of the categories before this one: with 185 and 233 keys in the first
        // two, key 5 of category 2 is picture 423.
        qsizetype at = index;
        for (int t = 0; t < table; ++t)
            at += EmojiTables()[t].size();
        return (*gifs_)[at];
    }

    static QList<QImage>* gifs_;
};
QList<QImage>* EmojiArtTest::gifs_ = nullptr;

TEST_F(EmojiArtTest, EveryKeyHasAColouredPictureOnATransparentGround)
{
    // One picture per key. A GIF with a second frame would add a picture and shift the ones after
    // it, which Gif() could not notice.
    ASSERT_EQ(gifs_->size(), EmojiLookup().size());
    int withColour = 0, withClear = 0;
    for (qsizetype i = 0; i < gifs_->size(); ++i) {
        const QImage& g = (*gifs_)[i];
        int opaque = 0, coloured = 0, clear = 0, partial = 0;
        for (int y = 0; y < g.height(); ++y)
            for (int x = 0; x < g.width(); ++x) {
                const QColor c = g.pixelColor(x, y);
                if (c.alpha() == 0) {
                    ++clear;
                    continue;
                }
                partial += c.alpha() != 255;
                ++opaque;
                // Coloured means that the strongest and weakest channels lie more than 30 apart:
                // (200, 190, 180) still counts as grey, (255, 200, 0) does not.
                coloured += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 30;
            }
        EXPECT_GT(opaque, 60) << i;
        EXPECT_EQ(partial, 0) << i;  // GIF transparency is all or nothing
        withColour += coloured > 10;
        withClear += clear > 0;
    }
    // A few symbols (black squares, the copyright sign) are grey by design.
    EXPECT_GT(withColour, gifs_->size() * 9 / 10);
    EXPECT_GT(withClear, gifs_->size() * 9 / 10);
}

TEST_F(EmojiArtTest, SheetCellsShowTheKeysInOrder)
{
    InitEmojiResources();
    // Rows of 15 cells, 32 pixels each way: 185 keys fill 13 rows, hence 416, and 233 keys take 16
    // rows, hence 512.
    const int heights[] = {416, 512, 256, 224, 448};
    for (int t = 0; t < 5; ++t) {
        const QImage sheet(QStringLiteral(":/skin/IDP_PNG_EMOTIONPNG%1.png").arg(t + 1));
        ASSERT_EQ(sheet.size(), QSize(480, heights[t])) << t;
        const QStringList& keys = EmojiTables()[t];
        double same = 0, shifted = 0;
        const int side = kCell - 2 * kInset;
        for (int i = 0; i < keys.size(); ++i) {
            // Key 17 sits in column 2 of row 1, so its 28 by 28 cutout starts at (66, 34).
            const QImage cell = OnWhite(sheet.copy(i % 15 * kCell + kInset, i / 15 * kCell + kInset, side, side));
            const auto scaled = [&](int k) {
                return OnWhite(Gif(t, k)).scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            };
            const double d = EmojiArtMeanDifference(cell, scaled(i));
            EXPECT_LT(d, 20) << keys[i].toStdString();
            same += d;
            // The modulo pairs the last key with the first, so both sums have the same number of
            // terms.
            shifted += EmojiArtMeanDifference(cell, scaled((i + 1) % int(keys.size())));
        }
        // Backs up the limit of 20 above: if the pictures looked too much alike, or the cells were
        // one key off, the sum for the neighbours would not be this much larger.
        EXPECT_GT(shifted, 3 * same) << t;
        // Past the last picture the sheet is empty.
        const int last = int(keys.size());
        // A last row that is full has no free cell to look at. With 185 keys the sample is the
        // centre of column 5 in row 12, the pixel (176, 400).
        if (last % 15) {
            EXPECT_EQ(sheet.pixelColor(last % 15 * kCell + kCell / 2, last / 15 * kCell + kCell / 2).alpha(), 0);
        }
    }
}

TEST_F(EmojiArtTest, TabPictures)
{
    InitEmojiResources();
    for (const char* tab : {"PEOPLE", "OBJECTS", "NATURE", "PLACES", "SYMBOLS"}) {
        const QImage normal(QStringLiteral(":/skin/EMOJI_INDEX_%1.png").arg(tab));
        const QImage pressed(QStringLiteral(":/skin/EMOJI_INDEX_%1_PRESS.png").arg(tab));
        ASSERT_EQ(normal.size(), QSize(24, 24)) << tab;
        ASSERT_EQ(pressed.size(), QSize(24, 24)) << tab;
        EXPECT_NE(normal, pressed) << tab;
        // The normal picture is grey, the pressed one in colour.
        int greyOff = 0, colourOn = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                const QColor a = normal.pixelColor(x, y), b = pressed.pixelColor(x, y);
                greyOff += a.alpha() > 0 && (a.red() != a.green() || a.green() != a.blue());
                colourOn += b.alpha() > 128
                    && std::max({b.red(), b.green(), b.blue()}) - std::min({b.red(), b.green(), b.blue()}) > 60;
            }
        EXPECT_EQ(greyOff, 0) << tab;
        EXPECT_GT(colourOn, 20) << tab;
    }
}

TEST_F(EmojiArtTest, ChatIcons)
{
    ASSERT_TRUE(testsupport::HaveTool("ffprobe"));
    struct Icon {
        const char* name;
        int w, h, frames;
    };
    const Icon icons[] = {
        {"icon_chat_pic_none.gif", 48, 48, 1},    {"icon_chat_voice_none.gif", 24, 24, 1},
        {"icon_chat_voice_down.gif", 24, 24, 1},  {"icon_chat_voice_playing.gif", 24, 24, 1},
        {"icon_progress_waiting.gif", 16, 16, 8}, {"icon_msgbox_state_succ.gif", 16, 16, 1},
        {"icon_msgbox_state_err.gif", 16, 16, 1},
    };
    for (const Icon& icon : icons) {
        // -count_frames decodes the stream to fill nb_read_frames, and p=0 drops the section name,
        // so a good answer reads like "gif,16,16,8".
        const testsupport::CommandResult r =
            testsupport::Run("ffprobe",
                             {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                              "stream=codec_name,width,height,nb_read_frames", "-of", "csv=p=0", kShare + icon.name});
        ASSERT_EQ(r.exitCode, 0) << icon.name << r.err.constData();
        EXPECT_EQ(r.out.trimmed(), QStringLiteral("gif,%1,%2,%3").arg(icon.w).arg(icon.h).arg(icon.frames).toUtf8())
            << icon.name;
        const QList<QImage> first = DecodeWithFfmpeg({kShare + icon.name}, QSize(icon.w, icon.h));
        ASSERT_EQ(first.size(), icon.frames) << icon.name;
        int opaque = 0, clear = 0;
        for (int y = 0; y < icon.h; ++y)
            for (int x = 0; x < icon.w; ++x)
                (first[0].pixelColor(x, y).alpha() ? opaque : clear)++;
        EXPECT_GT(opaque, 20) << icon.name;
        EXPECT_GT(clear, 20) << icon.name;
    }
    // The spinner turns: no two frames alike.
    const QList<QImage> spin = DecodeWithFfmpeg({kShare + "icon_progress_waiting.gif"}, QSize(16, 16));
    for (qsizetype i = 1; i < spin.size(); ++i)
        EXPECT_NE(spin[i], spin[i - 1]) << i;
}

TEST(EmojiDb, UnsealsToTheDictionary)
{
    testsupport::TempHome home;  // no config.ini: the built-in seal constant
    QByteArray plain;
    EXPECT_EQ(UnsealText(testsupport::ReadFile(kShare + "emoji.db"), plain), kSealOk);
    // Byte for byte, so a sealed file left from an older dictionary fails here.
    EXPECT_EQ(plain, testsupport::ReadFile(testsupport::SourcePath("resources/emoji/emoji.xml")));
}

}  // namespace

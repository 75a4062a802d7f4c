// Pictures before they are sent in a chat: the compression question, compression, the local
// copy and its preview, checked with ImageMagick where a file format is concerned.
#include "chat/pictures/frmwarnpiccompress.h"
#include "chat/pictures/sendpicture.h"
#include "core/data/tdm.h"
#include "core/text/restext.h"
#include "shell/controls/buttonlabel.h"
#include "tests/common/casename.h"
#include "tests/common/languagescope.h"
#include "tests/common/samefont.h"
#include "tests/common/screenshot.h"
#include "tests/common/testsupport.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::ReadFile;

// A picture with detail in it, so JPEG has something to do.
QImage PictureFilesPattern(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    // Each channel wraps at 256 and changes at its own rate, so neighbouring pixels differ
    // throughout. At x = 10, y = 3 the colour is red 73, green 15 and blue (10 ^ 3) * 3 = 27.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 7 + y) & 255, (y * 5) & 255, ((x ^ y) * 3) & 255));
    return image;
}

// "FORMAT WIDTH HEIGHT" of the first frame by ImageMagick's identify.
QString Identify(const QString& path, const char* format = "%m %w %h")
{
    // The backslash and n reach identify as two characters, and identify itself turns them into a
    // line break after each frame. Cutting at the first break keeps a two-frame GIF from giving
    // two answers; no output gives an empty string, which then fails the comparison.
    return QString::fromUtf8(testsupport::Run("identify", {"-format", QString::fromLatin1(format) + "\\n", path}).out)
        .section('\n', 0, 0);
}

// Points the global data folder at a temporary directory for the length of one test. Source
// pictures live in a second directory, so ChatImages lists what TSendPicture made and not what the
// test put there.
class PictureFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        TESV_NEED_TOOL("identify");
        oldFolder_ = g_DataFolder;
        // The slash belongs to the value, because ChatImages appends "chatimg" directly to it.
        g_DataFolder = data_.path() + '/';
    }
    // The global outlives the fixture, while the temporary directory is deleted with it. Without
    // this, later tests in the same process would be left with a folder that is gone.
    void TearDown() override { g_DataFolder = oldFolder_; }

    // Uses EXPECT because gtest's ASSERT macros work only in functions that return void. A quality
    // of -1 leaves the choice to Qt's default for the format.
    QString Source(const QString& name, const QImage& image, const char* format, int quality = -1)
    {
        const QString path = sources_.filePath(name);
        EXPECT_TRUE(image.save(path, format, quality));
        return path;
    }
    // Gives an empty list while the folder does not exist yet. The order by name lets two listings
    // be compared directly.
    QStringList ChatImages() const { return QDir(g_DataFolder + "chatimg").entryList(QDir::Files, QDir::Name); }

    QTemporaryDir data_;
    QTemporaryDir sources_;
    QString oldFolder_;
};

struct PreviewCase {
    int w, h, previewW, previewH;
};

class PreviewSizes : public PictureFiles, public ::testing::WithParamInterface<PreviewCase> {};

// Checks both results of one MakeChatCopy call: a copy with the source's exact bytes, and a GIF
// preview beside it whose name is derived from the copy's.
TEST_P(PreviewSizes, CopyIsTheFileAndItsPreviewAGifOfTheRuledSize)
{
    const PreviewCase c = GetParam();
    const QString source = Source("picture.bmp", PictureFilesPattern(c.w, c.h), "BMP");
    TSendPicture picture;
    picture.SetPath(source);
    const QString copy = picture.MakeChatCopy();
    // Fatal on failure, since the preview's name below is made by cutting exactly four characters
    // off this path.
    ASSERT_TRUE(copy.endsWith(".bmp")) << copy.toStdString();
    EXPECT_EQ(QFileInfo(copy).absolutePath(), QDir(g_DataFolder + "chatimg").absolutePath());
    EXPECT_EQ(ReadFile(copy), ReadFile(source));
    EXPECT_EQ(Identify(copy), QStringLiteral("BMP3 %1 %2").arg(c.w).arg(c.h));
    // "x.bmp" becomes "x_1.gif" in the same folder.
    const QString preview = copy.chopped(4) + "_1.gif";
    EXPECT_EQ(Identify(preview), QStringLiteral("GIF %1 %2").arg(c.previewW).arg(c.previewH));
}

// The longer side is brought down to 100 and the other follows in proportion: 301x7 gives 7 * 100
// / 301 = 2.3, so 100x2. A picture already within 100x100, such as 80x60, keeps its size and is
// not enlarged.
INSTANTIATE_TEST_SUITE_P(Chat, PreviewSizes,
                         ::testing::Values(PreviewCase{2000, 1000, 100, 50}, PreviewCase{1000, 2000, 50, 100},
                                           PreviewCase{150, 150, 100, 100}, PreviewCase{80, 60, 80, 60},
                                           PreviewCase{301, 7, 100, 2}),
                         [](const auto& info) {
                             return testsupport::CaseName(
                                 QStringLiteral("%1x%2").arg(info.param.w).arg(info.param.h).toStdString());
                         });

// One TSendPicture goes through all the files, so each SetPath must fully replace the picture
// before it. The chat folder is shared too, which the count of "_2.jpg" files relies on.
TEST_F(PictureFiles, CompressMakesAHalfQualityJpegOnlyWhenSmaller)
{
    TSendPicture picture;
    // A BMP: compressible, and JPEG at quality 50 is far smaller.
    picture.SetPath(Source("big.bmp", PictureFilesPattern(400, 300), "BMP"));
    EXPECT_TRUE(picture.IsCompressible());
    const QString jpeg = picture.Compress();
    ASSERT_TRUE(jpeg.endsWith("_2.jpg")) << jpeg.toStdString();
    // Path() still names the BMP after Compress: the JPEG is a separate file and the source stays
    // selected.
    EXPECT_LT(QFileInfo(jpeg).size(), QFileInfo(picture.Path()).size());
    // %Q adds the JPEG quality, which identify estimates from the file's quantization tables. That
    // is why the check below accepts 48 to 52 rather than exactly 50.
    const QStringList info = Identify(jpeg, "%m %w %h %Q").split(' ');
    ASSERT_EQ(info.size(), 4);
    EXPECT_EQ(info[0], "JPEG");
    EXPECT_EQ(info[1], "400");
    EXPECT_EQ(info[2], "300");
    EXPECT_NEAR(info[3].toInt(), 50, 2);

    // A PNG is never compressed; neither is a JPEG that quality 50 would make larger.
    picture.SetPath(Source("picture.png", PictureFilesPattern(400, 300), "PNG"));
    EXPECT_FALSE(picture.IsCompressible());
    EXPECT_EQ(picture.Compress(), picture.Path());
    // Saved at quality 5, this file is already smaller than a version at quality 50 would be.
    // IsCompressible still says yes, so its yes is no promise of a new file: Compress compares the
    // sizes and falls back to the original path.
    picture.SetPath(Source("low.jpg", PictureFilesPattern(400, 300), "JPEG", 5));
    EXPECT_TRUE(picture.IsCompressible());
    EXPECT_EQ(picture.Compress(), picture.Path());
    // The one file counted is the JPEG made from big.bmp above.
    EXPECT_EQ(ChatImages().filter("_2.jpg").size(), 1) << "a JPEG that was not smaller is not kept";

    // A file that is no picture, or is missing, is sent as it is.
    const QString text = sources_.filePath("notes.txt");
    ASSERT_TRUE(testsupport::WriteFile(text, "just some words"));
    picture.SetPath(text);
    EXPECT_FALSE(picture.IsCompressible());
    EXPECT_EQ(picture.Compress(), text);
    picture.SetPath(sources_.filePath("missing.bmp"));
    EXPECT_EQ(picture.Compress(), picture.Path());
}

TEST_F(PictureFiles, CopyKeepsTheBytesUnderTheRealTypeAndRefusesNonPictures)
{
    TESV_NEED_TOOL("/usr/bin/convert");
    const QString a = Source("a.png", PictureFilesPattern(40, 30), "PNG");
    // The second frame has other dimensions and is flipped, so the two frames really differ.
    const QString b = Source("b.png", PictureFilesPattern(30, 40).mirrored(), "PNG");
    const QString animated = sources_.filePath("moving.gif");
    ASSERT_EQ(testsupport::Run("/usr/bin/convert", {"-delay", "20", a, b, animated}).exitCode, 0);
    // identify prints one line per frame, so two line breaks mean two frames. Without this check
    // the byte comparison below could pass on a still picture and prove nothing about animation.
    ASSERT_EQ(testsupport::Run("identify", {animated}).out.count('\n'), 2) << "two frames";

    TSendPicture picture;
    picture.SetPath(animated);
    const QString gifCopy = picture.MakeChatCopy();
    ASSERT_TRUE(gifCopy.endsWith(".gif"));
    EXPECT_EQ(ReadFile(gifCopy), ReadFile(animated)) << "the animation survives";

    // A PNG under a JPEG name is copied as what it is.
    const QString disguised = sources_.filePath("photo.jpg");
    // Only the name changes; the content stays the 40x30 PNG, so the copy's ending must come from
    // the bytes.
    ASSERT_TRUE(QFile::copy(a, disguised));
    picture.SetPath(disguised);
    const QString pngCopy = picture.MakeChatCopy();
    EXPECT_TRUE(pngCopy.endsWith(".png")) << pngCopy.toStdString();
    EXPECT_EQ(Identify(pngCopy), "PNG 40 30");

    // Taken after the successful copies, so the comparison at the end shows that a refusal neither
    // adds a file nor removes an earlier one.
    const QStringList before = ChatImages();
    const QString text = sources_.filePath("notes.txt");
    ASSERT_TRUE(testsupport::WriteFile(text, "just some words"));
    picture.SetPath(text);
    EXPECT_TRUE(picture.MakeChatCopy().isEmpty());
    // A file that starts like a BMP but is none.
    const QString broken = sources_.filePath("broken.bmp");
    // "BM" is the signature of a bitmap, so a look at the first two bytes alone would accept this
    // file.
    ASSERT_TRUE(testsupport::WriteFile(broken, "BM this is not a bitmap"));
    picture.SetPath(broken);
    EXPECT_TRUE(picture.MakeChatCopy().isEmpty());
    EXPECT_EQ(ChatImages(), before) << "nothing left behind";
}

TEST(WarnPicCompress, ButtonsAndEscapeGiveTheirResults)
{
    struct Press {
        const char* what;
        int result;
    };
    for (const Press p :
         {Press{"send as file", TfrmWarnPicCompress::kSendAsFile}, Press{"compress", TfrmWarnPicCompress::kCompress},
          Press{"escape", TfrmWarnPicCompress::kSendNothing}}) {
        // Each round needs its own dialog, because the press closes it and leaves its result
        // behind.
        TfrmWarnPicCompress dialog;
        // show() returns at once, unlike exec(), so the test itself can send the press.
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const std::string what = p.what;
        if (what == "send as file")
            QTest::mouseClick(dialog.SendAsFileButton(), Qt::LeftButton);
        else if (what == "compress")
            QTest::mouseClick(dialog.ContinueButton(), Qt::LeftButton);
        else
            QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), p.result) << what;
        EXPECT_FALSE(dialog.isVisible()) << what;
    }
}

class WarnPicCompressLook : public ::testing::TestWithParam<const char*> {};

TEST_P(WarnPicCompressLook, TextAndButtonsFitInEveryLanguage)
{
    // Set before the dialog is built, and destroyed after it, so the dialog lives entirely within
    // the one language.
    testsupport::LanguageScope language(GetParam());
    TfrmWarnPicCompress dialog;
    const QImage shot = testsupport::Screenshot(dialog, QStringLiteral("warnpiccompress_%1").arg(GetParam()));
    // The size is the same for every language: a longer text has to fit the window, not stretch
    // it.
    EXPECT_EQ(dialog.ContentArea()->size(), QSize(282, 143));
    QLabel* label = dialog.QuestionLabel();
    EXPECT_EQ(label->text(), LoadResText(728));
    EXPECT_LE(label->heightForWidth(label->width()), label->height()) << "the question is not cut off";
    for (TButtonLabel* b : {dialog.SendAsFileButton(), dialog.ContinueButton()}) {
        // Asks for four pixels beyond the caption's own width: a caption 60 wide needs a button of
        // at least 64.
        EXPECT_GE(b->width(), QFontMetrics(b->Label()->font()).horizontalAdvance(b->Caption()) + 4)
            << b->Caption().toStdString();
        EXPECT_TRUE(dialog.ButtonPanel()->rect().contains(b->geometry())) << b->Caption().toStdString();
    }
    EXPECT_FALSE(dialog.SendAsFileButton()->geometry().intersects(dialog.ContinueButton()->geometry()));
    // The question reads in the size of the buttons' captions.
    EXPECT_TRUE(testsupport::SameFont(label, dialog.SendAsFileButton()->Label()));
    // The light text panel inside its dark frame, and the grey button strip.
    const QPoint origin = dialog.ContentArea()->mapTo(&dialog, QPoint(0, 0));
    // Offsets count from the content area's corner, found inside the whole dialog's picture. With
    // a height of 143, row 141 below is the last but one.
    EXPECT_EQ(shot.pixelColor(origin + QPoint(0, 0)), QColor(56, 93, 138))
        << testsupport::PixelText(shot, origin).toStdString();
    EXPECT_EQ(shot.pixelColor(origin + QPoint(3, 3)), QColor(240, 240, 240));
    EXPECT_EQ(shot.pixelColor(origin + QPoint(2, 141)), QColor(212, 215, 212));
}

INSTANTIATE_TEST_SUITE_P(Chat, WarnPicCompressLook, ::testing::Values("zh_CN", "zh_TW", "en"),
                         [](const auto& info) { return testsupport::CaseName(info.param); });

}  // namespace

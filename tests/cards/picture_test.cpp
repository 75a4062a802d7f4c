/*
 * Tests the picture picker of the card designer at three levels: the pure arithmetic behind it,
 * the picker and JPEG quality dialogs driven by synthetic mouse and key events, and the designer
 * window that opens the picker. Picture files are built in memory, often padded to an exact byte
 * count, written to a temporary directory and loaded through the dialog. Questions and file
 * choices are answered by a scripted prompter, so answers have to be queued before the call that
 * asks. Dialogs that run inside another call are handled by a callback registered beforehand. The
 * last test checks that the bytes picked end up unchanged in the card's logo item.
 */
#include "card/cardside.h"
#include "card/carimage.h"
#include "card/ecard.h"
#include "cards/designer/fmcard.h"
#include "cards/picture/frmimageex.h"
#include "cards/picture/frmimgquality.h"
#include "cards/picture/picturearea.h"
#include "cards/picture/picturemath.h"
#include "core/base/timeutil.h"
#include "core/picture/imagetype.h"
#include "core/text/restext.h"
#include "tests/cards/cardlanguage.h"
#include "tests/common/casename.h"
#include "tests/common/screenshot.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/testsupport.h"
#include "tests/common/whenup.h"

#include <QAction>
#include <QBuffer>
#include <QImageWriter>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A quality of -1 leaves the choice to the format's own default. The writer goes through the
// buffer into `bytes`, so the result is the encoded file image as it would lie on disk.
QByteArray Encode(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes;
}

// Pixels that no picture format compresses.
QImage Noise(QSize size, quint32 seed)
{
    // A fixed seed gives the same pixels on each run, so encoded sizes stay repeatable, and two
    // seeds give two different pictures of the same size. The top byte is set to 0xFF because
    // Format_RGB32 expects it.
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
    }
    return image;
}

// A smooth picture that encodes small, the counterpart to Noise. Tests that need a large file from
// it pad the encoded bytes instead of enlarging the picture.
QImage Gradient(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), 128));
    }
    return image;
}

// `bytes` made exactly `total` long by trailing bytes that decoders do not read.
QByteArray PaddedTo(QByteArray bytes, qsizetype total)
{
    // Padding can only lengthen, so the encoded picture has to fit in `total` already. The check
    // reports a picture that came out too big, which would otherwise make the budget sums in the
    // callers wrong.
    EXPECT_LE(bytes.size(), total);
    bytes.append(QByteArray(total - bytes.size(), '\0'));
    return bytes;
}

// Noise takes about 3 bytes a pixel in a PNG, so the side is derived from total / 3 and cut by 4
// to leave room for headers and row overhead. For 60000: the root of 20000 is 141, less 4 is 137,
// and 137 x 137 x 3 = 56307 bytes, with padding filling the rest. A total below 75 would leave no
// side at all.
QByteArray NoisePng(qsizetype total, quint32 seed = 1)
{
    const int side = int(std::sqrt(double(total) / 3.0)) - 4;
    return PaddedTo(Encode(Noise({side, side}, seed), "png"), total);
}

QByteArray TinyGif()
{
    // Unsigned because values such as 0xFF would be a narrowing error in a braced list of signed
    // char. The length is passed explicitly, since the data holds zero bytes at which a plain C
    // string would end.
    static const unsigned char gif[] = {'G', 'I', 'F', '8', '9',  'a',  1, 0, 1, 0,    0x80, 0, 0,    0xFF, 0,
                                        0,   0,   0,   0,   0x21, 0xF9, 4, 0, 0, 0,    0,    0, 0x2C, 0,    0,
                                        0,   0,   1,   0,   1,    0,    0, 2, 2, 0x44, 1,    0, 0x3B};
    return QByteArray(reinterpret_cast<const char*>(gif), sizeof gif);
}

// Lets a decoder outside Qt judge the bytes: ffprobe has to accept them as JPEG and report the
// size. It prints one key=value pair per line, from which the two patterns take the numbers. A
// missing value becomes 0, so a failed probe cannot match a real size. Callers check for the tool
// first.
QSize ProbedSize(const QByteArray& bytes, QTemporaryDir& dir)
{
    const QString path = dir.filePath("probe.jpg");
    EXPECT_TRUE(testsupport::WriteFile(path, bytes));
    const auto probe = testsupport::Run(
        "ffprobe",
        {"-v", "error", "-show_entries", "stream=width,height,codec_name", "-of", "default=noprint_wrappers=1", path});
    EXPECT_EQ(probe.exitCode, 0) << probe.err.constData();
    const QString info = QString::fromUtf8(probe.out);
    EXPECT_TRUE(info.contains("codec_name=mjpeg")) << info.toStdString();
    static const QRegularExpression width(QStringLiteral("width=(\\d+)"));
    static const QRegularExpression height(QStringLiteral("height=(\\d+)"));
    return {width.match(info).captured(1).toInt(), height.match(info).captured(1).toInt()};
}

// ---- the arithmetic ----

struct FitCase {
    const char* name;
    QSize picture;
    QRect drawn;
};

class FitRect : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitRect, LargestCentredRectangleWithTheProportions)
{
    // The longer proportion fills the 407 x 248 area and the other side is truncated, then
    // centred. For 800 x 100 the height is 407 * 100 / 800 = 50 and the top (248 - 50) / 2 = 99.
    // Small pictures are enlarged: 20 x 10 becomes 407 x 203. A picture with no width gives an
    // empty rectangle.
    EXPECT_EQ(FitPictureRect({407, 248}, GetParam().picture), GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, FitRect,
    ::testing::Values(FitCase{"wide", {800, 100}, {0, 99, 407, 50}}, FitCase{"tall", {100, 400}, {172, 0, 62, 248}},
                      FitCase{"small", {20, 10}, {0, 22, 407, 203}}, FitCase{"exact", {407, 248}, {0, 0, 407, 248}},
                      FitCase{"square", {50, 50}, {79, 0, 248, 248}}, FitCase{"empty", {0, 10}, {}}),
    [](const auto& info) { return testsupport::CaseName(info.param.name); });

TEST(PictureSelection, MoreThanFourPixelsEitherWay)
{
    struct Case {
        QPoint start, end;
        bool selects;
    };
    // The distance counts on each axis separately and in both directions. 4 pixels on both axes is
    // still a click, 5 on one axis is a selection, and so is 3 by 100, because one long side is
    // enough.
    const Case cases[] = {{{10, 10}, {13, 110}, true}, {{10, 10}, {14, 14}, false}, {{10, 10}, {15, 10}, true},
                          {{20, 20}, {16, 16}, false}, {{20, 20}, {20, 25}, true},  {{20, 20}, {20, 20}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsPictureSelection(c.start, c.end), c.selects) << c.start.x() << "," << c.end.x() << "," << c.end.y();
}

TEST(PictureCrop, SourceRectangleTruncatedAndKeptInsideThePicture)
{
    struct Case {
        const char* name;
        QRect selection;
        QRect drawn;
        double scale;
        QSize picture;
        std::optional<QRect> source;
    };
    // The scale is picture pixels per area pixel, applied after subtracting the drawn rectangle's
    // origin. In "offset", (100 - 79) * 0.5 = 10.5 is cut to 10. In "truncated", 3 * 1.7 = 5.1
    // becomes 5. "clamped" starts left of the picture and is cut back to its bounds. "beside" ends
    // at x = 59, before the picture starts at 79, so there is nothing to crop. A single pixel is
    // refused too, while 1 x 50 is accepted.
    const Case cases[] = {
        {"inside", {10, 20, 100, 50}, {0, 0, 407, 248}, 2.0, {814, 496}, QRect(20, 40, 200, 100)},
        {"offset", {100, 10, 50, 50}, {79, 0, 248, 248}, 0.5, {124, 124}, QRect(10, 5, 25, 25)},
        {"truncated", {1, 1, 3, 3}, {0, 0, 407, 248}, 1.7, {692, 421}, QRect(1, 1, 5, 5)},
        {"clamped", {0, 0, 407, 248}, {79, 0, 248, 248}, 0.5, {124, 124}, QRect(0, 0, 124, 124)},
        {"beside", {0, 0, 60, 100}, {79, 0, 248, 248}, 1.0, {248, 248}, std::nullopt},
        {"onepixel", {10, 10, 1, 1}, {0, 0, 407, 248}, 1.0, {407, 248}, std::nullopt},
        {"thin", {10, 10, 1, 50}, {0, 0, 407, 248}, 1.0, {407, 248}, QRect(10, 10, 1, 50)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CropSourceRect(c.selection, c.drawn, c.scale, c.picture), c.source) << c.name;
}

TEST(PictureBudget, CompressesOnlyBitmapsAndJpegs)
{
    struct Case {
        const char* name;
        int type;
        qint64 file, card;
        TPictureBudget decision;
    };
    // The new file and the bytes already on the card are added, and the sum may reach 204800 but
    // not pass it: 104800 + 100000 fits, 150000 + 60000 = 210000 does not. Past the limit the type
    // decides between an offer to compress and a refusal. A bitmap or JPEG within the limit would
    // be left as it is, as "jpeg fits" shows.
    const Case cases[] = {
        {"png beside 60000", kImagePng, 150000, 60000, TPictureBudget::Refuse},
        {"replacing 150000", kImagePng, 100000, 150000, TPictureBudget::Refuse},
        {"big jpeg", kImageJpeg, 500000, 0, TPictureBudget::Compress},
        {"big bmp", kImageBmp, 204801, 0, TPictureBudget::Compress},
        {"gif", kImageGif, 204801, 0, TPictureBudget::Refuse},
        {"ico", kImageIco, 300000, 0, TPictureBudget::Refuse},
        {"exact", kImagePng, 104800, 100000, TPictureBudget::Fits},
        {"jpeg fits", kImageJpeg, 1000, 200000, TPictureBudget::Fits},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecidePictureBudget(c.type, c.file, c.card), c.decision) << c.name;
}

TEST(PictureHistory, MostRecentFirst)
{
    // Popping an empty history yields no value rather than an empty picture, so undo can tell that
    // there is nothing to go back to.
    TPictureHistory history;
    EXPECT_FALSE(history.Pop());
    history.Push("one");
    history.Push("two");
    EXPECT_EQ(history.Pop(), QByteArray("two"));
    EXPECT_EQ(history.Pop(), QByteArray("one"));
    EXPECT_TRUE(history.Empty());
}

TEST(PictureSave, FilterExtensionAndName)
{
    struct Case {
        int type;
        const char* chosen;
        const char* saved;
        const char* filter;
    };
    // The extension is compared with case, so "a.PNG" gains ".png", and "a.jpeg" gains ".jpg"
    // because only the type's own extension counts. A wrong extension is kept and the right one
    // added after it. TIFF has no entry of its own here and is saved under the JPEG filter and
    // name.
    const Case cases[] = {
        {kImagePng, "a.PNG", "a.PNG.png", "Portable Network Graphics (*.png)|*.png"},
        {kImagePng, "/tmp/x/a.png", "/tmp/x/a.png", "Portable Network Graphics (*.png)|*.png"},
        {kImageBmp, "a", "a.bmp", "Bitmaps (*.bmp)|*.bmp"},
        {kImageJpeg, "a.jpeg", "a.jpeg.jpg", "JPEG Image File (*.jpg)|*.jpg"},
        {kImageGif, "pic.gif", "pic.gif", "GIF Image (*.gif)|*.gif"},
        {kImageIco, "pic.gif", "pic.gif.ico", "Icons (*.ico)|*.ico"},
        {kImageTiff, "a.tif", "a.tif.jpg", "JPEG Image File (*.jpg)|*.jpg"},
    };
    for (const Case& c : cases) {
        const TPictureSaveType type = PictureSaveType(c.type);
        EXPECT_EQ(type.filter, c.filter);
        EXPECT_EQ(PictureSaveName(c.chosen, type.extension), c.saved);
    }
}

// ---- the dialog ----

class Picker : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal check, since the tests write their input files into this directory. The card
        // gets its front side before the dialog is told about it, so CardPicture has somewhere to
        // put an item.
        ASSERT_TRUE(dir.isValid());
        auto side = std::make_unique<TCardSide>();
        side->SideNo = 1;
        front = card.AddSide(std::move(side));
        dialog = std::make_unique<TfrmImageEx>();
        dialog->SetCard(&card);
    }
    QString File(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(testsupport::WriteFile(path, bytes));
        return path;
    }
    // Puts a picture on the card itself, not in the dialog, so that its bytes count against the
    // budget. The side takes ownership of the item, and the returned pointer is for looking only.
    TCarImage* CardPicture(const QByteArray& bytes)
    {
        auto owned = std::make_unique<TCarImage>();
        owned->Kind = kKindLogo;
        TCarImage* item = front->AddItem(std::move(owned));
        EXPECT_TRUE(item->LoadPicture(bytes, false));
        return item;
    }
    QString BudgetMessage() const { return LoadCardResText(10111) + "200 K"; }
    // A drag over the area with the left button.
    void Drag(QPoint from, QPoint to)
    {
        // The events go straight to the area widget, so a drag works in tests that never show the
        // dialog. The stop halfway gives the area an intermediate position to track, as a drag by
        // hand would.
        QWidget* area = dialog->Area();
        QTest::mousePress(area, Qt::LeftButton, {}, from);
        QTest::mouseMove(area, (from + to) / 2);
        QTest::mouseMove(area, to);
        QTest::mouseRelease(area, Qt::LeftButton, {}, to);
    }

    // Members are destroyed in reverse order: the dialog holds a plain pointer to the card, so the
    // card has to be declared before it and outlive it. The prompter is a member as well, which
    // puts it in place before SetUp builds the dialog.
    QTemporaryDir dir;
    TECard card;
    TCardSide* front = nullptr;
    std::unique_ptr<TfrmImageEx> dialog;
    testsupport::ScriptedPrompter prompter;
};

TEST_F(Picker, APngBeyondTheCardsBudgetIsRefused)
{
    // 60000 on the card and 150000 from the file make 210000, above the 204800 allowed. Either
    // picture alone would fit, so the refusal has to come from the sum. The refused file leaves
    // the dialog as empty as before.
    CardPicture(NoisePng(60000));
    EXPECT_EQ(card.GetPictureBytes(), 60000);
    dialog->LoadPictureFile(File("big.png", NoisePng(150000, 2)));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, BudgetMessage());
    EXPECT_FALSE(dialog->OkButton()->isEnabled());
    EXPECT_FALSE(dialog->Shown());
    EXPECT_TRUE(dialog->PictureBytes().isEmpty());
    EXPECT_TRUE(dialog->Area()->Canvas().isNull());
}

TEST_F(Picker, TheReplacedPictureStillCounts)
{
    // The item's own 150000 bytes stay in the sum even though the new picture would take its
    // place: 150000 + 100000 is refused, although 100000 alone would fit.
    const QByteArray old = NoisePng(150000);
    CardPicture(old);
    dialog->SetPicture(old);
    dialog->show();
    // A picture given by SetPicture appears only some time after the dialog is shown, so the test
    // waits. One loaded by LoadPictureFile can be checked as soon as the call returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->Shown(); }));
    EXPECT_TRUE(dialog->OkButton()->isEnabled());
    dialog->LoadPictureFile(File("new.png", NoisePng(100000, 3)));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, BudgetMessage());
    EXPECT_FALSE(dialog->OkButton()->isEnabled());
    // Ctrl+Z brings the item's own picture back.
    dialog->Undo();
    EXPECT_EQ(dialog->PictureBytes(), old);
    EXPECT_TRUE(dialog->OkButton()->isEnabled());
}

TEST_F(Picker, ALargeJpegIsCompressedAtTheChosenQuality)
{
    const QImage picture = Gradient({640, 400});
    // The gradient encodes far below the limit, so the padding is what makes the file too large.
    // Compression then drops the padding along with the quality, and the result fits.
    const QByteArray file = PaddedTo(Encode(picture, "jpeg", 95), 500000);
    prompter.infoAnswers = {1};
    int shownQuality = -1;
    QString originalSize;
    // Registered before the load, because LoadPictureFile runs the quality dialog and returns only
    // when it has ended. The values are copied out here and checked afterwards, as the dialog is
    // gone by then.
    testsupport::WhenUp<TfrmImgQuality>([&](TfrmImgQuality& q) {
        shownQuality = q.TrackBar()->value();
        originalSize = q.OriginalSize()->text();
        q.OkButton()->click();
    });
    dialog->LoadPictureFile(File("big.jpg", file));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, LoadCardResText(10112));
    EXPECT_EQ(prompter.asked[0].buttons, 1);
    EXPECT_EQ(shownQuality, 30);
    // 500000 / 1024 = 488.28, so the label shows the size of the file, padding included, and not
    // that of the decoded picture.
    EXPECT_EQ(originalSize, "488.28KB");
    const QByteArray held = dialog->PictureBytes();
    // The picture as decoded from the file, stored at quality 30.
    EXPECT_EQ(held,
              TfrmImgQuality::CompressJpeg(QImage::fromData(file, "JPEG").convertToFormat(QImage::Format_RGB32), 30));
    EXPECT_LE(held.size(), kCardPictureBudget);
    EXPECT_TRUE(dialog->Shown());
    EXPECT_TRUE(dialog->OkButton()->isEnabled());
    // Kept near the end so that the checks above have run whether or not the tool is there.
    // Compression lowers the quality but has to leave the 640 x 400 pixels as they are.
    TESV_NEED_TOOL("ffprobe");
    EXPECT_EQ(ProbedSize(held, dir), picture.size());
}

TEST_F(Picker, DecliningCompressionLeavesNothing)
{
    const QByteArray file = PaddedTo(Encode(Gradient({64, 40}), "jpeg"), 300000);
    // Answer 2 declines the offer to compress, where 1 accepts it. Declining has to leave the same
    // state as a refusal: no bytes, no drawing and OK off.
    prompter.infoAnswers = {2};
    dialog->LoadPictureFile(File("big.jpg", file));
    EXPECT_FALSE(dialog->OkButton()->isEnabled());
    EXPECT_TRUE(dialog->PictureBytes().isEmpty());
    // Nothing of the refused picture comes back by a drag and a double click.
    Drag({10, 10}, {200, 200});
    QTest::mouseDClick(dialog->Area(), Qt::LeftButton, {}, {100, 100});
    EXPECT_TRUE(dialog->PictureBytes().isEmpty());
    EXPECT_TRUE(dialog->Area()->Canvas().isNull());
}

TEST_F(Picker, UnsupportedFilesChangeNothing)
{
    const QByteArray png = Encode(Gradient({60, 30}), "png");
    // Nothing shown yet: OK stays off.
    for (const QByteArray& refused : {QByteArray("BM"), QByteArray("BMx"), QByteArray("plain text")}) {
        dialog->LoadPictureFile(File("refused.bin", refused));
        EXPECT_FALSE(dialog->OkButton()->isEnabled());
        EXPECT_TRUE(dialog->PictureBytes().isEmpty());
    }
    dialog->LoadPictureFile(File("good.png", png));
    ASSERT_TRUE(dialog->Shown());
    // With a good picture showing, a refused file must not disturb it: the bytes, the drawing and
    // the OK button stay as they were.
    for (const QByteArray& refused : {QByteArray("BM"), QByteArray("BMx"), QByteArray("\x89PNG broken")}) {
        dialog->LoadPictureFile(File("refused.bin", refused));
        EXPECT_EQ(dialog->PictureBytes(), png) << refused.constData();
        EXPECT_TRUE(dialog->OkButton()->isEnabled());
        EXPECT_TRUE(dialog->Shown());
    }
    // The good picture replaced nothing and the refused files were never taken, so there is
    // nothing to undo. Each of the two loops tried three files, and each file brought one message:
    // six in all.
    EXPECT_EQ(dialog->History().Size(), 0);
    ASSERT_EQ(prompter.asked.size(), 6u);
    for (const auto& q : prompter.asked)
        EXPECT_EQ(q.text, LoadCardResText(10110));
}

TEST_F(Picker, AnOverBudgetGifLeavesOkOffAndNothingToCrop)
{
    // A GIF is not offered compression, so one message ends the attempt. With no picture drawn, a
    // drag long enough to select still makes no selection, and the double click has nothing to
    // crop.
    dialog->LoadPictureFile(File("big.gif", PaddedTo(TinyGif(), 250000)));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, BudgetMessage());
    EXPECT_FALSE(dialog->OkButton()->isEnabled());
    Drag({10, 10}, {200, 200});
    EXPECT_FALSE(dialog->HasSelection());
    QTest::mouseDClick(dialog->Area(), Qt::LeftButton, {}, {100, 100});
    EXPECT_TRUE(dialog->PictureBytes().isEmpty());
    EXPECT_EQ(dialog->History().Size(), 0);
}

TEST_F(Picker, SelectionsCropsAndUndo)
{
    const QByteArray first = Encode(Gradient({100, 50}), "png");
    // Exactly twice the 407 x 248 area in both directions, so the picture fills the area without
    // margins and the scale is a whole 2. That keeps the crop sizes below free of rounding.
    const QByteArray second = Encode(Gradient({814, 496}), "png");
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    dialog->LoadPictureFile(File("first.png", first));
    dialog->LoadPictureFile(File("second.png", second));
    EXPECT_EQ(dialog->DrawnRect(), QRect(0, 0, 407, 248));
    // Loading the first picture adds no undo step because nothing was shown before it. The second
    // load stores the first.
    EXPECT_EQ(dialog->History().Size(), 1);

    // A double click without a selection does nothing.
    QTest::mouseDClick(dialog->Area(), Qt::LeftButton, {}, {50, 50});
    EXPECT_EQ(dialog->PictureBytes(), second);
    // 4 x 4 is no selection; 3 x 100 is one.
    Drag({20, 20}, {24, 24});
    EXPECT_FALSE(dialog->HasSelection());
    EXPECT_FALSE(dialog->CropItem()->isVisible());
    Drag({20, 20}, {23, 120});
    EXPECT_TRUE(dialog->HasSelection());
    EXPECT_TRUE(dialog->CropItem()->isVisible());
    // The selection is drawn in red over the picture.
    EXPECT_EQ(dialog->Area()->Canvas().pixelColor(20, 60), QColor(Qt::red));

    // The selection is 100 x 50 and the double click lands inside it. Cropping re-encodes the cut
    // as JPEG, although the source was a PNG, clears the selection and stores the uncropped
    // picture for undo.
    Drag({10, 20}, {110, 70});
    QTest::mouseDClick(dialog->Area(), Qt::LeftButton, {}, {60, 40});
    const QByteArray cropped = dialog->PictureBytes();
    EXPECT_EQ(DetectImageType(cropped), kImageJpeg);
    EXPECT_FALSE(dialog->HasSelection());
    EXPECT_EQ(dialog->History().Size(), 2);
    if (testsupport::CanCheckWith("ffprobe")) {
        // 814 / 407 = 2 picture pixels per area pixel.
        EXPECT_EQ(ProbedSize(cropped, dir), QSize(200, 100));
    }

    // Two steps go back over the crop and then over the second load. The third finds the history
    // empty and leaves the first picture in place instead of clearing the dialog.
    QTest::keyClick(dialog.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(dialog->PictureBytes(), second);
    QTest::keyClick(dialog.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(dialog->PictureBytes(), first);
    EXPECT_TRUE(dialog->Shown());
    QTest::keyClick(dialog.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(dialog->PictureBytes(), first);

    // The menu's 取消 takes the selection away.
    Drag({10, 10}, {100, 100});
    dialog->NoSelectionItem()->trigger();
    EXPECT_FALSE(dialog->HasSelection());
    EXPECT_FALSE(dialog->NoSelectionItem()->isVisible());

    QTest::mouseClick(dialog->ClearButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->OkButton()->isEnabled());
    EXPECT_FALSE(dialog->SaveButton()->isEnabled());
    EXPECT_TRUE(dialog->PictureBytes().isEmpty());
}

TEST_F(Picker, SaveAppendsTheExtensionAndAsksBeforeReplacing)
{
    const QByteArray png = Encode(Gradient({60, 30}), "png");
    dialog->LoadPictureFile(File("in.png", png));
    // The chosen name ends in ".PNG", which does not count as the type's extension, so the file is
    // written as "a.PNG.png" and nothing appears under the chosen name. The bytes are written as
    // loaded, without encoding them again.
    prompter.fileAnswers = {dir.filePath("a.PNG")};
    QTest::mouseClick(dialog->SaveButton(), Qt::LeftButton);
    EXPECT_EQ(prompter.asked.back().kind, "save");
    EXPECT_EQ(testsupport::ReadFile(dir.filePath("a.PNG.png")), png);
    EXPECT_FALSE(QFile::exists(dir.filePath("a.PNG")));

    // The name already carries ".png" and is used unchanged, so it meets the existing file. Answer
    // 2 keeps the old content and 1 replaces it. Both answers are queued afresh before each save.
    const QString existing = File("b.png", "old");
    prompter.fileAnswers = {existing};
    prompter.infoAnswers = {2};
    dialog->SaveAs();
    EXPECT_EQ(prompter.asked.back().text, LoadCardResText(10114));
    EXPECT_EQ(testsupport::ReadFile(existing), QByteArray("old"));
    prompter.fileAnswers = {existing};
    prompter.infoAnswers = {1};
    dialog->SaveAs();
    EXPECT_EQ(testsupport::ReadFile(existing), png);
}

TEST(PictureQuality, SliderLabelAndPreviewSize)
{
    TfrmImgQuality quality;
    const QImage picture = Gradient({300, 200});
    // Sizes read as the chat's file rows and the file dialogs write them.
    quality.SetPicture(picture, 23);
    EXPECT_EQ(quality.OriginalSize()->text(), "23B");
    quality.SetPicture(picture, 1000000);
    EXPECT_EQ(quality.OriginalSize()->text(), "976.56KB");
    EXPECT_EQ(quality.QualityLabel()->text(), "30%");
    EXPECT_EQ(quality.Quality(), 30);
    quality.TrackBar()->setValue(55);
    EXPECT_EQ(quality.Quality(), 55);
    EXPECT_EQ(quality.QualityLabel()->text(), "55%");
    EXPECT_TRUE(quality.PreviewButton()->isDefault());
    QTest::mouseClick(quality.PreviewButton(), Qt::LeftButton);
    // The expected text comes from compressing the same picture at 55, so the preview has to use
    // the slider's current value and not the initial 30.
    EXPECT_EQ(quality.PreviewSize()->text(), SizeText(TfrmImgQuality::CompressJpeg(picture, 55).size()));
    EXPECT_FALSE(quality.PreviewImage()->pixmap().isNull());
}

// Enter on a focused OK ends either dialog with OK; in the quality dialog it does not press
// 预览, the default button, instead.
TEST_F(Picker, EnterOnTheFocusedOkEndsTheDialogs)
{
    dialog->SetPicture(Encode(Gradient({300, 200}), "png"));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->Shown(); }));
    ASSERT_TRUE(dialog->OkButton()->isEnabled());
    dialog->OkButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dialog->OkButton(), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), 1);

    TfrmImgQuality quality;
    quality.SetPicture(Gradient({300, 200}), 500000);
    quality.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&quality));
    quality.OkButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(quality.OkButton(), Qt::Key_Return);
    EXPECT_FALSE(quality.isVisible());
    EXPECT_EQ(quality.result(), 1);
    // An empty preview size shows that Enter reached OK alone: had it pressed the default button,
    // a size would stand here even though the dialog closed.
    EXPECT_TRUE(quality.PreviewSize()->text().isEmpty()) << "no preview was made";
}

TEST(PictureScreens, PickerAndQualityInEveryLanguage)
{
    const QImage picture = Gradient({300, 200});
    for (const QString& language : testsupport::WindowLanguages()) {
        // Opened before either dialog is built, so both take their texts in this language. Being
        // declared first, it also ends after both are destroyed.
        testsupport::CardLanguageScope scope(language);
        TfrmImageEx dialog;
        dialog.SetPicture(Encode(picture, "png"));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Shown(); }));
        // From (120, 40) to (300, 200) the drag stays inside the drawn picture: 300 x 200 scales
        // to 372 x 248 and starts at x = 17.
        QTest::mousePress(dialog.Area(), Qt::LeftButton, {}, {120, 40});
        QTest::mouseMove(dialog.Area(), {300, 200});
        QTest::mouseRelease(dialog.Area(), Qt::LeftButton, {}, {300, 200});
        const QImage shot = testsupport::Screenshot(dialog, "picture_picker_" + language);
        EXPECT_EQ(shot.size(), QSize(558, 372));
        // The black frame around the white area, the picture in it and the red selection.
        EXPECT_TRUE(testsupport::OutlineIs(shot, QRect(32, 16, 409, 250), Qt::black));
        // The area begins at (33, 17), one pixel inside the frame, so the drag is shifted by that
        // much. Counting both end pixels, it covers 300 - 120 + 1 = 181 by 161. A one-pixel
        // outline is about 2% of that, and the low bound of 0.5% leaves room for a broken line.
        EXPECT_GT(testsupport::ColourShare(shot, QRect(33 + 120, 17 + 40, 181, 161), Qt::red, 30), 0.005);
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            // Translated captions differ in length, so each has to fit its button with 8 pixels to
            // spare.
            EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 8, button->width())
                << button->text().toStdString();
            EXPECT_LE(button->geometry().right(), 558);
        }

        TfrmImgQuality quality;
        quality.SetPicture(picture, 500000);
        // Makes the preview before the shot, so that the labels it fills are present when their
        // positions are checked.
        quality.Preview();
        const QImage qshot = testsupport::Screenshot(quality, "picture_quality_" + language);
        EXPECT_EQ(qshot.size(), QSize(602, 429));
        for (QLabel* label : quality.findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue;
            EXPECT_LE(label->geometry().right(), 602) << label->text().toStdString();
        }
        const QRect bar = quality.TrackBar()->geometry();
        // A long caption could stay inside the window and still run under the slider, which the
        // check on the right edge would miss. Empty labels are left out because nothing of them
        // can be seen.
        for (QLabel* label : quality.findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) {
                EXPECT_FALSE(label->geometry().intersects(bar)) << label->text().toStdString();
            }
        }
    }
}

}  // namespace

namespace {

// The designer's own picture dialog: a new logo takes the chosen file's bytes as they are; a
// refused file leaves the item being edited as it was.
TEST(DesignerPicture, NewAndReplacedPicturesComeFromThePicker)
{
    QTemporaryDir dir;
    testsupport::ScriptedPrompter prompter;
    const QByteArray png = Encode(Gradient({80, 40}), "png");
    const QString good = dir.filePath("logo.png");
    const QString bad = dir.filePath("note.txt");
    ASSERT_TRUE(testsupport::WriteFile(good, png));
    ASSERT_TRUE(testsupport::WriteFile(bad, "not a picture"));
    TfmCard fm;
    fm.NewCard();
    fm.show();
    prompter.fileAnswers = {good};
    // PaletteClick runs the picker and returns once it has closed, so both the file answer and
    // this callback have to be in place first. Open takes the queued file, then OK hands its bytes
    // to the new item.
    testsupport::WhenUp<TfrmImageEx>([](TfrmImageEx& d) {
        d.OpenButton()->click();
        d.OkButton()->click();
    });
    fm.PaletteClick(kKindLogo);
    TCardSide* side = fm.CurrentCard()->Sides().front();
    ASSERT_EQ(side->Items().size(), 1u);
    auto* logo = dynamic_cast<TCarImage*>(side->Items().front());
    ASSERT_NE(logo, nullptr);
    // Equal bytes, not merely an equal picture: a file within the budget is stored without being
    // encoded again.
    EXPECT_EQ(logo->PictureData, png);

    // Editing: the item's picture is shown first; an unsupported file and OK keep it.
    prompter.fileAnswers = {bad};
    // Recorded inside the callback, before Open is clicked, because the dialog no longer exists
    // when EditItem returns. The wait is needed as the item's picture appears only after the
    // dialog is up.
    bool shownFirst = false;
    testsupport::WhenUp<TfrmImageEx>([&](TfrmImageEx& d) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.Shown(); }));
        shownFirst = d.PictureBytes() == png;
        d.OpenButton()->click();
        d.OkButton()->click();
    });
    fm.EditItem(logo);
    EXPECT_TRUE(shownFirst);
    // The rejected text file left the picker holding the item's own bytes, so OK writes back the
    // same picture. The last message has to be the one for unsupported files, which shows that the
    // bad file was really tried.
    EXPECT_EQ(logo->PictureData, png);
    EXPECT_FALSE(logo->Picture.isNull());
    EXPECT_EQ(prompter.asked.back().text, LoadCardResText(10110));
}

}  // namespace

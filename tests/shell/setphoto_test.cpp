/*
 * Drives the photo dialog through clicks and mouse events and checks the frame, the preview and
 * the confirmed JPEG. Choose queues a file answer in the fixture's prompter and clicks the button,
 * Drag moves or resizes the frame, and Frame, Preview and DecodeResult read the outcome. The
 * canvas is null until a picture has loaded, so Choose comes before anything that touches the
 * frame. Frame positions count pixels of the fitted picture, at most 400 by 400 here, not those of
 * the source.
 */
#include "core/text/restext.h"
#include "shell/controls/buttonlabel.h"
#include "shell/prompter/filefilter.h"
#include "shell/setphoto/photoimageitem.h"
#include "shell/setphoto/setphoto.h"
#include "shell/setphoto/setphotoside.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/testsupport.h"

#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

using testsupport::ColourShare;

// Two of these differ by 255 in at least one channel, so Near's default tolerance cannot take one
// for another.
const QColor kSetPhotoRed(255, 0, 0), kGreen(0, 255, 0), kSetPhotoBlue(0, 0, 255), kYellow(255, 255, 0);

// Leaves room for scaling and JPEG loss, channel by channel and with the limit included: (215, 40,
// 40) still counts as red, (214, 40, 40) does not.
bool Near(const QColor& a, const QColor& b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

class SetPhotoTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A picture of four coloured quadrants: red, green / blue, yellow.
    QString Quadrants(int w, int h, const char* format = "PNG")
    {
        QImage image(w, h, QImage::Format_RGB32);
        QPainter p(&image);
        p.fillRect(0, 0, w / 2, h / 2, kSetPhotoRed);
        // The right and lower parts take the remainder, so an odd size is covered too: a width of
        // 5 splits into 2 and 3. A gap would show uninitialised pixels, as the image is never
        // filled first.
        p.fillRect(w / 2, 0, w - w / 2, h / 2, kGreen);
        p.fillRect(0, h / 2, w / 2, h - h / 2, kSetPhotoBlue);
        p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, kYellow);
        p.end();
        // Size and format make the name, so a second call with the same arguments in one test
        // writes to the same path.
        const QString path = dir.filePath(QStringLiteral("q%1x%2.%3").arg(w).arg(h).arg(format));
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    // The name need not match the content; the refusal test stores other bytes under .png names.
    QString File(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(testsupport::WriteFile(path, bytes));
        return path;
    }
    void Choose(TTfrmSetPhoto& d, const QString& path)
    {
        // The answer has to be queued before the click, which asks for the file while it is being
        // handled. A click with nothing queued counts as cancelling.
        prompter.fileAnswers.push_back(path);
        QTest::mouseClick(d.ChooseButton(), Qt::LeftButton);
    }
    // The "open" prompts sit in the same list and are skipped. Entries pile up over a test, so
    // clear `asked` first to see the boxes of one action alone.
    QStringList Boxes() const
    {
        QStringList texts;
        for (const auto& q : prompter.asked)
            if (q.kind == QStringLiteral("info"))
                texts << q.text;
        return texts;
    }
    // Reads through Canvas() and Selection() without a check, so a picture must have been loaded.
    static QRect Frame(const TTfrmSetPhoto& d)
    {
        const TSelectedItem* f = d.Canvas()->Selection();
        return {f->Left, f->Top, f->Width, f->Height};
    }
    // The confirmed JPEG as an outside decoder reads it: codec, size and RGB pixels.
    QImage DecodeResult(TTfrmSetPhoto& d, QString* probe)
    {
        const QString path = File(QStringLiteral("result.jpg"), d.ResultStream().data());
        const auto p = testsupport::Run(
            QStringLiteral("ffprobe"),
            {"-v", "error", "-show_entries", "stream=codec_name,width,height", "-of", "csv=p=0", path});
        *probe = QString::fromUtf8(p.out).trimmed();
        const auto raw = testsupport::Run(QStringLiteral("ffmpeg"),
                                          {"-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
        // 110 * 110 pixels of 3 bytes make 36300. Any other size, or a failed run, gives a null
        // image, which the callers assert on before reading pixels.
        if (raw.exitCode != 0 || raw.out.size() != 110 * 110 * 3)
            return {};
        // The line length is passed because the rows are packed at 330 bytes, while QImage would
        // otherwise assume 332, rounded up to a multiple of four.
        QImage image(reinterpret_cast<const uchar*>(raw.out.constData()), 110, 110, 110 * 3, QImage::Format_RGB888);
        // The image only borrows the bytes of `raw.out`, which are gone after the return, hence
        // the deep copy.
        return image.copy();
    }
    static void Drag(QWidget* canvas, QPoint from, const QList<QPoint>& path)
    {
        // `button` is the one that changed and `held` those down after the event, so a move names
        // no button and the release reports none held.
        auto send = [canvas](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
            QMouseEvent e(type, at, canvas->mapToGlobal(at), button, held, {});
            QCoreApplication::sendEvent(canvas, &e);
        };
        // Handles are hit where the frame was last drawn.
        QCoreApplication::processEvents();
        send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (const QPoint& p : path)
            send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
        // last() must not be called on an empty list, so a drag without a path lets go where it
        // pressed.
        send(QEvent::MouseButtonRelease, path.isEmpty() ? from : path.last(), Qt::LeftButton, Qt::NoButton);
    }

    QTemporaryDir dir;
    testsupport::ScriptedPrompter prompter;
};

TEST_F(SetPhotoTest, StartsEmptyWithConfirmDisabled)
{
    TTfrmSetPhoto d;
    EXPECT_EQ(d.Canvas(), nullptr);
    EXPECT_FALSE(d.OkButton()->TLEnabled());
    EXPECT_EQ(d.windowTitle(), LoadResText(670));
    EXPECT_EQ(d.ChooseButton()->Caption(), LoadResText(140));
}

TEST_F(SetPhotoTest, PictureIsFittedAndTheCentredFramePreviewsItsSourcePart)
{
    TTfrmSetPhoto d;
    d.show();
    Choose(d, Quadrants(800, 800));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].kind, QStringLiteral("open"));
    EXPECT_EQ(prompter.asked[0].title, LoadResText(140));
    EXPECT_EQ(prompter.asked[0].text, PictureOpenFilter());
    ASSERT_NE(d.Canvas(), nullptr);
    EXPECT_EQ(d.DisplayBitmap().size(), QSize(400, 400));
    EXPECT_EQ(d.SourceBitmap().size(), QSize(800, 800));
    EXPECT_EQ(d.Canvas()->size(), QSize(400, 400));
    // Centred: (400 - 110) / 2 = 145.
    EXPECT_EQ(Frame(d), QRect(145, 145, 110, 110));
    EXPECT_TRUE(d.OkButton()->TLEnabled());
    const QImage& pv = d.Preview();
    // The frame covers 145 to 254 and the quadrants meet at 200, which is 55 in the preview.
    // Samples at 25 and 85 lie 30 pixels from that seam, clear of blending.
    EXPECT_TRUE(Near(pv.pixelColor(25, 25), kSetPhotoRed)) << testsupport::PixelText(pv, {25, 25}).toStdString();
    EXPECT_TRUE(Near(pv.pixelColor(85, 25), kGreen));
    EXPECT_TRUE(Near(pv.pixelColor(25, 85), kSetPhotoBlue));
    EXPECT_TRUE(Near(pv.pixelColor(85, 85), kYellow));

    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    EXPECT_EQ(d.result(), 1);
    // DecodeResult takes the whole buffer whatever the position, so only this line checks that a
    // reader would begin at the first byte.
    EXPECT_EQ(d.ResultStream().pos(), 0);
    QString probe;
    const QImage decoded = DecodeResult(d, &probe);
    EXPECT_EQ(probe, QStringLiteral("mjpeg,110,110"));
    ASSERT_FALSE(decoded.isNull()) << "ffmpeg decodes the result";
    EXPECT_TRUE(Near(decoded.pixelColor(25, 25), kSetPhotoRed))
        << testsupport::PixelText(decoded, {25, 25}).toStdString();
    EXPECT_TRUE(Near(decoded.pixelColor(85, 25), kGreen));
    EXPECT_TRUE(Near(decoded.pixelColor(25, 85), kSetPhotoBlue));
    EXPECT_TRUE(Near(decoded.pixelColor(85, 85), kYellow));
}

TEST_F(SetPhotoTest, DraggingTheFrameIntoACornerPreviewsThatCorner)
{
    TTfrmSetPhoto d;
    d.show();
    Choose(d, Quadrants(800, 800));
    QWidget* canvas = d.Canvas();
    // The mouse travels 160 up and left but the frame has only 145 to go, so it must stop at the
    // edge instead of reaching -15.
    Drag(canvas, {200, 200}, {{150, 150}, {100, 100}, {60, 60}, {40, 40}});
    EXPECT_EQ(Frame(d), QRect(0, 0, 110, 110));
    EXPECT_FALSE(d.Canvas()->Dragging());
    // The frame's 110 pixels stand for 220 of the source, well inside the red quadrant of 400, so
    // not one pixel may differ. The decoded JPEG gets a looser limit below.
    EXPECT_EQ(ColourShare(d.Preview(), QRect(0, 0, 110, 110), kSetPhotoRed, 10), 1.0);
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    QString probe;
    const QImage decoded = DecodeResult(d, &probe);
    ASSERT_FALSE(decoded.isNull());
    EXPECT_GT(ColourShare(decoded, QRect(0, 0, 110, 110), kSetPhotoRed, 30), 0.99);
}

TEST_F(SetPhotoTest, SmallMovesAddUpUntilTheyReachFourPixels)
{
    TTfrmSetPhoto d;
    d.show();
    Choose(d, Quadrants(800, 800));
    Drag(d.Canvas(), {200, 200}, {{202, 200}, {204, 200}, {206, 200}});
    EXPECT_EQ(Frame(d), QRect(149, 145, 110, 110)) << "three moves of 2 pixels move the frame once, by 4";
    // The bottom-right handle follows every pixel (a diagonal pixel grows the frame by two).
    Drag(d.Canvas(), {258, 254}, {{259, 255}, {260, 256}});
    // The frame ran to (258, 254), so the drag began on its corner pixel. Two diagonal steps add 4
    // to each side while the top left stays put.
    EXPECT_EQ(Frame(d), QRect(149, 145, 114, 114));
}

TEST_F(SetPhotoTest, CursorFollowsTheHandleUnderTheMouse)
{
    TTfrmSetPhoto d;
    d.show();
    Choose(d, Quadrants(800, 800));
    QWidget* canvas = d.Canvas();
    struct Case {
        QPoint at;
        Qt::CursorShape shape;
    };
    // The frame covers 145 to 254 both ways: two corners, the middle of the top and of the right
    // edge, a point inside and one outside.
    const Case cases[] = {{{145, 145}, Qt::SizeFDiagCursor}, {{145, 254}, Qt::SizeBDiagCursor},
                          {{199, 145}, Qt::SizeVerCursor},   {{254, 199}, Qt::SizeHorCursor},
                          {{200, 200}, Qt::SizeAllCursor},   {{20, 20}, Qt::ArrowCursor}};
    // Drag does this for itself; here the moves are sent directly, so the frame has to be painted
    // first.
    QCoreApplication::processEvents();
    for (const Case& c : cases) {
        QMouseEvent move(QEvent::MouseMove, c.at, canvas->mapToGlobal(c.at), Qt::NoButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(canvas, &move);
        EXPECT_EQ(canvas->cursor().shape(), c.shape) << c.at.x() << "," << c.at.y();
    }
}

TEST_F(SetPhotoTest, TallAndFlatPicturesKeepTheFrameOnThePicture)
{
    TTfrmSetPhoto d;
    d.show();
    Choose(d, Quadrants(300, 600));
    // 600 shrinks to 400, so 300 becomes 200, and the frame's left edge is (200 - 110) / 2 = 45.
    EXPECT_EQ(d.Canvas()->size(), QSize(200, 400));
    EXPECT_EQ(Frame(d), QRect(45, 145, 110, 110));

    Choose(d, Quadrants(1000, 100));
    EXPECT_EQ(d.Canvas()->size(), QSize(400, 40));
    // The picture is shown only 40 high, so the frame shrinks to a 40 pixel square, centred at
    // (400 - 40) / 2 = 180.
    EXPECT_EQ(Frame(d), QRect(180, 0, 40, 40));
    // The frame straddles the middle of the picture: no white from outside the picture.
    EXPECT_EQ(ColourShare(d.Preview(), QRect(0, 0, 110, 110), Qt::white, 20), 0.0);
    // The mouse goes 200 to the left, 20 more than the frame can follow.
    Drag(d.Canvas(), {200, 20}, {{100, 20}, {0, 20}});
    EXPECT_EQ(Frame(d), QRect(0, 0, 40, 40));
}

TEST_F(SetPhotoTest, AnimatedGifShowsItsFirstFrame)
{
    TESV_NEED_TOOL(QStringLiteral("ffmpeg"));
    // One second of red, then one of blue, so a preview taken from the later part would not be
    // red.
    const QString gif = dir.filePath(QStringLiteral("two.gif"));
    const auto made =
        testsupport::Run(QStringLiteral("ffmpeg"),
                         {"-v", "error", "-f", "lavfi", "-i", "color=c=red:s=64x48:r=2:d=1", "-f", "lavfi", "-i",
                          "color=c=blue:s=64x48:r=2:d=1", "-filter_complex", "[0][1]concat=n=2:v=1", "-y", gif});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    TTfrmSetPhoto d;
    d.show();
    Choose(d, gif);
    ASSERT_NE(d.Canvas(), nullptr);
    EXPECT_EQ(d.SourceBitmap().size(), QSize(64, 48));
    EXPECT_GT(ColourShare(d.Preview(), QRect(0, 0, 110, 110), kSetPhotoRed, 40), 0.95);
}

TEST_F(SetPhotoTest, RefusedFilesLeaveThePictureAsItWas)
{
    QByteArray zeroWidth("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr("IHDR");
    ihdr += QByteArray::fromHex("00000000"
                                "0000000a"
                                "08020000 00");
    zeroWidth += QByteArray::fromHex("0000000d") + ihdr + QByteArray::fromHex("00000000");
    struct Case {
        const char* name;
        QString path;
        int text;
    };
    // All the paths end in .png, so the content alone decides, and a missing file has a text of
    // its own. The TIFF bytes contain zeros, so their length is given; otherwise the array would
    // end at the first one.
    const Case cases[] = {
        {"missing", dir.filePath(QStringLiteral("gone.png")), 553},
        {"text", File(QStringLiteral("notes.png"), "just some words"), 633},
        {"tiff", File(QStringLiteral("scan.png"), QByteArray("II*\0\x08\0\0\0", 8)), 633},
        {"zero width", File(QStringLiteral("zero.png"), zeroWidth), 633},
    };
    TTfrmSetPhoto d;
    d.show();
    Choose(d, Quadrants(800, 800));
    // A copy, not a reference, so it keeps the old pixels even if the dialog changes its preview.
    const QImage preview = d.Preview();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the boxes of earlier cases would still be listed and the one-entry
        // comparison would fail.
        prompter.asked.clear();
        Choose(d, c.path);
        EXPECT_EQ(Boxes(), QStringList{LoadResText(c.text)});
        EXPECT_EQ(d.DisplayBitmap().size(), QSize(400, 400));
        EXPECT_EQ(d.Preview(), preview);
        EXPECT_TRUE(d.OkButton()->TLEnabled());
    }
    prompter.asked.clear();
    QTest::mouseClick(d.ChooseButton(), Qt::LeftButton);  // cancelled: no answer scripted
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(SetPhotoTest, ImageItemLoadsOnlyTheFourPictureTypes)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool loaded;
    };
    QByteArray png;
    {
        // The inner block ends the buffer before `png` is copied into the table.
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        QImage(4, 4, QImage::Format_RGB32).save(&b, "PNG");
    }
    const Case cases[] = {{"png", png, true}, {"too short", "BM", false}, {"tiff", QByteArray("II*\0", 4), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPhotoImageItem item;
        QBuffer b;
        b.setData(c.bytes);
        b.open(QIODevice::ReadOnly);
        EXPECT_EQ(item.LoadFromStream(b), c.loaded);
        // A failed load must also leave no picture behind, not merely return false.
        EXPECT_EQ(item.Picture().isNull(), !c.loaded);
    }
}

TEST_F(SetPhotoTest, Screenshots)
{
    // Twice as wide as high, so it is shown at 400 by 200 with the frame at (145, 45). The handle
    // probed below starts two pixels up and left of that corner.
    const QString picture = Quadrants(600, 300);
    for (const QString& language : testsupport::WindowLanguages()) {
        // Set before the dialog is built, so that its texts load in this language, and declared
        // first so that it outlives the dialog.
        testsupport::LanguageScope scope(language);
        TTfrmSetPhoto d;
        Choose(d, picture);
        const QImage shot = testsupport::Screenshot(d, QStringLiteral("setphoto_") + language);
        EXPECT_EQ(shot.size(), QSize(591 + 2, 483 + 42));
        // The shot is 2 wider and 42 higher than the client area: one pixel at the left, right and
        // bottom, and 41 on top.
        const QPoint client(1, 41);
        // The outline is one pixel wide around the 400 pixel canvas, hence 402, and the canvas
        // itself starts at (21, 51).
        EXPECT_TRUE(testsupport::OutlineIs(shot, QRect(client + QPoint(20, 50), QSize(402, 402)), Qt::black));
        EXPECT_TRUE(testsupport::OutlineIs(shot, QRect(client + QPoint(450, 50), QSize(112, 112)), Qt::black));
        // The picture fills the top 200 rows of the canvas; the rest stays white.
        EXPECT_GT(ColourShare(shot, QRect(client + QPoint(21, 51 + 220), QSize(400, 150)), Qt::white), 0.99);
        // The red frame handles are drawn on the picture.
        EXPECT_GT(ColourShare(shot, QRect(client + QPoint(21 + 143, 51 + 43), QSize(4, 4)), kSetPhotoRed), 0.9);
        // Captions differ in length between languages, and the button must be wide enough for
        // each.
        EXPECT_GE(d.ChooseButton()->width(),
                  d.ChooseButton()->Label()->fontMetrics().horizontalAdvance(d.ChooseButton()->Caption()));
    }
}

}  // namespace

// The group QR code dialog: the drawn symbol, the saved JPEG (checked with file and zbarimg),
// the overwrite question, a payload that does not fit, and the three languages.
#include "groups/group2dqrcode.h"
#include "shell/controls/buttonlabel.h"
#include "tests/common/languagescope.h"
#include "tests/common/owndisplay.h"
#include "tests/common/screenshot.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The address ends in an empty cardremark value. Its first 47 bytes run up to and including
// "groupid=", which the test of the oversized payload relies on.
const QByteArray kPayload = "http://127.0.0.1:8090/qr.html?action=2&groupid=1001&cardremark=";

// Returns the decoded bytes untrimmed, since callers compare them with kPayload byte for byte.
// --raw leaves out the symbol type that would otherwise precede the data.
QByteArray ZbarDecode(const QString& path)
{
    const auto r = testsupport::Run("zbarimg", {"--raw", "-q", "-Sbinary", path});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    return r.out;
}

// The outside tools the checks lean on are installed by scripts/install-deps: a missing one is
// a failure, not a skip.
void RequireTool(const char* tool)
{
    // A failed ASSERT returns from this helper only. The test is marked as failed, but its
    // remaining lines still run.
    ASSERT_TRUE(testsupport::HaveTool(tool)) << tool << " is missing: run scripts/install-deps";
}

// The scripted prompter answers the file chooser and the overwrite question, so no test waits for
// a user. What is saved lands in a temporary folder that goes away with the fixture.
class GroupQrDialog : public ::testing::Test {
protected:
    testsupport::ScriptedPrompter prompter;
    QTemporaryDir dir;

    // Clicks "保存" with `answer` as the chosen file name.
    void Save(TfrmGroup2DQRCode& dialog, const QString& answer)
    {
        // The answer has to be queued before the click, because the click runs the whole save,
        // chooser included, before it returns. An empty name stands for a cancelled chooser. An
        // overwrite answer must likewise be queued before calling Save.
        prompter.fileAnswers.push_back(answer);
        QTest::mouseClick(dialog.SaveButton(), Qt::LeftButton);
    }
};

TEST_F(GroupQrDialog, SymbolIsBareBlackAndWhiteFilling240Pixels)
{
    TfrmGroup2DQRCode dialog;
    dialog.ShowCode(kPayload, QStringLiteral("名片群"), QStringLiteral("80001"));
    EXPECT_EQ(dialog.GroupNameLabel()->text(), QStringLiteral("名片群"));
    EXPECT_EQ(dialog.GroupNoLabel()->text(), QStringLiteral("80001"));

    const QImage picture = dialog.CodeImage()->pixmap().toImage();
    ASSERT_EQ(picture.size(), QSize(240, 240));
    // One flag gathers the result, so a smoothed picture gives one failure and not up to 57600,
    // one for each pixel of 240 x 240.
    bool onlyBlackAndWhite = true;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 240; ++x) {
            // The mask drops the alpha byte, so opaque black 0xFF000000 compares equal to 0.
            const QRgb p = picture.pixel(x, y) & 0xFFFFFF;
            onlyBlackAndWhite = onlyBlackAndWhite && (p == 0 || p == 0xFFFFFF);
        }
    EXPECT_TRUE(onlyBlackAndWhite) << "stretched without smoothing";
    // The finder patterns touch every edge when there is no quiet zone.
    const QColor black(0, 0, 0);
    // Each strip is one pixel thick. A QR symbol has no finder pattern at its bottom right, but
    // the one at the bottom left reaches the bottom row and the one at the top right reaches the
    // right column.
    EXPECT_GT(testsupport::ColourShare(picture, QRect(0, 0, 240, 1), black), 0.0) << "top row";
    EXPECT_GT(testsupport::ColourShare(picture, QRect(0, 239, 240, 1), black), 0.0) << "bottom row";
    EXPECT_GT(testsupport::ColourShare(picture, QRect(0, 0, 1, 240), black), 0.0) << "left column";
    EXPECT_GT(testsupport::ColourShare(picture, QRect(239, 0, 1, 240), black), 0.0) << "right column";
}

TEST_F(GroupQrDialog, SavesTheJpegOfThePanelUnderTheGroupName)
{
    RequireTool("zbarimg");
    RequireTool("file");
    TfrmGroup2DQRCode dialog;
    dialog.ShowCode(kPayload, QStringLiteral("名片群"), QStringLiteral("80001"));
    // The chosen name has no extension. The dialog must add ".jpg" and leave no file under the
    // bare name.
    Save(dialog, dir.filePath(QStringLiteral("名片群")));

    // The chooser is the only question, since no file of that name exists yet.
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].kind, QStringLiteral("save"));
    EXPECT_EQ(prompter.asked[0].title, QStringLiteral("选择保存目录"));
    const QString saved = dir.filePath(QStringLiteral("名片群.jpg"));
    ASSERT_TRUE(QFileInfo::exists(saved)) << QDir(dir.path()).entryList().join(' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("名片群"))));

    const auto type = testsupport::Run("file", {"-b", saved});
    EXPECT_TRUE(type.out.startsWith("JPEG image data")) << type.out.constData();
    // The size is that of the whole panel, labels included, not of the 240 x 240 symbol.
    EXPECT_TRUE(type.out.contains("339x381")) << type.out.constData();
    EXPECT_EQ(ZbarDecode(saved), kPayload);
}

TEST_F(GroupQrDialog, AsksBeforeOverwritingAndOnlyOkReplaces)
{
    const struct {
        int answer;
        // Only answer 1 replaces the file. Both 2 and 0 must leave the old bytes alone.
        bool replaced;
    } cases[] = {{2, false}, {0, false}, {1, true}};
    TfrmGroup2DQRCode dialog;
    dialog.ShowCode(kPayload, QStringLiteral("g"), QStringLiteral("1"));
    const QString path = dir.filePath(QStringLiteral("old.jpg"));
    for (const auto& c : cases) {
        // Each pass puts the old file back, so the question comes up every time and the result
        // does not depend on the pass before.
        ASSERT_TRUE(testsupport::WriteFile(path, "old bytes"));
        prompter.asked.clear();
        // File names and button answers sit in separate queues, so this one may be queued before
        // Save adds the file name.
        prompter.infoAnswers.push_back(c.answer);
        Save(dialog, path);
        // Entry 0 is the file chooser and entry 1 the overwrite question. The size is asserted
        // because the lines below index entry 1.
        ASSERT_EQ(prompter.asked.size(), 2u) << "answer " << c.answer;
        EXPECT_EQ(prompter.asked[1].text, QStringLiteral("文件已经存在，是否覆盖？"));
        EXPECT_EQ(prompter.asked[1].buttons, 1);
        const QByteArray now = testsupport::ReadFile(path);
        EXPECT_EQ(now != "old bytes", c.replaced) << "answer " << c.answer;
        if (c.replaced) {
            // FF D8 FF are the bytes a JPEG file starts with, so the old text was replaced by a
            // picture and not merely cut short.
            EXPECT_TRUE(now.startsWith("\xFF\xD8\xFF"));
        }
    }
}

TEST_F(GroupQrDialog, CancelledSaveWritesNothing)
{
    TfrmGroup2DQRCode dialog;
    dialog.ShowCode(kPayload, QStringLiteral("g"), QStringLiteral("1"));
    Save(dialog, QString());
    // The whole folder is checked, so a file under an unexpected name, such as a bare ".jpg",
    // fails too.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(GroupQrDialog, PayloadBeyondTheLargestSymbolLeavesOnlyTheLabels)
{
    TfrmGroup2DQRCode dialog;
    // The length is 47 + 3000 + 12 = 3059 bytes, above the 2953 bytes that the largest QR symbol
    // holds at its lowest error correction.
    const QByteArray tooLong = kPayload.left(47) + QByteArray(3000, 'x') + "&cardremark=";
    dialog.ShowCode(tooLong, QStringLiteral("名片群"), QStringLiteral("80001"));
    EXPECT_TRUE(dialog.CodeImage()->pixmap().isNull());
    EXPECT_TRUE(prompter.asked.empty()) << "no message";

    Save(dialog, dir.filePath(QStringLiteral("labels.jpg")));
    QImage saved;
    ASSERT_TRUE(saved.load(dir.filePath(QStringLiteral("labels.jpg"))));
    EXPECT_EQ(saved.size(), QSize(339, 381));
    // The place of the symbol must be entirely white. The tolerance of 8 allows for small shifts
    // from JPEG compression, and the wider 60 below for the soft edges of text.
    EXPECT_EQ(testsupport::ColourShare(saved, QRect(51, 36, 240, 240), Qt::white, 8), 1.0);
    EXPECT_GT(testsupport::ColourShare(saved, QRect(51, 311, 200, 50), Qt::black, 60), 0.0) << "labels are kept";
}

TEST(GroupQrDialogLook, ThreeLanguages)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        // The scope has to exist before the dialog, so that the dialog is built with the texts of
        // this language.
        testsupport::LanguageScope scope(language);
        TfrmGroup2DQRCode dialog;
        dialog.ShowCode(kPayload, QStringLiteral("名片群 Business Cards of a rather long group name"),
                        QStringLiteral("80001"));
        const QImage shot = testsupport::Screenshot(dialog, QStringLiteral("group2dqrcode_") + language);
        // The screenshot covers the whole dialog, so positions on the panel need the panel's own
        // offset added.
        const QPoint panel = dialog.Panel()->mapTo(&dialog, QPoint(0, 0));
        EXPECT_EQ(dialog.Panel()->size(), QSize(339, 381));
        EXPECT_GT(testsupport::ColourShare(shot, QRect(panel + QPoint(51, 36), QSize(240, 240)), Qt::black), 0.3);
        EXPECT_TRUE(testsupport::OutlineIs(shot, QRect(panel + QPoint(20, 10), QSize(300, 10)), Qt::white));
        const QLabel* caption = dialog.SaveButton()->Label();
        // The caption must fit the button with 4 pixels to spare in each language.
        EXPECT_LE(caption->fontMetrics().horizontalAdvance(caption->text()), dialog.SaveButton()->width() - 4)
            << language.toStdString();
        EXPECT_FALSE(dialog.GroupNameLabel()->toolTip().isEmpty()) << "an elided name keeps its full text";
        EXPECT_LE(dialog.GroupNameLabel()->geometry().right(), 339);
    }
}

// Shown on a real X screen, the code is read back from a capture of the whole screen.
TEST(GroupQrOnScreen, DISABLED_CaptureDecodes)
{
    // The DISABLED_ prefix keeps this test out of a normal run. XvfbCaptureDecodes starts this
    // program again on a display of its own and picks it by name.
    TfrmGroup2DQRCode dialog;
    dialog.ShowCode(kPayload, QStringLiteral("名片群"), QStringLiteral("80001"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The screen shows the dialog once a capture of its place holds what it draws.
    const QImage drawn = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect place(dialog.mapToGlobal(QPoint(0, 0)), dialog.size());
    QPixmap screen;
    // An exposed window need not be painted on the screen yet, so captures repeat for up to 10
    // seconds. The last one stays in `screen` and is the one that gets saved and decoded.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            screen = QGuiApplication::primaryScreen()->grabWindow(0);
            return screen.copy(place).toImage().convertToFormat(QImage::Format_RGB32) == drawn;
        },
        10000));
    const QString path = QDir(testsupport::ArtifactFolder()).filePath(QStringLiteral("group2dqrcode_screen.png"));
    ASSERT_TRUE(screen.save(path));
    EXPECT_EQ(ZbarDecode(path), kPayload);
}

TEST(GroupQrOnScreen, XvfbCaptureDecodes)
{
    RequireTool("Xvfb");
    RequireTool("zbarimg");
    // The xcb platform is forced so that the child run draws on the X display rather than on
    // whatever platform this run uses.
    const auto r = testsupport::RunOnOwnDisplay(
        QStringList{"QT_QPA_PLATFORM=xcb"} + testsupport::ThisProgramWith("GroupQrOnScreen.DISABLED_CaptureDecodes"),
        120000, {800, 600});
    EXPECT_EQ(r.exitCode, 0) << r.out.right(2000).constData() << r.err.right(2000).constData();
    // Exit code 0 alone proves little, as googletest also returns it when the filter matches no
    // test. The summary line shows that one test ran and passed.
    EXPECT_TRUE(r.out.contains("[  PASSED  ] 1 test")) << r.out.right(2000).constData();
}

}  // namespace

// The two discussion-group dialogs against the stand-in: what "createcompanygroup" and
// "modifygroup" receive, the refusals before anything is sent, the picture checks on pictures
// made by ffmpeg, and the Base64 of a logo checked with coreutils.
#include "company/createdefgroup.h"
#include "company/defgroupinfo.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/controls/buttonlabel.h"
#include "tests/common/samefont.h"
#include "tests/common/taborder.h"
#include "tests/common/testsupport.h"
#include "tests/company/directoryfixture.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace {

// The side length makes the pictures distinguishable: 8 is the stored or entered one, 12 the one
// held before a check, 20 a newly chosen one, and their bytes differ.
QByteArray Png(int side = 8)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A PNG padded after its end to exactly `size` bytes: readers stop at the end chunk.
QByteArray PngOfSize(qsizetype size)
{
    // The size asked for must not be below that of the small PNG, since padding can only lengthen
    // it.
    QByteArray bytes = Png();
    bytes.append(size - bytes.size(), '\0');
    return bytes;
}

// A 16 x 16 picture written by ffmpeg as `file` (the extension picks the format).
QByteArray FfmpegPicture(const QTemporaryDir& dir, const QString& file)
{
    const QString path = dir.filePath(file);
    // The test source has no end of its own, so one frame is asked for; -y overwrites without a
    // question that nobody could answer.
    const auto r = testsupport::Run(
        "ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=16x16", "-frames:v", "1", path});
    // EXPECT and not ASSERT, because a gtest ASSERT can't be used in a function that returns a
    // value. After a failure the result may be empty, which the caller has to check.
    EXPECT_EQ(r.exitCode, 0) << file.toStdString() << ": " << r.err.constData();
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    return f.readAll();
}

class DefGroupDialogs : public DirectoryFixture {
protected:
    // Tests compare this whole list, so a second, unexpected box fails them as well as a missing
    // one.
    QStringList Boxes() const
    {
        QStringList out;
        for (const auto& q : prompter.asked)
            out << q.text;
        return out;
    }
    // A real click on the button, so that a disabled OK button does nothing, just as for a user.
    static void Ok(TDefGroupForm& d) { QTest::mouseClick(d.OkButton(), Qt::LeftButton); }
    // The record as the service would hold it: lines parted by CRLF and the logo in Base64. The
    // level decides whether the dialog may edit it.
    static tagEnumGroupParam Stored(int level = 10)
    {
        tagEnumGroupParam g = Group(level);
        g.groupno = QStringLiteral("800004");
        g.groupremark = QStringLiteral("第一行\r\n第二行");
        g.grouplogo = QString::fromLatin1(Png().toBase64());
        return g;
    }
};

// The name is trimmed at its ends, the introduction is not; its line feeds become CRLF on the way
// out. So "  x  " is sent as "x", while " 一\n二 " keeps both outer blanks.
TEST_F(DefGroupDialogs, CreateSendsWhatWasEntered)
{
    struct Case {
        const char* name;
        QString typedName;
        std::optional<QString> typedIntro;  // nullopt: the introduction is never touched
        QJsonObject expected;
    };
    // Without a picture the logo is still sent, as an empty string; this differs from the info
    // dialog, which leaves the key out.
    const auto body = [](const QString& name, const QString& remark) {
        return QJsonObject{{"companyid", "CO1"}, {"groupname", name}, {"groupremark", remark}, {"grouplogo", ""}};
    };
    const Case cases[] = {
        {"the name without its blanks, an untouched introduction empty", "  x  ", std::nullopt, body("x", "")},
        {"inner blanks stay", " 销售 小组 ", std::nullopt, body("销售 小组", "")},
        {"the introduction untrimmed, lines with CRLF", "g", QStringLiteral(" 一\n二 "), body("g", " 一\r\n二 ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRequests();
        prompter.asked.clear();
        TfrmCreateDefGroup d(nullptr, QStringLiteral("CO1"));
        d.show();
        d.NameEdit()->setText(c.typedName);
        // Leaving the edit alone is a case of its own: its hint or initial state must not end up
        // in the request.
        if (c.typedIntro)
            d.IntroEdit()->setPlainText(*c.typedIntro);
        Ok(d);
        ASSERT_EQ(Bodies("createcompanygroup").size(), 1);
        EXPECT_EQ(Bodies("createcompanygroup")[0], c.expected);
        EXPECT_EQ(Boxes(), QStringList{LoadResText(146)});
        // 1 is the accepted result; callers can tell a created group from a closed dialog by it.
        EXPECT_EQ(d.result(), 1);
        EXPECT_FALSE(d.isVisible());
    }
}

// The name and the introduction read in the size of their captions.
TEST_F(DefGroupDialogs, FieldsReadInTheirCaptionsFont)
{
    // A failed ASSERT in here leaves just the lambda, so the second dialog is still checked.
    const auto check = [](TDefGroupForm& d) {
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        const QList<QLabel*> labels = d.WorkArea()->findChildren<QLabel*>();
        // The caption is found by its resource text and not by a member, so the search follows the
        // current language.
        const auto caption =
            std::find_if(labels.begin(), labels.end(), [](const QLabel* l) { return l->text() == LoadResText(882); });
        ASSERT_NE(caption, labels.end());
        EXPECT_TRUE(testsupport::SameFont(d.NameEdit(), *caption));
        EXPECT_TRUE(testsupport::SameFont(d.IntroEdit(), *caption));
    };
    TfrmCreateDefGroup create(nullptr, QStringLiteral("CO1"));
    check(create);
    tagEnumGroupParam g;
    g.groupid = QStringLiteral("FG1");
    g.groupname = QStringLiteral("销售小组");
    g.memlevel = 10;
    TfrmDefGroupInfo info(nullptr, &g);
    check(info);
}

// The keyboard alone: Tab goes through the form as it reads, and Enter in the name creates.
TEST_F(DefGroupDialogs, CreateByKeyboard)
{
    TfrmCreateDefGroup d(nullptr, QStringLiteral("CO1"));
    d.show();
    EXPECT_EQ(testsupport::TabOrderFault(&d), QString());
    d.NameEdit()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(d.NameEdit(), QStringLiteral("g"));
    // Return is sent to the name edit, not to the button: the form itself has to pass it on to OK.
    QTest::keyClick(d.NameEdit(), Qt::Key_Return);
    ASSERT_EQ(Bodies("createcompanygroup").size(), 1);
    EXPECT_EQ(Bodies("createcompanygroup")[0]["groupname"].toString(), QStringLiteral("g"));
    EXPECT_EQ(d.result(), 1);
}

TEST_F(DefGroupDialogs, CreateRefusesAnEmptyNameBeforeSending)
{
    // Tabs and line ends count as blanks too, so all three inputs come down to no name.
    for (const QString& typed : {QString(), QStringLiteral("   "), QStringLiteral("\t \n")}) {
        SCOPED_TRACE(typed.toStdString());
        prompter.asked.clear();
        TfrmCreateDefGroup d(nullptr, QStringLiteral("CO1"));
        d.show();
        // hasFocus() is true just in the active window, so the dialog is made active before focus
        // is looked at.
        QApplication::setActiveWindow(&d);
        // Focus is first moved away from the name; finding it there afterwards is then the work of
        // the refusal.
        d.IntroEdit()->setFocus();
        d.NameEdit()->setText(typed);
        EXPECT_EQ(d.NameEdit()->placeholderText(), "请输入名称");
        Ok(d);
        EXPECT_EQ(Boxes(), QStringList{"请输入名称"});
        EXPECT_TRUE(d.NameEdit()->hasFocus());
        EXPECT_TRUE(d.isVisible());
    }
    // Requests are not cleared between the rounds, so this one check covers all three inputs.
    EXPECT_TRUE(Bodies("createcompanygroup").isEmpty());
}

// The dialog has to survive a refusal with everything still in it, picture included, since the
// same object is sent a second time below.
TEST_F(DefGroupDialogs, ARefusedCreationKeepsTheDialogAndItsInput)
{
    standin.Script("createcompanygroup", R"({"returnCode":-2501})");
    TfrmCreateDefGroup d(nullptr, QStringLiteral("CO1"));
    d.show();
    d.NameEdit()->setText(QStringLiteral("新组"));
    d.IntroEdit()->setPlainText(QStringLiteral("简介"));
    ASSERT_TRUE(d.TakePicture(Png()));
    Ok(d);
    EXPECT_EQ(Boxes(), QStringList{ErrorCodeText(-2501)});
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(d.result(), 1);
    EXPECT_EQ(d.NameEdit()->text(), "新组");
    EXPECT_EQ(d.IntroEdit()->toPlainText(), "简介");
    EXPECT_EQ(d.Picture(), Png());

    prompter.asked.clear();
    // The scripted refusal was used up by the first try; the same input now goes through
    // unchanged.
    Ok(d);
    EXPECT_EQ(Boxes(), QStringList{LoadResText(146)}) << "a second try goes through";
    EXPECT_EQ(d.result(), 1);
}

// Size and format are judged when the picture is taken, long before OK, and each refusal has its
// own text.
TEST_F(DefGroupDialogs, PicturesAreCheckedForSizeAndKind)
{
    ASSERT_TRUE(testsupport::HaveTool("ffmpeg")) << "ffmpeg is missing: run scripts/install-deps";
    QTemporaryDir dir;
    struct Case {
        const char* name;
        // Made when the case runs, so that an ffmpeg failure is reported under that case's trace.
        std::function<QByteArray()> bytes;
        bool accepted;
        QString box;
    };
    // The limit is 600 times 1024, that is 614400 bytes, and is itself still allowed; one byte
    // more is refused. The format cases are small files, so they can't fail for their size.
    const Case cases[] = {
        {"exactly 614400 bytes", [] { return PngOfSize(614400); }, true, {}},
        {"614401 bytes", [] { return PngOfSize(614401); }, false, "图片大小不能超过 600 K字节"},
        {"BMP by ffmpeg", [&] { return FfmpegPicture(dir, "p.bmp"); }, true, {}},
        {"GIF by ffmpeg", [&] { return FfmpegPicture(dir, "p.gif"); }, true, {}},
        {"PNG by ffmpeg", [&] { return FfmpegPicture(dir, "p.png"); }, true, {}},
        {"JPEG by ffmpeg", [&] { return FfmpegPicture(dir, "p.jpg"); }, true, {}},
        {"TIFF by ffmpeg", [&] { return FfmpegPicture(dir, "p.tiff"); }, false, "不支持的图片格式"},
        {"no picture at all", [] { return QByteArray("not a picture"); }, false, "不支持的图片格式"},
    };
    // Another side length than the padded PNGs start from, so the picture held before can't be
    // mistaken for the one under test.
    const QByteArray held = Png(12);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.asked.clear();
        TfrmCreateDefGroup d(nullptr, QStringLiteral("CO1"));
        d.show();
        ASSERT_TRUE(d.TakePicture(held));
        const QByteArray bytes = c.bytes();
        // An empty array would mean that the picture could not be made, and a refusal would then
        // prove nothing about the format.
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_EQ(d.TakePicture(bytes), c.accepted);
        EXPECT_EQ(Boxes(), c.box.isEmpty() ? QStringList() : QStringList{c.box});
        // A refused picture leaves the one held before.
        EXPECT_EQ(d.Picture(), c.accepted ? bytes : held);
        // The preview keeps showing a picture after a refusal too.
        EXPECT_FALSE(d.Logo()->pixmap().isNull());
    }
}

TEST_F(DefGroupDialogs, TheLogoTravelsAsCoreutilsBase64)
{
    ASSERT_TRUE(testsupport::HaveTool("ffmpeg")) << "ffmpeg is missing: run scripts/install-deps";
    QTemporaryDir dir;
    const QByteArray jpeg = FfmpegPicture(dir, "logo.jpg");
    // -w0 turns line wrapping off, since the request carries the logo as one unbroken line; the
    // expected value comes from a separate tool and not from Qt's own encoder.
    const auto b64 = testsupport::Run("base64", {"-w0", dir.filePath("logo.jpg")});
    ASSERT_EQ(b64.exitCode, 0) << b64.err.constData();
    TfrmCreateDefGroup d(nullptr, QStringLiteral("CO1"));
    d.show();
    d.NameEdit()->setText(QStringLiteral("g"));
    ASSERT_TRUE(d.TakePicture(jpeg));
    Ok(d);
    ASSERT_EQ(Bodies("createcompanygroup").size(), 1);
    EXPECT_EQ(Bodies("createcompanygroup")[0]["grouplogo"].toString().toLatin1(), b64.out.trimmed());
}

TEST_F(DefGroupDialogs, InfoShowsTheStoredGroup)
{
    tagEnumGroupParam g = Stored();
    TfrmDefGroupInfo d(nullptr, &g);
    d.show();
    EXPECT_EQ(d.NumberLabel()->text(), "讨论组号码：  800004");
    EXPECT_EQ(d.NameEdit()->text(), "销售部讨论组");
    // CRLF becomes a plain line feed in the edit, the reverse of what happens on sending.
    EXPECT_EQ(d.IntroEdit()->toPlainText(), "第一行\n第二行");
    EXPECT_EQ(d.Picture(), Png());
    EXPECT_FALSE(d.Logo()->pixmap().isNull());
    // Filling in the stored logo must not count as a choice by the user, or every save would send
    // it again.
    EXPECT_FALSE(d.LogoChanged());
    EXPECT_FALSE(d.Saved());
    EXPECT_EQ(d.windowTitle(), "资料和设置");
}

// The stored logo comes from the service: a picture far larger than a logo, or a file over
// the logo limit, is not decoded; the dialog opens with the default logo.
TEST_F(DefGroupDialogs, InfoShowsTheDefaultForALogoNoLogoCanBe)
{
    // One flat colour compresses to very little: nine million pixels in a file under the limit. It
    // has to be turned down for its dimensions, not its size.
    QImage red(3000, 3000, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray huge;
    QBuffer out(&huge);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(red.save(&out, "PNG"));
    ASSERT_LE(huge.size(), 614400) << "a few bytes that claim a huge picture";
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::red);
    QByteArray padded;
    QBuffer padOut(&padded);
    padOut.open(QIODevice::WriteOnly);
    ASSERT_TRUE(small.save(&padOut, "BMP"));
    // The opposite case: a harmless 16 x 16 picture, padded to one byte over the limit, has to be
    // turned down for its file size alone.
    padded.append(QByteArray(614401 - padded.size(), '\0'));
    for (const QByteArray& logo : {huge, padded}) {
        tagEnumGroupParam g = Stored();
        g.grouplogo = QString::fromLatin1(logo.toBase64());
        TfrmDefGroupInfo d(nullptr, &g);
        d.show();
        const QImage shown = d.Logo()->pixmap().toImage();
        ASSERT_FALSE(shown.isNull());
        bool anyRed = false;
        // Stops at the first pure red pixel. This works because both stored pictures are entirely
        // red and the default logo must contain no pixel of exactly that colour.
        for (int y = 0; y < shown.height() && !anyRed; ++y)
            for (int x = 0; x < shown.width() && !anyRed; ++x)
                anyRed = shown.pixelColor(x, y) == QColor(Qt::red);
        EXPECT_FALSE(anyRed) << "the stored picture was decoded and shown";
    }
}

TEST_F(DefGroupDialogs, InfoSendsTheLogoOnlyWhenANewOneWasChosen)
{
    struct Case {
        const char* name;
        bool newPicture;
    };
    for (const Case c : {Case{"same picture", false}, Case{"new picture", true}}) {
        SCOPED_TRACE(c.name);
        ClearRequests();
        prompter.asked.clear();
        tagEnumGroupParam g = Stored();
        // Copied before the dialog opens, because the dialog gets a pointer to the record and
        // writes to it when saving.
        const QString oldLogo = g.grouplogo;
        const QByteArray fresh = Png(20);
        TfrmDefGroupInfo d(nullptr, &g);
        d.show();
        d.NameEdit()->setText(QStringLiteral("  新名字 "));
        d.IntroEdit()->setPlainText(QStringLiteral("甲\n乙 "));
        if (c.newPicture) {
            ASSERT_TRUE(d.TakePicture(fresh));
        }
        Ok(d);
        // With the old picture the grouplogo key is absent, not empty: an empty value could not be
        // told from a logo being removed. Comparing whole bodies catches a key sent by mistake.
        QJsonObject expected{{"groupid", "CG1"}, {"groupname", "新名字"}, {"groupremark", "甲\r\n乙 "}};
        if (c.newPicture)
            expected["grouplogo"] = QString::fromLatin1(fresh.toBase64());
        ASSERT_EQ(Bodies("modifygroup").size(), 1);
        EXPECT_EQ(Bodies("modifygroup")[0], expected);
        EXPECT_EQ(Boxes(), QStringList{LoadResText(146)});
        EXPECT_TRUE(d.Saved());
        EXPECT_EQ(d.result(), 1);
        // After a successful save the caller's record holds what was sent: the trimmed name and
        // the introduction with CRLF, so "甲\n乙 " in the edit is stored as "甲\r\n乙 ".
        EXPECT_EQ(g.groupname, "新名字");
        EXPECT_EQ(g.groupremark, "甲\r\n乙 ");
        EXPECT_EQ(g.grouplogo, c.newPicture ? QString::fromLatin1(fresh.toBase64()) : oldLogo);
    }
}

TEST_F(DefGroupDialogs, InfoRefusesANameOfBlanks)
{
    tagEnumGroupParam g = Stored();
    TfrmDefGroupInfo d(nullptr, &g);
    d.show();
    d.NameEdit()->setText(QStringLiteral("   "));
    Ok(d);
    EXPECT_EQ(Boxes(), QStringList{"请输入名称"});
    EXPECT_TRUE(Bodies("modifygroup").isEmpty());
    EXPECT_TRUE(d.isVisible());
    // The caller's record is written after the service agrees, so a refusal before sending leaves
    // the old name.
    EXPECT_EQ(g.groupname, "销售部讨论组");
}

TEST_F(DefGroupDialogs, InfoRefusedByTheServiceChangesNothing)
{
    standin.Script("modifygroup", R"({"returnCode":-2302})");
    tagEnumGroupParam g = Stored();
    TfrmDefGroupInfo d(nullptr, &g);
    d.show();
    d.NameEdit()->setText(QStringLiteral("新名字"));
    Ok(d);
    EXPECT_EQ(Boxes(), QStringList{ErrorCodeText(-2302)});
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.Saved());
    // The edit holds the new name, yet the record keeps the old one, so the caller goes on showing
    // what the service really has.
    EXPECT_EQ(g.groupname, "销售部讨论组");
}

// Level 0 makes the whole form read-only; the edits, the picture button and OK all have to follow.
TEST_F(DefGroupDialogs, AMembersInfoIsReadOnly)
{
    tagEnumGroupParam g = Stored(0);
    TfrmDefGroupInfo d(nullptr, &g);
    d.show();
    EXPECT_TRUE(d.NameEdit()->isReadOnly());
    EXPECT_TRUE(d.IntroEdit()->isReadOnly());
    EXPECT_FALSE(d.OkButton()->TLEnabled());
    EXPECT_FALSE(d.PhotoButton()->TLEnabled());
    // The button is disabled, so the click must neither send anything nor close the dialog.
    Ok(d);
    EXPECT_TRUE(Bodies("modifygroup").isEmpty());
    EXPECT_TRUE(d.isVisible());

    // The lowest level that may edit, next to the 0 above; together they fix the boundary.
    tagEnumGroupParam admin = Stored(1);
    TfrmDefGroupInfo editable(nullptr, &admin);
    EXPECT_FALSE(editable.NameEdit()->isReadOnly());
    EXPECT_TRUE(editable.OkButton()->TLEnabled());
}

}  // namespace

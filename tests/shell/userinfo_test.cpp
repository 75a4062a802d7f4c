#include "core/base/textutil.h"
#include "core/data/userinfo.h"
#include "core/store/accountstore.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/account/bindmobile.h"
#include "shell/account/fmuserinfo.h"
#include "shell/boxes/inputbox.h"
#include "shell/boxes/multinputbox.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/linklabel.h"
#include "shell/richtext/richediturl.h"
#include "shell/setphoto/setphoto.h"
#include "shell/waitbox/showinfo.h"
#include "tests/common/languagescope.h"
#include "tests/common/modaldriver.h"
#include "tests/common/screenshot.h"
#include "tests/shell/accountfixture.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using testsupport::ModalDriver;

class UserinfoTest : public AccountWindowFixture {
protected:
    // The frame as the settings dialog shows it, loaded.
    void Load(TfmUserinfo& f)
    {
        f.resize(352, 278);
        f.show();
        f.LoadUserInfo();
        // Drops whatever the load itself reported, so that a later exact comparison of the boxes
        // covers the tested action alone. A test about the load's own message must therefore call
        // LoadUserInfo directly.
        prompter.asked.clear();
    }
    // Registers the answer and returns; the input box does not exist yet. The text is captured by
    // value because the handler runs later, when the caller's string may be gone.
    static void AnswerInput(ModalDriver& driver, const QString& text)
    {
        driver.AnswerWith<TfrmInputBox>([text](TfrmInputBox& b) {
            b.Edit()->setText(text);
            QTest::mouseClick(b.OkButton(), Qt::LeftButton);
        });
    }
    static void AnswerTwo(ModalDriver& driver, const QString& name, const QString& password)
    {
        driver.AnswerWith<TfrmMultInputBox>([name, password](TfrmMultInputBox& b) {
            b.FirstEdit()->setText(name);
            b.SecondEdit()->setText(password);
            QTest::mouseClick(b.OkButton(), Qt::LeftButton);
        });
    }
    // Writes a plain green picture into the test's home directory. One flat colour can still be
    // recognised after scaling and JPEG compression. The save is checked with EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    QString PicturePath()
    {
        QImage image(300, 300, QImage::Format_RGB32);
        image.fill(QColor(0, 160, 0));
        const QString path = home.Path() + QStringLiteral("/green.png");
        EXPECT_TRUE(image.save(path));
        return path;
    }
};

TEST_F(UserinfoTest, ReplyVariantsFillLabelsButtonsAndTags)
{
    struct Case {
        const char* name;
        const char* reply;
        QString user, mobile, mail;
        bool nameButton;
        // A tag is 0 while an address is bound and 1 while none is; it also decides whether the
        // button offers to bind or to unbind.
        int mobileTag, mailTag;
    };
    // In the first case two mobiles arrive, the first is taken and "0086-13900001111" is shown as
    // "13900001111". Empty lists and an empty name give the placeholder texts instead, and the
    // name button appears.
    const Case cases[] = {
        {"several of each: the first",
         R"({"returnCode":0,"returnValue":{"mobiles":["0086-13900001111","0086-13900002222"],)"
         R"("mails":["a@x.com","b@x.com"],"username":"alice_1","usertype":0}})",
         "alice_1", "13900001111", "a@x.com", false, 0, 0},
        {"nothing bound", R"({"returnCode":0,"returnValue":{"mobiles":[],"mails":[],"username":""}})", LoadResText(572),
         LoadResText(573), LoadResText(573), true, 1, 1},
        {"mobile without dash shown whole",
         R"({"returnCode":0,"returnValue":{"mobiles":["13900001111"],"mails":[],"username":"x"}})", "x", "13900001111",
         LoadResText(573), false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin.Script("getuserinfo", c.reply);
        // A new frame for each case, so that a label left from the case before cannot pass for a
        // loaded one.
        TfmUserinfo f;
        Load(f);
        EXPECT_EQ(f.UserNameLabel()->text(), c.user);
        EXPECT_EQ(f.MobileLabel()->text(), c.mobile);
        EXPECT_EQ(f.MailLabel()->text(), c.mail);
        // Text alone is not enough: the name label stays hidden until a load has succeeded.
        EXPECT_TRUE(f.UserNameLabel()->isVisible() && f.MobileLabel()->isVisible() && f.MailLabel()->isVisible());
        EXPECT_EQ(f.QoNumberButton()->isVisible(), c.nameButton);
        EXPECT_EQ(f.MobileTag(), c.mobileTag);
        EXPECT_EQ(f.MailTag(), c.mailTag);
        // Tag 1 gives the two buttons different words, 415 and 416; tag 0 gives both the same
        // word, 417.
        EXPECT_EQ(f.MobileButton()->Caption(), LoadResText(c.mobileTag == 1 ? 415 : 417));
        EXPECT_EQ(f.MailButton()->Caption(), LoadResText(c.mailTag == 1 ? 416 : 417));
    }
}

// With a mobile and a mail bound, both captions read alike, so the accessible names have to tell
// the buttons apart in each window language.
TEST_F(UserinfoTest, TheTwoUnbindButtonsSayWhichFieldEachUnbinds)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        // Must outlive the frame and the comparisons, so that shown and expected texts are in the
        // same language.
        testsupport::LanguageScope scope(language);
        standin.Script("getuserinfo",
                       R"({"returnCode":0,"returnValue":{"mobiles":["0086-13900001111"],)"
                       R"("mails":["a@x.com"],"username":"alice_1","usertype":0}})");
        TfmUserinfo f;
        Load(f);
        ASSERT_EQ(f.MobileButton()->Caption(), f.MailButton()->Caption()) << "both read the same word";
        EXPECT_EQ(f.MobileButton()->accessibleName(), LoadResText(5099));
        EXPECT_EQ(f.MailButton()->accessibleName(), LoadResText(5092));
    }
}

TEST_F(UserinfoTest, MobileDisplayTextIsTheTextBehindTheFirstDash)
{
    EXPECT_EQ(MobileDisplayText("0086-13900001111"), "13900001111");
    // Cutting at the last dash would leave "1234" and lose part of the number.
    EXPECT_EQ(MobileDisplayText("00852-2-1234"), "2-1234");
    EXPECT_EQ(MobileDisplayText("13900001111"), "13900001111");
    EXPECT_EQ(MobileDisplayText(""), "");
}

TEST_F(UserinfoTest, NoReplyItemSaysSoAndLeavesTheLabels)
{
    standin.Script("getuserinfo", R"({"returnCode":-1})");
    TfmUserinfo f;
    // Shown and loaded by hand, since Load would clear the very message this test expects.
    f.show();
    f.LoadUserInfo();
    EXPECT_EQ(Boxes(), QStringList{LoadResText(575)});
    EXPECT_FALSE(f.UserNameLabel()->isVisible());
    // A frame that has loaded nothing has the same tag as an account with no mobile bound.
    EXPECT_EQ(f.MobileTag(), 1);
}

TEST_F(UserinfoTest, ReplyAfterTheWaitBoxGaveUpIsNeverRead)
{
    TfrmShowInfo::SetDefaultTimeoutMs(300);
    // The reply's delay has to outlast the 300 ms given to the wait box, or the reply would still
    // count.
    standin.Admin("script", QJsonDocument(QJsonObject{{"path", "getuserinfo"}, {"delay", 2.0}}));
    {
        TfmUserinfo f;
        f.show();
        f.LoadUserInfo();
        EXPECT_EQ(Boxes(), QStringList{LoadResText(575)});
        EXPECT_FALSE(f.UserNameLabel()->isVisible());
        EXPECT_TRUE(f.MobileAccount().isEmpty());
    }
    // The abandoned thread finishes against a frame that is gone.
    threads.WaitAll();
    // Delivers what the finished thread may have posted to the main thread, so that a call into
    // the destroyed frame would show up here and not in a later test.
    QCoreApplication::sendPostedEvents();
    // The request did go out, so the hidden label above comes from giving up on the reply and not
    // from a request never made.
    EXPECT_EQ(Bodies("getuserinfo").size(), 1);
}

TEST_F(UserinfoTest, InputRulesRefuseBeforeAnythingIsSent)
{
    struct Case {
        const char* name;
        // A member pointer lets one loop run the three different actions.
        void (TfmUserinfo::*click)();
        QString first, second;  // input box text, or name and password
        bool twoFields;
        QString caption, text;
    };
    // Blanks alone count as no input, and five characters are too short for a password. "1abcdef"
    // with password "1" breaks both the name rule and the length rule; expecting the name rule's
    // message fixes the order of the checks.
    const Case cases[] = {
        {"unbind mobile without password", &TfmUserinfo::BindOrUnbindMobile, "   ", "", false, "", LoadResText(576)},
        {"unbind mail without password", &TfmUserinfo::BindOrUnbindMail, "", "", false, "", LoadResText(576)},
        {"unbind mail with five characters", &TfmUserinfo::BindOrUnbindMail, "12345", "", false, "", LoadResText(579)},
        {"user name empty", &TfmUserinfo::ChooseUserName, " ", "123456", true, "", LoadResText(581)},
        {"user name rule before password length", &TfmUserinfo::ChooseUserName, "1abcdef", "1", true, LoadResText(586),
         LoadResText(359)},
        {"user name with short password", &TfmUserinfo::ChooseUserName, "alice_1", "12345", true, "", LoadResText(579)},
    };
    // One frame serves all cases, because refused input leaves it as it was.
    TfmUserinfo f;
    Load(f);
    // Both tags must be 0, or the two bind-or-unbind actions would ask for an address to bind
    // instead of a password.
    ASSERT_EQ(f.MobileTag(), 0);
    ASSERT_EQ(f.MailTag(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.asked.clear();
        ModalDriver driver;
        if (c.twoFields)
            AnswerTwo(driver, c.first, c.second);
        else
            AnswerInput(driver, c.first);
        (f.*c.click)();
        // Zero shows that the input box really came up and took its answer.
        EXPECT_EQ(driver.Pending(), 0);
        // Stops here if no message came, because the next lines index the first one.
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].title, c.caption);
        EXPECT_EQ(prompter.asked[0].text, c.text);
    }
    // Checked once after the loop: bodies are kept, so a request sent by any of the cases would
    // still be found.
    for (const char* path : {"unbindmobile", "unbindmail", "modifyuser"})
        EXPECT_TRUE(Bodies(path).isEmpty()) << path;
}

TEST_F(UserinfoTest, BindMailRulesAndSuccessLeaveTheLabels)
{
    // No mail is bound, so the same action that unbinds elsewhere asks for an address here.
    standin.Script("getuserinfo", R"({"returnCode":0,"returnValue":{"mobiles":[],"mails":[],"username":"demo"}})");
    TfmUserinfo f;
    Load(f);
    // Pairs of typed text and the number of the expected message: a blank is a missing address
    // (581), "@example.com" a malformed one (582).
    for (const auto& [input, text] : {std::pair{QString(" "), 581}, std::pair{QString("@example.com"), 582}}) {
        prompter.asked.clear();
        ModalDriver driver;
        AnswerInput(driver, input);
        f.BindOrUnbindMail();
        EXPECT_EQ(Boxes(), QStringList{LoadResText(text)});
    }
    EXPECT_TRUE(Bodies("bindmail").isEmpty());
    prompter.asked.clear();
    ModalDriver driver;
    AnswerInput(driver, " me@example.org ");
    f.BindOrUnbindMail();
    EXPECT_EQ(Boxes(), QStringList{LoadResText(583)});
    // The blanks typed around the address must be gone. The list has a name of its own because
    // commas inside braces would split the macro's arguments.
    const QList<QJsonObject> sent{QJsonObject{{"mail", "me@example.org"}}};
    EXPECT_EQ(Bodies("bindmail"), sent);
    EXPECT_EQ(f.MailLabel()->text(), LoadResText(573)) << "unchanged until the next reload";
    EXPECT_EQ(f.MailTag(), 1);
}

// Uses the service's own account without a scripted reply, so the steps build on each other: each
// successful change stays in the service and the reload at the end must agree with it.
TEST_F(UserinfoTest, UnbindAndSetNameAgainstTheService)
{
    TfmUserinfo f;
    Load(f);
    ASSERT_EQ(f.MobileLabel()->text(), QStringLiteral("13800000000"));
    {
        ModalDriver driver;
        AnswerInput(driver, "wrong-password");
        f.BindOrUnbindMobile();
        // The service refuses the password, and its code -905 is turned into the message; the
        // mobile must stay bound.
        EXPECT_EQ(Boxes(), QStringList{ErrorCodeText(-905)});
        EXPECT_EQ(f.MobileTag(), 0);
    }
    prompter.asked.clear();
    {
        ModalDriver driver;
        AnswerInput(driver, "demo123");
        f.BindOrUnbindMobile();
    }
    EXPECT_EQ(Boxes(), QStringList{LoadResText(146)});
    // The last body is the one to compare, since the attempt with the wrong password was recorded
    // too.
    EXPECT_EQ(Bodies("unbindmobile").last(), (QJsonObject{{"mobile", "13800000000"}, {"password", "demo123"}}));
    EXPECT_EQ(f.MobileLabel()->text(), LoadResText(573));
    EXPECT_EQ(f.MobileTag(), 1);
    // Label, tag and stored account change together on success, without a reload.
    EXPECT_TRUE(f.MobileAccount().isEmpty());

    prompter.asked.clear();
    {
        ModalDriver driver;
        AnswerInput(driver, "demo123");
        f.BindOrUnbindMail();
    }
    EXPECT_EQ(Boxes(), QStringList{LoadResText(146)});
    EXPECT_EQ(Bodies("unbindmail").last(), (QJsonObject{{"mail", "demo@example.com"}, {"password", "demo123"}}));
    EXPECT_EQ(f.MailTag(), 1);

    prompter.asked.clear();
    {
        ModalDriver driver;
        AnswerTwo(driver, " alice_1 ", "demo123");
        f.ChooseUserName();
    }
    EXPECT_EQ(Boxes(), QStringList{LoadResText(146)});
    // The name is sent without the blanks typed around it, and the label below shows that same
    // trimmed form.
    EXPECT_EQ(Bodies("modifyuser").last(), (QJsonObject{{"username", "alice_1"}, {"password", "demo123"}}));
    EXPECT_EQ(f.UserNameLabel()->text(), QStringLiteral("alice_1"));
    EXPECT_FALSE(f.QoNumberButton()->isVisible());

    // The service now knows the account by its new name and without the mobile.
    f.LoadUserInfo();
    EXPECT_EQ(f.UserName(), QStringLiteral("alice_1"));
    EXPECT_EQ(f.MobileTag(), 1);
    EXPECT_EQ(f.MailTag(), 1);
}

TEST_F(UserinfoTest, BindMobileThroughTheSmsThenReloads)
{
    // A new account without a mobile is needed, since the one used by default has a number bound.
    standin.Admin("account", QJsonDocument(QJsonObject{{"aid", "nomobile"}, {"password", "secret1"}}));
    ASSERT_EQ(LogIn("nomobile", "secret1"), 0);
    TfmUserinfo f;
    Load(f);
    ASSERT_EQ(f.MobileTag(), 1);
    ModalDriver driver;
    // The answer must return at once: the code request runs in a loop of its own below it.
    driver.AnswerWith<TfrmBindMobile>([this](TfrmBindMobile& d) {
        // Owned by the dialog, so the polling cannot outlive it.
        auto* poll = new QTimer(&d);
        QObject::connect(poll, &QTimer::timeout, &d, [this, &d, poll] {
            // Waits until the code has arrived and the dialog takes input again; a click on a
            // disabled dialog would be lost.
            if (d.AuthCode().isEmpty() || !d.isEnabled())
                return;
            // Stopped before the click, so that a further tick cannot send the message and click
            // again while the click is being handled.
            poll->stop();
            // Plays the user's text message: the code goes out from the number that is to be
            // bound.
            SetData("sms_in", QJsonArray{QJsonObject{{"from", "0086-13911112222"}, {"text", d.AuthCode()}}});
            TRichEditURL* view = d.SmsInstruction();
            QTextCursor c(view->document());
            // Three characters into the link's text, so that the click lands inside the link and
            // not on its edge. The cursor's rectangle is in viewport coordinates, which is why the
            // viewport gets the click.
            c.setPosition(view->toPlainText().indexOf(LoadResText(588)) + 3);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cursorRect(c).center());
        });
        poll->start(20);
    });
    f.BindOrUnbindMobile();
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_EQ(Boxes(), QStringList{LoadResText(146)});
    EXPECT_EQ(f.MobileLabel()->text(), QStringLiteral("13911112222"));
    // The reload keeps the number with its prefix as the account, while the label shows the part
    // behind the dash.
    EXPECT_EQ(f.MobileAccount(), QStringLiteral("0086-13911112222"));
    EXPECT_EQ(f.MobileTag(), 0);
}

// The photo is sent in both rounds, but the frame's picture changes only when somebody is logged
// in. The rounds also cover two ways to use the link, the mouse and the Space key.
TEST_F(UserinfoTest, PhotoGoesToTheServiceTheLocalTableAndThePicture)
{
    for (bool loggedIn : {true, false}) {
        SCOPED_TRACE(loggedIn ? "logged in" : "nobody logged in");
        TfmUserinfo f;
        Load(f);
        // Cleared after the load, so the frame is filled while no user is logged in.
        if (!loggedIn)
            g_UserInfo.Clear();
        const QImage before = f.PhotoImage()->pixmap().toImage();
        // Answers the file dialog that the Choose button opens, so it must be queued before the
        // link is used.
        prompter.fileAnswers.push_back(PicturePath());
        ModalDriver driver;
        driver.AnswerWith<TTfrmSetPhoto>([](TTfrmSetPhoto& d) {
            QTest::mouseClick(d.ChooseButton(), Qt::LeftButton);
            QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        });
        if (loggedIn) {
            QTest::mouseClick(f.PhotoLink(), Qt::LeftButton);
        } else {
            f.PhotoLink()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(f.PhotoLink(), Qt::Key_Space);
        }
        EXPECT_EQ(driver.Pending(), 0);
        ASSERT_FALSE(Bodies("setphoto").isEmpty());
        const QString sent = Bodies("setphoto").last()["photo"].toString();
        const QByteArray jpeg = Base64Decode(sent.toLatin1());
        EXPECT_TRUE(jpeg.startsWith("\xff\xd8")) << "a JPEG";
        // Qt's own decoder must give the same bytes as the program's, which rules out a private
        // alphabet.
        EXPECT_EQ(QByteArray::fromBase64(sent.toLatin1()), jpeg) << "standard base64";
        const QImage shown = f.PhotoImage()->pixmap().toImage();
        if (loggedIn) {
            EXPECT_EQ(DbUserGetPhoto("demo"), sent);
            // Compression and scaling shift the colours a little, so the check allows a tolerance
            // of 12 and asks for more than 95 percent green.
            EXPECT_GT(testsupport::ColourShare(shown, shown.rect(), QColor(0, 160, 0), 12), 0.95);
        } else {
            EXPECT_EQ(shown, before);
        }
    }
}

TEST_F(UserinfoTest, ClickOnTheFramesMarginAsksForTheUserName)
{
    TfmUserinfo f;
    Load(f);
    ModalDriver driver;
    // Rejecting the box ends the action without a name being entered.
    driver.AnswerWith<TfrmMultInputBox>([](TfrmMultInputBox& b) { b.reject(); });
    QTest::mouseClick(f.QoNumberButton()->parentWidget(), Qt::LeftButton, {}, QPoint(150, 150));
    // The answer is still waiting, so no box has opened; the second click, on the frame itself,
    // uses it up.
    EXPECT_EQ(driver.Pending(), 1) << "a click inside the group box asks nothing";
    QTest::mouseClick(&f, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(driver.Pending(), 0);
}

TEST_F(UserinfoTest, Screenshots)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        // A missing name keeps the name button visible, and a mobile without a mail puts both
        // kinds of button caption into the picture.
        standin.Script("getuserinfo",
                       R"({"returnCode":0,"returnValue":{"mobiles":["0086-13900001111"],"mails":[],"username":""}})");
        TfmUserinfo f;
        f.LoadTexts();
        Load(f);
        const QImage shot = testsupport::Screenshot(f, QStringLiteral("userinfo_") + language);
        EXPECT_EQ(shot.size(), QSize(352, 278));
        // The photo's black frame.
        EXPECT_TRUE(testsupport::OutlineIs(shot, QRect(10 + 218, 10 + 15, 112, 112), Qt::black));
        // Label positions are relative to the group box, which starts 10 pixels into the frame.
        // The photo begins at 10 + 218 = 228, and a longer label would run into it.
        for (QLabel* l : {f.UserNameLabel(), f.MobileLabel(), f.MailLabel()})
            EXPECT_LE(l->geometry().right() + 10, 10 + 218) << l->text().toStdString();
        // Captions differ in length between languages, so each button must be at least as wide as
        // its own text.
        for (TButtonLabel* b : {f.QoNumberButton(), f.MobileButton(), f.MailButton()})
            EXPECT_GE(b->width(), b->Label()->fontMetrics().horizontalAdvance(b->Caption()))
                << b->Caption().toStdString();
    }
}

}  // namespace

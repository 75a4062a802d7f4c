/*
 * Drives the password change window against a test service and checks three outcomes: refused by
 * the window's own rules, accepted, and refused by the service. The tests fill the three edits
 * through Fill, click the submit button, then compare the message boxes, the request bodies, the
 * session's password and the stored one. Boxes and requests pile up in the fixture across loop
 * passes, so the loops clear the boxes before each window. The last test renders the window per
 * language and measures its layout.
 */
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "service/base/sessionlogin.h"
#include "shell/account/modifypwd.h"
#include "shell/controls/buttonlabel.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"
#include "tests/shell/accountfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ModifyPwdTest : public AccountWindowFixture {
protected:
    static void Fill(TfrmModifyPwd& d, const QString& old, const QString& pwd, const QString& confirm)
    {
        d.OldPasswordEdit()->setText(old);
        d.NewPasswordEdit()->setText(pwd);
        d.ConfirmNewPasswordEdit()->setText(confirm);
    }
};

TEST_F(ModifyPwdTest, LocalRulesRefuseBeforeAnythingIsSent)
{
    enum Field { Old, Pwd, Confirm };
    struct Case {
        const char* name;
        QString old, pwd, confirm;
        int text;
        Field focus;
    };
    // Text 579 serves both a short old and a short new password, so only the focus tells which
    // rule fired. The second row breaks every rule at once (five characters, three characters, a
    // different confirmation) and must stop at the old password.
    const Case cases[] = {
        {"five-character old password", "12345", "abcdef", "abcdef", 579, Old},
        {"old checked before the new ones", "12345", "abc", "xyz", 579, Old},
        {"short new password", "123456", "abcde", "abcde", 579, Pwd},
        {"differ in case only", "123456", "abcdef", "ABCDEF", 593, Confirm},
        {"differ by a trailing blank", "123456", "abcdef", "abcdef ", 593, Confirm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.asked.clear();
        TfrmModifyPwd dialog;
        dialog.show();
        Fill(dialog, c.old, c.pwd, c.confirm);
        QTest::mouseClick(dialog.SubmitButton(), Qt::LeftButton);
        EXPECT_EQ(Boxes(), QStringList{LoadResText(c.text)});
        // Indexed by Field, so the array must keep the order Old, Pwd, Confirm.
        QLineEdit* fields[] = {dialog.OldPasswordEdit(), dialog.NewPasswordEdit(), dialog.ConfirmNewPasswordEdit()};
        EXPECT_EQ(dialog.focusWidget(), fields[c.focus]);
        EXPECT_TRUE(dialog.isVisible());
    }
    // Nothing clears the requests inside the loop, so this one check covers all the rows.
    EXPECT_TRUE(Bodies("modifypass").isEmpty());
}

TEST_F(ModifyPwdTest, ChangeKeepsTheNewPasswordForReloginAndTheRememberedLogin)
{
    // The passes are chained: the first changes demo123 to " new pass6 ", and the second starts
    // from that password. Swapping them would make the old password wrong.
    for (bool remembered : {true, false}) {
        SCOPED_TRACE(remembered ? "remembered" : "not remembered");
        const QString old = remembered ? QStringLiteral("demo123") : QStringLiteral(" new pass6 ");
        const QString next = remembered ? QStringLiteral(" new pass6 ") : QStringLiteral("Third-7");
        // The first pass leaves a stored password behind. The second removes it, to prove that a
        // change does not store one where none was remembered.
        if (remembered)
            ASSERT_TRUE(keyring.WritePassword(QStringLiteral("10001"), QStringLiteral("demo123")));
        else
            ASSERT_TRUE(keyring.DeletePassword(QStringLiteral("10001")));
        prompter.asked.clear();
        TfrmModifyPwd dialog;
        dialog.show();
        Fill(dialog, old, next, next);
        QTest::mouseClick(dialog.SubmitButton(), Qt::LeftButton);
        EXPECT_EQ(Boxes(), QStringList{LoadResText(146)});
        EXPECT_FALSE(dialog.isVisible());
        ASSERT_FALSE(Bodies("modifypass").isEmpty());
        EXPECT_EQ(Bodies("modifypass").last(), (QJsonObject{{"oldpass", old}, {"newpass", next}}))
            << "sent as typed, blanks and all";
        ASSERT_TRUE(SessionLogin());
        EXPECT_EQ(SessionLogin()->password, next);
        EXPECT_EQ(keyring.ReadPassword(QStringLiteral("10001")),
                  remembered ? std::optional<QString>(next) : std::nullopt);
        // The relogin can be accepted only if the session kept exactly the password that the
        // service now holds.
        standin.Admin("expire");
        EXPECT_EQ(ReloginWithSessionPassword().outcome, TSessionStanding::SilentLogin::Accepted);
    }
}

TEST_F(ModifyPwdTest, RefusedChangeShowsTheResultAndKeepsEverything)
{
    ASSERT_TRUE(keyring.WritePassword(QStringLiteral("10001"), QStringLiteral("demo123")));
    TfrmModifyPwd dialog;
    dialog.show();
    // The old password has nine characters and the new ones match at six, so the local rules pass
    // and the refusal is the service's.
    Fill(dialog, QStringLiteral("wrong-old"), QStringLiteral("abcdef"), QStringLiteral("abcdef"));
    QTest::mouseClick(dialog.SubmitButton(), Qt::LeftButton);
    EXPECT_EQ(Boxes(), QStringList{ErrorCodeText(-905)});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.OldPasswordEdit()->text(), QStringLiteral("wrong-old"));
    EXPECT_EQ(SessionLogin()->password, QStringLiteral("demo123"));
    EXPECT_EQ(keyring.ReadPassword(QStringLiteral("10001")), std::optional<QString>(QStringLiteral("demo123")));
}

TEST_F(ModifyPwdTest, Screenshots)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        TfrmModifyPwd dialog;
        const QImage shot = testsupport::Screenshot(dialog, QStringLiteral("modifypwd_") + language);
        // 362 by 238 in every language tested: a longer translation must not resize the window.
        EXPECT_EQ(shot.size(), QSize(360 + 2, 196 + 42));
        for (QLabel* l : {dialog.OldCaption(), dialog.NewCaption(), dialog.ConfirmCaption()}) {
            EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text())) << l->text().toStdString();
            EXPECT_LE(l->geometry().right(), dialog.OldPasswordEdit()->x());
        }
        EXPECT_GT(testsupport::ColourShare(shot, QRect(1, shot.height() - 40, 60, 38), QColor(212, 215, 212)), 0.9);
    }
}

}  // namespace

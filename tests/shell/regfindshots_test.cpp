/*
 * Takes the registration and password recovery frames through their steps in each window language.
 * Every step follows one order: bring the frame to a state, take a named screenshot, then check
 * it. Two kinds of check share the work: widget geometry is read from the live frame, and colours
 * are measured on the image just taken. The image has to be renewed after each change of state, or
 * the colour checks would look at the previous step.
 */
#include "shell/account/accountparts.h"
#include "shell/account/findpassword.h"
#include "shell/account/regaccount.h"
#include "shell/controls/linklabel.h"
#include "shell/richtext/richediturl.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"
#include "tests/shell/accountframefixture.h"

#include <QAbstractButton>
#include <QFontMetrics>

namespace {

using testsupport::ColourShare;
using testsupport::LanguageScope;
using testsupport::Screenshot;

// Every caption shown whole and inside the frame, every hint inside its edit.
void ExpectNothingClipped(QWidget* root, const QString& where)
{
    // The search is recursive and also returns labels on pages that are hidden at the moment.
    // Those are skipped, since isVisibleTo(root) asks about visibility relative to the frame, and
    // so are empty labels.
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(root) || label->text().isEmpty())
            continue;
        SCOPED_TRACE((where + QStringLiteral(": ") + label->text()).toStdString());
        // A label may sit inside nested panels, so its own geometry would be relative to its
        // parent. Mapping its origin to the root makes the containment test valid at any depth.
        const QRect inRoot(label->mapTo(root, QPoint(0, 0)), label->size());
        EXPECT_TRUE(root->rect().contains(inRoot)) << "outside the frame";
        // A one-line label is cut when it is narrower than its size hint. A wrapping label may be
        // narrower, so what counts is whether it is tall enough for its text at its present width.
        if (!label->wordWrap()) {
            EXPECT_GE(label->width(), label->sizeHint().width());
        } else {
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        }
    }
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(root) || button->text().isEmpty())
            continue;
        SCOPED_TRACE((where + QStringLiteral(": ") + button->text()).toStdString());
        const QRect inRoot(button->mapTo(root, QPoint(0, 0)), button->size());
        EXPECT_TRUE(root->rect().contains(inRoot)) << "outside the frame";
        // Compares the bare text width with the full button width; padding and icons are not
        // counted.
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width());
    }
    for (TBgEdit* edit : root->findChildren<TBgEdit*>()) {
        if (!edit->isVisibleTo(root))
            continue;
        SCOPED_TRACE((where + QStringLiteral(": ") + edit->placeholderText()).toStdString());
        // Four pixels of the edit's width are set aside, so a hint 100 pixels wide needs an edit
        // of at least 104.
        EXPECT_LE(QFontMetrics(edit->font()).horizontalAdvance(edit->placeholderText()), edit->width() - 4);
    }
}

// The selected tab's bar and the blue button picture are painted where they belong.
void ExpectTabAndButton(const QImage& shot, TLinkTabs* tabs, int tag, QWidget* button, QWidget* root)
{
    // The bar is a solid area and has to be almost wholly in the selected colour. The caption
    // below is thin strokes on a background, so two percent of the tab's area is enough there.
    EXPECT_GT(ColourShare(shot, tabs->Underline()->geometry(), TLinkTabs::kSelected, 8), 0.9);
    const QRect tab = tabs->Tab(tag)->geometry();
    EXPECT_GT(ColourShare(shot, tab, TLinkTabs::kSelected, 40), 0.02) << "selected caption in blue";
    // Steps without a button to check pass nullptr and get the tab checks alone.
    if (button) {
        const QRect r(button->mapTo(root, QPoint(0, 0)), button->size());
        EXPECT_LT(ColourShare(shot, r, Qt::white, 10), 0.5) << "button picture painted";
    }
}

class RegFindShots : public AccountFrameTest {};

TEST_F(RegFindShots, RegistrationInEveryLanguage)
{
    for (const QString& lang : testsupport::WindowLanguages()) {
        SCOPED_TRACE(lang.toStdString());
        // Declared before the frame, so the frame is built under this language and destroyed
        // before the scope ends.
        LanguageScope scope(lang);
        // The reply is scripted anew for each language and before the frame exists, so it is in
        // place whenever the frame asks for it.
        standin.Script("register",
                       R"({"returnCode":0,"returnValue":{"authcode":"Ab3x9K2q","sendmobile":"1069012345"}})");
        TfmRegAccount frame;
        frame.ResetView();
        QImage shot = Screenshot(frame, "regaccount_mobile_" + lang);
        ExpectNothingClipped(&frame, "mobile");
        ExpectTabAndButton(shot, frame.Tabs(), 0, nullptr, &frame);
        const QRect text(frame.SmsInstruction()->mapTo(&frame, QPoint(0, 0)), frame.SmsInstruction()->size());
        // Only a few glyphs are red, hence the tiny share: in a label of 400 by 100 pixels, more
        // than 20 of the 40000 would have to match.
        EXPECT_GT(ColourShare(shot, text, QColor(204, 65, 26), 40), 0.0005) << "red code group painted";

        // Swaps the panels by hand instead of going through the message exchange, so this step
        // shows the layout of the password panel and not the way to it. The tab stays at 0.
        frame.SmsWaysPanel()->hide();
        frame.MobilePasswordPanel()->show();
        shot = Screenshot(frame, "regaccount_password_" + lang);
        ExpectNothingClipped(&frame, "password");
        ExpectTabAndButton(shot, frame.Tabs(), 0, frame.NewPasswordButton(), &frame);

        frame.SelectTab(1);
        shot = Screenshot(frame, "regaccount_name_" + lang);
        ExpectNothingClipped(&frame, "name");
        ExpectTabAndButton(shot, frame.Tabs(), 1, frame.SubmitButton(), &frame);
        EXPECT_LE(frame.CheckNameLink()->geometry().right(), frame.width()) << "availability link inside";

        frame.SelectTab(2);
        shot = Screenshot(frame, "regaccount_mail_" + lang);
        ExpectNothingClipped(&frame, "mail");
        ExpectTabAndButton(shot, frame.Tabs(), 2, frame.SubmitButton(), &frame);
    }
}

TEST_F(RegFindShots, RecoveryInEveryLanguage)
{
    for (const QString& lang : testsupport::WindowLanguages()) {
        SCOPED_TRACE(lang.toStdString());
        LanguageScope scope(lang);
        TfmFindPassword frame;
        frame.ResetView();
        QImage shot = Screenshot(frame, "findpassword_number_" + lang);
        ExpectNothingClipped(&frame, "number");
        ExpectTabAndButton(shot, frame.Tabs(), 0, frame.NumberNextButton(), &frame);

        frame.MobileEdit()->setText("13800000000");
        // From here the frame moves on by its own handlers: the number has to be entered before
        // the click, and the click has to come before the instruction can be checked.
        QTest::mouseClick(frame.NumberNextButton(), Qt::LeftButton);
        shot = Screenshot(frame, "findpassword_instruction_" + lang);
        ExpectNothingClipped(&frame, "instruction");
        const QRect text(frame.SmsInstruction()->mapTo(&frame, QPoint(0, 0)), frame.SmsInstruction()->size());
        EXPECT_GT(ColourShare(shot, text, QColor(0, 120, 180), 40), 0.001) << "blue number and code painted";

        // The message carries the code the frame itself holds and comes from the number typed
        // above. It has to arrive before SmsSentClick, which leads to the new password step.
        SmsArrives("13800000000", frame.AuthCode());
        frame.SmsSentClick();
        shot = Screenshot(frame, "findpassword_newpass_" + lang);
        ExpectNothingClipped(&frame, "new password");
        ExpectTabAndButton(shot, frame.Tabs(), 0, frame.NewPasswordButton(), &frame);

        frame.SelectTab(1);
        shot = Screenshot(frame, "findpassword_mail_" + lang);
        ExpectNothingClipped(&frame, "mail");
        ExpectTabAndButton(shot, frame.Tabs(), 1, frame.MailButton(), &frame);

        frame.SelectTab(2);
        shot = Screenshot(frame, "findpassword_other_" + lang);
        ExpectNothingClipped(&frame, "other");
        ExpectTabAndButton(shot, frame.Tabs(), 2, nullptr, &frame);
    }
}

}  // namespace

/*
 * Exercises the input boxes with one and two fields: what they return, how they are confirmed or
 * dismissed, how a password is masked and how they look in each language. A typical test fills the
 * box with SetTexts(), gives ModalDriver a handler that types and clicks while exec() blocks, and
 * reads the trimmed text from the box afterwards. exec() returns 1 for a confirmation; for the
 * other ways out the tests ask only that it is something else.
 */
#include "card/cardfonts.h"
#include "core/text/restext.h"
#include "shell/boxes/inputbox.h"
#include "shell/boxes/multinputbox.h"
#include "shell/controls/buttonlabel.h"
#include "tests/common/languagescope.h"
#include "tests/common/modaldriver.h"
#include "tests/common/screenshot.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::ModalDriver;

TEST(InputBox, ReturnsTheTrimmedTextWhenConfirmed)
{
    TfrmInputBox box;
    box.SetTexts(QStringLiteral("文件夹名称："), QStringLiteral("旧名字"));
    EXPECT_EQ(box.Edit()->text(), QStringLiteral("旧名字"));
    EXPECT_EQ(box.PromptLabel()->text(), QStringLiteral("文件夹名称："));
    // TitleLabel() may be null while the box has not been shown, and the caption is then read from
    // the window title.
    EXPECT_EQ(box.TitleLabel() ? box.TitleLabel()->text() : box.windowTitle(), LoadResText(105));
    ModalDriver driver;
    driver.AnswerWith<TfrmInputBox>([](TfrmInputBox& b) {
        b.Edit()->selectAll();
        // Inserting over the selection replaces the old name. The blanks at both ends must go, the
        // tab and the ideographic space U+3000 included, while the space inside the name stays.
        b.Edit()->insert(QStringLiteral(" \t 新 名字\u3000 "));
        QTest::mouseClick(b.OkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(box.exec(), 1);
    EXPECT_EQ(box.GetText(), QStringLiteral("新 名字"));
}

// Enter in the field confirms, as 确定 does (a folder's or a card's name is typed and sent).
TEST(InputBox, EnterConfirms)
{
    // Key_Return is the main Enter key and Key_Enter the one on the keypad.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        TfrmInputBox box;
        box.SetTexts(QStringLiteral("文件夹名称："), QString());
        ModalDriver driver;
        driver.AnswerWith<TfrmInputBox>([key](TfrmInputBox& b) {
            QTest::keyClicks(b.Edit(), QStringLiteral("clients"));
            QTest::keyClick(b.Edit(), key);
        });
        EXPECT_EQ(box.exec(), 1);
        EXPECT_EQ(box.GetText(), QStringLiteral("clients"));
    }
    // The two-field box: Enter in the first field moves on, in the second it confirms.
    TfrmMultInputBox two;
    ModalDriver driver;
    driver.AnswerWith<TfrmMultInputBox>([](TfrmMultInputBox& b) {
        b.FirstEdit()->setFocus();
        QTest::keyClicks(b.FirstEdit(), QStringLiteral("6222"));
        QTest::keyClick(b.FirstEdit(), Qt::Key_Return);
        // The first Return must not end exec(), or the second field could never be filled in.
        EXPECT_TRUE(b.isVisible());
        EXPECT_TRUE(b.SecondEdit()->hasFocus());
        QTest::keyClicks(b.SecondEdit(), QStringLiteral("pw"));
        QTest::keyClick(b.SecondEdit(), Qt::Key_Return);
    });
    EXPECT_EQ(two.exec(), 1);
    EXPECT_EQ(two.SecondText(), QStringLiteral("pw"));
}

TEST(InputBox, ClosingWithoutConfirmingIsNotOk)
{
    for (bool byTitle : {true, false}) {
        TfrmInputBox box;
        box.SetTexts(QStringLiteral("?"), QString());
        ModalDriver driver;
        driver.AnswerWith<TfrmInputBox>([byTitle](TfrmInputBox& b) {
            // Text is typed before leaving, so the result must come from the way out and not from
            // the field having content.
            QTest::keyClicks(b.Edit(), QStringLiteral("typed"));
            if (byTitle)
                QTest::mouseClick(b.CloseImage(), Qt::LeftButton);
            else
                QTest::keyClick(&b, Qt::Key_Escape);
        });
        EXPECT_NE(box.exec(), 1) << (byTitle ? "title strip" : "Escape");
    }
}

TEST(InputBox, PasswordModeMasksWithStars)
{
    for (InputEcho echo : {InputEcho::Masked, InputEcho::Shown}) {
        const bool masked = echo == InputEcho::Masked;
        TfrmInputBox box;
        // The mode is set before the text here, so SetTexts() must not undo it.
        box.SetPasswordMode(echo);
        box.SetTexts(QStringLiteral("密码"), QStringLiteral("abc"));
        EXPECT_EQ(box.Edit()->echoMode(), masked ? QLineEdit::Password : QLineEdit::Normal) << masked;
        // The mask character normally comes from the style, so the stars are checked in
        // displayText(). GetText() must still give the plain text.
        EXPECT_EQ(box.Edit()->displayText(), masked ? QStringLiteral("***") : QStringLiteral("abc")) << masked;
        EXPECT_EQ(box.GetText(), "abc");
    }
}

TEST(MultInputBox, TwoFieldsTrimmedSecondMasked)
{
    TfrmMultInputBox box;
    box.SetTexts(QStringLiteral("帐号："), QStringLiteral("密码："));
    box.SetPasswordMode(InputEcho::Masked);
    // Masking applies to the second field alone; the first stays readable.
    EXPECT_EQ(box.FirstEdit()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(box.SecondEdit()->displayText(), QString());
    ModalDriver driver;
    driver.AnswerWith<TfrmMultInputBox>([](TfrmMultInputBox& b) {
        QTest::keyClicks(b.FirstEdit(), QStringLiteral("  6222 0000  "));
        QTest::keyClicks(b.SecondEdit(), QStringLiteral(" pw "));
        // The four stars stand for the two letters and the spaces around them: trimming happens
        // when the text is read, not while it is typed.
        EXPECT_EQ(b.SecondEdit()->displayText(), QStringLiteral("****"));
        QTest::mouseClick(b.OkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(box.exec(), 1);
    EXPECT_EQ(box.FirstText(), QStringLiteral("6222 0000"));
    EXPECT_EQ(box.SecondText(), QStringLiteral("pw"));

    TfrmMultInputBox closed;
    ModalDriver closer;
    closer.AnswerWith<TfrmMultInputBox>([](TfrmMultInputBox& b) { QTest::mouseClick(b.CloseImage(), Qt::LeftButton); });
    EXPECT_NE(closed.exec(), 1);
}

TEST(MultInputBox, LongCaptionsAreCutWithTheirTextInTheTooltip)
{
    TfrmMultInputBox box;
    const QString long1 = QString(60, QChar(u'长'));
    box.SetTexts(long1, QStringLiteral("短"));
    // QRect::right() is x + width - 1, so 1 is added to get the full span. A field at 100 that is
    // 200 wide, with its caption at 20, leaves 280 for the caption.
    const int room = box.FirstEdit()->geometry().right() + 1 - box.FirstCaption()->x();
    EXPECT_LE(box.FirstCaption()->width(), room);
    EXPECT_EQ(box.FirstCaption()->toolTip(), long1);
    // A caption that fits gets no tooltip, so a tooltip tells that something was cut.
    EXPECT_TRUE(box.SecondCaption()->toolTip().isEmpty());
    EXPECT_EQ(box.SecondCaption()->text(), QStringLiteral("短"));
}

TEST(InputBoxLook, RenderedInEachLanguage)
{
    InstallCardFontSubstitutes();
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        TfrmInputBox one;
        one.SetTexts(LoadResText(530), QStringLiteral("ABC 名片"));
        const QImage a = testsupport::Screenshot(one, QStringLiteral("inputbox_%1").arg(language));
        EXPECT_EQ(a.size(), QSize(402, 202)) << language.toStdString();
        EXPECT_TRUE(testsupport::OutlineIs(a, a.rect(), QColor(13, 74, 119)));
        const QRect okRect(one.OkButton()->mapTo(&one, QPoint(0, 0)), one.OkButton()->size());
        EXPECT_TRUE(testsupport::OutlineIs(a, okRect, QColor(181, 184, 186)));
        // The strip at the foot, inside the border: in a picture 202 high it runs from row 160 to
        // row 200, and row 201 is the border. The button covers part of it, so the share is below
        // 1.
        EXPECT_GT(testsupport::ColourShare(a, QRect(1, a.height() - 42, 400, 41), QColor(212, 215, 212)), 0.6);

        TfrmMultInputBox two;
        two.SetTexts(LoadResText(530), LoadResText(531));
        const QImage b = testsupport::Screenshot(two, QStringLiteral("multinputbox_%1").arg(language));
        EXPECT_EQ(b.size(), QSize(406, 255)) << language.toStdString();
        // Unlike the overlong caption above, these must be shown whole, so each label has to be at
        // least as wide as its text.
        for (QLabel* l : {two.FirstCaption(), two.SecondCaption()})
            EXPECT_GE(l->width(), QFontMetrics(l->font()).horizontalAdvance(l->text())) << language.toStdString();
    }
}

}  // namespace

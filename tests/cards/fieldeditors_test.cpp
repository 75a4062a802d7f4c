/*
 * Runs the field dialogs TfrmText, Tfrm2Items and Tfrm2Itemsbig as a user would, and checks their
 * texts, focus, keys, results and layout. Modal cases queue an answer on a ModalDriver before
 * exec() blocks; the answer works on the open dialog and copies what it saw into locals, which are
 * checked once exec() has returned. Other cases show() the dialog, wait for its window and then
 * read focus and result directly. A result of 1 stands for OK and 2 for cancelling.
 */
#include "card/cardside.h"
#include "card/cardtext.h"
#include "card/itemkinds.h"
#include "cards/editors/frm2items.h"
#include "cards/editors/frmtext.h"
#include "core/text/restext.h"
#include "tests/cards/cardlanguage.h"
#include "tests/common/accessibletree.h"
#include "tests/common/modaldriver.h"
#include "tests/common/screenshot.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

TEST(FieldEditorText, GetTextFallsBackToTheCaption)
{
    // `setPrompt` is kept apart from `prompt` because a prompt never set and one set to "" differ:
    // with an empty memo the first gives the caption 请输入文字, the second an empty string.
    struct Case {
        const char* name;
        bool setPrompt;
        const char* prompt;
        const char* memo;
        const char* expected;
    };
    const Case cases[] = {
        {"no prompt, empty memo", false, "", "", "请输入文字"},
        {"prompt, empty memo", true, "请输入姓名", "", "请输入姓名"},
        {"empty prompt", true, "", "", ""},
        {"prompt and text", true, "请输入姓名", "张三", "张三"},
        {"blank text kept", true, "请输入姓名", "  ", "  "},
        {"two lines", false, "", "a\nb", "a\nb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmText dialog;
        if (c.setPrompt)
            dialog.SetPrompt(QString::fromUtf8(c.prompt));
        dialog.SetText(QString::fromUtf8(c.memo));
        // The fallback is for an empty memo alone: two spaces come back as two spaces, and the
        // break in "a\nb" stays a bare line feed.
        EXPECT_EQ(dialog.GetText(), QString::fromUtf8(c.expected));
    }
}

// The text box names its field by what it asks for ("请输入姓名" for a name), as a screen reader
// reads it; without a prompt, by its caption.
TEST(FieldEditorText, TheFieldIsNamedByThePrompt)
{
    // This dialog is not shown, so the box must have its name from construction on, without
    // waiting for SetPrompt or a show event.
    TfrmText plain;
    EXPECT_EQ(plain.Memo()->accessibleName(), plain.windowTitle());
    TfrmText name;
    name.SetPrompt(QStringLiteral("请输入姓名"));
    name.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&name));
    EXPECT_EQ(name.Memo()->accessibleName(), QStringLiteral("请输入姓名"));
    // Joining the list into one string makes a failure print the controls that lack a name.
    EXPECT_EQ(testsupport::UnnamedControls(&name).join(u'\n').toStdString(), "");
}

// A new field's box holds one line: Return or the keypad's Enter there presses OK and the
// typed name is kept. An item's text as it stands may run over lines: there Enter breaks it.
TEST(FieldEditorText, EnterInANewFieldPressesOkAndInAnItemsTextBreaksTheLine)
{
    // `closed` says whether the key ends the dialog. `text` is what GetText gives right after the
    // key, so the row for many lines carries the break that the key put in.
    const struct {
        const char* name;
        TTextLines lines;
        Qt::Key key;
        bool closed;
        const char* text;
    } cases[] = {
        {"one line, Return", TTextLines::One, Qt::Key_Return, true, "Li Na"},
        {"one line, keypad Enter", TTextLines::One, Qt::Key_Enter, true, "Li Na"},
        {"many lines, Return", TTextLines::Many, Qt::Key_Return, false, "Li Na\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmText dialog(nullptr, c.lines);
        dialog.SetPrompt(GetItemPrompt(kKindName));
        testsupport::ModalDriver driver;
        // These start as if nothing had happened. An ASSERT inside the answer leaves just the
        // lambda, and then the empty `typed` still fails the check after exec().
        bool open = true;
        QString typed;
        driver.AnswerWith<TfrmText>([&](TfrmText& d) {
            // The keys go to whatever widget has the focus, so the test also shows that the dialog
            // puts the focus in its box by itself.
            QWidget* field = QApplication::focusWidget();
            ASSERT_TRUE(field == d.LineEdit() || field == d.Memo()) << "the field has the focus";
            QTest::keyClicks(field, QStringLiteral("Li Na"));
            // Qt tells the keypad's Enter from other keys by this modifier as well as by the key
            // code, so it is sent as a real keypad would send it.
            QTest::keyClick(field, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            open = d.isVisible();
            typed = d.GetText();
            // Where Enter broke the line the dialog is still open, and exec() would not return
            // without this click; that is why such a row expects 2.
            if (open)
                d.CancelButton()->click();
        });
        EXPECT_EQ(dialog.exec(), c.closed ? 1 : 2);
        EXPECT_EQ(!open, c.closed);
        EXPECT_EQ(typed, QString::fromUtf8(c.text));
        // With TTextLines::One there is a LineEdit() and Memo() is null, so code that may meet
        // either kind has to ask for the right one.
        if (c.lines == TTextLines::One) {
            EXPECT_FALSE(dialog.Memo()) << "no field of many lines";
        }
    }
}

// Tab reads each box as it is laid out: from the first field on through the fields, OK, Cancel
// and the title strip's close last, then round to the first field; Shift+Tab goes back the same
// way. Tab, Enter after the name presses OK, not the close.
TEST(FieldEditors, TabGoesThroughTheFieldsAndButtonsToTheCloseLast)
{
    // Each row pairs a factory with a function that lists that dialog's boxes. The static_cast in
    // `fields` is not checked at run time, so it must name the type that `make` of the same row
    // builds.
    const struct {
        const char* name;
        std::function<std::unique_ptr<TFieldEditorDialog>()> make;
        std::function<QList<QWidget*>(TFieldEditorDialog&)> fields;
    } cases[] = {
        {"text, one line", [] { return std::make_unique<TfrmText>(nullptr, TTextLines::One); },
         [](TFieldEditorDialog& d) { return QList<QWidget*>{static_cast<TfrmText&>(d).LineEdit()}; }},
        {"text, many lines", [] { return std::make_unique<TfrmText>(); },
         [](TFieldEditorDialog& d) { return QList<QWidget*>{static_cast<TfrmText&>(d).Memo()}; }},
        {"two items", [] { return std::make_unique<Tfrm2Items>(); },
         [](TFieldEditorDialog& d) {
             auto& two = static_cast<Tfrm2Items&>(d);
             return QList<QWidget*>{two.LabelEdit(), two.ValueEdit()};
         }},
        {"big", [] { return std::make_unique<Tfrm2Itemsbig>(); },
         [](TFieldEditorDialog& d) {
             auto& big = static_cast<Tfrm2Itemsbig&>(d);
             return QList<QWidget*>{big.LabelEdit(), big.ValueMemo()};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<TFieldEditorDialog> dialog = c.make();
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        QList<QWidget*> order = c.fields(*dialog);
        // The first field is added again at the end, so the list holds the whole round. For two
        // items that is label, value, OK, Cancel, close, label: six entries and five Tabs.
        order << dialog->OkButton() << dialog->CancelButton() << dialog->CloseImage() << order.front();
        // The focus is set by hand because a dialog may open on another box than its first, as the
        // e-mail case below does with the value box.
        order.front()->setFocus(Qt::TabFocusReason);
        for (qsizetype i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), order[i])
                << "step " << i << ": " << QApplication::focusWidget()->metaObject()->className();
        }
        // The focus is now on the last entry, which is the first field again, so the way back
        // begins one entry earlier, at the close.
        for (qsizetype i = order.size() - 2; i >= 0; --i) {
            // Qt reports Shift+Tab as its own key, Key_Backtab, with the Shift modifier still set.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(QApplication::focusWidget(), order[i]) << "back to step " << i;
        }
    }
    TfrmText name(nullptr, TTextLines::One);
    name.SetPrompt(GetItemPrompt(kKindName));
    testsupport::ModalDriver driver;
    driver.AnswerWith<TfrmText>([](TfrmText& d) {
        QTest::keyClicks(d.LineEdit(), QStringLiteral("Li Na"));
        QTest::keyClick(d.LineEdit(), Qt::Key_Tab);
        // Return goes to the widget that Tab reached. A result of 1 below shows that it was OK, as
        // the close would have given 2.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(name.exec(), 1);
    EXPECT_EQ(name.GetText(), QStringLiteral("Li Na"));
}

TEST(FieldEditorTwoItems, EmailOnTheFrontAndEnterDoesNotClose)
{
    Tfrm2Items dialog;
    // The second argument is the side number: 1 gives the Chinese label of the front, here 邮箱:,
    // and 2 the English one of the back.
    dialog.SetLabel(GetItemLabel(kKindEmail, 1));
    dialog.SetKind(kKindEmail);
    EXPECT_EQ(dialog.GetLabel(), QString::fromUtf8("邮箱:"));
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("请输入邮箱"));
    testsupport::ModalDriver driver;
    bool openAfterEnter = false;
    bool valueFocused = false;
    driver.AnswerWith<Tfrm2Items>([&](Tfrm2Items& d) {
        // Read before any key is sent, so it tells where the dialog itself put the focus on
        // opening.
        valueFocused = QApplication::focusWidget() == d.ValueEdit();
        QTest::keyClicks(d.ValueEdit(), "a@b.com");
        QTest::keyClick(d.ValueEdit(), Qt::Key_Return);
        QTest::keyClick(d.ValueEdit(), Qt::Key_Enter);
        // Both Enter keys have gone to the value box by now. Had one of them pressed OK, the
        // dialog would already be hidden.
        openAfterEnter = d.isVisible();
        // A cleared label stays empty in GetLabel; it does not fall back to the label that was
        // set.
        d.LabelEdit()->clear();
        d.OkButton()->click();
    });
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_TRUE(valueFocused);
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(dialog.GetLabel(), "");
    EXPECT_EQ(dialog.GetValue(), "a@b.com");
}

TEST(FieldEditorTwoItems, CancelEscapeAndClosingGiveTwo)
{
    // The endings take a QDialog so that Escape and close() need no cast; the first one casts back
    // to reach its Cancel button.
    const std::function<void(QDialog&)> endings[] = {
        [](QDialog& d) { static_cast<Tfrm2Items&>(d).CancelButton()->click(); },
        [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](QDialog& d) { d.close(); },
    };
    for (const auto& end : endings) {
        Tfrm2Items dialog;
        testsupport::ModalDriver driver;
        driver.AnswerWith<Tfrm2Items>([&](Tfrm2Items& d) { end(d); });
        // QDialog's own reject gives 0, so 2 comes out of Escape and close() only when the dialog
        // sets that code itself.
        EXPECT_EQ(dialog.exec(), 2);
    }
    TfrmText text;
    testsupport::ModalDriver driver;
    driver.AnswerWith<TfrmText>([](TfrmText& d) { d.close(); });
    EXPECT_EQ(text.exec(), 2);
}

// Enter on a focused button presses it, as Space does, in each of the three dialogs: the
// keyboard reaches OK by Tab and Enter ends the dialog there.
TEST(FieldEditors, EnterOnAFocusedButtonPressesIt)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TFieldEditorDialog>()> make;
        bool onOk;
        Qt::Key key;
        int result;
    };
    // Each lambda returns a pointer to its own type, which std::function turns into the base
    // pointer that `make` promises.
    const auto text = [] { return std::make_unique<TfrmText>(); };
    const auto twoItems = [] { return std::make_unique<Tfrm2Items>(); };
    const auto big = [] { return std::make_unique<Tfrm2Itemsbig>(); };
    const Case cases[] = {
        {"text, OK, Return", text, true, Qt::Key_Return, 1},
        {"text, Cancel, Return", text, false, Qt::Key_Return, 2},
        {"two items, OK, Enter", twoItems, true, Qt::Key_Enter, 1},
        {"two items, Cancel, Return", twoItems, false, Qt::Key_Return, 2},
        {"big, OK, Return", big, true, Qt::Key_Return, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<TFieldEditorDialog> dialog = c.make();
        dialog->show();
        // QApplication::focusWidget() gives null while none of the program's windows is active, so
        // the focus checks need an active window and not just a visible one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        QPushButton* button = c.onOk ? dialog->OkButton() : dialog->CancelButton();
        button->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), button);
        QTest::keyClick(button, c.key);
        EXPECT_FALSE(dialog->isVisible());
        // The dialog was opened with show(), which returns nothing, so the result is read from the
        // object, still alive after it has closed.
        EXPECT_EQ(dialog->result(), c.result);
    }
}

// The three dialogs are boxes of the program's own, as every other box: no window manager frame
// with its minimise and maximise buttons, the prompt in the title strip and as the name a
// screen reader and a window list give it, and the strip's close cancels.
TEST(FieldEditors, AreTheProgramsBoxesTitledByTheirPrompt)
{
    const struct {
        const char* name;
        std::function<std::unique_ptr<TFieldEditorDialog>()> make;
        QString title;
    } cases[] = {
        {"text",
         [] {
             auto d = std::make_unique<TfrmText>();
             d->SetPrompt(GetItemPrompt(kKindName));
             return d;
         },
         GetItemPrompt(kKindName)},
        {"text, no prompt", [] { return std::make_unique<TfrmText>(); }, LoadCardResText(10038)},
        {"two items",
         [] {
             auto d = std::make_unique<Tfrm2Items>();
             d->SetKind(kKindTelephone);
             return d;
         },
         GetItemPrompt(kKindTelephone)},
        {"big",
         [] {
             auto d = std::make_unique<Tfrm2Itemsbig>();
             d->SetKind(kKindOther);
             return d;
         },
         GetItemPrompt(kKindOther)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty title would match a dialog without one and make the comparisons below
        // worthless.
        ASSERT_FALSE(c.title.isEmpty());
        const std::unique_ptr<TFieldEditorDialog> dialog = c.make();
        testsupport::ModalDriver driver;
        // The checks stand inside the answer, so a dialog that it did not catch would pass them
        // unseen; this flag shows that they ran.
        bool answered = false;
        // Asking for the base class lets one answer serve all three dialogs.
        driver.AnswerWith<TFieldEditorDialog>([&](TFieldEditorDialog& d) {
            answered = true;
            EXPECT_TRUE(d.windowFlags().testFlag(Qt::FramelessWindowHint));
            EXPECT_FALSE(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
            ASSERT_TRUE(d.TitleLabel());
            EXPECT_TRUE(d.TitleLabel()->isVisible());
            EXPECT_EQ(d.TitleLabel()->text(), c.title);
            EXPECT_EQ(QAccessible::queryAccessibleInterface(&d)->text(QAccessible::Name), c.title);
            // A widget has no window handle until its native window exists, so it is tested before
            // its title is read.
            ASSERT_TRUE(d.windowHandle());
            EXPECT_EQ(d.windowHandle()->title(), c.title);
            QTest::mouseClick(d.CloseImage(), Qt::LeftButton);
        });
        EXPECT_EQ(dialog->exec(), 2);
        EXPECT_TRUE(answered);
    }
}

TEST(FieldEditorBig, LinesJoinWithCrLfAndDrawAsOneBreak)
{
    Tfrm2Itemsbig dialog;
    dialog.SetKind(kKindOther);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("请输入文字"));
    testsupport::ModalDriver driver;
    bool memoFocused = false;
    driver.AnswerWith<Tfrm2Itemsbig>([&](Tfrm2Itemsbig& d) {
        memoFocused = QApplication::focusWidget() == d.ValueMemo();
        QTest::keyClicks(d.ValueMemo(), "first");
        QTest::keyClick(d.ValueMemo(), Qt::Key_Return);
        QTest::keyClicks(d.ValueMemo(), "second");
        d.OkButton()->click();
    });
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_TRUE(memoFocused);
    EXPECT_EQ(dialog.GetValue(), "first\r\nsecond");

    // The card draws the stored line break as one break: the same pixels as a plain one.
    auto drawn = [](const QString& text) {
        TCardSide side;
        TCardText* item = side.AddItem(std::make_unique<TCardText>());
        item->SetPixelLeft(10);
        item->SetPixelTop(10);
        item->ChangeText(text);
        side.Paint();
        return std::make_pair(side.Buffer().copy(0, 0, 200, 100), item->GetPixelHeight());
    };
    const auto crlf = drawn(dialog.GetValue());
    const auto lf = drawn("first\nsecond");
    const auto one = drawn("first");
    EXPECT_EQ(crlf.first, lf.first);
    // Two lines are twice as high as one. A CR LF taken for two breaks would give three lines and
    // fail here.
    EXPECT_EQ(crlf.second, 2 * one.second);
}

TEST(FieldEditorScreens, ButtonsHoldTheirCaptionsInEveryLanguage)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        // Declared before the dialogs, the scope is in force while they are built and load their
        // captions, and it ends after they are destroyed.
        testsupport::CardLanguageScope scope(language);
        TfrmText text;
        text.SetPrompt(GetItemPrompt(kKindName));
        TfrmText name(nullptr, TTextLines::One);
        name.SetPrompt(GetItemPrompt(kKindName));
        name.SetText(QStringLiteral("欧阳明远 Ouyang"));
        Tfrm2Items two;
        two.SetLabel(GetItemLabel(kKindTelephone, 1));
        two.SetKind(kKindTelephone);
        Tfrm2Itemsbig big;
        big.SetLabel(GetItemLabel(kKindOther, 1));
        big.SetKind(kKindOther);
        big.ValueMemo()->setPlainText("line 1\nline 2");
        const std::pair<TFieldEditorDialog*, QString> dialogs[] = {{&text, "fieldeditor_text_"},
                                                                   {&name, "fieldeditor_name_"},
                                                                   {&two, "fieldeditor_2items_"},
                                                                   {&big, "fieldeditor_2itemsbig_"}};
        // This `name` is the start of the picture's file name and hides the dialog of the same
        // name above.
        for (const auto& [dialog, name] : dialogs) {
            const QImage shot = testsupport::Screenshot(*dialog, name + language);
            EXPECT_EQ(shot.size(), dialog->size());
            for (QPushButton* b : {dialog->OkButton(), dialog->CancelButton()}) {
                // Eight pixels more than the text leave room for the button's edges: a caption 60
                // pixels wide needs a button of at least 68.
                EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + 8) << b->text().toStdString();
                EXPECT_LE(b->geometry().right(), dialog->width());
                EXPECT_LE(b->geometry().bottom(), dialog->height());
            }
        }
    }
}

}  // namespace

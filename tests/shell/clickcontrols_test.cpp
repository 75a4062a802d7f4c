/*
 * Tests the three clickable controls, image button, link label and button label, first for what
 * they share and then each for its own. The shared tests run once for each entry of kControls:
 * Host places the control beside an edit that has the focus, and the test clicks, tabs or types
 * and counts the clicked signals. The later tests cover the image button's pictures and names, the
 * link's colours, and how a dialog picks the field that gets the focus when it opens.
 */
#include "shell/base/baseform.h"
#include "shell/base/firstfield.h"
#include "shell/base/imagebutton.h"
#include "shell/base/skinimage.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/linklabel.h"
#include "tests/common/windowclick.h"
#include "tests/shell/shelltestutil.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace {

// The four names differ, so a picture shown in the wrong state cannot pass for the right one.
const tagImgBtnFilename kBack{QStringLiteral("IDP_PNG_BACKON"), QStringLiteral("IDP_PNG_BACKDEF"),
                              QStringLiteral("IDP_PNG_BACKDOWN"), QStringLiteral("IDP_PNG_XIALA"), 0};

// One of the three click controls, built the way an owner builds it, with its caption.
struct ControlCase {
    const char* name;
    // Creates the control as a child of the given widget, which then owns it.
    std::function<QAbstractButton*(QWidget*)> make;
};

// Each shared test below runs for each entry, so a control added here is held to the same rules.
// The name becomes part of the test's name.
const ControlCase kControls[] = {
    {"image button",
     [](QWidget* parent) {
         auto* b = new TImageButton(kBack, parent);
         b->SetCaption(QStringLiteral("返回"));
         return static_cast<QAbstractButton*>(b);
     }},
    {"link label",
     [](QWidget* parent) { return static_cast<QAbstractButton*>(new TLinkLabel(QStringLiteral("忘了密码"), parent)); }},
    {"button label",
     [](QWidget* parent) {
         auto* b = new TButtonLabel(parent);
         b->SetCaption(QStringLiteral("确定"));
         return static_cast<QAbstractButton*>(b);
     }},
};

// A window with an edit (which has the focus first) and the control beside it.
struct Host {
    // First member, because the edit and the control are created as its children.
    QWidget window;
    QLineEdit* edit = new QLineEdit(&window);
    QAbstractButton* control;
    explicit Host(const ControlCase& c) : control(c.make(&window))
    {
        auto* row = new QHBoxLayout(&window);
        row->addWidget(edit);
        row->addWidget(control);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        // The focus starts in the edit, so that a control taking it shows up as a change. A widget
        // gets the focus only in an active window, hence the activation before.
        edit->setFocus();
        DrainEvents();
    }
};

class ClickControls : public ::testing::TestWithParam<ControlCase> {};

TEST_P(ClickControls, MouseClickRaisesOneClickAndLeavesTheFocusInTheEdit)
{
    Host host(GetParam());
    QSignalSpy clicks(host.control, &QAbstractButton::clicked);
    testsupport::ClickWhereSeen(host.control);
    DrainEvents();
    EXPECT_EQ(clicks.count(), 1);
    // The controls can be reached with Tab but do not take the focus on a click, so a user who is
    // typing can go on.
    EXPECT_TRUE(host.edit->hasFocus());
}

TEST_P(ClickControls, PressMovedOffBeforeReleaseRaisesNothing)
{
    Host host(GetParam());
    QSignalSpy clicks(host.control, &QAbstractButton::clicked);
    QWindow* w = host.window.windowHandle();
    // Events are sent to the window, as a real mouse's are, so the control's centre is converted
    // to window coordinates.
    QTest::mousePress(w, Qt::LeftButton, {}, host.control->mapTo(&host.window, host.control->rect().center()));
    QTest::mouseMove(w, host.edit->geometry().center());
    // The control that was pressed still receives this release, but the point lies outside it, so
    // there is no click.
    QTest::mouseRelease(w, Qt::LeftButton, {}, host.edit->geometry().center());
    DrainEvents();
    EXPECT_EQ(clicks.count(), 0);
}

TEST_P(ClickControls, TabReachesTheControlAndSpaceOrEnterClicksIt)
{
    struct Press {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // Ctrl together with Return or Enter must not click, hence 0 in the last two rows.
        int clicks;
    };
    // The keypad's Enter comes with the keypad modifier, as a real keyboard sends it.
    const Press presses[] = {
        {"Space", Qt::Key_Space, Qt::NoModifier, 1},
        {"Return", Qt::Key_Return, Qt::NoModifier, 1},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 1},
        {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, 0},
        {"Ctrl+keypad Enter", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, 0},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(press.name);
        // A new window for each key, so the focus starts in the edit again and the count at zero.
        Host host(GetParam());
        QSignalSpy clicks(host.control, &QAbstractButton::clicked);
        // One Tab has to be enough: the control is the next stop after the edit.
        QTest::keyClick(host.edit, Qt::Key_Tab);
        DrainEvents();
        ASSERT_TRUE(host.control->hasFocus());
        QTest::keyClick(host.control, press.key, press.modifiers);
        DrainEvents();
        EXPECT_EQ(clicks.count(), press.clicks);
    }
}

TEST_P(ClickControls, DisabledControlTakesNoClickFromMouseOrKeys)
{
    Host host(GetParam());
    QSignalSpy clicks(host.control, &QAbstractButton::clicked);
    host.control->setEnabled(false);
    testsupport::ClickWhereSeen(host.control);
    // The keys go straight to the control although it has no focus, so it is the disabled state
    // itself that must refuse them.
    QTest::keyClick(host.control, Qt::Key_Space);
    QTest::keyClick(host.control, Qt::Key_Return);
    // Tab must pass over a disabled control, which the focus check at the end confirms.
    QTest::keyClick(host.edit, Qt::Key_Tab);
    DrainEvents();
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_FALSE(host.control->hasFocus());
}

TEST_P(ClickControls, NamedByItsCaptionAndNeverSqueezedBelowIt)
{
    Host host(GetParam());
    // The caption is also the name a screen reader reads.
    EXPECT_EQ(host.control->accessibleName(), host.control->text());
    EXPECT_FALSE(host.control->text().isEmpty());
    // A window far too narrow for both: the edit gives way, the control keeps its caption whole.
    host.window.resize(10, host.window.height());
    DrainEvents();
    // The layout has only 10 pixels to share, so the control is down to the smallest width it
    // allows, and that must still hold the whole caption.
    EXPECT_GE(host.control->width(), host.control->fontMetrics().horizontalAdvance(host.control->text()));
    EXPECT_GE(host.control->sizeHint().width(), host.control->fontMetrics().horizontalAdvance(host.control->text()));
    EXPECT_GE(host.control->sizeHint().height(), host.control->fontMetrics().height());
}

TEST_P(ClickControls, FocusFrameShowsOnlyWhileFocused)
{
    Host host(GetParam());
    // The picture without focus, used as the reference. Comparing whole pictures means the test
    // need not know how the frame is drawn.
    const QImage rest = host.control->grab().toImage();
    QTest::keyClick(host.edit, Qt::Key_Tab);
    DrainEvents();
    ASSERT_TRUE(host.control->hasFocus());
    const QImage focused = host.control->grab().toImage();
    EXPECT_NE(focused, rest);
    host.edit->setFocus();
    DrainEvents();
    EXPECT_EQ(host.control->grab().toImage(), rest);
    // Focus the mouse brought shows no frame: the user sees where they clicked.
    host.control->setFocus(Qt::MouseFocusReason);
    DrainEvents();
    ASSERT_TRUE(host.control->hasFocus());
    // The control has the focus, yet looks as it did at rest: the reason for the focus decides
    // whether the frame is drawn.
    EXPECT_EQ(host.control->grab().toImage(), rest);
}

TEST(FirstField, DialogsOpenWithTheFocusInTheirFirstField)
{
    // A button first in the chain would otherwise take the focus from the field below it.
    QDialog dialog;
    auto* column = new QVBoxLayout(&dialog);
    auto* link = new TLinkLabel(QStringLiteral("忘了密码"), &dialog);
    auto* readOnly = new QLineEdit(&dialog);
    // A read-only edit can take the focus but nothing can be typed into it, so FirstField has to
    // pass over it.
    readOnly->setReadOnly(true);
    auto* field = new QLineEdit(&dialog);
    column->addWidget(link);
    column->addWidget(readOnly);
    column->addWidget(field);
    EXPECT_EQ(FirstField(&dialog), field);
    // The dialog is never shown, so isVisible is false for the field both before and after this
    // line. FirstField has to tell a field hidden on purpose from one whose window is not open
    // yet.
    field->hide();
    EXPECT_EQ(FirstField(&dialog), nullptr);
}

INSTANTIATE_TEST_SUITE_P(All, ClickControls, ::testing::ValuesIn(kControls), [](const auto& info) {
    std::string n = info.param.name;
    // googletest does not accept spaces in the name of a parameterised test: "image button"
    // becomes "image_button".
    std::replace(n.begin(), n.end(), ' ', '_');
    return n;
});

TEST(FirstField, ADialogOpensWithItsFieldFocusedAndItsTextWhole)
{
    TBaseForm dialog;
    dialog.resize(240, 100);
    // Created before the edit and so earlier in the tab order; without the rule for the first
    // field the button would open with the focus.
    auto* ok = new TButtonLabel(&dialog);
    ok->setGeometry(10, 10, 68, 26);
    ok->SetCaption(QStringLiteral("确定"));
    auto* edit = new QLineEdit(&dialog);
    edit->setGeometry(10, 50, 200, 24);
    edit->setText(QStringLiteral("13800000000"));
    edit->setAccessibleName(QStringLiteral("mobile number"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    DrainEvents();
    ASSERT_EQ(dialog.focusWidget(), edit);
    EXPECT_FALSE(edit->hasSelectedText()) << "typing adds to the text, it does not replace it";
    // With the text selected this key would replace the number; instead the 9 is added at its end.
    QTest::keyClick(dialog.focusWidget(), Qt::Key_9);
    EXPECT_EQ(edit->text(), QStringLiteral("138000000009"));
}

TEST(ImageButton, PictureAndBackgroundFollowMouseAndEnabledState)
{
    const QColor enter(222, 3, 2);
    const QColor down(177, 1, 0);
    QWidget window;
    window.resize(200, 100);
    auto* b = new TImageButton(kBack, &window);
    // The first colour is seen under the mouse and the last while pressed; the invalid one between
    // them stands for no fill.
    b->SetBackgrounds({enter, QColor(), down});
    // At its size hint the button is as large as its picture.
    b->setGeometry(QRect(QPoint(20, 20), b->sizeHint()));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWindow* w = window.windowHandle();
    // The mouse starts off the button, as the first step expects the normal picture.
    QTest::mouseMove(w, QPoint(150, 80));
    // The window's first focus would mark the button: this test looks at its pictures.
    b->clearFocus();
    DrainEvents();
    const QPoint centre = b->geometry().center();

    EXPECT_EQ(b->sizeHint(), SkinPixmap(kBack.normal).deviceIndependentSize().toSize());
    struct Step {
        std::function<void()> act;
        QString shown;
        QColor background;
    };
    // Each step goes on from the state the one before left, so the order matters. The release
    // brings back the hover look because the mouse is still over the button; by the time it is
    // disabled the mouse has gone, so enabling it again gives the normal picture.
    const Step steps[] = {
        {[] {}, kBack.normal, {}},
        {[&] { QTest::mouseMove(w, centre); }, kBack.hover, enter},
        {[&] { QTest::mousePress(w, Qt::LeftButton, {}, centre); }, kBack.down, down},
        {[&] { QTest::mouseRelease(w, Qt::LeftButton, {}, centre); }, kBack.hover, enter},
        {[&] { QTest::mouseMove(w, QPoint(150, 80)); }, kBack.normal, {}},
        {[&] { b->setEnabled(false); }, kBack.disabled, {}},
        {[&] { b->setEnabled(true); }, kBack.normal, {}},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        steps[i].act();
        DrainEvents();
        EXPECT_EQ(b->ShownPicture(), steps[i].shown);
        // What is painted is that picture, not only the name.
        QImage expected(b->size(), QImage::Format_ARGB32_Premultiplied);
        // Builds the expected picture by hand: the background, or nothing where none is set, and
        // the skin picture centred on it.
        expected.fill(steps[i].background.isValid() ? steps[i].background : QColor(Qt::transparent));
        {
            QPainter p(&expected);
            // Sizes are taken in device-independent pixels, so the test also holds on a scaled
            // screen.
            QRect at(QPoint(), SkinPixmap(steps[i].shown).deviceIndependentSize().toSize());
            at.moveCenter(QRect(QPoint(), b->size()).center());
            p.drawPixmap(at, SkinPixmap(steps[i].shown));
        }
        QImage painted(b->size(), QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::transparent);
        // Without the flag for the window background only what the button itself paints arrives on
        // the transparent image.
        b->render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
        EXPECT_EQ(painted, expected);
    }
}

TEST(ImageButton, StretchedPictureLooksAsOnAScaledLabel)
{
    // The about box's update button: the skin picture stretched three times its width.
    const QString picture = QStringLiteral("IDP_PNG_IMGBTN_USUALBTN");
    const QSize size = SkinPixmap(picture).deviceIndependentSize().toSize() * 3;
    QLabel label;
    // A QLabel that scales its contents serves as the reference, so the button must stretch the
    // picture exactly as Qt does.
    label.setScaledContents(true);
    LoadPngResource(&label, picture);
    label.resize(size);
    // The same picture for the three states, so the place of the mouse cannot change the result.
    TImageButton button({picture, picture, picture, QString(), 0}, nullptr);
    button.SetScaled(true);
    button.resize(size);
    EXPECT_EQ(button.grab().toImage(), label.grab().toImage());
}

TEST(ImageButton, DisabledWithoutItsOwnPictureKeepsTheNormalOne)
{
    tagImgBtnFilename names = kBack;
    names.disabled.clear();
    TImageButton b(names, nullptr);
    b.setEnabled(false);
    // An empty name for the disabled picture falls back to the normal one, so the button does not
    // go blank.
    EXPECT_EQ(b.ShownPicture(), names.normal);
}

TEST(ImageButton, AccessibleNameFromCaptionElseToolTipUnlessTheOwnerNamedIt)
{
    TImageButton plain(kBack, nullptr);
    plain.setToolTip(QStringLiteral("刷新"));
    EXPECT_EQ(plain.accessibleName(), QStringLiteral("刷新"));
    // The caption replaces the name taken from the tool tip.
    plain.SetCaption(QStringLiteral("返回"));
    EXPECT_EQ(plain.accessibleName(), QStringLiteral("返回"));

    // Outside text in a tool tip is turned into markup to stay plain; the name is the text.
    TImageButton outside(kBack, nullptr);
    // The conversion escapes the angle brackets and wraps the text. The name has to undo this, or
    // a screen reader would read out the escapes.
    outside.setToolTip(Qt::convertFromPlainText(QStringLiteral("<b>x</b>")));
    EXPECT_EQ(outside.accessibleName(), QStringLiteral("<b>x</b>"));

    TImageButton named(kBack, nullptr);
    // Set first, to show that neither the tool tip nor the caption set later overwrites a name the
    // owner gave.
    named.setAccessibleName(QStringLiteral("关闭"));
    named.setToolTip(QStringLiteral("刷新"));
    named.SetCaption(QStringLiteral("返回"));
    EXPECT_EQ(named.accessibleName(), QStringLiteral("关闭"));
}

TEST(LinkLabel, HoverColourUnderTheMouseOwnColourAtRest)
{
    QWidget window;
    window.resize(200, 100);
    auto* link = new TLinkLabel(QStringLiteral("忘了密码"), &window);
    link->move(10, 10);
    link->resize(link->sizeHint());
    SetTextColour(link, QColor(62, 58, 57));
    link->SetHoverColour(QColor(13, 111, 184));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWindow* w = window.windowHandle();
    // An earlier test may have left the mouse where the link now is, and a move to the point
    // the mouse is at already changes nothing: two different points take it off the link.
    QTest::mouseMove(w, QPoint(160, 90));
    QTest::mouseMove(w, QPoint(150, 80));
    // Waits for the link to notice that the mouse has left; the colour at rest means nothing
    // before that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !link->underMouse(); }, 1000));
    EXPECT_EQ(link->ShownColour(), QColor(62, 58, 57));
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(w, link->geometry().center());
    DrainEvents();
    EXPECT_EQ(link->ShownColour(), QColor(13, 111, 184));
    const QImage hovered = link->grab().toImage();
    // ShownColour only reports the colour. Finding one pixel of exactly that colour proves that
    // the text was painted with it.
    bool hoverPainted = false;
    for (int y = 0; y < hovered.height() && !hoverPainted; ++y)
        for (int x = 0; x < hovered.width() && !hoverPainted; ++x)
            hoverPainted = hovered.pixelColor(x, y) == QColor(13, 111, 184);
    EXPECT_TRUE(hoverPainted);
    // Moving away must bring back the link's own colour, not a default one.
    QTest::mouseMove(w, QPoint(150, 80));
    DrainEvents();
    EXPECT_EQ(link->ShownColour(), QColor(62, 58, 57));
}

TEST(LinkLabel, TextIsNeverMarkup)
{
    TLinkLabel link(QStringLiteral("<b>x</b>"), nullptr);
    // Read as markup, the text would shrink to a single bold letter. A hint at least as wide as
    // all eight characters shows that it is taken literally.
    EXPECT_GE(link.sizeHint().width(), link.fontMetrics().horizontalAdvance(QStringLiteral("<b>x</b>")));
}

}  // namespace

// A focused control shows a mark the eye finds on whatever ground it sits: the same pixels,
// focused and not, differ by 3:1 along a whole ring.
#include "core/text/restext.h"
#include "shell/base/imagebutton.h"
#include "shell/base/skinstyle.h"
#include "shell/boxes/definfobox.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/colorgrid.h"
#include "shell/controls/linklabel.h"
#include "tests/common/contrast.h"
#include "tests/common/rowfocus.h"
#include "tests/shell/shelltestutil.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The control's rectangle in window coordinates, two pixels larger on each side so that a ring
// painted just outside it counts too: a control of 40 by 32 gives an area of 44 by 36. The result
// is used directly as image pixels, which holds at a device pixel ratio of 1.
QRect AreaAround(QWidget* control)
{
    return QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size()).adjusted(-2, -2, 2, 2);
}

// Grabs the whole window that holds the control, so the picture includes the ground and whatever
// is painted beyond the control's edge. Pending events run first, or a repaint still waiting could
// be missing from it. The fixed format lets two pictures be compared pixel by pixel.
QImage WindowImage(QWidget* control)
{
    DrainEvents();
    return control->window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A control on a ground of `ground`, beside an edit that holds the focus first.
struct MarkCase {
    const char* name;
    QColor ground;
    // Makes a new control under the given parent. The table outlives the windows built from it, so
    // it holds the recipe rather than a widget.
    std::function<QWidget*(QWidget*)> make;
};

const tagImgBtnFilename kTile{QStringLiteral("IDB_PNG_CHANGEENTER"), QStringLiteral("IDB_PNG_CHANGE"),
                              QStringLiteral("IDB_PNG_CHANGEDOWN"), QString(), 0};
// All three names are the same picture, so a change of picture cannot pass for the focus mark.
const tagImgBtnFilename kClose{QStringLiteral("IDB_PNG_FRMCLOSE"), QStringLiteral("IDB_PNG_FRMCLOSE"),
                               QStringLiteral("IDB_PNG_FRMCLOSE"), QString(), 0};
const tagImgBtnFilename kBackPictures{QStringLiteral("IDP_PNG_BACKON"), QStringLiteral("IDP_PNG_BACKDEF"),
                                      QStringLiteral("IDP_PNG_BACKDOWN"), QString(), 0};

// Shared by the parameterised test and by the mouse test further down, which skips entries by the
// start of their name. The names also become test names, so they must differ in their letters and
// digits.
const MarkCase kMarkControls[] = {
    {"area tile on the start window's blue", QColor(13, 111, 184),
     [](QWidget* p) { return new TImageButton(kTile, p); }},
    {"title button on the title strip", QColor(13, 111, 184),
     [](QWidget* p) {
         auto* b = new TImageButton(kClose, p);
         b->setFixedSize(40, 32);
         b->SetBackgrounds({QColor(222, 3, 2), QColor(), QColor(177, 1, 0)});
         return b;
     }},
    {"picture button on white", Qt::white, [](QWidget* p) { return new TImageButton(kBackPictures, p); }},
    {"photo button whose picture is a label it holds", Qt::white,
     [](QWidget* p) {
         // The label covers the whole button, and Qt paints a child over its parent. A mark drawn
         // only in the button's own painting would be hidden, so this entry needs one that shows
         // above the picture.
         auto* b = new TImageButton(p);
         b->setFixedSize(48, 48);
         QPixmap photo(48, 48);
         photo.fill(QColor(90, 140, 200));
         auto* face = new QLabel(b);
         face->setGeometry(b->rect());
         face->setPixmap(photo);
         return b;
     }},
    {"link text on white", Qt::white, [](QWidget* p) { return new TLinkLabel(QStringLiteral("忘了密码"), p); }},
    {"link text on grey", QColor(212, 215, 212),
     [](QWidget* p) { return new TLinkLabel(QStringLiteral("Forgot password"), p); }},
    {"field on white", Qt::white, [](QWidget* p) { return new QLineEdit(QStringLiteral("13800000000"), p); }},
    {"button on the button strip", QColor(212, 215, 212),
     [](QWidget* p) {
         auto* b = new TButtonLabel(p);
         b->SetCaption(QStringLiteral("确定"));
         return b;
     }},
};

// The plain tests below use the same suite name without this class. They do not clash, because the
// instantiation puts "All/" before the name of the parameterised suite.
class FocusMark : public ::testing::TestWithParam<MarkCase> {};

TEST_P(FocusMark, TabFocusChangesARingOfPixelsByThreeToOne)
{
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette p = window.palette();
    p.setColor(QPalette::Window, GetParam().ground);
    window.setPalette(p);
    auto* row = new QHBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    QWidget* control = GetParam().make(&window);
    row->addWidget(edit);
    row->addWidget(control);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The edit holds the focus for the first picture, so the control is shown unmarked on the same
    // ground as in the second.
    edit->setFocus();
    const QImage rest = WindowImage(control);
    // A real Tab key rather than setFocus, because the mark depends on whether the keyboard or the
    // mouse was used last.
    QTest::keyClick(edit, Qt::Key_Tab);
    ASSERT_TRUE(control->hasFocus());
    const QImage focused = WindowImage(control);
    // An empty string means that no fault was found. Comparing the text instead of a flag puts the
    // description of the fault into the failure message.
    EXPECT_EQ(testsupport::FocusMarkFault(rest, focused, AreaAround(control)).toStdString(), "");
}

// Test names may not hold blanks or quotes, so whatever is not a letter or digit becomes an
// underscore: "link text on white" turns into "link_text_on_white".
INSTANTIATE_TEST_SUITE_P(All, FocusMark, ::testing::ValuesIn(kMarkControls), [](const auto& info) {
    std::string n = info.param.name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return n;
});

// A box opened by a key shows its first focus; one opened by a click shows none until a key
// moves the focus, and then the title buttons show theirs too.
TEST(FocusMark, ABoxOpenedByAKeyShowsItsFirstFocusAndItsTitleButtonsFocus)
{
    for (const int buttons : {0, 1, 2}) {
        for (const bool byKey : {true, false}) {
            SCOPED_TRACE(testing::Message() << buttons << (byKey ? " by a key" : " by a click"));
            QWidget owner;
            auto* opener = new QLineEdit(&owner);
            owner.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
            // The input goes to another window before the box exists, since it is the last input
            // that decides about the mark. Shift serves as the key because it types nothing and
            // moves no focus.
            if (byKey)
                QTest::keyClick(opener, Qt::Key_Shift);
            else
                QTest::mouseClick(opener, Qt::LeftButton);
            TfrmDefInfoBox box;
            box.Setup(LoadResText(100), QStringLiteral("确定上载吗?"), buttons);
            box.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
            box.activateWindow();
            DrainEvents();
            // The child the box chose for its focus. Without one there would be nothing to
            // compare, so the test stops there.
            QWidget* first = box.focusWidget();
            ASSERT_NE(first, nullptr);
            const QImage opened = WindowImage(first);
            // The unmarked picture has to come second: the box opens with its focus already set,
            // so the focus is taken away afterwards to get the same pixels at rest.
            first->clearFocus();
            const QImage rest = WindowImage(first);
            if (byKey)
                EXPECT_EQ(testsupport::FocusMarkFault(rest, opened, AreaAround(first)).toStdString(), "")
                    << first->metaObject()->className();
            else
                EXPECT_EQ(opened.copy(AreaAround(first)), rest.copy(AreaAround(first)))
                    << first->metaObject()->className() << " is marked though the mouse opened the box";

            // Shift+Tab: the key, then the focus it moves.
            QTest::keyClick(&box, Qt::Key_Shift);
            box.CloseImage()->setFocus(Qt::BacktabFocusReason);
            // The picture taken through `first` shows the whole box, so it serves for the close
            // button too, and so does `rest`.
            EXPECT_EQ(testsupport::FocusMarkFault(rest, WindowImage(first), AreaAround(box.CloseImage())).toStdString(),
                      "");
        }
    }
}

// A mark the keyboard brought goes with the next press of the mouse, though the focus stays
// (a click on a picture, a text or a button that takes no focus), and the next key brings it
// back; on a button of the dialogs it is the same mark as on every other control: a dark ring
// with a light one inside, within the button's own border, which stays as it was.
TEST(FocusMark, APressOfTheMouseTakesTheMarkAwayUntilTheNextKey)
{
    // A copy, so that the colour grid joins this test alone and the shared table stays as it is.
    std::vector<MarkCase> controls(std::begin(kMarkControls), std::end(kMarkControls));
    controls.push_back({"colour grid on white", Qt::white, [](QWidget* p) {
                            auto* grid = new TqoColorGrid(p);
                            grid->setFixedSize(150, 100);
                            // The Tab key below has to reach the grid, so it must be a stop in the
                            // focus order.
                            grid->SetTabStop(true);
                            return grid;
                        }});
    for (const MarkCase& c : controls) {
        // Goes by the start of the name, so renaming the field entry would bring it into this
        // test.
        if (QString::fromLatin1(c.name).startsWith(QLatin1String("field")))
            continue;  // a field's mark is its caret
        SCOPED_TRACE(c.name);
        QWidget window;
        window.setAutoFillBackground(true);
        QPalette p = window.palette();
        p.setColor(QPalette::Window, c.ground);
        window.setPalette(p);
        auto* row = new QHBoxLayout(&window);
        auto* edit = new QLineEdit(&window);
        QWidget* control = c.make(&window);
        // A plain label takes no focus from a click, so pressing it uses the mouse while the focus
        // stays on the control.
        auto* text = new QLabel(QStringLiteral("单位"), &window);
        row->addWidget(edit);
        row->addWidget(control);
        row->addWidget(text);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus(Qt::MouseFocusReason);
        const QRect area = AreaAround(control);
        const QImage rest = WindowImage(control);
        QTest::keyClick(edit, Qt::Key_Tab);
        ASSERT_TRUE(control->hasFocus());
        const QImage marked = WindowImage(control);
        EXPECT_EQ(testsupport::FocusMarkFault(rest, marked, area).toStdString(), "") << "Tab";
        QTest::mouseClick(text, Qt::LeftButton);
        // If the focus had moved away, the missing mark would prove nothing about the mouse.
        ASSERT_TRUE(control->hasFocus());
        EXPECT_EQ(WindowImage(control).copy(area), rest.copy(area)) << "the mouse was used";
        // The key goes to the control that already has the focus, so the mark has to return
        // without any change of focus. It must match the first mark pixel for pixel.
        QTest::keyClick(control, Qt::Key_Shift);
        EXPECT_EQ(WindowImage(control).copy(area), marked.copy(area)) << "a key brings it back";
        if (auto* button = qobject_cast<TButtonLabel*>(control)) {
            // A point on the left edge at half height, clear of the corners. Going inwards, pixel
            // 0 is the border, which must look the same with and without focus, pixel 1 is the
            // dark ring and pixel 2 the light one.
            const QPoint edge = button->mapTo(&window, QPoint(0, button->height() / 2));
            EXPECT_EQ(marked.pixelColor(edge), rest.pixelColor(edge)) << "the border is not the mark";
            EXPECT_EQ(marked.pixelColor(edge + QPoint(1, 0)), kFocusRingDark);
            EXPECT_EQ(marked.pixelColor(edge + QPoint(2, 0)), kFocusRingLight);
        }
    }
}

TEST(FocusMark, TheMouseBringsNoMarkAndTheKeyboardBringsItBack)
{
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    auto* link = new TLinkLabel(QStringLiteral("忘了密码"), &window);
    row->addWidget(edit);
    row->addWidget(link);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    edit->setFocus();
    const QRect area = AreaAround(link);
    const QImage rest = WindowImage(link);
    QTest::mouseClick(link, Qt::LeftButton);
    link->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(WindowImage(link).copy(area), rest.copy(area));
    // The focus has to leave the link first, because setFocus on a widget that already has it
    // brings no new focus event and the reason would not be seen.
    edit->setFocus(Qt::MouseFocusReason);
    link->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_EQ(WindowImage(link).copy(area), rest.copy(area)) << "the window coming back keeps the mouse's choice";
    // This reason does not say which device moved the focus, so the last input decides: no mark
    // here after the click, but one below, where the same two calls follow a key.
    edit->setFocus(Qt::OtherFocusReason);
    link->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(WindowImage(link).copy(area), rest.copy(area)) << "the program places the focus after a click";
    QTest::keyClick(link, Qt::Key_Shift);
    edit->setFocus(Qt::OtherFocusReason);
    link->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(testsupport::FocusMarkFault(rest, WindowImage(link), area).toStdString(), "")
        << "the program places the focus after a key";
    // Back to the mouse first, so that the mark checked at the end is brought by Tab and not left
    // over from Shift.
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(edit, Qt::Key_Tab);
    ASSERT_TRUE(link->hasFocus());
    EXPECT_EQ(testsupport::FocusMarkFault(rest, WindowImage(link), area).toStdString(), "") << "Tab";
}

// A window that opens to a click shows no mark on the control it gives the focus, though that
// control is its first: a picture button on the blue strip (the main window's first tab) and on
// white (a refresh button). Opened to a key, it does.
TEST(FocusMark, AWindowOpenedByAClickMarksNothing)
{
    const struct {
        const char* name;
        QColor ground;
        tagImgBtnFilename pictures;
    } cases[] = {
        {"tab on the blue strip", QColor(13, 111, 184), kTile},
        {"refresh on white", Qt::white, kBackPictures},
    };
    for (const auto& c : cases) {
        for (const bool byKey : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (byKey ? ", by a key" : ", by a click"));
            QWidget opener;
            auto* tile = new QLineEdit(&opener);
            opener.show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));
            // The input that would open the window goes to another one first, as the new window
            // has had none of its own when it appears.
            if (byKey)
                QTest::keyClick(tile, Qt::Key_Return);
            else
                QTest::mouseClick(tile, Qt::LeftButton);
            QWidget window;
            window.setAutoFillBackground(true);
            QPalette p = window.palette();
            p.setColor(QPalette::Window, c.ground);
            window.setPalette(p);
            auto* row = new QHBoxLayout(&window);
            auto* first = new TImageButton(c.pictures, &window);
            row->addWidget(first);
            row->addWidget(new QLabel(QStringLiteral("单位"), &window));
            // Set before the window is shown and with a reason that names no device, so only the
            // earlier key or click can decide about the mark.
            first->setFocus(Qt::OtherFocusReason);
            window.show();
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            // In the click case the two pictures must be equal, which a button without focus would
            // also satisfy; this check rules that out.
            ASSERT_TRUE(first->hasFocus());
            const QImage shown = WindowImage(first);
            // The picture at rest is taken last, because the button has the focus from the moment
            // the window appears.
            first->clearFocus();
            const QImage rest = WindowImage(first);
            if (byKey)
                EXPECT_EQ(testsupport::FocusMarkFault(rest, shown, AreaAround(first)).toStdString(), "");
            else
                EXPECT_EQ(shown.copy(AreaAround(first)), rest.copy(AreaAround(first)));
        }
    }
}

// Lists that Qt's own delegate paints (a list, a table, a tree of the skin's style) mark their
// current row as the painted lists do: after Tab and an arrow, and not on a row the mouse chose,
// whatever key follows.
TEST(FocusMark, ListsOfQtsOwnDelegateMarkTheRowAsPaintedListsDo)
{
    // setStyle takes no ownership, so the style is declared before the window and is destroyed
    // after the views that use it.
    TSkinStyle style;
    QWidget window;
    window.resize(420, 360);
    auto* column = new QVBoxLayout(&window);
    // An edit ahead of the views in the focus order, so that none of them is the first stop in the
    // window.
    column->addWidget(new QLineEdit(&window));
    auto* list = new QListWidget(&window);
    auto* table = new QTableWidget(4, 2, &window);
    // A table otherwise uses Tab to go from cell to cell, and the key would not leave it for the
    // next control.
    table->setTabKeyNavigation(false);
    auto* tree = new QTreeWidget(&window);
    tree->setColumnCount(2);
    for (int r = 0; r < 4; ++r) {
        list->addItem(QStringLiteral("名片 %1").arg(r));
        table->setItem(r, 0, new QTableWidgetItem(QStringLiteral("中国 %1").arg(r)));
        table->setItem(r, 1, new QTableWidgetItem(QStringLiteral("+86")));
        // Passing the tree as parent adds the item to it and makes the tree its owner, so the
        // pointer need not be kept.
        new QTreeWidgetItem(tree, {QStringLiteral("部门 %1").arg(r), QStringLiteral("%1").arg(r)});
    }
    const std::vector<QAbstractItemView*> views{list, table, tree};
    for (QAbstractItemView* view : views) {
        // Set on each view rather than on the program, so the style ends with this test and does
        // not reach the others.
        view->setStyle(&style);
        column->addWidget(view);
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (QAbstractItemView* view : views) {
        SCOPED_TRACE(view->metaObject()->className());
        // Both checks give an empty text when all is well. The mouse check comes second, so it
        // runs on a view that the first check has already used.
        EXPECT_EQ(testsupport::RowFocusMarkFault(view).toStdString(), "");
        EXPECT_EQ(testsupport::MouseFocusChange(view, 2).toStdString(), "");
    }
}

}  // namespace

/*
 * Shows 24 colours and keeps one square selected, painting everything from the palette, the
 * selection and the cell size. Mouse and keys go through SetSelection, which raises OnChange for
 * squares 1 to 23; for square 0 it is raised only by ChooseCustomColor, once a colour has been
 * picked. OnClick is separate and comes from letting go the right button or from two keys. The
 * widget trims its own size to whole cells, so that SquareRect and SquareFromPos agree on every
 * pixel.
 */
#include "shell/controls/colorgrid.h"

#include "core/seams/prompter.h"
#include "core/text/restext.h"
#include "shell/base/focusframebutton.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

constexpr int kMoreColoursText = 5025;

// Row by row, six to a row. The first entry is only the starting value of the custom square, which
// SetColor and the dialog overwrite.
constexpr std::array<QRgb, TqoColorGrid::kSquares> kPalette = {
    qRgb(255, 255, 255), qRgb(255, 255, 255), qRgb(128, 255, 255), qRgb(64, 128, 255),  qRgb(255, 0, 255),
    qRgb(128, 0, 255),   qRgb(192, 192, 192), qRgb(255, 255, 128), qRgb(255, 128, 128), qRgb(128, 128, 128),
    qRgb(64, 128, 128),  qRgb(128, 255, 0),   qRgb(255, 0, 128),   qRgb(128, 64, 128),  qRgb(128, 0, 128),
    qRgb(255, 255, 0),   qRgb(255, 128, 0),   qRgb(128, 128, 0),   qRgb(64, 128, 0),    qRgb(128, 64, 0),
    qRgb(64, 64, 0),     qRgb(255, 0, 0),     qRgb(128, 0, 0),     qRgb(0, 0, 0),
};

// A 1-pixel outline along the inside of `r`.
void Outline(QPainter& p, const QRect& r)
{
    // With a 1-pixel pen drawRect covers one pixel more than the rectangle's width and height,
    // hence the shrinking. It also fills the inside with the current brush, which paintEvent
    // relies on.
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

}  // namespace

namespace {

// Left to Qt the grid is a filler, which a screen reader does not take for a control.
QAccessibleInterface* ColourChooserRole(const QString& className, QObject* object)
{
    // Qt offers factories the class names of objects of every kind; null passes the object on to
    // the next factory. The string has to stay equal to the class's name.
    if (className != QLatin1String("TqoColorGrid") || !object || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::ColorChooser);
}

}  // namespace

TqoColorGrid::TqoColorGrid(QWidget* parent) : QWidget(parent)
{
    // A function static, so the factory is installed once, by the first grid made.
    static const bool roleInstalled = [] {
        QAccessible::installFactory(ColourChooserRole);
        return true;
    }();
    (void)roleInstalled;
    for (int i = 0; i < kSquares; ++i)
        palette_[i] = QColor::fromRgb(kPalette[i]);
    // Qt no longer clears the background, so paintEvent has to cover every pixel and begins by
    // filling the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    resize(100, 150);
    // Called directly because the resize event waits until the grid is shown: 100 x 150 becomes 96
    // x 148, with cells of 16 x 37.
    FitToSquares();
}

void TqoColorGrid::SetColor(const QColor& colour)
{
    // rgb() drops the alpha, so a half-transparent colour matches its opaque square.
    const QRgb wanted = colour.rgb();
    int found = 0;
    // Starts at 1, so white selects square 1 even while the custom square is white too; 0 stands
    // for "not found".
    for (int i = 1; i < kSquares && found == 0; ++i) {
        if (palette_[i].rgb() == wanted)
            found = i;
    }
    if (found == 0)
        palette_[0] = QColor::fromRgb(wanted);
    selection_ = found;
    update();
}

void TqoColorGrid::SetSelection(int square)
{
    // Selecting the same square again stops here and raises nothing.
    if (square < 0 || square >= kSquares || square == selection_)
        return;
    selection_ = square;
    update();
    if (square != 0)
        emit OnChange();
}

int TqoColorGrid::SquareFromPos(QPoint pos) const
{
    // A grid narrower than 6 or lower than 4 pixels has empty cells; leaving here avoids a
    // division by zero.
    if (cellXSize_ <= 0 || cellYSize_ <= 0)
        return 0;
    const int x = std::clamp(pos.x(), 0, width() - 1);
    const int y = std::clamp(pos.y(), 0, height() - 1);
    // With cells of 16 x 37 the point (40, 80) is in row 2, column 2, which is square 14.
    return std::min(y / cellYSize_, kNumYSquares - 1) * kNumXSquares + std::min(x / cellXSize_, kNumXSquares - 1);
}

void TqoColorGrid::SetTabStop(bool on)
{
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

QColor TqoColorGrid::ContrastColor(const QColor& colour)
{
    // For example (255, 128, 0) gives (0, 0, 255).
    auto flip = [](int channel) { return channel >= 128 ? 0 : 255; };
    return QColor(flip(colour.red()), flip(colour.green()), flip(colour.blue()));
}

namespace {
const QColor kDisabledVeil(240, 240, 240, 170);
}  // namespace

QRect TqoColorGrid::SquareRect(int square) const
{
    // Square 14 with cells of 16 x 37 starts at (32, 74).
    return QRect((square % kNumXSquares) * cellXSize_, (square / kNumXSquares) * cellYSize_, cellXSize_, cellYSize_);
}

void TqoColorGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    p.fillRect(rect(), palette().color(QPalette::Window));
    for (int i = 0; i < kSquares; ++i) {
        QRect r = SquareRect(i);
        const QColor colour = palette_[i];
        p.setPen(palette().color(QPalette::Button));
        p.setBrush(Qt::NoBrush);
        Outline(p, r);
        r.adjust(1, 1, -1, -1);
        const QColor shadow = palette().color(QPalette::Dark);
        const QColor light = palette().color(QPalette::Light);
        // Two sunken rings, dark at the top and left, light at the bottom and right. The dark
        // lines stop one pixel short, leaving the shared corners to the light ones. A cell of 16 x
        // 37 keeps 10 x 31 for its colour.
        for (int ring = 0; ring < 2; ++ring) {
            p.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), shadow);
            p.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), shadow);
            p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), light);
            p.fillRect(QRect(r.right(), r.top(), 1, r.height()), light);
            r.adjust(1, 1, -1, -1);
        }
        if (i == selection_) {
            // An inverted outline, then a black one filled with the colour one pixel inside.
            p.setCompositionMode(QPainter::RasterOp_NotDestination);
            p.setPen(Qt::black);
            p.setBrush(Qt::NoBrush);
            Outline(p, r);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            p.setBrush(colour);
            Outline(p, r.adjusted(1, 1, -1, -1));
        } else {
            p.setPen(colour);
            p.setBrush(colour);
            Outline(p, r);
        }
    }
    // These come after all squares, and the veil last, so that it fades the dots and the focus
    // frame along with the colours.
    PaintMoreColoursMark(p);
    if (hasFocus())
        PaintFocusFrame(p, this, rect());
    // A disabled grid shows its colours faded, so it does not look pickable.
    if (!isEnabled())
        p.fillRect(rect(), kDisabledVeil);
}

void TqoColorGrid::PaintMoreColoursMark(QPainter& p) const
{
    // Three dots, as a button that opens a dialog for more shows: a letter would name nothing.
    const QRect square = SquareRect(0);
    const int dot = std::max(2, cellXSize_ / 10);
    const int gap = dot;
    // With a cell 16 wide, dots and gaps are 2 and the row 10 long: it starts at 7 - 5 + 1 = 3 and
    // ends at 12, exactly the width left inside the rings.
    const int left = square.center().x() - (3 * dot + 2 * gap) / 2 + 1;
    const int top = square.center().y() - dot / 2 + 1;
    for (int i = 0; i < 3; ++i)
        p.fillRect(QRect(left + i * (dot + gap), top, dot, dot), ContrastColor(palette_[0]));
}

bool TqoColorGrid::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(e);
        // Only the custom square has a tip. Its rectangle is passed along so that the tip goes
        // away when the mouse leaves that square.
        if (SquareRect(0).contains(help->pos()))
            QToolTip::showText(help->globalPos(), LoadResText(kMoreColoursText), this, SquareRect(0));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

void TqoColorGrid::mousePressEvent(QMouseEvent* e)
{
    button_ = e->button();
    buttonDown_ = true;
    // While a button is down Qt sends every move and the release here, also from outside.
    const int square = SquareFromPos(e->position().toPoint());
    // Any button selects. For square 0 this raises nothing, so listeners hear of it only when the
    // dialog returns a colour.
    SetSelection(square);
    if (square == 0) {
        buttonDown_ = false;  // the dialog takes the mouse; its release never comes here
        ChooseCustomColor();
    }
    if (TabStop())
        setFocus(Qt::MouseFocusReason);
}

void TqoColorGrid::mouseMoveEvent(QMouseEvent* e)
{
    // Only the right button drags; a left press stays with the square it hit. Dragging onto square
    // 0 selects it without opening the dialog.
    if (buttonDown_ && button_ == Qt::RightButton)
        SetSelection(SquareFromPos(e->position().toPoint()));
}

void TqoColorGrid::mouseReleaseEvent(QMouseEvent* e)
{
    // Only the button pressed last ends the press, and a press on square 0 has already been ended.
    if (e->button() != button_ || !buttonDown_)
        return;
    buttonDown_ = false;
    if (button_ == Qt::RightButton)
        emit OnClick();
}

void TqoColorGrid::keyPressEvent(QKeyEvent* e)
{
    const int s = selection_;
    int next = s;
    switch (e->key()) {
    case Qt::Key_Space:
    case Qt::Key_Right: next = (s + 1) % kSquares; break;
    case Qt::Key_Left: next = s == 0 ? kSquares - 1 : s - 1; break;
    // From the top row it goes to the bottom of the column to the left: 3 gives 20, and 0 gives
    // 23.
    case Qt::Key_Up: next = s >= kNumXSquares ? s - kNumXSquares : s == 0 ? kSquares - 1 : s + 17; break;
    case Qt::Key_Down:
        // The reverse of Up: from the bottom row it goes to the top of the next column, so 20
        // gives 3, and 23 gives 0. Holding either key thus visits all squares.
        next = s + kNumXSquares < kSquares ? s + kNumXSquares : s == kSquares - 1 ? 0 : s % kNumXSquares + 1;
        break;
    case Qt::Key_Home: next = 0; break;
    case Qt::Key_End: next = kSquares - 1; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on the custom colour's square chooses its colour, as a click there does.
        if (s != 0) {
            // The base class ignores the key, so it goes on to the parent.
            QWidget::keyPressEvent(e);
            return;
        }
        e->accept();
        ChooseCustomColor();
        return;
    case Qt::Key_B:
    case Qt::Key_F:
        e->accept();
        emit OnClick();
        return;
    default: QWidget::keyPressEvent(e); return;
    }
    e->accept();
    // Reaching square 0 by key only selects it; the dialog waits for Enter.
    SetSelection(next);
}

void TqoColorGrid::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    FitToSquares();
}

void TqoColorGrid::FitToSquares()
{
    const QSize fitted(width() / kNumXSquares * kNumXSquares, height() / kNumYSquares * kNumYSquares);
    cellXSize_ = fitted.width() / kNumXSquares;
    cellYSize_ = fitted.height() / kNumYSquares;
    // Resizing here can bring on another resizeEvent, but a fitted size fits itself, so the second
    // pass resizes nothing.
    if (fitted != size())
        resize(fitted);
}

void TqoColorGrid::ChooseCustomColor()
{
    // Both callers come here with square 0 selected, so GetColor already returns the new colour
    // when OnChange is raised. Without a choice nothing changes and nothing is raised.
    const std::optional<QColor> chosen = Prompter().Colour(this, palette_[0]);
    if (!chosen)
        return;
    palette_[0] = QColor::fromRgb(chosen->rgb());
    update();
    emit OnChange();
}

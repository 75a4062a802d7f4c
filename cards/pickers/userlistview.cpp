/*
 * Keeps a list of chosen recipients and shows them as chips painted on one canvas inside a scroll
 * box. Adding, removing, clearing or laying out anew changes the stored chips, reports the wanted
 * height to the host and then has the canvas refit itself. The canvas keeps no chips of its own:
 * it asks the view for names and rectangles and hands removals by mouse or key back to the view.
 * Each chip's place is stored, not worked out while painting, so a change of Columns alone moves
 * no chip already placed.
 */
#include "cards/pickers/userlistview.h"

#include "core/picture/picture.h"
#include "core/text/outsidetext.h"
#include "shell/base/imagebutton.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/controlcolours.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr QColor kUserListViewFrameColour{200, 201, 203};
constexpr QColor kBoxColour{236, 241, 245};
constexpr QColor kNameColour{78, 138, 175};
constexpr int kDesignWidth = 340;
constexpr int kDesignHeight = 35;
// The two margins can count the same width differently: 370 gives (370 - 6) / 180 = 2 columns with
// this one, but (370 - 16) / 180 = 1 with the relayout margin.
constexpr int kCreationMargin = 6;
constexpr int kRelayoutMargin = 16;
constexpr int kOneRowHeight = 35;
constexpr int kNameLeft = TfmUserListView::kCloseSide + 2;

}  // namespace

int ChipColumns(int width, int margin)
{
    // The division drops a part column, and a width smaller than the margin would even go
    // negative; the floor of 1 keeps the result usable as a divisor.
    return std::max(1, (width - margin) / TfmUserListView::kColumnStep);
}

// The scroll box's content: paints the chips that meet the exposed area, shows a chip's name
// as its hint and removes a chip when its close button is clicked. The chips are painted, not
// buttons, so the keyboard works on one current chip: Tab reaches it, the arrows move it, Delete,
// Backspace, Space or Enter remove it as the click on its close button does.
class TUserChipCanvas final : public QWidget {
public:
    // Made without a parent, since the scroll area takes ownership in setWidget. The view is still
    // under construction at this point, so it is stored here but not asked for anything.
    explicit TUserChipCanvas(TfmUserListView* view) : QWidget(nullptr), view_(view)
    {
        // Accessibility factories are registered for the whole application, so the static
        // initialiser installs this one once, however many canvases are made.
        static const bool roleInstalled = [] {
            QAccessible::installFactory(ListRole);
            return true;
        }();
        (void)roleInstalled;
        setMouseTracking(true);
        setFocusPolicy(Qt::NoFocus);
        setAutoFillBackground(true);
        SetBackgroundColour(this, kBoxColour);
        close_ = QPixmap::fromImage(LoadPngResource(QStringLiteral("IDP_PNG_MSG_PEOPLECLOSE")));
    }

    // Sizes the canvas to its chips, but no smaller than the viewport, so the background fills the
    // box. The scroll area does not resize its widget by itself, so the scroll range follows from
    // this size. One chip at (6, 3) needs 166 by 31 pixels: 3 above, 25 for the chip and 3 below.
    void FitContent()
    {
        int right = 0;
        int bottom = 0;
        for (int i = 0; i < view_->ChipCount(); ++i) {
            const QRect r = view_->ChipRect(i);
            right = std::max(right, r.right() + 1);
            bottom = std::max(bottom, r.bottom() + 1 + TfmUserListView::kFirstChip.y());
        }
        const QSize viewport = view_->ChipScroll()->viewport()->size();
        resize(std::max(right, viewport.width()), std::max(bottom, viewport.height()));
        // The count may have shrunk, so the current index is clamped again: removing the last of
        // three chips turns index 2 into 1.
        SetCurrent(current_);
        update();
    }

    // current_ stays 0 on an empty list, so callers must ask here to learn that no chip is
    // current.
    int Current() const { return view_->ChipCount() == 0 ? -1 : current_; }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        p.setFont(font());
        p.setPen(kNameColour);
        const QFontMetrics metrics(font());
        for (int i = 0; i < view_->ChipCount(); ++i) {
            const QRect chip = view_->ChipRect(i);
            // Chips outside the exposed area are skipped, which keeps scrolling a long list cheap.
            if (!chip.intersects(e->rect()))
                continue;
            const QRect close = view_->CloseRect(i);
            // A pixmap's width and height count device pixels, so they are divided by its ratio
            // before centring: 28 pixels at ratio 2 fill the 14-pixel close square exactly.
            if (!close_.isNull())
                p.drawPixmap(close.topLeft()
                                 + QPoint((close.width() - close_.width() / close_.devicePixelRatio()) / 2,
                                          (close.height() - close_.height() / close_.devicePixelRatio()) / 2),
                             close_);
            const QRect name = chip.adjusted(kNameLeft, 0, 0, 0);
            p.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                       ElidedName(metrics, view_->Chip(i).name, Qt::ElideRight, name.width()));
        }
        // Drawn after the chips so that the frame lies on top of them.
        if (focusFrame_ && hasFocus() && Current() >= 0)
            PaintFocusFrame(p, this, view_->ChipRect(Current()));
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        const int current = Current();
        // The keypad flag is masked out so that the keypad's arrows and Enter work too; with Ctrl,
        // Shift or Alt held the key is left to the base class.
        if (current < 0 || (e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return QWidget::keyPressEvent(e);
        // Up and Down move by a whole row. SetCurrent clamps the target, so Up from chip 1 with
        // three columns asks for -2 and lands on chip 0.
        const int columns = std::max(1, view_->Columns);
        switch (e->key()) {
        case Qt::Key_Left: SetCurrent(current - 1); break;
        case Qt::Key_Right: SetCurrent(current + 1); break;
        case Qt::Key_Up: SetCurrent(current - columns); break;
        case Qt::Key_Down: SetCurrent(current + columns); break;
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Removing reports the new height to the host, which may lay this view out anew.
            view_->RemoveChip(current);
            return;
        default: return QWidget::keyPressEvent(e);
        }
    }

    void focusInEvent(QFocusEvent* e) override
    {
        focusFrame_ = KeepsFocusFrame(focusFrame_, e);
        // The canvas has the focus by now, so this also scrolls the current chip into view.
        SetCurrent(current_);
        QWidget::focusInEvent(e);
        update();
    }

    void focusOutEvent(QFocusEvent* e) override
    {
        focusFrame_ = KeepsFocusFrame(focusFrame_, e);
        QWidget::focusOutEvent(e);
        update();
    }

    void mouseMoveEvent(QMouseEvent* e) override
    {
        const int i = view_->ChipAt(e->position().toPoint());
        // The pointing hand appears over the close square alone, since a click on the name removes
        // nothing.
        const bool onClose = i >= 0 && view_->CloseRect(i).contains(e->position().toPoint());
        setCursor(onClose ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }

    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        const QPoint at = e->position().toPoint();
        const int i = view_->ChipAt(at);
        if (i >= 0 && view_->CloseRect(i).contains(at))
            view_->RemoveChip(i);
    }

    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(e);
            const int i = view_->ChipAt(help->pos());
            // The chip's rectangle is passed along so that Qt hides the hint once the mouse leaves
            // that chip.
            if (i >= 0)
                QToolTip::showText(help->globalPos(), PlainToolTip(view_->Chip(i).name), this, view_->ChipRect(i));
            else
                QToolTip::hideText();
            return true;
        }
        return QWidget::event(e);
    }

private:
    // Left to Qt the chips are a filler, which a screen reader does not take for a control: they
    // are read as a list named for its current chip.
    static QAccessibleInterface* ListRole(const QString& className, QObject* object)
    {
        // The canvas class has no Q_OBJECT macro, so Qt knows it as a plain QWidget. The cast
        // picks the canvases out from other widgets of that name; null leaves those to the other
        // factories.
        auto* canvas = className == QLatin1String("QWidget") ? dynamic_cast<TUserChipCanvas*>(object) : nullptr;
        return canvas ? new QAccessibleWidget(canvas, QAccessible::List) : nullptr;
    }

    // Makes chip `index` (kept within the chips) the current one, in view and named to a screen
    // reader.
    void SetCurrent(int index)
    {
        const int count = view_->ChipCount();
        current_ = std::clamp(index, 0, std::max(0, count - 1));
        setAccessibleName(count == 0 ? QString() : view_->Chip(current_).name);
        // Without a chip there is nothing for the keys to act on: Tab passes the empty box by.
        setFocusPolicy(count == 0 ? Qt::NoFocus : Qt::TabFocus);
        // Scrolls only while the canvas has the focus, so a list changed from outside is not
        // pulled back to the current chip. The margins are half the chip plus 2 pixels around its
        // centre, which brings the whole chip into view.
        if (count > 0 && hasFocus()) {
            const QRect chip = view_->ChipRect(current_);
            view_->ChipScroll()->ensureVisible(chip.center().x(), chip.center().y(), chip.width() / 2 + 2,
                                               chip.height() / 2 + 2);
        }
        update();
    }

    TfmUserListView* view_;
    QPixmap close_;
    int current_ = 0;
    bool focusFrame_ = false;
};

TfmUserListView::TfmUserListView(QWidget* owner) : TfmBaseP(owner)
{
    resize(kDesignWidth, kDesignHeight);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    chipFrame_ = new QFrame(this);
    chipFrame_->setObjectName(QStringLiteral("chipFrame"));
    chipFrame_->setAutoFillBackground(true);
    SetBackgroundColour(chipFrame_, kUserListViewFrameColour);
    auto* inner = new QVBoxLayout(chipFrame_);
    inner->setContentsMargins(1, 1, 1, 1);
    chipScroll_ = new QScrollArea(chipFrame_);
    chipScroll_->setObjectName(QStringLiteral("chipScroll"));
    chipScroll_->setFrameShape(QFrame::NoFrame);
    chipScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab stops on the chips, not on the box around them.
    chipScroll_->setFocusPolicy(Qt::NoFocus);
    canvas_ = new TUserChipCanvas(this);
    canvas_->setFont(boxlook::YaHei(13));
    chipScroll_->setWidget(canvas_);
    SetBackgroundColour(chipScroll_->viewport(), kBoxColour);
    inner->addWidget(chipScroll_);
    outer->addWidget(chipFrame_);
    chipFrame_->hide();
    // The width is 340 here, so this gives (340 - 6) / 180 = 1 column until a relayout or the host
    // sets another number.
    Columns = ChipColumns(width(), kCreationMargin);
}

TfmUserListView::~TfmUserListView() = default;

QWidget* TfmUserListView::Canvas() const
{
    return canvas_;
}

// Fills row by row from the left. With two columns, index 3 goes to column 1 of row 1, at (186,
// 28).
QPoint TfmUserListView::PlaceOf(int index) const
{
    // Columns is public, so a zero or negative value is raised to 1 before it divides.
    const int columns = std::max(1, Columns);
    return {(index % columns) * kColumnStep + kFirstChip.x(), (index / columns) * kRowStep + kFirstChip.y()};
}

// The index must name an existing chip; it is not checked here.
QRect TfmUserListView::ChipRect(int index) const
{
    return {chips_[index].at, QSize(kChipWidth, kChipHeight)};
}

// Centred vertically in integers: (25 - 14) / 2 = 5, so the first chip's close square starts at
// (6, 8).
QRect TfmUserListView::CloseRect(int index) const
{
    const QRect chip = ChipRect(index);
    return {chip.left(), chip.top() + (kChipHeight - kCloseSide) / 2, kCloseSide, kCloseSide};
}

// Columns are 180 apart but chips 160 wide, so a point in the 20-pixel gap between them belongs to
// no chip.
int TfmUserListView::ChipAt(const QPoint& contentPos) const
{
    for (int i = 0; i < chips_.size(); ++i)
        if (ChipRect(i).contains(contentPos))
            return i;
    return -1;
}

void TfmUserListView::ReportHeight(int height)
{
    if (OnHeightChanged)
        OnHeightChanged(height);
}

void TfmUserListView::ContentChanged()
{
    canvas_->FitContent();
}

void TfmUserListView::AddUsers(const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    // One pass and one layout for the whole batch: a group of thousands picked at once costs
    // what it holds, not its square.
    QSet<QString> ids;
    ids.reserve(chips_.size() + lines.size());
    for (const PlacedChip& c : std::as_const(chips_))
        ids.insert(c.record.id);
    const int before = ChipCount();
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        // Skips both a line without '=' (-1) and one with an empty id (0). The first '=' splits,
        // so "12=a=b" gives id 12 and the name "a=b".
        if (eq <= 0)
            continue;
        tagSendCardTagParam record{line.mid(eq + 1), line.left(eq)};
        if (ids.contains(record.id))
            continue;
        // Entered at once, so a second line with the same id in this batch is skipped as well.
        ids.insert(record.id);
        chips_.append(PlacedChip{record, PlaceOf(ChipCount())});
    }
    if (ChipCount() > before)
        ChipsAdded();
    // Comes after the canvas was refitted, because the maximum depends on its new size; it brings
    // the newest chips into view.
    chipScroll_->verticalScrollBar()->setValue(chipScroll_->verticalScrollBar()->maximum());
}

void TfmUserListView::ChipsAdded()
{
    chipFrame_->show();
    // The division must come before the multiplication to count full rows: three chips in two
    // columns give 2 / 2 * 25 + 35 = 60.
    ReportHeight((ChipCount() - 1) / std::max(1, Columns) * kRowStep + kOneRowHeight);
    ContentChanged();
}

void TfmUserListView::RemoveChip(int index)
{
    if (index < 0 || index >= chips_.size())
        return;
    const int columns = std::max(1, Columns);
    // Each later chip steps back from its stored place: one column left, or from the first column
    // to the last column of the row above. With two columns, a chip at (6, 28) moves to (186, 3).
    for (int i = index + 1; i < chips_.size(); ++i) {
        QPoint& at = chips_[i].at;
        if (at.x() > kFirstChip.x())
            at.rx() -= kColumnStep;
        else
            at = {columns * kColumnStep - (kColumnStep - kFirstChip.x()), at.y() - kRowStep};
    }
    chips_.removeAt(index);
    // Reported after the removal, so a host that reads the list in its handler sees the new count.
    // The maximum with 0 gives an emptied list the height of one row.
    ReportHeight(std::max(ChipCount() - 1, 0) / columns * kRowStep + kOneRowHeight);
    if (chips_.isEmpty())
        chipFrame_->hide();
    ContentChanged();
}

void TfmUserListView::Relayout()
{
    Columns = ChipColumns(width(), kRelayoutMargin);
    // One row more than needed when the chips fill their last row: hosts size their panel
    // from this and keep room for the next chip.
    ReportHeight(ChipCount() / Columns * kRowStep + kOneRowHeight);
    // Places are computed afresh from the new column count, so gaps or shifts left by an earlier
    // count disappear.
    for (int i = 0; i < chips_.size(); ++i)
        chips_[i].at = PlaceOf(i);
    ContentChanged();
    chipScroll_->verticalScrollBar()->setValue(0);
}

void TfmUserListView::Clear()
{
    chips_.clear();
    // The chips are gone before the host is told, so a handler that asks for the ids gets none.
    ReportHeight(kOneRowHeight);
    ContentChanged();
}

std::optional<QStringList> TfmUserListView::GetUserIds() const
{
    if (chips_.isEmpty())
        return std::nullopt;
    QStringList ids;
    for (const PlacedChip& c : chips_)
        ids.append(c.record.id);
    return ids;
}

QString TfmUserListView::GetUserName(const QString& id) const
{
    // AddUsers lets each id in once, so at most one chip matches. An empty result can also mean a
    // chip whose line had nothing after the '='.
    for (auto it = chips_.rbegin(); it != chips_.rend(); ++it)
        if (it->record.id == id)
            return it->record.name;
    return {};
}

/*
 * Paints approval steps as rows of one fixed height. SetSteps turns each step into its look once
 * and sizes the widget to the row count, so row i starts at i * kEntryHeight. Painting, the
 * tooltip and the text rectangles all work from that arithmetic and the present width, so a resize
 * needs no new layout. Both fonts derive from the widget's own font.
 */
#include "company/documents/comdocflowview.h"

#include "core/picture/picture.h"
#include "core/text/outsidetext.h"
#include "shell/boxes/boxlook.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {
constexpr int kTextTop = 6;
constexpr int kTimeGap = 1;
constexpr int kTimePoints = 9;
constexpr QRect kComDocFlowViewLine{3, 18, 2, 34};
const QColor kLineColour{199, 201, 202};
}  // namespace

TComdocFlowView::TComdocFlowView(QWidget* parent)
    : QWidget(parent), firstPicture_(LoadPngResource(QStringLiteral("IDP_PNG_ICON_COMDOC_TIMELINEONE"))),
      otherPicture_(LoadPngResource(QStringLiteral("IDP_PNG_ICON_COMDOC_TIMELINETWO")))
{
    setFont(boxlook::YaHei(13));
    setFixedHeight(0);
}

void TComdocFlowView::SetSteps(const QList<tagEnumcompanydocflowResults>& steps)
{
    entries_.clear();
    for (int i = 0; i < steps.size(); ++i)
        entries_.push_back(ComdocFlowLookOf(steps[i], i == 0));
    // Three steps give 156 px; an empty list shrinks the widget to nothing.
    setFixedHeight(kEntryHeight * int(entries_.size()));
    update();
}

QFont TComdocFlowView::TimeFont() const
{
    QFont f = font();
    f.setPointSize(kTimePoints);
    return f;
}

QRect TComdocFlowView::TextRect(int entry) const
{
    const int height = QFontMetrics(font()).height();
    // A widget narrower than the text's left edge yields width 0, not a negative one.
    return {kTextLeft, entry * kEntryHeight + kTextTop, std::max(0, width() - kTextLeft), height};
}

QRect TComdocFlowView::TimeRect(int entry) const
{
    const QRect text = TextRect(entry);
    // QRect's bottom() is the last row inside, hence the + 1: a text 17 px high covers y 6 to 22
    // and the time starts at 24.
    return {kTextLeft, text.bottom() + 1 + kTimeGap, text.width(), QFontMetrics(TimeFont()).height()};
}

QString TComdocFlowView::ShownText(int entry) const
{
    // The index is not checked: the caller must pass an entry below the size of entries_.
    return EllipsizeTextForFont(entries_[size_t(entry)].text, TextRect(entry).width(), font());
}

const QImage& TComdocFlowView::Picture(const QString& name)
{
    return name == QLatin1String("IDP_PNG_ICON_COMDOC_TIMELINEONE") ? firstPicture_ : otherPicture_;
}

void TComdocFlowView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (int i = 0; i < int(entries_.size()); ++i) {
        const ComdocFlowLook& entry = entries_[size_t(i)];
        const int top = i * kEntryHeight;
        p.drawImage(QPoint(0, top), Picture(entry.picture));
        // The line ends flush with its row: in row 1 it covers y 70 to 103, and the next picture
        // starts at 104.
        p.fillRect(kComDocFlowViewLine.translated(0, top), kLineColour);
        p.setPen(entry.colour);
        p.setFont(font());
        p.drawText(TextRect(i), Qt::AlignLeft | Qt::AlignVCenter, ShownText(i));
        p.setFont(TimeFont());
        p.drawText(TimeRect(i), Qt::AlignLeft | Qt::AlignVCenter, entry.time);
    }
}

bool TComdocFlowView::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(e);
        // A y of 120 falls in row 2. The rectangle test then leaves the picture, the line and the
        // time without a tooltip.
        const int entry = help->pos().y() / kEntryHeight;
        if (entry >= 0 && entry < int(entries_.size()) && TextRect(entry).contains(help->pos()))
            QToolTip::showText(help->globalPos(), PlainToolTip(entries_[size_t(entry)].text), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

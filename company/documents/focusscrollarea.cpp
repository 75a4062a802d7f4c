/*
 * Makes a scroll area take the keyboard focus itself and paints a focus frame above its content.
 * Focus events update one flag through KeepsFocusFrame, and ShowMark combines it with the current
 * focus to show or hide a child layer that covers the whole area.
 */
#include "company/documents/focusscrollarea.h"

#include "shell/base/focusframebutton.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QPainter>

namespace {
// A screen reader meets the area as the document it shows, not as a filler.
QAccessibleInterface* DocumentRole(const QString& className, QObject* object)
{
    // The class has no Q_OBJECT, so Qt reports it as QScrollArea; the cast tells it from plain
    // scroll areas, for which null leaves the choice to Qt.
    auto* area = className == QLatin1String("QScrollArea") ? dynamic_cast<TFocusScrollArea*>(object) : nullptr;
    return area ? new QAccessibleWidget(area, QAccessible::Document) : nullptr;
}

// Paints the mark only: the mouse and the content's pixels pass through it.
class TFocusMarkLayer final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        PaintFocusFrame(p, this, rect());
    }
};
}  // namespace

TFocusScrollArea::TFocusScrollArea(QWidget* parent) : QScrollArea(parent), mark_(new TFocusMarkLayer(this))
{
    // A function-local static installs the factory once, however many areas are made.
    static const bool roleInstalled = [] {
        QAccessible::installFactory(DocumentRole);
        return true;
    }();
    (void)roleInstalled;
    setFocusPolicy(Qt::StrongFocus);
    mark_->setAttribute(Qt::WA_TransparentForMouseEvents);
    mark_->setAttribute(Qt::WA_NoSystemBackground);
    mark_->hide();
}

bool TFocusScrollArea::FocusMarkShown() const
{
    return mark_->isVisible();
}

void TFocusScrollArea::focusInEvent(QFocusEvent* e)
{
    focusFrame_ = KeepsFocusFrame(focusFrame_, e);
    QScrollArea::focusInEvent(e);
    ShowMark();
}

void TFocusScrollArea::focusOutEvent(QFocusEvent* e)
{
    focusFrame_ = KeepsFocusFrame(focusFrame_, e);
    QScrollArea::focusOutEvent(e);
    ShowMark();
}

void TFocusScrollArea::resizeEvent(QResizeEvent* e)
{
    QScrollArea::resizeEvent(e);
    mark_->setGeometry(rect());
}

void TFocusScrollArea::ShowMark()
{
    mark_->setGeometry(rect());
    mark_->setVisible(focusFrame_ && hasFocus());
    // The viewport is a sibling of the layer and would hide it if it lay above.
    mark_->raise();
}

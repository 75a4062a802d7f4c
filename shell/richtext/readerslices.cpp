#include "shell/richtext/readerslices.h"

#include "shell/richtext/textslices.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>

namespace {

// View heights of written text kept ready below what the view shows.
constexpr int kHeightsAhead = 2;

// A taller view shows more of what is written, and may want more.
class TResumeOnResize final : public QObject {
public:
    explicit TResumeOnResize(TTextSlices* slices) : QObject(slices), slices_(slices) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            slices_->Resume();
        return QObject::eventFilter(watched, event);
    }

private:
    TTextSlices* slices_;
};

}  // namespace

void WriteNearReader(TTextSlices* slices, QAbstractScrollArea* view)
{
    QScrollBar* bar = view->verticalScrollBar();
    slices->SetWanted(
        [view, bar] { return !view->isVisible() || bar->maximum() - bar->value() < kHeightsAhead * bar->pageStep(); });
    QObject::connect(bar, &QScrollBar::valueChanged, slices, &TTextSlices::Resume);
    QObject::connect(bar, &QScrollBar::rangeChanged, slices, &TTextSlices::Resume);
    view->viewport()->installEventFilter(new TResumeOnResize(slices));
}

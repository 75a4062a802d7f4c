/*
 * Turns a wait box's Cancel into a request to stop. Button and Escape both lead to Stop, which
 * calls `stop` once, then shows the stopping text and disables the button; nothing here closes the
 * box.
 */
#include "company/clientpool/stepstop.h"

#include "shell/controls/buttonlabel.h"
#include "shell/waitbox/showinfo.h"

#include <QKeyEvent>
#include <QLabel>

namespace {

// Lives with the box: asks the batch to stop on the box's Cancel.
class TStepStop final : public QObject {
public:
    // The box is the QObject parent and deletes this object with itself.
    TStepStop(TfrmShowInfo& box, QString stoppingText, std::function<void()> stop)
        : QObject(&box), box_(box), stoppingText_(std::move(stoppingText)), stop_(std::move(stop))
    {
        box.ShowCancelButton();
        TButtonLabel* cancel = box.CancelButton();
        // The box's own Cancel closes it; this one waits for the step under way.
        QObject::disconnect(cancel, &TButtonLabel::OnClick, &box, nullptr);
        connect(cancel, &TButtonLabel::OnClick, this, &TStepStop::Stop);
        box.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == &box_ && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
            Stop();
            // Taken here, so Escape does not reach the box's own key handling.
            return true;
        }
        return QObject::eventFilter(watched, e);
    }

private:
    void Stop()
    {
        // Escape can still come after the button is disabled, so a flag guards the one call.
        if (asked_)
            return;
        asked_ = true;
        stop_();
        box_.TextLabel()->setText(stoppingText_);
        box_.CancelButton()->SetEnabledEx(false);
    }

    TfrmShowInfo& box_;
    QString stoppingText_;
    std::function<void()> stop_;
    bool asked_ = false;
};

}  // namespace

void OfferStopBetweenSteps(TfrmShowInfo& box, const QString& stoppingText, std::function<void()> stop)
{
    new TStepStop(box, stoppingText, std::move(stop));
}

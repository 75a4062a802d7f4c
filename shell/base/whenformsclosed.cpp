#include "shell/base/whenformsclosed.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace {

// Waits, as a child of the context, for the modal form to hide or go.
class TFormCloseWaiter final : public QObject {
public:
    TFormCloseWaiter(QObject* context, QWidget* form, std::function<void()> open)
        : QObject(context), form_(form), open_(std::move(open))
    {
        form->installEventFilter(this);
        connect(form, &QObject::destroyed, this, &TFormCloseWaiter::Closed);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == form_ && e->type() == QEvent::Hide)
            Closed();
        return false;
    }

private:
    void Closed()
    {
        if (done_)
            return;
        done_ = true;
        if (form_)
            form_->removeEventFilter(this);
        // Looked at again once the closing form's modal loop has returned: a form under it may
        // still be open.
        QObject* context = parent();
        QTimer::singleShot(0, context, [context, open = std::move(open_)] { OpenWhenFormsClosed(context, open); });
        deleteLater();
    }

    QPointer<QWidget> form_;
    std::function<void()> open_;
    bool done_ = false;
};

}  // namespace

void OpenWhenFormsClosed(QObject* context, std::function<void()> open)
{
    QWidget* form = QApplication::activeModalWidget();
    if (!form || !form->isVisible()) {
        open();
        return;
    }
    new TFormCloseWaiter(context, form, std::move(open));
}

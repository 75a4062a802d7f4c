/*
 * Watches a window through an event filter and refits it on Show and on moves that come from the
 * window system. A fit first settles the client size, then the position, since the position
 * depends on the framed size.
 */
#include "shell/base/framefit.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

class TFrameFit final : public QObject {
public:
    TFrameFit(QWidget& window, std::function<void(const QSize&)> fitted)
        : QObject(&window), window_(window), fitted_(std::move(fitted))
    {
        // The filter is also the window's child, so it dies with the window and the reference it
        // holds stays valid.
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == &window_ && (e->type() == QEvent::Show || (e->type() == QEvent::Move && e->spontaneous())))
            Fit();
        return false;
    }

private:
    void Fit()
    {
        const QWindow* handle = window_.windowHandle();
        const QScreen* screen = window_.screen();
        if (!handle || !screen)
            return;
        const QMargins frame = handle->frameMargins();
        const QRect room = screen->availableGeometry();
        // The minimum size is applied last and wins over the room.
        const QSize client = window_.size().boundedTo(room.size().shrunkBy(frame)).expandedTo(window_.minimumSize());
        if (client != window_.size()) {
            window_.resize(client);
            if (fitted_)
                fitted_(client);
        }
        // A window's place is its frame's.
        const QRect outer(window_.pos(), client.grownBy(frame));
        // With room from 0 to 1919 and a framed width of 800, left may be 0 to 1120, so 1500
        // becomes 1120. The max keeps the upper bound from falling below the lower one when the
        // frame is wider than the room.
        const QPoint inside(
            std::clamp(outer.left(), room.left(), std::max(room.left(), room.right() + 1 - outer.width())),
            std::clamp(outer.top(), room.top(), std::max(room.top(), room.bottom() + 1 - outer.height())));
        if (inside != outer.topLeft())
            window_.move(inside);
    }

    QWidget& window_;
    std::function<void(const QSize&)> fitted_;
};

}  // namespace

void KeepFramedInScreen(QWidget& window, std::function<void(const QSize&)> fitted)
{
    new TFrameFit(window, std::move(fitted));
}

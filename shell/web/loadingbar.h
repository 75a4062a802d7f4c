#pragma once
#include <QFrame>

class QLabel;
class QTimer;

// The 2-pixel bar over a web page while it loads: it grows by half a percent of its width
// every 10 ms and stops at 181/200 until the load ends. The owner places it.
class TLoadingBar final : public QFrame {
    Q_OBJECT
public:
    explicit TLoadingBar(QWidget* parent);

    static constexpr int kHeight = 2;
    static constexpr int kLastTag = 180;

    void Start();
    void Stop();
    // One step of the timer.
    void Tick();

    int Tag() const { return tag_; }
    QLabel* Bar() const { return bar_; }
    QTimer* Timer() const { return timer_; }

    // The width of the grown part after `tag` steps on a bar `width` pixels wide.
    static int ProgressWidth(int tag, int width) { return tag * width / 200; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QLabel* bar_;
    QTimer* timer_;
    int tag_ = 0;
};

#pragma once
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <vector>

namespace testsupport {

// Answers modal dialogs that a test opens and cannot answer itself, because the call that
// shows them only returns once they are closed. Answers are queued in the order the dialogs
// will come up; a timer looks for the active modal widget and hands each new one to the next
// answer. A dialog still up after its answer is not answered again. Polling has no deadline of its own, so
// a slow machine only makes the test slower; an answer left unused is reported by the test
// through Pending().
class ModalDriver {
public:
    ModalDriver();
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    // The next modal widget, whatever its class.
    void Answer(std::function<void(QWidget&)> act);

    // The next modal widget of class D; a modal widget of another class waits for a later
    // answer (it is not consumed) and the test sees it through Unexpected().
    template <class D>
    void AnswerWith(std::function<void(D&)> act)
    {
        Answer([act](QWidget& w) { act(*qobject_cast<D*>(&w)); },
               [](QWidget& w) { return qobject_cast<D*>(&w) != nullptr; });
    }

    int Pending() const { return int(answers_.size()); }
    int Answered() const { return answered_; }
    // Class names of modal widgets that came up when no answer fitted them.
    QStringList Unexpected() const { return unexpected_; }

private:
    struct Entry {
        std::function<void(QWidget&)> act;
        std::function<bool(QWidget&)> fits;
    };
    void Answer(std::function<void(QWidget&)> act, std::function<bool(QWidget&)> fits);
    void Poll();
    // Whether `w` was answered and has stayed up since (Poll forgets those that went).
    bool AnsweredAndUp(QWidget* w) const;

    std::deque<Entry> answers_;
    QTimer timer_;
    QPointer<QWidget> last_;
    QPointer<QWidget> unexpectedLast_;
    std::vector<QPointer<QWidget>> answeredUp_;
    int answered_ = 0;
    QStringList unexpected_;
};

}  // namespace testsupport

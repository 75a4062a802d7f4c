#pragma once
#include <QObject>

#include <atomic>

// The next answer of the service, for a read that failed and waits to be tried again. Every
// request tells here whether the service answered it (any code of the service) or not (no
// connection, an HTTP error, a reply that could not be read); once a waiting read has asked for
// it, the first answer after that is signalled, once. Any thread; the signal reaches receivers
// on the main thread queued.
class TServiceAnswers final : public QObject {
    Q_OBJECT
public:
    static TServiceAnswers& Instance();

    void Told(bool answered);
    // Signal AnsweringAgain at the next answer.
    void WantNextAnswer();

signals:
    void AnsweringAgain();

private:
    TServiceAnswers() = default;

    std::atomic<bool> wanted_{false};
};

#pragma once
#include <QApplication>

#include <functional>

// The program's application object: an exception that a handler lets out is logged and goes
// no further, so it never crosses Qt's event loop and nothing is shown for it.
class TApplication final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* e) override;
};

// Runs `deliver`; an exception it throws is logged with ApplicationExceptionText and gives false.
bool DeliverCatching(const std::function<bool()>& deliver);

// The log line of an exception that reached the event loop.
QString ApplicationExceptionText(const char* className, const QString& message);

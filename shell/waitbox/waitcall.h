#pragma once
#include <QString>

#include <functional>

class QWidget;

// A service call the window waits for behind the modeless please-wait box: the call runs on a
// worker thread while the main thread keeps painting in a local loop that takes no user input;
// the box closes when the call has returned, also when it threw (the exception is logged and
// the call counts as not made). True when the call returned normally.
bool RunBehindWait(QWidget* owner, const QString& text, const std::function<void()>& call);

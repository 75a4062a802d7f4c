#pragma once
#include <functional>

class QObject;

// Opens a window that comes by itself (not at the user's click: a push, a timer, the end of a
// login) once no modal form is open. A modal window that came over a form the user is typing in
// would take its keys and block it, with no way back to the form but closing the newcomer; so
// `open` runs now when no modal form is open, else once the last one has closed. Nothing runs
// when `context` is gone by then.
void OpenWhenFormsClosed(QObject* context, std::function<void()> open);

#pragma once
// Every kind of top-level window the program makes, and how a test opens one over the program's
// windows. A new window class joins this list: the test beside it reads the source tree and
// fails for a window class the list lacks.
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class TProgramWindows;

namespace toplevel {

// What a window must stay inside.
enum class Room {
    // The screen's available area, clear of panels and docks.
    Available,
    // The whole screen: a window that covers it on purpose (picking a part of the screen).
    WholeScreen,
};

struct Opened {
    QWidget* window = nullptr;
    // Set when the test made the window; empty for one of the program's own.
    std::unique_ptr<QWidget> owned;
};

struct Kind {
    const char* className;
    Room room;
    // Makes the window as its opener does, hidden, over the program's main window.
    std::function<Opened(TProgramWindows& program)> open;
};

const std::vector<Kind>& Windows();

}  // namespace toplevel

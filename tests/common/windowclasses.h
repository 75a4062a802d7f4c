#pragma once
#include <QObject>
#include <QSet>
#include <QString>

namespace testsupport {

// Notes every widget class that becomes a window of its own while the tests run, however the
// code made it one (a dialog, a main window, window flags set on a widget with a parent, a popup,
// a plain QDialog made in place over a program window), and fails the running test for a class
// that tests/common/windowclasses.txt does not list. That file is the list of the program's
// top-level window classes: the walk over every window (tests/app/toplevelwindows.cpp) holds the
// same classes, so a new window is opened at large fonts on a small screen once it is listed.
class WindowClassRecord : public QObject {
public:
    // A window a test makes to stand for one of the program's (a box a window waits in) sets
    // this property to true, and is not held against the list.
    static constexpr const char* kStandIn = "testStandInWindow";

    // Watches the application's windows until the program ends.
    static void Install();
    // The listed classes, as the file holds them.
    static QSet<QString> Listed();
    // Those of them that another program's tests walk ("name | why" in the file): the setup
    // launcher's box.
    static QSet<QString> WalkedElsewhere();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowClassRecord();

    QSet<QString> listed_;
    QSet<QString> reported_;
};

}  // namespace testsupport

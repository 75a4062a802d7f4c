#pragma once
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

namespace testsupport {

// Reads every window and box a test shows as a screen reader would, at the first turn of the
// event loop after it or a part of it shows, and fails the running test for each focusable
// control without a name or role and each box without a title (accessibletree.h). No list of
// chosen windows: whatever the suite opens is read. The faults still to mend are listed in
// tests/common/unnamedcontrols.txt, one "window | fault | role | control" a line; a fault out of
// that list fails, so a new window or control cannot add one.
class WindowAudit : public QObject {
public:
    // Watches the application's windows until the program ends.
    static void Install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowAudit();
    void ReadShownWindows();

    QList<QPointer<QWidget>> shown_;
    QSet<QString> known_;
    QSet<QString> reported_;
    bool readQueued_ = false;
};

}  // namespace testsupport

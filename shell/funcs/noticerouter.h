#pragma once
#include "shell/funcs/areaevent.h"

#include <QList>
#include <QString>

// What the start window knows when new messages are announced (1028).
struct NoticeState {
    bool mainInUse = false;    // the user has entered the main window since the login
    bool mainShowing = false;  // the main window is visible and not minimised
    int pendingArea = 0;       // the area whose click started the running login, else 0
};

struct NoticeAreaEvent {
    AreaEvent kind = AreaEvent::NewMessage;
    bool sound = false;
    QString text;
    bool operator==(const NoticeAreaEvent&) const = default;
};

// What to do about one announcement, in the order the fields are listed.
struct NoticeActions {
    bool startCardUpdate = false;
    QList<AreaEvent> popNotices;  // what the notification pop-up tells, one pop-up each
    QList<NoticeAreaEvent> areaEvents;
    bool flashMain = false;
    QList<AreaEvent> blinkKinds;  // tray blinking with the mark of this kind
    int companyBits = 0;          // company notice bits kept on the hidden mark
    bool playNotice = false;
};

// Turns the notice bits of one 1028 into actions. `text` is the peer id the message carried.
NoticeActions RouteNotice(int bits, const QString& text, const NoticeState& state);

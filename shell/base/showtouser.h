#pragma once

class QWidget;

// Brings `window` before the user: shown normal, raised and active, whatever state it was left
// in (minimised in an earlier session, or hidden while minimised). On a desktop without a task
// bar or a tray, a window that comes back minimised cannot be found again.
void ShowToUser(QWidget* window);

// Minimises `window`, as its minimise button asks. Qt gives the window manager the iconic hint
// then, and writes it again only when it changes the state itself: a window the window manager
// restored keeps that hint, and would be mapped minimised the next time it is shown after a hide.
// ShowToUser knows such a window and gives it a native window made anew.
void MinimiseWindow(QWidget* window);

#pragma once

class QWidget;

// Brings `window` before the user: shown normal, raised and active, whatever state it was left
// in (minimised in an earlier session, or hidden while minimised). On a desktop without a task
// bar or a tray, a window that comes back minimised cannot be found again.
void ShowToUser(QWidget* window);

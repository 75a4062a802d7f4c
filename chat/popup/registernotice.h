#pragma once

// Gives the start window its notice: the sliding pop-up, or where a program may not place its
// own windows (Wayland) the desktop's notification.
void RegisterNotifyPopup();

#pragma once

class QMenu;

// Gives `menu` (and the sub-menus added to it later) the program's menu look: items
// RGB(62,58,57) on RGB(242,242,243), the selected one white on RGB(12,112,183), disabled ones
// grey, captions centred, separators a blue line.
void ApplyMenuLook(QMenu* menu);

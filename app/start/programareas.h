#pragma once

// Registers every area frame and pane the program's windows create without including them
// (the main window's areas, the card detail view, the group request pane). TProgramWindows calls
// it, so everything that hosts the program's windows sees the same areas. A new area adds its
// registration here.
void RegisterProgramAreas();

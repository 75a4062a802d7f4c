#pragma once

// Lets the main window make the groups page when area 6 is first visited.
void RegisterGroupsArea();

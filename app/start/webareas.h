#pragma once

// Registers the meetings and market areas: each stands in the main window until first shown,
// then loads the web module and hosts its frame.
void RegisterWebAreas();

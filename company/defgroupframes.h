#pragma once

// Makes the discussion-group panel the frame of discussion-group rows and registers the
// dialogs that create a discussion group and show its data.
void RegisterDefGroupFrames();

#pragma once
#include <QString>

#include <functional>

class IWebModule;

// The web module's file, in the program's module folder (core/base/paths.h).
QString WebModulePath();

// True when the web module's file is in place: the package that ships it is installed.
bool WebModuleInstalled();

// The web module, opened on the first call that finds it installed and kept for the program's
// life; null (with a log line) when it is not installed, cannot be loaded or its engine cannot
// start. Only a module that is not installed is looked for again at the next call, so it can be
// installed while the program runs. Main thread only.
IWebModule* LoadWebModule();

// Reads the web module's libraries in (the browser engine's, hundreds of megabytes to map and
// link) on a pooled worker, so the window's thread does not wait for them; then, on turns of the
// main thread apart, so that the window answers between them, decides how pages are drawn and
// starts the engine (what Qt runs on the main thread), and calls `done` on a later turn, loaded
// or not; LoadWebModule then returns the module at once. Main thread only.
void PreloadWebModule(std::function<void()> done);

#pragma once
#include <QString>

class IWebModule;

// The web module's file, in the program's module folder (core/base/paths.h).
QString WebModulePath();

// The web module, opened on the first call and kept for the program's life; null (with one
// log line) when it cannot be loaded or the engine cannot start. Main thread only.
IWebModule* LoadWebModule();

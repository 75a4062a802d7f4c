#pragma once
#include <QString>
#include <QStringList>

class IWebModule;

// Where the web module is looked for: beside the program, in the installed library folder,
// then beside the program in the build tree (for test programs elsewhere).
QStringList WebModuleCandidates();

// The web module, opened on the first call and kept for the program's life; null (with one
// log line) when it cannot be loaded or the engine cannot start. Main thread only.
IWebModule* LoadWebModule();

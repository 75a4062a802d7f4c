#pragma once
#include "core/base/paths.h"
#include "core/data/settings.h"
#include "core/data/tdm.h"
#include "tests/common/testsupport.h"

#include <QByteArray>
#include <QString>

namespace testsupport {

// A data folder of the test's own: HOME and XDG_DATA_HOME point into a fresh temporary folder,
// and g_DataFolder, which the program's settings object (ProgramSettings()) and every store
// follow, names its tesvariData/tesvariper/ folder. All three are restored afterwards.
class ScopedDataFolder {
public:
    ScopedDataFolder() : previous_(g_DataFolder) { g_DataFolder = DataFolder(); }
    ~ScopedDataFolder() { g_DataFolder = previous_; }
    ScopedDataFolder(const ScopedDataFolder&) = delete;
    ScopedDataFolder& operator=(const ScopedDataFolder&) = delete;

    // The data folder, ending in '/'.
    QString Path() const { return g_DataFolder; }
    // The temporary home it lies below.
    QString Home() const { return home_.Path(); }
    TSettings& Settings() const { return ProgramSettings(); }
    QString ConfigPath() const { return Settings().FileName(); }
    // Replaces config.ini with `bytes`, as a user, an older version or the setup launcher left it.
    bool WriteConfig(const QByteArray& bytes) const { return WriteFile(ConfigPath(), bytes); }

private:
    TempHome home_;
    QString previous_;
};

}  // namespace testsupport

#pragma once
#include "core/seams/prompter.h"

class TSettings;

#include <QString>

// Where a file dialog of each kind opens: the folder last used for that kind while it is still
// there; else the desktop's folder for it (the XDG pictures, documents or download folder) when
// it exists; else the home folder. The last folders are kept in the settings
// (TSettings::LastFolder); without settings (null) nothing is kept.
class TFileFolders {
public:
    explicit TFileFolders(TSettings* settings);

    QString StartFolder(TFileKind kind) const;
    // Keeps `folder` as the last one of `kind`.
    void Remember(TFileKind kind, const QString& folder) const;

private:
    TSettings* settings_;
};

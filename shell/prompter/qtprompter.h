#pragma once
#include "core/seams/prompter.h"

#include <functional>

class TFileFolders;
class TSettings;

// The program's prompter: the program's own message box (TfrmDefInfoBox), and the file and
// colour dialogs (the desktop's own where its platform theme offers them, Qt's otherwise).
// File dialogs open in the folder of their kind (TFileFolders). Installed at start-up with
// SetPrompter.
class TQtPrompter final : public IPrompter {
public:
    // `settings` gives the settings that keep the last folders and the file dialogs' size; it
    // is asked at each dialog (the data folder is known only after the start). Without them (or
    // null) nothing is kept.
    explicit TQtPrompter(std::function<TSettings*()> settings = {});

    int InfoBox(QWidget* owner, const QString& title, const QString& text, int buttons) override;
    QString OpenFileName(QWidget* owner, TFileKind kind, const QString& caption, const QString& filter) override;
    QStringList OpenFileNames(QWidget* owner, TFileKind kind, const QString& caption, const QString& filter) override;
    // Proposes only the base name of `proposedName`: a name that came from someone else must
    // not pick the folder.
    QString SaveFileName(QWidget* owner, TFileKind kind, const QString& caption, const QString& proposedName,
                         const QString& filter) override;
    std::optional<QColor> Colour(QWidget* owner, const QColor& initial) override;

private:
    TSettings* Settings() const;
    TFileFolders Folders() const;
    QStringList OpenFileNamesOf(QWidget* owner, TFileKind kind, const QString& caption, const QString& filter,
                                int fileMode) const;

    std::function<TSettings*()> settings_;
};

#pragma once
#include "core/seams/prompter.h"

// The program's prompter: the program's own message box (TfrmDefInfoBox), and the Qt file and
// colour dialogs. Installed at start-up with SetPrompter.
class TQtPrompter final : public IPrompter {
public:
    int InfoBox(QWidget* owner, const QString& title, const QString& text, int buttons) override;
    QString OpenFileName(QWidget* owner, const QString& caption, const QString& filter) override;
    QStringList OpenFileNames(QWidget* owner, const QString& caption, const QString& filter) override;
    // Proposes only the base name of `proposedName`: a name that came from someone else must
    // not pick the folder.
    QString SaveFileName(QWidget* owner, const QString& caption, const QString& proposedName,
                         const QString& filter) override;
    QString ExistingDirectory(QWidget* owner, const QString& caption) override;
    std::optional<QColor> Colour(QWidget* owner, const QColor& initial) override;
};

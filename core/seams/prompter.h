#pragma once
#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// What a file dialog is for. It opens in the folder last used for the same kind, or first in
// the desktop's folder for it (the XDG pictures, documents or download folder).
enum class TFileKind {
    Pictures,   // pictures to open or save
    Documents,  // files to send or upload, card files, exports
    Downloads,  // received files to save
};

// Everything that asks the user through a modal box or a file/colour dialog goes through
// one prompter. The program installs the Qt dialogs at start-up; tests install a script.
class IPrompter {
public:
    virtual ~IPrompter() = default;

    // Button sets: 0 one button ("确定"), 1 OK and Cancel, 2 Yes and No, 3 OK and Cancel with
    // Cancel as the default; any other value as 1. Returns 1 for the first button (or Enter),
    // 2 for the second (or Escape, also with one button; Enter too in set 3); closing the box
    // by its title strip gives 0.
    virtual int InfoBox(QWidget* owner, const QString& title, const QString& text, int buttons) = 0;

    // Empty results mean the user cancelled. Filters are pairs "description|*.a;*.b|...".
    virtual QString OpenFileName(QWidget* owner, TFileKind kind, const QString& caption, const QString& filter) = 0;
    virtual QStringList OpenFileNames(QWidget* owner, TFileKind kind, const QString& caption,
                                      const QString& filter) = 0;
    virtual QString SaveFileName(QWidget* owner, TFileKind kind, const QString& caption, const QString& proposedName,
                                 const QString& filter) = 0;
    virtual std::optional<QColor> Colour(QWidget* owner, const QColor& initial) = 0;
};

// The installed prompter. Before one is installed every question is answered "cancel" (2 / empty).
IPrompter& Prompter();
// Installs `p` (not owned; it must outlive its use) or, with nullptr, the cancelling one.
void SetPrompter(IPrompter* p);

#pragma once
#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// Everything that asks the user through a modal box or a file/colour dialog goes through
// one prompter. The program installs the Qt dialogs at start-up; tests install a script.
class IPrompter {
public:
    virtual ~IPrompter() = default;

    // Button sets: 0 one button ("确定"), 1 OK and Cancel, 2 Yes and No; any other value as 1.
    // Returns 1 for the first button (or Enter), 2 for the second (or Escape, also with one
    // button); closing the box by its title strip gives 0.
    virtual int InfoBox(QWidget* owner, const QString& title, const QString& text, int buttons) = 0;

    // Empty results mean the user cancelled. Filters are pairs "description|*.a;*.b|...".
    virtual QString OpenFileName(QWidget* owner, const QString& caption, const QString& filter) = 0;
    virtual QStringList OpenFileNames(QWidget* owner, const QString& caption, const QString& filter) = 0;
    virtual QString SaveFileName(QWidget* owner, const QString& caption, const QString& proposedName,
                                 const QString& filter) = 0;
    virtual QString ExistingDirectory(QWidget* owner, const QString& caption) = 0;
    virtual std::optional<QColor> Colour(QWidget* owner, const QColor& initial) = 0;
};

// The installed prompter. Before one is installed every question is answered "cancel" (2 / empty).
IPrompter& Prompter();
// Installs `p` (not owned; it must outlive its use) or, with nullptr, the cancelling one.
void SetPrompter(IPrompter* p);

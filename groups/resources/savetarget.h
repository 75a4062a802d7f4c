#pragma once
#include <QString>

class QWidget;

// Where an attachment of a group resource is saved.

// The sender's file name without any folder it may name, whichever separator it uses.
QString SenderBaseName(const QString& fileName);

// The save dialog's filter for `fileName`: the first three characters of its extension and
// "*.<extension>", then "all files"; "all files" alone without a usable extension.
QString ResourceSaveFilter(const QString& fileName);

// Runs the save dialog (titled `caption`, proposing the base name of `fileName`) and, when the
// chosen file exists, asks once whether to replace it. Empty when the user stopped.
QString AskSaveTarget(QWidget* owner, const QString& caption, const QString& fileName);

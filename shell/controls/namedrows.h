#pragma once
#include <QStringList>

class QListWidget;

// Appends `names` to `list` as rows in one insertion, each from `namedFrom` on with its name as a
// plain tooltip (a long name is cut in its row; the rows before it are the program's own). The tooltips go in while the list's model is quiet: they
// change nothing the list lays out or paints, and a change signal for each row would cost more
// than the rows themselves.
void AppendNamedRows(QListWidget* list, const QStringList& names, qsizetype namedFrom = 0);

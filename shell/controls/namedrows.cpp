/*
 * Adds the names in one call, then goes over the new rows by number to set their tooltips.
 */
#include "shell/controls/namedrows.h"

#include "core/text/outsidetext.h"

#include <QListWidget>
#include <QSignalBlocker>

void AppendNamedRows(QListWidget* list, const QStringList& names, qsizetype namedFrom)
{
    const int first = list->count();
    list->addItems(names);
    // Blocked only after addItems, since the view must hear of the insertion.
    const QSignalBlocker quiet(list->model());
    for (qsizetype i = namedFrom; i < names.size(); ++i)
        list->item(first + int(i))->setToolTip(PlainToolTip(names[i]));
}

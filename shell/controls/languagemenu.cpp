/*
 * Rebuilds a menu from "id=name" lines and ties each item to the caller's callback.
 */
#include "shell/controls/languagemenu.h"

#include "core/text/restext.h"

#include <QActionGroup>
#include <QMenu>

void FillLanguageMenu(QMenu* menu, const QStringList& lines, const std::function<void(int languageId)>& choose)
{
    menu->clear();
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    const int inForce = ResLanguageId();
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        bool ok = false;
        // "0804=X" gives the id 0x804 (2052) and the caption "X".
        const int id = line.left(eq).trimmed().toInt(&ok, 16);
        // Without '=' the whole line is parsed, so a lone "804" has ok true and only eq rejects
        // it.
        if (eq <= 0 || !ok)
            continue;
        QAction* item = menu->addAction(line.mid(eq + 1));
        item->setData(id);
        item->setCheckable(true);
        item->setChecked(id == inForce);
        group->addAction(item);
        QObject::connect(item, &QAction::triggered, menu, [choose, id] { choose(id); });
    }
}

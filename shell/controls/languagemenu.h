#pragma once
#include <QStringList>

#include <functional>

class QMenu;

// Fills `menu` with the languages of `lines` ("id=name", the id in hexadecimal; a line without
// both is left out), one checkable item each in one exclusive group, the language in force
// (ResLanguageId) checked. Choosing an item calls `choose` with its id.
void FillLanguageMenu(QMenu* menu, const QStringList& lines, const std::function<void(int languageId)>& choose);

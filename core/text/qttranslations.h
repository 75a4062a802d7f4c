#pragma once
class QLocale;

// Qt's own texts (the file and colour dialogs, standard buttons, edit menus) in the language of
// `locale`, from Qt's translations (qtbase_<language>.qm in QLibraryInfo's translations folder),
// beside the program's string tables. Replaces the translation installed before; English needs
// none. False, with a log line, when the language's translation is not installed: Qt then
// speaks English. Main thread.
bool SelectQtTranslations(const QLocale& locale);

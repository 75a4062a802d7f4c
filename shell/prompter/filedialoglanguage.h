#pragma once
#include <QtGlobal>

class QDateTime;
class QFileDialog;
class QString;

// Qt's own file dialog takes its sizes and dates from the desktop's locale, and its short date
// form for some languages holds a letter Qt cannot fill; it leaves a folder's type ("Folder")
// untranslated even when Qt's translations are loaded. This makes a dialog speak the program's
// language (QLocale()) in its sizes, dates and type column too. Where the desktop's own dialog
// is used instead, it follows the desktop and this changes nothing.
void SpeakProgramLanguage(QFileDialog& dialog);

// The columns of the dialog's list.
inline constexpr int kFileDialogSizeColumn = 1;
inline constexpr int kFileDialogTypeColumn = 2;
inline constexpr int kFileDialogDateColumn = 3;

// The date text of the dialog's list, in the program's language; sizes are written as the
// whole program writes them (SizeText).
QString FileDialogDateText(const QDateTime& date);

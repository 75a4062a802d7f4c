#pragma once
class QFileDialog;

// Qt's own file dialog takes its dates from the desktop's locale and leaves a folder's type
// ("Folder") untranslated even when Qt's translations are loaded. This makes a dialog speak
// the program's language (QLocale()) in its dates and type column too. Where the desktop's
// own dialog is used instead, it follows the desktop and this changes nothing.
void SpeakProgramLanguage(QFileDialog& dialog);

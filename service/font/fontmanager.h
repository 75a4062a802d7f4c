#pragma once
#include "service/font/fontdb.h"

#include <QStringList>

// The card designer's fonts: the table of known fonts, which of them this computer lacks,
// and their download from the font server into the data folder's font/ folder, where they
// are registered with the application for the session. Main thread only.
//
// The update run: RegisterDownloadedFonts; FetchServerFonts (font server address of the
// service configuration); EnumInstalledFonts into a list; ListMissingFonts; DownloadFont for
// each missing font; EnumInstalledFonts(g_InstalledFonts).

// The rows of tblfont, refilled by LoadFontTable.
inline QList<tagFontMap> g_FontTable;
// The installed families tblfont knows: sorted, without regard to case, each once.
inline QStringList g_InstalledFonts;

// The font folder: the data folder + "font/".
QString FontFolder();
// The file of one style of a font in `folder`. Font names come from the service, so the name
// part is IdFileName(name): a name that is not a plain file name can never leave the folder.
QString FontFileName(const QString& folder, const QString& name, int style);

// Asks the font server at `base` for its font list and adds the fonts tblfont lacks.
// Nothing is reported on failure; always 0.
int FetchServerFonts(const QString& base);
void LoadFontTable();
// `name` (trimmed) is the English or local name of a row, compared without regard to case.
// No caller needs it yet.
bool IsKnownFont(const QString& name);
// Fills `list` with the installed families that tblfont knows: those of the system's font
// database, or of `families` (what the system reports, in its order, repeats allowed).
void EnumInstalledFonts(QStringList& list);
void EnumInstalledFonts(QStringList& list, const QStringList& families);
// What EnumInstalledFonts lists, from `table` in place of tblfont. Touches no global: any thread.
QStringList KnownInstalledFonts(const QList<tagFontMap>& table, const QStringList& families);
// The English names of the rows neither of whose names is in `installed`.
void ListMissingFonts(const QStringList& installed, QStringList& out);
// Downloads every style file of the font and, when all arrived, registers them. Throws
// std::runtime_error("Cannot create font directory.") when the folder cannot be made.
void DownloadFont(const QString& name, const QString& base);
// Downloads one style file into `folder`: true when a non-empty font file replaced the old
// one; a failed download writes nothing and keeps an existing file.
bool DownloadFontFile(const QString& name, const QString& folder, int style, const QString& base);
// Registers every ".ttf" file of the font folder (once per file and session).
void RegisterDownloadedFonts();

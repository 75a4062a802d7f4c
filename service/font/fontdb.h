#pragma once
#include <QList>
#include <QString>

// The font table (tblfont in font.db in the data folder): the fonts the card designer
// knows, with the style files the font server holds for each. Rows are only ever added.

// One row of tblfont as the font manager keeps it in memory.
struct tagFontMap {
    QString fsEnName;     // the family name as cards store it
    QString fsLocalName;  // the name the system may list it under in another language
};

// Writes a new font.db with the shipped rows at `path`; true on success. A failure leaves
// no file. The data module calls it (TdmOptions::createFontDb) when the file is missing.
bool CreateFontDb(const QString& path);

// The data folder's font.db, created when missing.
QString FontDbPath();

// Adds the row unless one with that English name (compared without regard to case) exists;
// an existing row keeps its style bits and local name.
void SaveFontRecord(const QString& enName, const QString& localName, int style);
// Every row in stored order; none when the file cannot be read.
QList<tagFontMap> ReadFontRows();
// fnStyle of the row, 0 when there is none.
int GetFontStyleBits(const QString& enName);

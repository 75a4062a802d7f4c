#pragma once
#include <QString>

// Card files the making and update pages open and save: the sealed card file format (QOC) on
// disk, the card XML as UTF-8 inside.

// The file dialogs' filter.
QString QocFileFilter();
// `path` with ".QOC" added when it does not already end in that extension (any case).
QString WithQocExtension(const QString& path);

// True with the card XML in `xml`; false (and `xml` left alone) when the file cannot be
// opened or is not a valid card file.
bool ReadCardFile(const QString& path, QString& xml);
// Replaces `path` only once every byte is written: a failed write leaves an existing file as
// it was and creates none.
bool WriteCardFile(const QString& path, const QString& xml);

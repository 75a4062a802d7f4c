#pragma once
#include <QString>

// Card files the making and update pages open and save: the sealed card file format (QOC) on
// disk, the card XML as UTF-8 inside.

// The file dialogs' filter.
QString QocFileFilter();
// `path` with ".QOC" added when it does not already end in that extension (any case).
QString WithQocExtension(const QString& path);

enum class TCardFileRead {
    Read,
    // The file cannot be opened.
    Unreadable,
    // Beyond the largest card file there is (kMaxQocFileBytes): refused unread.
    TooLarge,
    // Not a card file, or an altered one.
    NotACardFile,
};

// Read with the card XML in `xml`; otherwise why not, `xml` left alone.
TCardFileRead ReadCardFile(const QString& path, QString& xml);
// Replaces `path` only once every byte is written: a failed write leaves an existing file as
// it was and creates none.
bool WriteCardFile(const QString& path, const QString& xml);

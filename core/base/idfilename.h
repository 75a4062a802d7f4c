#pragma once
#include <QString>

// The file name for an id that came from the network or another user (resource, user,
// card ids, font names): the id itself when it is 1 to 64 of [A-Za-z0-9_.-] and holds no
// "..", otherwise the hex MD5 of its UTF-8 bytes, so no id can reach outside its folder.
QString IdFileName(const QString& id);

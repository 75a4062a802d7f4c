#pragma once
#include <QString>

// A file name from outside (a web page's download, a file another user sent, a resource's or an
// attachment's name), made fit to offer in a save dialog or to write to disk: its last path
// part only, without control or bidirectional-control characters (a right-to-left override
// would show "invoice<RLO>gpj.desktop" as a picture's name), without leading dots or blanks, at
// most 255 bytes of UTF-8 with its extension kept; "download" when nothing is left.
QString CleanDownloadName(const QString& suggested);

#pragma once
#include <QUrl>
#include <QVariant>

// The second wall behind plain text: the program's rich text views (shell/richtext/guardedtext.h)
// take pictures, style sheets and pages only from the program's own resources (":/", "qrc:")
// and from pictures the program itself added to their documents (QTextDocument::addResource,
// found before a view is asked). Any other source, a local path, "file:", "data:" or a network
// address, is refused without being opened.

// True when `url` names one of the program's own resources.
bool IsOwnTextResource(const QUrl& url);

// What a view answers for a refused source of resource type `type` (QTextDocument's resource
// types): an empty value that still counts as loaded, so the document neither reads the path
// itself nor tries again. Logged once per source.
QVariant RefusedTextResource(int type, const QUrl& url);

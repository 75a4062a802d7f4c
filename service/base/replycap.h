#pragma once
#include <QString>

// The longest reply the server method at `methodPath` can need, so that a reply beyond what it
// can hold is refused before it is held: a list of the user's groups, folders or companies
// fits the transport's default cap (kDefaultReplyCap); lists that may run to thousands of
// rows (members, cards, chats, documents, update lists) a larger one; replies that carry a
// card, a template or a picture inside them the largest. Paths not named take the default.
qint64 MethodReplyCap(const QString& methodPath);

#pragma once
#include <QString>

// The text of a message body, a notice or a document as the program's views show it. Explicit
// direction controls (embeddings, overrides, isolates and their ends) are dropped, so none can
// carry across the end of a web address or of a line, and each web address is set apart in a
// first strong isolate (U+2068 .. U+2069), so the text around it cannot turn it around: what
// is drawn as a link is the address that opens, and the text after it reads as written. The
// isolation marks are left out of what the user copies; the stored text stays as it came.
QString ShownBodyText(const QString& text);

#pragma once
#include <QString>
#include <QTextFormat>

#include <optional>

class QTextCursor;
class QTextDocument;

// Runs of a rich text that stand for a longer text their document keeps: a view shows the head
// of a very long message, and what the user copies over any part of it is the whole message.
// Each such run carries the id of its whole text in kWholeTextProperty.
constexpr int kWholeTextProperty = QTextFormat::UserProperty + 0x5f0;

// Keeps `text` with `document` until the document is cleared; the id its runs carry.
int KeepWholeText(QTextDocument* document, const QString& text);
// The text kept under `id`; empty when there is none.
QString WholeText(const QTextDocument* document, int id);

// The plain text of `selection` in which the runs of each whole text it touches are that
// whole text, once; none when the selection touches no such run.
std::optional<QString> SelectedTextWithWholeTexts(const QTextCursor& selection);

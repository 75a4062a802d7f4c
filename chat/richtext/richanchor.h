#pragma once
#include "chat/richtext/richrecords.h"

#include <QTextCursor>

class QTextDocument;
class QTextEdit;

// A stretch of a rich text (an object, a placeholder, a link) that callers find again after
// later writes: text written or removed before it moves it along, text after it leaves it.
class TRichAnchor {
public:
    TRichAnchor() = default;
    TRichAnchor(QTextDocument* doc, int start, int length = 1);

    // False for a default anchor and once its document is gone.
    bool IsValid() const;
    int Start() const;
    int End() const;
    int Length() const { return length_; }

private:
    QTextCursor start_;
    int length_ = 0;
};

// Shows the picture file at `path` in the object at `position` in place of its picture, with
// `userValue` as the object's user value (none when null). The object keeps its position and
// every other position stays as it was. False, with the object unchanged, when `position`
// holds no object or the picture does not load.
bool ReplaceRichObject(QTextEdit* edit, int position, const QString& path, RedtPicRecord userValue = {});
bool ReplaceRichObject(QTextEdit* edit, const TRichAnchor& anchor, const QString& path, RedtPicRecord userValue = {});

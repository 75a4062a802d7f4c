#pragma once
#include "chat/emoji/emojidict.h"
#include "chat/emoji/emojiresources.h"
#include "chat/richtext/chatrichtext.h"
#include "core/base/paths.h"
#include "shell/richtext/richediturl.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace chattest {

// The dictionary the chat functions split texts by.
inline void LoadEmoji()
{
    InitEmojiResources();
    if (EmojiLookup().isEmpty()) {
        ASSERT_TRUE(LoadEmojiTables());
    }
}

inline QString EmojiPicture(const QString& key)
{
    return ProgramDataFolder() + QStringLiteral("emotions/emoji_") + key + QStringLiteral(".gif");
}

// The format of the character at `position`.
inline QTextCharFormat FormatAt(const QTextDocument* doc, int position)
{
    const QTextBlock block = doc->findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().contains(position))
            return it.fragment().charFormat();
    }
    return {};
}

// The positions of the object characters of `doc`.
inline QList<int> ObjectPositions(const QTextDocument* doc)
{
    QList<int> found;
    const QString text = doc->toPlainText();
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QChar::ObjectReplacementCharacter)
            found.append(i);
    }
    return found;
}

// The middle of the first rich object of `kind` in the viewport, or a null point.
inline QPoint ObjectCentre(QTextEdit& edit, int kind)
{
    for (const RedtPicRecord& object : ListRichObjects(&edit)) {
        if (object->Kind != kind)
            continue;
        QTextCursor c(edit.document());
        c.setPosition(object->Position);
        const QRect before = edit.cursorRect(c);
        c.setPosition(object->Position + 1);
        const QRect after = edit.cursorRect(c);
        return {(before.left() + after.left()) / 2, before.center().y()};
    }
    return {};
}

// A chat view as the chat boxes have it, optionally shown so that positions have pixels.
struct ChatView {
    TRichEditURL edit;
    explicit ChatView(bool shown = false)
    {
        LoadEmoji();
        edit.resize(480, 320);
        if (shown) {
            edit.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&edit));
        }
    }
    QTextDocument* doc() { return edit.document(); }
    int End() { return doc()->characterCount() - 1; }
};

}  // namespace chattest

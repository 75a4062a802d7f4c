#pragma once
#include "records/chatrecords.h"

#include <QPointer>
#include <QString>

class TfmBaseP;

// Row types of the conversation list: the pinned rows sort above the conversations.
namespace convrow {
inline constexpr int kCompany = 0;
inline constexpr int kSystem = 1;
inline constexpr int kConversation = 10;
}  // namespace convrow

// One row of the conversation list: the stored conversation as the list shows it, and what
// the list keeps beside it while the row lives.
struct TConversationRow {
    int rowType = convrow::kConversation;
    tagEnumChatPersonParam record;  // record.lastchat: the stored text of the last message
    QString preview;                // the last message as the row shows it
    QString timeText;
    // The preview and time text are still to be made: a list read whole makes them for the
    // rows as they come near the view.
    bool textsDue = false;
    QString cardIdCopy;      // set when another area opened the chat
    QString cardXml;         // fetched once, on the first double click
    QPointer<TfmBaseP> box;  // the row's chat box once made
    int picture = -1;        // index into the list's pictures; -1 none
    bool open = false;       // the row whose box the right pane shows
};

// The name a row shows and is read by: the partner's id while the look-up of a conversation
// that came without a name has not brought one (a row is never blank, to the eye or a reader).
inline QString ShownName(const TConversationRow& row)
{
    return row.record.name.isEmpty() ? row.record.senduserid : row.record.name;
}

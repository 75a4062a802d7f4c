/*
 * Builds the right kind of chat box for a conversation and fills it with its newest stored rows.
 * The chat kind selects the box class, which is then given its kind before the rows are loaded. A
 * store failure is logged and still yields a usable, empty box.
 */
#include "chat/boxes/openchatbox.h"

#include "chat/boxes/fmmsgbox.h"
#include "chat/boxes/fmmsggroupbox.h"
#include "core/base/log.h"
#include "core/store/messagestore.h"
#include "core/store/storeerror.h"

namespace {

constexpr int kFirstPage = 10;

// The newest stored page; empty (logged) when the store fails.
template <class Read>
auto NewestPage(const QString& peerId, Read read) -> std::remove_reference_t<decltype(*read())>
{
    // The read is passed in as a callable so that its exceptions arise inside this try block, for
    // person and group pages alike.
    try {
        if (auto rows = read())
            return *rows;
    } catch (const TStoreError& e) {
        WriteLog(QStringLiteral("chat box: the stored rows of %1: %2").arg(peerId, QString::fromUtf8(e.what())));
    }
    // Reached when the store has no page or has failed; both give an empty list.
    return {};
}

}  // namespace

bool IsGroupChatKind(int chatKind)
{
    // Kind 3 counts as a group here although OpenChatBox shows it as kind 2.
    return chatKind >= 1 && chatKind <= 4;
}

TChatBox* OpenChatBox(const tagOneSendMsgParam& chat, QWidget* owner)
{
    if (IsGroupChatKind(chat.chatKind)) {
        auto* box = new TfmMsgGroupBox(owner);
        box->SetGroupKind(chat.chatKind == 3 ? 2 : chat.chatKind);
        box->LoadConversation(
            NewestPage(chat.peerId, [&] { return DbGroupMsgPage(chat.peerId, kFirstPage, 0, -1); }),
            chat.displayName, chat.peerId);
        return box;
    }
    auto* box = new TfmMsgBox(owner);
    box->SetChatKind(chat.chatKind);
    box->LoadConversation(NewestPage(chat.peerId, [&] { return DbMsgPage(chat.peerId, kFirstPage, 0, -1); }),
                          chat.displayName, chat.peerId);
    return box;
}

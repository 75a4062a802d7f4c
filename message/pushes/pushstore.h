#pragma once
#include "core/winmsg/winmsg.h"
#include "message/pushframe.h"
#include "message/recvparse.h"
#include "records/chatrecords.h"
#include "records/noticerecords.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

// What storing a push asks of the service. Installed by the layer that owns the service
// facades; a lookup that is not installed counts as a failed request.
struct TPushServiceLookups {
    // getchatsoureinfo of a person or group conversation; nothing when the request failed.
    std::function<std::optional<tagGetChatSoureinfoParam>(const QString& id, int kind)> chatSourceInfo;
    // The base64 photo of a card (kind 0); empty when there is none.
    std::function<QString(const QString& id)> cardPhoto;
};

// Held while one push is parsed, stored and announced, so that the pushes of an old receive
// thread that is still finishing and of its successor never interleave. Nothing waits for
// the main thread while holding it.
inline std::mutex g_TcpStoreLock;

// Stores what the server pushes into the local message store and tells the start window.
//
// A push is stored once: the server delivers it again when the connection broke before the
// acknowledgement, and a chat message whose chat id is already in its conversation is then
// left alone, conversation row included, and not announced again.
class TTcpPushStore {
public:
    explicit TTcpPushStore(TPushServiceLookups lookups) : lookups_(std::move(lookups)) {}

    // Receives WM_MAIN_COMPANYCOUNT (1127); may be set after the pushes started.
    void SetMainWindow(WinId w) { mainWindow_ = w; }

    // Parses, stores and, when there is something to say, posts 1028 with the notice bits to
    // `startWindow`. Returns the notice value (0: nothing announced). Store errors throw
    // TStoreError; the locks are released on the way out.
    // The reader stores the pushes that arrived together (StorePushes); no caller stores one
    // alone yet.
    int StorePush(WinId startWindow, std::int32_t command, QByteArrayView frame);
    // Stores pushes that arrived together, in order, and announces each one stored. Returns
    // how many of them, from the first, are done with: stored, stored before, or not
    // storable at all (malformed, unknown). A store error is logged with its push, and the
    // pushes after it are still stored; from that push on they count as not done, since
    // the server is to deliver it again (the duplicate check keeps the others single).
    // Person chat messages go in one transaction; the other kinds may ask the service and
    // are stored one by one.
    int StorePushes(WinId startWindow, const QList<TPushFrame>& pushes);
    int ParseAndStore(std::int32_t command, QByteArrayView frame, QString& peerId);

    // 2 for group commands (21002, 61002), 4 for fixed-group ones (21003, 61003), else 0.
    static int ChatKindOf(std::int32_t command);
    // The conversation kind of a person conversation opened by this command: 10, 11, 12 or 0.
    static int PersonKindOf(std::int32_t command);

    // Each returns the notice value: 4 when stored, 0 for a message already stored.
    int StorePersonPush(const QString& chatId, std::int32_t command, const tagParseRecvPersonParam& push,
                        const QString& companyId);
    int StoreGroupPush(const QString& chatId, std::int32_t command, const tagParseRecvFixGroupParam& push);
    int StoreSystemGroupPush(const QString& chatId, const tagParseRecvSystoGroupParam& push);
    int StoreSystemPersonPush(const tagParseRecvSystemtoperParam& push);
    // 1 when the card's logo was fetched and written to the logo folder, else 0.
    int SaveCardLogo(const QString& id);

    void SavePersonConversation(std::int32_t command, const QString& userId, const QString& cardId, const QString& name,
                                const QString& companyId, int flag);
    // Makes the group's conversation row when there is none yet, and names a row that has no
    // name, from the service's answer. Without an answer a new row is made all the same,
    // under the group's id alone, so that the message is never left without a conversation.
    void EnsureGroupConversation(const QString& peerId, std::int32_t command);

    // The folder of the card logos (ends in '/').
    static QString LogoFolder();

private:
    void Announce(WinId startWindow, const QString& peerId, int value);
    // Stores every push in one transaction; false, with nothing stored, on a store error.
    bool StoreTogether(WinId startWindow, const QList<TPushFrame>& pushes);
    // Adds the group row under its conversation (made with what is known when it is missing):
    // true when stored, false when already there.
    bool AddGroupRow(const QString& groupId, int kind, const QString& chatId, tagEnumGroupChatParam row);
    static tagEnumChatPersonParam KnownGroupConversation(const QString& peerId, int kind);
    static void FillGroupConversation(tagEnumChatPersonParam& row, const tagGetChatSoureinfoParam& info, int kind);
    // False when the service was asked about the conversation a short while ago.
    bool SourceLookupDue(const QString& peerId);

    TPushServiceLookups lookups_;
    // The refusal last logged, under g_TcpStoreLock: a push tried again and refused again is
    // told once.
    QString toldRefusal_;
    std::mutex lookupsAskedLock_;
    QHash<QString, std::int64_t> lookupsAsked_;  // by Clock()
    std::atomic<WinId> mainWindow_{0};
};

/*
 * Builds the message connection and gives it a source of login codes and a store for received
 * pushes. The service calls sit in lambdas, so they run when the connection or the store asks, not
 * while this code wires them up. The main window is set separately, because it may be made later
 * than the connection.
 */
#include "app/start/messageconnection.h"

#include "message/conn/tdmothertcp.h"
#include "message/pushes/recvstore.h"
#include "work/facades/account.h"
#include "work/facades/chathistory.h"
#include "work/facades/templatedoc.h"

namespace {
constexpr int kMessageLoginCode = 100;
}  // namespace

std::unique_ptr<TdmOtherTcp> CreateMessageConnection()
{
    auto tcp = std::make_unique<TdmOtherTcp>();
    tcp->State()->SetAuthCodeSource([]() -> std::optional<TcpAuthCode> {
        const std::unique_ptr<tagGetserverAuthcodeParam> reply = CtrlGetserverAuthcode(kMessageLoginCode);
        // A missing reply becomes an empty optional, so it cannot be taken for a code.
        if (!reply)
            return std::nullopt;
        return TcpAuthCode{reply->authcode, reply->timestamp};
    });
    TPushServiceLookups lookups;
    lookups.chatSourceInfo = [](const QString& id, int kind) -> std::optional<tagGetChatSoureinfoParam> {
        std::unique_ptr<tagGetChatSoureinfoParam> reply = CtrlGetChatSoureinfo(id, kind);
        if (!reply)
            return std::nullopt;
        return *reply;
    };
    lookups.cardPhoto = [](const QString& id) { return CtrlGetPhoto(id, 1); };
    auto store = std::make_shared<TTcpRecvStore>(std::move(lookups));
    tcp->State()->SetRecvStore(store);
    return tcp;
}

void SetPushesMainWindow(TdmOtherTcp& tcp, WinId mainWindow)
{
    // Without a store of this type the cast gives null and the call has no effect.
    if (auto store = std::dynamic_pointer_cast<TTcpRecvStore>(tcp.State()->RecvStore()))
        store->Pushes().SetMainWindow(mainWindow);
}

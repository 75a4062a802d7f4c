#pragma once
#include "records/mainwindowrecords.h"
#include "work/workers/threadgetupdate.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// What the main window asks of the area frames it hosts. Each area's frame implements its
// interface beside TfmBaseP; the main window finds it with dynamic_cast on the frame the
// area's factory made, so no lower layer includes an area's headers. What the area frames
// ask of the main window is in mainrequest.h.

class IMessagesArea {
public:
    virtual ~IMessagesArea() = default;
    // Takes the request over.
    virtual void OpenChat(std::unique_ptr<tagOneSendMsgParam> request) = 0;
    virtual void OpenUnreadConversation() = 0;
    // Every stored conversation.
    virtual void ReloadConversations() = 0;
    // After a notice naming one peer (sender, group or notice id): that conversation and the
    // others the store changed since the last load; a peer without a stored conversation
    // reloads every one.
    virtual void ReloadConversations(const QString& peerId) = 0;
    virtual void RemoveSystemMessage(const QString& id, int kind) = 0;
    virtual void SendDroppedFile(const QString& path) = 0;
    virtual void ShowSendToCards(const QStringList& lines) = 0;
    virtual void ShowSendToGroups(const QStringList& lines) = 0;
    virtual void ShowSendToGroupsKeepFirst(const QStringList& lines) = 0;
};

class ICardsArea {
public:
    virtual ~ICardsArea() = default;
    // The collection sorted by time, page 1.
    virtual void SortByTimeClick() = 0;
    // Stops the collection page's first-load timer.
    virtual void StopFirstLoad() = 0;
    // The collection keeps the entries as its rows.
    virtual void InsertCards(ChangedCards changedCards) = 0;
    // idKind 0: card ids, 1: exchange ids.
    virtual void RemoveCards(const DeletedCards& deletedCards, int idKind) = 0;
    virtual void LocateCard(int kind, const QString& cardId) = 0;
    virtual void RefreshThumbnail(const QString& cardId) = 0;
    virtual void ShowExchangeDot() = 0;
    virtual void HideExchangeDot() = 0;
    virtual void ShowMyDefaultCard(const QString& cardId) = 0;
};

class ICompanyArea {
public:
    virtual ~ICompanyArea() = default;
    virtual void ApplyNoticeShareFlags() = 0;
};

// The exchange area's pages. A click on the requests tab chooses the tab itself, after the
// page; the requests shown from elsewhere choose their tab first.
enum class ExchangePage { MyCards, Requests, RequestsWithTab };

class IExchangeArea {
public:
    virtual ~IExchangeArea() = default;
    virtual void ShowPage(ExchangePage page) = 0;
    virtual void ShowMyCards() = 0;
    virtual void ShowRequestDot() = 0;
    virtual void RefreshMyCards() = 0;
    // Called with the name of the user's default card once it is known.
    virtual void SetOnDefaultCardName(std::function<void(const QString& name)> handler) = 0;
};

class IMakeCardArea {
public:
    virtual ~IMakeCardArea() = default;
    virtual void OpenCardFile(const QString& path) = 0;
};

class IMarketArea {
public:
    virtual ~IMarketArea() = default;
    virtual void ShowCardProducts(const QString& cardId) = 0;
};

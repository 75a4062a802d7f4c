/*
 * Lets the main window run against area frames that do no work of their own and only record what
 * they are asked. The fixture registers a factory per area number; a frame the factory builds
 * writes into the fixture's own log, so calls to several areas stand in one list in the order they
 * came. Tests read that log, the number of frames built per area and the number of notice sounds.
 * Frames and factories point into the fixture, so a window under test must be destroyed before the
 * fixture is, which holds for a window local to the test body.
 */
#pragma once
#include "shell/areas/areainterfaces.h"
#include "shell/areas/arearegistry.h"
#include "shell/base/framebase.h"
#include "shell/mainwindow/noticesound.h"

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

#include <map>

// An area frame that answers every area interface by writing "<area>:<call>(<args>)" into a
// log the test reads.
class RecordingArea final : public TfmBaseP,
                            public IMessagesArea,
                            public ICardsArea,
                            public ICompanyArea,
                            public IExchangeArea,
                            public IMakeCardArea,
                            public IMarketArea {
public:
    // The log is borrowed: the frame writes through this pointer without a null check, so the list
    // must outlive the frame.
    RecordingArea(int area, QStringList* log, QWidget* owner) : TfmBaseP(owner), area_(area), log_(log) {}

    std::vector<std::unique_ptr<tagOneSendMsgParam>> chats;
    std::function<void(const QString&)> defaultCardName;

    void OpenChat(std::unique_ptr<tagOneSendMsgParam> request) override
    {
        // The peer id is read before the move below, which leaves `request` empty. The request
        // itself is kept in `chats`, so a test can look at the rest of it. A null request is not
        // allowed, as it is dereferenced here.
        Note(QStringLiteral("OpenChat(%1)").arg(request->peerId));
        chats.push_back(std::move(request));
    }
    void OpenUnreadConversation() override { Note(QStringLiteral("OpenUnreadConversation()")); }
    void ReloadConversations() override { Note(QStringLiteral("ReloadConversations()")); }
    void ReloadConversations(const QString& peerId) override
    {
        Note(QStringLiteral("ReloadConversations(%1)").arg(peerId));
    }
    void RemoveSystemMessage(const QString& id, int kind) override
    {
        Note(QStringLiteral("RemoveSystemMessage(%1,%2)").arg(id).arg(kind));
    }
    void SendDroppedFile(const QString& path) override { Note(QStringLiteral("SendDroppedFile(%1)").arg(path)); }
    void ShowSendToCards(const QStringList& lines) override
    {
        // The lines become one argument: {"a", "b"} is logged as ShowSendToCards(a|b) and an empty
        // list as ShowSendToCards().
        Note(QStringLiteral("ShowSendToCards(%1)").arg(lines.join('|')));
    }
    void ShowSendToGroups(const QStringList& lines) override
    {
        Note(QStringLiteral("ShowSendToGroups(%1)").arg(lines.join('|')));
    }
    void ShowSendToGroupsKeepFirst(const QStringList& lines) override
    {
        Note(QStringLiteral("ShowSendToGroupsKeepFirst(%1)").arg(lines.join('|')));
    }

    void SortByTimeClick() override { Note(QStringLiteral("SortByTimeClick()")); }
    void StopFirstLoad() override { Note(QStringLiteral("StopFirstLoad()")); }
    void InsertCards(ChangedCards changedCards) override
    {
        // Only the number of cards is logged. The list came by value and ends with this call.
        Note(QStringLiteral("InsertCards(%1)").arg(changedCards.size()));
    }
    void RemoveCards(const DeletedCards& deletedCards, int idKind) override
    {
        Note(QStringLiteral("RemoveCards(%1,%2)").arg(deletedCards.size()).arg(idKind));
    }
    void LocateCard(int kind, const QString& cardId) override
    {
        Note(QStringLiteral("LocateCard(%1,%2)").arg(kind).arg(cardId));
    }
    void RefreshThumbnail(const QString& cardId) override { Note(QStringLiteral("RefreshThumbnail(%1)").arg(cardId)); }
    void ShowExchangeDot() override { Note(QStringLiteral("ShowExchangeDot()")); }
    void HideExchangeDot() override { Note(QStringLiteral("HideExchangeDot()")); }
    void ShowMyDefaultCard(const QString& cardId) override
    {
        Note(QStringLiteral("ShowMyDefaultCard(%1)").arg(cardId));
    }

    void ApplyNoticeShareFlags() override { Note(QStringLiteral("ApplyNoticeShareFlags()")); }

    void ShowPage(ExchangePage page) override
    {
        // There is no default branch, so a page added to the enum leaves no line in the log until
        // it gets its own case here.
        switch (page) {
        case ExchangePage::MyCards: Note(QStringLiteral("ShowPage(MyCards)")); break;
        case ExchangePage::Requests: Note(QStringLiteral("ShowPage(Requests)")); break;
        case ExchangePage::RequestsWithTab: Note(QStringLiteral("ShowPage(RequestsWithTab)")); break;
        }
    }
    void ShowMyCards() override { Note(QStringLiteral("ShowMyCards()")); }
    void ShowRequestDot() override { Note(QStringLiteral("ShowRequestDot()")); }
    void RefreshMyCards() override { Note(QStringLiteral("RefreshMyCards()")); }
    void SetOnDefaultCardName(std::function<void(const QString& name)> handler) override
    {
        Note(QStringLiteral("SetOnDefaultCardName()"));
        // Kept in a public field so that a test can call it as the area would.
        defaultCardName = std::move(handler);
    }

    void OpenCardFile(const QString& path) override { Note(QStringLiteral("OpenCardFile(%1)").arg(path)); }
    void ShowCardProducts(const QString& cardId) override { Note(QStringLiteral("ShowCardProducts(%1)").arg(cardId)); }

private:
    // The call is filled in last, so a percent sign and digit inside a path or id stay as they
    // are. Area 2 with InsertCards(3) gives "2:InsertCards(3)".
    void Note(const QString& call) { log_->append(QStringLiteral("%1:%2").arg(area_).arg(call)); }

    int area_;
    QStringList* log_;
};

// Registers recording areas for the areas a test names, counts the frames made and the
// notice sounds played; every registration goes with the fixture.
class AreaFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The player holds `this`, so TearDown has to take it away again.
        SetNoticeSoundPlayer([this] { ++sounds; });
    }
    void TearDown() override
    {
        // Clears all eight numbers whichever ones the test named, because the factories hold
        // `this` and would otherwise outlive the fixture.
        for (int area = 1; area <= 8; ++area)
            RegisterAreaFactory(area, {});
        SetNoticeSoundPlayer({});
    }

    void Provide(std::initializer_list<int> areas)
    {
        // `area` is copied into the factory, as the loop variable is gone when the window asks for
        // a frame. The count starts from 0 the first time an area is made.
        for (int area : areas)
            RegisterAreaFactory(area, [this, area](QWidget* owner) -> TfmBaseP* {
                ++made[area];
                return new RecordingArea(area, &log, owner);
            });
    }
    void ProvideAll() { Provide({1, 2, 3, 4, 5, 6, 7, 8}); }
    // The calls of the log that start with "<area>:".
    QStringList CallsOf(int area) const { return log.filter(QRegularExpression(QStringLiteral("^%1:").arg(area))); }

    QStringList log;
    std::map<int, int> made;
    int sounds = 0;
};

#pragma once
#include "groups/page/grouptab.h"
#include "records/grouprecords.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

// A member's card in the group as the details show it, fetched at the first showing.
struct TMemberCard {
    QString xml;       // empty: not fetched yet, or the fetch brought no card
    int cardType = 0;  // bit 0x10: a picture card
    int hasex = 0;
};

// A company member's contact persons as the member list shows them under the company row.
struct TContactEntry {
    tagEnumGroupContactParam contact;
    int viewerLevel = 0;  // the user's level in the group
    TMemberCard card;
};

// One member of a fetched page, with what the page learns about it later. Rows hold these
// entries, so a row never refers to a record that a new fetch has freed.
struct TMemberEntry {
    tagEnumGroupMemberParam member;
    bool contactsLoaded = false;
    std::vector<std::shared_ptr<TContactEntry>> contacts;  // in reply order
    bool contactsShown = false;
    bool arrowDown = false;
    TMemberCard card;     // person members
    QString companyText;  // company members: the details text, kept even when the fetch failed
};

// What the groups page keeps per group: the group as the service listed it, the member page
// shown last and its rows, and the notices and shares lists once opened. Tree items and member
// rows share the entry; dropping the last reference deletes the resource lists with it.
struct TGroupEntry {
private:
    // The record the reply was read into, kept where it was made: a tree of thousands of groups
    // copies none of them.
    std::unique_ptr<tagEnumGroupParam> record_;

public:
    tagEnumGroupParam& group;
    int currentPage = 0;  // 0: no member page shown yet
    bool membersLoaded = false;
    bool subGroupsLoaded = false;  // the service listed the group's sub-groups (none is a list too)
    std::vector<std::shared_ptr<TMemberEntry>> members;
    QPointer<QWidget> notices;
    QPointer<QWidget> shares;

    TGroupEntry() : TGroupEntry(tagEnumGroupParam()) {}
    explicit TGroupEntry(tagEnumGroupParam g) : TGroupEntry(std::make_unique<tagEnumGroupParam>(std::move(g))) {}
    explicit TGroupEntry(std::unique_ptr<tagEnumGroupParam> g) : record_(std::move(g)), group(*record_) {}
    TGroupEntry(const TGroupEntry&) = delete;
    TGroupEntry& operator=(const TGroupEntry&) = delete;
    ~TGroupEntry()
    {
        delete notices.data();
        delete shares.data();
    }
    // The list of the notices or the shares tab.
    QPointer<QWidget>& Resources(GroupTab tab) { return tab == GroupTab::Notices ? notices : shares; }
};

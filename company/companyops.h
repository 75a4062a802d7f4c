#pragma once
#include "records/cardrecords.h"
#include "records/companyrecords.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QWidget;
class TBaseForm;
class TfmBaseP;
class TThreadBase;
class TThreadBaseP;

// The server-call pattern every window of the company workspace follows, in one place.

inline constexpr int kLoadingTextId = 109;      // "正在加载，请稍候..."
inline constexpr int kSubmittingTextId = 110;   // "正在提交，请稍候..."
inline constexpr int kColleagueCardClass = 10;  // a card's class when it is fetched within a company

// Runs `thread` under the owner's timed wait box showing string `waitText`. True when the
// thread ended: its record may be read. False when the box closed first; that counts as a
// failure (the thread's ResultCode() says so) and the record must not be read.
bool RunCompanyOp(TfmBaseP& owner, const std::shared_ptr<TThreadBase>& thread, int waitText = kLoadingTextId);
bool RunCompanyOp(TBaseForm& owner, const std::shared_ptr<TThreadBase>& thread, int waitText = kLoadingTextId);
bool RunCompanyOp(TfmBaseP& owner, const std::shared_ptr<TThreadBaseP>& thread, int waitText = kLoadingTextId);

// The failure box for an operation's code (empty caption, OK), then the login prompt when
// the session expired.
void ReportFailure(QWidget* owner, int code);

// Every member (people and sub-departments) of a department, in the service's order. A
// failure is reported and gives nullopt; a department without members gives an empty list.
std::optional<std::vector<tagEnumDepartMemberParam>> FetchDepartmentLevel(TfmBaseP& owner, const QString& departId);
std::optional<std::vector<tagEnumDepartMemberParam>> FetchDepartmentLevel(TBaseForm& owner, const QString& departId);
// The same for a window that tells a failure itself: its code goes to `code` (0 on success).
std::optional<std::vector<tagEnumDepartMemberParam>> FetchDepartmentLevel(TfmBaseP& owner, const QString& departId,
                                                                          int& code);

// A fetched level as the caller's tree nodes, one `Node` holding each member, in the same order.
template <class Node>
std::vector<std::unique_ptr<Node>> MakeMemberLevel(std::vector<tagEnumDepartMemberParam> members)
{
    std::vector<std::unique_ptr<Node>> level;
    level.reserve(members.size());
    for (tagEnumDepartMemberParam& m : members) {
        auto node = std::make_unique<Node>();
        node->member = std::move(m);
        level.push_back(std::move(node));
    }
    return level;
}

// The card `cardId` of class `cardClass` as fetched within `where` (a company or a group), or
// null when the fetch failed. A failure shows no box, since an empty card pane already says
// so, but an expired session still brings up the login prompt.
std::unique_ptr<tagDownCardNewParam> FetchCompanyCard(TfmBaseP& owner, const QString& cardId, int cardClass,
                                                      const QString& where);
std::unique_ptr<tagDownCardNewParam> FetchCompanyCard(TBaseForm& owner, const QString& cardId, int cardClass,
                                                      const QString& where);

// Card XML as a card view can show it: a picture card (card type with the value 16 set) is
// converted first, any other card is shown as fetched.
QString ShowableCardXml(const QString& xml, int cardtype);

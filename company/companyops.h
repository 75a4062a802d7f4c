#pragma once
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

inline constexpr int kLoadingTextId = 109;     // "正在加载，请稍候..."
inline constexpr int kSubmittingTextId = 110;  // "正在提交，请稍候..."

// Runs `thread` under the owner's timed wait box showing string `waitText`. True when the
// thread ended: its record may be read. False when the box closed first; that counts as a
// failure (LastMethodResult says so) and the record must not be read.
bool RunCompanyOp(TfmBaseP& owner, const std::shared_ptr<TThreadBase>& thread, int waitText = kLoadingTextId);
bool RunCompanyOp(TBaseForm& owner, const std::shared_ptr<TThreadBase>& thread, int waitText = kLoadingTextId);
bool RunCompanyOp(TfmBaseP& owner, const std::shared_ptr<TThreadBaseP>& thread, int waitText = kLoadingTextId);

// The failure box for LastMethodResult (empty caption, OK), then the login prompt when the
// session expired.
void ReportFailure(QWidget* owner);

// Every member (people and sub-departments) of a department, in the service's order. A
// failure is reported and gives nullopt; a department without members gives an empty list.
std::optional<std::vector<tagEnumDepartMemberParam>> FetchDepartmentLevel(TfmBaseP& owner, const QString& departId);
std::optional<std::vector<tagEnumDepartMemberParam>> FetchDepartmentLevel(TBaseForm& owner, const QString& departId);

// Card XML as a card view can show it: a picture card (card type with the value 16 set) is
// converted first, any other card is shown as fetched.
QString ShowableCardXml(const QString& xml, int cardtype);

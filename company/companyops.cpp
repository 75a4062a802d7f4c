/*
 * Runs the workspace's server operations under a wait box and turns their records into results. A
 * fetch fills a record with its request, hands it to a thread object, waits in RunCompanyOp and
 * reads the record only if the thread ended. The fetch overloads for pages and dialogs forward to
 * shared templates, so both behave alike. A failed level fetch goes to a box or to the caller's
 * code; a card fetch shows no failure box.
 */
#include "company/companyops.h"

#include "card/imagecard.h"
#include "core/base/globals.h"
#include "core/text/infobox.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/base/baseform.h"
#include "shell/base/framebase.h"
#include "work/operations/orgops.h"

#include <QPointer>

namespace {
constexpr int kPictureCard = 16;

WaitBoxRun Waiting(int text)
{
    return {LoadResText(text), false, WaitLimit::TimesOut, {}};
}
}  // namespace

bool RunCompanyOp(TfmBaseP& owner, const std::shared_ptr<TThreadBase>& thread, int waitText)
{
    return owner.RunOperation(thread, Waiting(waitText));
}

bool RunCompanyOp(TBaseForm& owner, const std::shared_ptr<TThreadBase>& thread, int waitText)
{
    return owner.RunOperation(thread, Waiting(waitText));
}

bool RunCompanyOp(TfmBaseP& owner, const std::shared_ptr<TThreadBaseP>& thread, int waitText)
{
    return owner.RunOperation(thread, Waiting(waitText));
}

void ReportFailure(QWidget* owner, int code)
{
    ShowInfoBox(owner, QString(), ErrorCodeText(code), 0);
    ReloginAfterFailureBox(code);
}

namespace {
// `code`: where a failure's code goes; without it the failure is reported in a box.
template <class Owner>
std::optional<std::vector<tagEnumDepartMemberParam>> FetchLevel(Owner& owner, const QString& departId,
                                                                int* code = nullptr)
{
    auto record = std::make_shared<tagEnumDepartMembers>();
    record->departId = departId;
    auto thread = OrgOps::EnumDepartMembers(record);
    // The owner may be destroyed while the wait box is up; the QPointer turns null then.
    const QPointer<QWidget> alive(&owner);
    const bool ran = RunCompanyOp(owner, thread);
    // An owner gone during the wait leaves nobody to tell; a box over it would use freed memory.
    if (!alive)
        return std::nullopt;
    // A wait that the box ended first is recorded as kResultRequestFailed; the thread's own code
    // is used only when it ended.
    if (code)
        *code = ran ? thread->ResultCode() : kResultRequestFailed;
    if (!ran || thread->ResultCode() != 0) {
        if (!code)
            ReportFailure(&owner, thread->ResultCode());
        return std::nullopt;
    }
    std::vector<tagEnumDepartMemberParam> level;
    // Success may come with a null list; the level then stays empty, which a caller can tell from
    // the nullopt of a failure.
    if (FacadeList<tagEnumDepartMemberParam>* members = &record->result; *members) {
        for (auto& m : **members)
            level.push_back(std::move(*m));
    }
    return level;
}
}  // namespace

std::optional<std::vector<tagEnumDepartMemberParam>> FetchDepartmentLevel(TfmBaseP& owner, const QString& departId)
{
    return FetchLevel(owner, departId);
}

std::optional<std::vector<tagEnumDepartMemberParam>> FetchDepartmentLevel(TfmBaseP& owner, const QString& departId,
                                                                          int& code)
{
    return FetchLevel(owner, departId, &code);
}

std::optional<std::vector<tagEnumDepartMemberParam>> FetchDepartmentLevel(TBaseForm& owner, const QString& departId)
{
    return FetchLevel(owner, departId);
}

namespace {
template <class Owner>
std::unique_ptr<tagDownCardNewParam> FetchCard(Owner& owner, const QString& cardId, int cardClass, const QString& where)
{
    auto record = std::make_shared<tagOrgDownCard>();
    record->cardId = cardId;
    record->cardClass = cardClass;
    record->where = where;
    auto thread = OrgOps::DownCard(record);
    const bool ended = RunCompanyOp(owner, thread);
    // Checked before the early return, so an expired session prompts for login even when the box
    // closed first.
    ReloginIfSessionExpired(thread->ResultCode());
    if (!ended)
        return nullptr;
    // The result code is not tested here: the caller gets whatever card the operation left in the
    // record, null included.
    return std::move(record->result);
}
}  // namespace

std::unique_ptr<tagDownCardNewParam> FetchCompanyCard(TfmBaseP& owner, const QString& cardId, int cardClass,
                                                      const QString& where)
{
    return FetchCard(owner, cardId, cardClass, where);
}

std::unique_ptr<tagDownCardNewParam> FetchCompanyCard(TBaseForm& owner, const QString& cardId, int cardClass,
                                                      const QString& where)
{
    return FetchCard(owner, cardId, cardClass, where);
}

QString ShowableCardXml(const QString& xml, int cardtype)
{
    // The value is tested as a bit: type 17 (16 + 1) is converted, type 1 is not.
    return (cardtype & kPictureCard) ? ConvertImageCardXml(xml) : xml;
}

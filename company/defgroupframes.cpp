/*
 * Connects discussion groups to the company page by registering three callbacks: one builds the
 * member panel for a row, the others run the info and creation dialogs modally.
 * RegisterDefGroupFrames has to run before those registrations are looked up.
 */
#include "company/defgroupframes.h"

#include "company/companyframes.h"
#include "company/companykinds.h"
#include "company/createdefgroup.h"
#include "company/defgroupinfo.h"
#include "company/fmdefgrouppanel.h"

#include <QPointer>

void RegisterDefGroupFrames()
{
    RegisterCompanyFrame(rowkind::kDiscussionGroup,
                         [](QWidget* host, const TCompanyFrameContext& context) -> TfmBaseP* {
                             // Both records are dereferenced below, so a context that lacks either
                             // one gets no panel.
                             if (!context.company || !context.group)
                                 return nullptr;
                             auto* panel = new TfmDefGroupPanel(host);
                             panel->SetGroup(*context.group, context.company->companyid, context.company->name);
                             panel->ShowMembers();
                             return panel;
                         });
    // On the heap: should the owner go while a dialog runs, it takes the dialog along, and the
    // guard keeps the dialog from being deleted twice.
    RegisterDefGroupInfoDialog([](QWidget* owner, tagEnumGroupParam& group) {
        // The dialog gets the caller's own record, so a successful save is visible in `group`
        // after the return.
        QPointer<TfrmDefGroupInfo> dialog = new TfrmDefGroupInfo(owner, &group);
        const int result = dialog->exec();
        delete dialog;
        return result;
    });
    RegisterCreateDefGroupDialog([](QWidget* owner, const QString& companyId) {
        QPointer<TfrmCreateDefGroup> dialog = new TfrmCreateDefGroup(owner, companyId);
        const int result = dialog->exec();
        // Has to be read before the delete; if the dialog is already gone, 0 stands for no unknown
        // outcome.
        const int unknown = dialog ? dialog->UnknownOutcome() : 0;
        delete dialog;
        // An unknown outcome's code replaces the dialog's result of 2, so the caller can tell
        // which code it was.
        return unknown != 0 ? unknown : result;
    });
}

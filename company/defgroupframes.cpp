#include "company/defgroupframes.h"

#include "company/companyframes.h"
#include "company/companykinds.h"
#include "company/createdefgroup.h"
#include "company/defgroupinfo.h"
#include "company/fmdefgrouppanel.h"

void RegisterDefGroupFrames()
{
    RegisterCompanyFrame(rowkind::kDiscussionGroup, [](QWidget* host, const TCompanyFrameContext& context) -> TfmBaseP* {
        if (!context.company || !context.group)
            return nullptr;
        auto* panel = new TfmDefGroupPanel(host);
        panel->SetGroup(*context.group, context.company->companyid, context.company->name);
        panel->ShowMembers();
        return panel;
    });
    RegisterDefGroupInfoDialog([](QWidget* owner, tagEnumGroupParam& group) {
        TfrmDefGroupInfo dialog(owner, &group);
        return dialog.exec();
    });
    RegisterCreateDefGroupDialog([](QWidget* owner, const QString& companyId) {
        TfrmCreateDefGroup dialog(owner, companyId);
        return dialog.exec();
    });
}

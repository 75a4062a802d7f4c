/*
 * Registers the builder of the directory row's frame; without a company in the context it makes
 * none, otherwise one already showing that company.
 */
#include "company/directoryframes.h"

#include "company/companyframes.h"
#include "company/companykinds.h"
#include "company/fmorganization.h"

void RegisterDirectoryFrames()
{
    RegisterCompanyFrame(rowkind::kDirectory, [](QWidget* host, const TCompanyFrameContext& context) -> TfmBaseP* {
        if (!context.company)
            return nullptr;
        auto* frame = new TfmOrganization(host);
        frame->ShowCompany(*context.company);
        return frame;
    });
}

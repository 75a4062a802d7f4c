/*
 * Turns a document's status and its user's role into the buttons to offer, and an approval step
 * into the texts, colour and picture to show. The functions keep no state and work from their
 * arguments alone, apart from the wording, which comes from the text resources.
 */
#include "company/documents/comdocrules.h"

#include "core/base/timeutil.h"
#include "core/text/restext.h"
#include "shell/controls/controlcolours.h"

namespace {
constexpr int kUnderApprovalText = 896;
constexpr int kPassText = 910;
constexpr int kRejectText = 911;
const QColor kFirstStepColour{0, 0, 0};
const QColor kOtherStepColour = kSecondaryTextColour;
}  // namespace

std::vector<ComdocAction> ComdocActionsFor(int self, int status)
{
    if (self == kComdocInitiator) {
        if (status == kComdocNotSubmitted)
            return {ComdocAction::Submit, ComdocAction::Modify, ComdocAction::Delete};
        if (status == kComdocReturned)
            return {ComdocAction::Modify, ComdocAction::Delete};
        return {};
    }
    if (status == kComdocUnderApproval)
        return {ComdocAction::Pass, ComdocAction::Reject};
    return {};
}

bool NeedsFieldList(const tagEnumcompanydocResults& document)
{
    // A `data` of two characters or fewer counts as holding no values.
    return document.data.size() > 2 && document.fieldlist.isEmpty();
}

ComdocFlowLook ComdocFlowLookOf(const tagEnumcompanydocflowResults& step, bool first)
{
    ComdocFlowLook look;
    look.text = step.check101 + QStringLiteral(" : ");
    switch (step.status) {
    case kComdocUnderApproval: look.text += LoadResText(kUnderApprovalText); break;
    case kComdocApproved: look.text += LoadResText(kPassText); break;
    case kComdocReturned:
        // The remark follows in brackets: name "Li" and remark "late" give "Li : ", the reject
        // text, then " (late)".
        look.text += LoadResText(kRejectText) + QStringLiteral(" (") + step.remark + QLatin1Char(')');
        break;
    // With any other status the text stays at the name and its separator.
    default: break;
    }
    look.colour = first ? kFirstStepColour : kOtherStepColour;
    look.picture =
        first ? QStringLiteral("IDP_PNG_ICON_COMDOC_TIMELINEONE") : QStringLiteral("IDP_PNG_ICON_COMDOC_TIMELINETWO");
    // A step still under approval has no end to show, so its start time is used.
    look.time = LongTimeText(step.status == kComdocUnderApproval ? step.starttime : step.endtime);
    return look;
}

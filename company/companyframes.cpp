/*
 * Looks up, by row kind, the function that makes a row's frame, and holds the two functions that
 * open the group dialogs. Registration fills function-local statics, which the Make and Show calls
 * read, so callers need no knowledge of the classes behind them.
 */
#include "company/companyframes.h"

#include <QHash>

namespace {
QHash<int, TCompanyFrameMaker>& Makers()
{
    static QHash<int, TCompanyFrameMaker> makers;
    return makers;
}

TDefGroupInfoDialog& InfoDialog()
{
    static TDefGroupInfoDialog dialog;
    return dialog;
}

TCreateDefGroupDialog& CreateDialog()
{
    static TCreateDefGroupDialog dialog;
    return dialog;
}
}  // namespace

void RegisterCompanyFrame(int kind, TCompanyFrameMaker maker)
{
    if (maker)
        Makers().insert(kind, std::move(maker));
    else
        Makers().remove(kind);
}

void RegisterDefGroupInfoDialog(TDefGroupInfoDialog dialog)
{
    InfoDialog() = std::move(dialog);
}

void RegisterCreateDefGroupDialog(TCreateDefGroupDialog dialog)
{
    CreateDialog() = std::move(dialog);
}

TfmBaseP* MakeCompanyFrame(QWidget* host, const TCompanyFrameContext& context)
{
    // A copy, so a maker that registers another for its own kind does not destroy the function
    // still running.
    const TCompanyFrameMaker maker = Makers().value(context.kind);
    return maker ? maker(host, context) : nullptr;
}

int ShowDefGroupInfoDialog(QWidget* owner, tagEnumGroupParam& group)
{
    // A copy: the dialog may register another while it runs.
    const TDefGroupInfoDialog dialog = InfoDialog();
    return dialog ? dialog(owner, group) : 0;
}

int ShowCreateDefGroupDialog(QWidget* owner, const QString& companyId)
{
    const TCreateDefGroupDialog dialog = CreateDialog();
    return dialog ? dialog(owner, companyId) : 0;
}

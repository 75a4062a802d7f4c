#pragma once
#include "records/companyrecords.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;
class TfmBaseP;
struct TFixGroupCache;

// What a row frame is made for. The records are the page's own and valid only during the
// maker's call: a frame keeps copies or ids, never these pointers.
struct TCompanyFrameContext {
    int kind = 0;
    const tagEnumMyCompanyParam* company = nullptr;
    const tagComFixgroupParam* fixedGroup = nullptr;  // kinds 4-11
    const tagEnumGroupParam* group = nullptr;         // kind 13
    // Kinds 4-11: the page's cache of the fixed group's members, which outlives the frame.
    std::shared_ptr<TFixGroupCache> fixedGroupMembers{};
};

// A row frame that has something to do when its row is chosen again with new content waiting
// (the notices and shares lists reload then).
class ICompanyRowFrame {
public:
    virtual ~ICompanyRowFrame() = default;
    virtual void ReloadRow() = 0;
};

// Makes and sets up the right-side frame of a row inside `host` (its parent). Null when it
// makes none.
using TCompanyFrameMaker = std::function<TfmBaseP*(QWidget* host, const TCompanyFrameContext& context)>;
// Shows the data dialog of a discussion group modally over `owner` and returns its modal
// result; the dialog may change the group it is given.
using TDefGroupInfoDialog = std::function<int(QWidget* owner, tagEnumGroupParam& group)>;
// Shows the dialog that creates a discussion group of a company; 1 when one was created, the
// code of an outcome not known (IsOutcomeUnknown) when one may have been, or was made unnamed.
using TCreateDefGroupDialog = std::function<int(QWidget* owner, const QString& companyId)>;

// Main thread only; the areas' start-up registers them. A later registration replaces an
// earlier one; an empty function removes it.
void RegisterCompanyFrame(int kind, TCompanyFrameMaker maker);
void RegisterDefGroupInfoDialog(TDefGroupInfoDialog dialog);
void RegisterCreateDefGroupDialog(TCreateDefGroupDialog dialog);

// The frame of a row of `context.kind`, or null when no maker is registered for it (or the
// maker made none).
TfmBaseP* MakeCompanyFrame(QWidget* host, const TCompanyFrameContext& context);
// The dialogs' modal results; 0 when no dialog is registered.
int ShowDefGroupInfoDialog(QWidget* owner, tagEnumGroupParam& group);
int ShowCreateDefGroupDialog(QWidget* owner, const QString& companyId);

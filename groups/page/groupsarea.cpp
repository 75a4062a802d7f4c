/*
 * Registers a factory that builds the groups page for a given owner widget.
 */
#include "groups/page/groupsarea.h"

#include "groups/page/fmgroup.h"
#include "shell/areas/arearegistry.h"

void RegisterGroupsArea()
{
    RegisterAreaFactory(area::kGroups, [](QWidget* owner) -> TfmBaseP* { return new TfmGroup(owner); });
}

/*
 * Keeps one frame factory per area number in a table, so that a frame can be made from its number
 * alone.
 */
#include "shell/areas/arearegistry.h"

#include "core/base/log.h"

#include <array>

namespace {

std::array<AreaFactory, 8>& Factories()
{
    // Built on first use, so a registration made during static initialisation already finds the
    // table.
    static std::array<AreaFactory, 8> factories;
    return factories;
}

bool Known(int area)
{
    return area >= area::kMessages && area <= area::kMarket;
}

}  // namespace

void RegisterAreaFactory(int area, AreaFactory factory)
{
    if (!Known(area)) {
        WriteLog(QStringLiteral("area factory for unknown area %1 ignored").arg(area));
        return;
    }
    Factories()[area - 1] = std::move(factory);
}

bool HasAreaFactory(int area)
{
    // The range check comes first: it keeps the index within 0 to 7.
    return Known(area) && Factories()[area - 1];
}

TfmBaseP* CreateAreaFrame(int area, QWidget* owner)
{
    if (!HasAreaFactory(area))
        return nullptr;
    return Factories()[area - 1](owner);
}

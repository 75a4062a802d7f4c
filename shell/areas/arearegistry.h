#pragma once
#include <functional>

class QWidget;
class TfmBaseP;

// The areas of the main window, by the numbers its tabs and requests use.
namespace area {
inline constexpr int kMessages = 1;
inline constexpr int kCards = 2;
inline constexpr int kCompany = 3;
inline constexpr int kMakeCard = 4;
inline constexpr int kExchange = 5;
inline constexpr int kGroups = 6;
inline constexpr int kMeetings = 7;
inline constexpr int kMarket = 8;
}  // namespace area

// Makes an area's frame, owned by `owner`. The area's layer registers it at start-up, so the
// main window creates frames it cannot include.
using AreaFactory = std::function<TfmBaseP*(QWidget* owner)>;

// Main thread only. A later registration replaces an earlier one; an empty factory removes it.
// Numbers outside 1-8 are ignored.
void RegisterAreaFactory(int area, AreaFactory factory);
bool HasAreaFactory(int area);
// The new frame, or null when the area has no factory (or it made none).
TfmBaseP* CreateAreaFrame(int area, QWidget* owner);

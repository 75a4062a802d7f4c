#pragma once

// Where a card's back is laid out when both sides show: below the front, or to its right.
enum class CardSideLayout { Stacked, SideBySide };

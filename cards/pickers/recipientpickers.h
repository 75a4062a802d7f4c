#pragma once

// Provides the cards area's recipient picker and chips to the windows of other areas.
void RegisterRecipientPickers();

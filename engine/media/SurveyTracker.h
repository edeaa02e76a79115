#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/String.h"
#include "engine/media/ReportSettings.h"
#include "engine/media/SurveyItems.h"

namespace QV {

// Build setting (CMake option QV_USAGE_SURVEY, off by default): while on, the
// game records its usage events and sends the report at shutdown. The
// tracker itself is always built; only its callers look at this.
#ifdef QV_USAGE_SURVEY
inline constexpr bool usageSurveyEnabled = true;
#else
inline constexpr bool usageSurveyEnabled = false;
#endif

namespace SurveyTracker {

using ItemList = std::vector<std::unique_ptr<SurveyTrackerItem>>;

// Appends an item to the run's list; the list keeps it until the program ends.
void addItem(std::unique_ptr<SurveyTrackerItem> item);
const ItemList& items();
int32_t itemCount();
// The list empty and no game name, as at start-up.
void reset();

void setGameName(String name);
const String& gameName();

// The recorders: each adds one item stamped with the engine time now.
void changeScreen(String locationName);
void mouseClick(int32_t x, int32_t y);
void itemUse(int32_t x, int32_t y, String heldItemName);
void windowOpen(String windowName);
void windowClose(String windowName);
void minigameComplete(String puzzleName);

// Uploads the report with the settings read now. Nothing happens without
// items, host or token; every failure ends the upload silently, and the
// whole exchange takes at most the settings' time-out (plus name lookup).
void send();
// The same with given settings; answers whether the request went out whole.
bool send(const ReportSettings& settings);

}  // namespace SurveyTracker
}  // namespace QV

/*
 * Collects the run's usage events and uploads them as one report. The recorders stamp an item with
 * the engine time and pass it to addItem; send turns the list and the game name into a request and
 * carries it over one TCP connection. Sending leaves the list as it is, so a second call uploads
 * the same items again until reset is called.
 */
#include "engine/media/SurveyTracker.h"

#include <chrono>

#include "engine/core/EngineClock.h"
#include "engine/core/EngineServices.h"
#include "engine/media/MachineFacts.h"
#include "engine/media/SurveyReport.h"
#include "host/net/TcpExchange.h"

namespace QV::SurveyTracker {

namespace {

// What the report will hold, kept with the engine services.
struct Tracked {
    ItemList itemList;
    String name;
};

Tracked& tracked() { return services().part<Tracked>(); }

int32_t nowMs() { return static_cast<int32_t>(EngineClock::now()); }

}  // namespace

void addItem(std::unique_ptr<SurveyTrackerItem> item) {
    // A null item is dropped here because the report calls write on every entry without a test.
    if (item) tracked().itemList.push_back(std::move(item));
}

const ItemList& items() { return tracked().itemList; }

int32_t itemCount() { return static_cast<int32_t>(tracked().itemList.size()); }

void reset() {
    // Destroys the items, so pointers to them taken through items() end here.
    tracked().itemList.clear();
    tracked().name = String();
}

void setGameName(String gameName) { tracked().name = std::move(gameName); }

const String& gameName() { return tracked().name; }

void changeScreen(String locationName) {
    addItem(std::make_unique<SurveyTrackerItem_ChangeScreen>(nowMs(), std::move(locationName)));
}

void mouseClick(int32_t x, int32_t y) { addItem(std::make_unique<SurveyTrackerItem_MouseClick>(nowMs(), x, y)); }

void itemUse(int32_t x, int32_t y, String heldItemName) {
    addItem(std::make_unique<SurveyTrackerItem_itemUse>(nowMs(), std::move(heldItemName), x, y));
}

void windowOpen(String windowName) {
    addItem(std::make_unique<SurveyTrackerItem_windowOpen>(nowMs(), std::move(windowName)));
}

void windowClose(String windowName) {
    addItem(std::make_unique<SurveyTrackerItem_windowClose>(nowMs(), std::move(windowName)));
}

void minigameComplete(String puzzleName) {
    addItem(std::make_unique<SurveyTrackerItem_minigameComplete>(nowMs(), std::move(puzzleName)));
}

// Drops the answer of the other overload, so the caller cannot tell a failed upload from a
// finished one.
void send() { send(loadReportSettings()); }

bool send(const ReportSettings& settings) {
    // Checked first, so the machine facts are not gathered when there is nothing to send or
    // nowhere to send it.
    if (tracked().itemList.empty() || !settings.canSend()) return false;
    std::string request =
        uploadRequest(reportText(currentMachineFacts(), tracked().name.view(), tracked().itemList), settings);
    host::net::TcpExchange exchange(settings.host, settings.port, std::chrono::milliseconds(settings.timeoutMs));
    if (!exchange.connect() || !exchange.sendAll(request)) return false;
    // The reply's content does not affect the result: true means the request was sent, not that
    // the server accepted it.
    exchange.drainReply();
    return true;
}

}  // namespace QV::SurveyTracker

#include "game/script/ScriptDelays.h"

#include <map>
#include <utility>

#include "engine/core/DebugLog.h"
#include "engine/core/Handle.h"
#include "engine/display/Timeout.h"
#include "game/app/GameSession.h"
#include "game/script/ActionInterpreter.h"
#include "game/script/ScriptNumbers.h"
#include "game/script/XMLEntity.h"
#include "game/session/Game.h"

namespace {

struct ScheduledDelay {
    QV::Handle<XMLEntity> scope;
    std::unique_ptr<DelayRecord> record;
};

// Records of the delayed calls not yet fired, by the key their call carries.
// A scope's destruction cancels its calls, so an entry whose scope is gone
// will never fire and is dropped.
std::map<int32_t, ScheduledDelay>& scheduledDelays() {
    static std::map<int32_t, ScheduledDelay> delays;
    return delays;
}

// The running delays are the ones scheduled and not yet fired or cancelled.
void countRunningDelays() { gameSession().pendingDelays = static_cast<int32_t>(scheduledDelays().size()); }

// Drops the records of the scope (null: of every scope that has gone).
void dropDelaysOf(const XMLEntity* scope) {
    auto& delays = scheduledDelays();
    for (auto it = delays.begin(); it != delays.end();) {
        XMLEntity* owner = it->second.scope.get();
        if (owner && owner != scope)
            ++it;
        else
            it = delays.erase(it);
    }
    countRunningDelays();
}

void dropCancelledDelays() { dropDelaysOf(nullptr); }

bool locksInput(const QV::XML* delay) { return delay && delay->getAttribute("lockInput").equals("true"); }

void delayElapsed(int32_t key) {
    auto& delays = scheduledDelays();
    auto it = delays.find(key);
    if (it == delays.end()) return;
    ScheduledDelay delay = std::move(it->second);
    delays.erase(it);
    dropCancelledDelays();
    if (XMLEntity* scope = delay.scope.get()) onDelayDone(scope, delay.record.get());
}

}  // namespace

void startDelay(XMLEntity* scope, const QV::XML* action) {
    auto record = std::make_unique<DelayRecord>();
    record->element = keepElement(action);
    record->childCount = action ? action->getChildCount() : 0;
    if (currentGame()) {
        if (locksInput(action)) record->inputLock = currentGame()->takeHold(HoldKind::inputLock);
        record->running = currentGame()->takeHold(HoldKind::runningScript);
    }
    int32_t time = scriptInt(attributeOf(action, "time"));
    // A negative time would read as a wait of 49 days, leaving the input locked.
    if (time < 0) {
        debugLog(QV::String("Delay time below 0 taken as 0: ").concatInt(time).c_str());
        time = 0;
    }
    scheduleDelay(scope, static_cast<uint32_t>(time), std::move(record));
}

void scheduleDelay(XMLEntity* scope, uint32_t milliseconds, std::unique_ptr<DelayRecord> record) {
    if (!scope) return;
    static uint32_t nextKey = 0;
    dropCancelledDelays();
    auto key = static_cast<int32_t>(nextKey++);
    scheduledDelays()[key] = ScheduledDelay{QV::Handle<XMLEntity>(scope), std::move(record)};
    countRunningDelays();
    QV::setTimeoutFunction(&delayElapsed, milliseconds, key);
}

void cancelDelaysOf(const XMLEntity* scope) {
    if (scope) dropDelaysOf(scope);
}

void onDelayDone(XMLEntity* scope, DelayRecord* record) {
    countRunningDelays();
    const QV::XML* element = record ? record->element.get() : nullptr;
    evaluateActions(scope, element, 0);
    if (record) {
        record->inputLock.release();
        record->running.release();
    }
    if (currentGame()) currentGame()->scheduleSave();
}

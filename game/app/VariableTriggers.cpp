#include "game/app/VariableTriggers.h"

#include <string>

#include "game/app/GameState.h"
#include "game/app/SessionServices.h"

namespace {

// A journal page variable: the journal is there from the first one on, and
// the page is the part of the name after its first "_".
void discoverJournalPage(const QV::String& name) {
    if (!getVariable("JOURNAL_ACHIEVED").equals("true")) {
        setVariable("JOURNAL_ACHIEVED", "true");
        if (SessionHud* hud = runningSession ? runningSession->getHud() : nullptr) hud->setJournalButtonVisible(true);
    }
    const std::string n(name.c_str(), static_cast<size_t>(name.byteLength()));
    addJournalPage(QV::String(n.substr(n.find('_') + 1).c_str()));
}

}  // namespace

// The other switches come with what they switch.
void runVariableTriggers(const QV::String& name, const QV::String&) {
    if (std::string(name.c_str()).find("PAGE_") != std::string::npos) discoverJournalPage(name);
}

#pragma once

#include <string>
#include <vector>

#include "game/app/GameSession.h"
#include "game/app/SessionServices.h"

namespace QV::test {

// A running game with a HUD and a current location, recording every call the
// application layer makes into it. Installs itself (and a profile writer that
// records "saveProfile" in place of the real one) while alive; switches make
// the HUD or the location absent.
class FakeSession : public SessionServices, public SessionHud {
public:
    FakeSession() {
        current = this;
        gameSession().runningSession = this;
        realWriter = gameSession().profileWriter;
        gameSession().profileWriter = &recordSave;
    }
    ~FakeSession() override {
        gameSession().runningSession = nullptr;
        gameSession().profileWriter = realWriter;
        current = nullptr;
    }
    FakeSession(const FakeSession&) = delete;
    FakeSession& operator=(const FakeSession&) = delete;

    void updateTasks() override { calls.push_back("updateTasks"); }
    void variableSet(const String& name, const String& value) override {
        if (onVariableSet) onVariableSet(name, value);
    }
    SessionHud* getHud() override { return withHud ? this : nullptr; }
    bool hasScreen() override { return withScreen; }
    String getScreenName() override { return String(screenName.c_str()); }
    String getCurrentHOLevelId() override { return String(hoLevelId.c_str()); }
    String getDialogId() override { return String(dialogId.c_str()); }
    void markSaveOwed() override { ++saveOwedMarks; }
    void clearSavePending() override { calls.push_back("clearSavePending"); }
    void showTutorialOptions() override { calls.push_back("showTutorialOptions"); }

    void setJournalButtonVisible(bool visible) override {
        calls.push_back(visible ? "showJournalButton" : "hideJournalButton");
    }
    void playJournalHintReceived() override { calls.push_back("playJournalHintReceived"); }
    void updateMirrorMasks() override { calls.push_back("updateMirrorMasks"); }
    void keepWaitingItems() override { calls.push_back("keepWaitingItems"); }

    int count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls) n += c == call;
        return n;
    }

    std::vector<std::string> calls;
    // What the game runs when a variable is set (its triggers); nothing unless a test puts it in.
    void (*onVariableSet)(const String& name, const String& value) = nullptr;
    int saveOwedMarks = 0;
    bool withHud = true;
    bool withScreen = true;
    std::string screenName = "hall";
    std::string hoLevelId = "desk";
    std::string dialogId = "butler";

private:
    static void recordSave() {
        if (current) current->calls.push_back("saveProfile");
    }
    static inline FakeSession* current = nullptr;
    void (*realWriter)() = nullptr;
};

}  // namespace QV::test

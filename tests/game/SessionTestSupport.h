#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "engine/display/DeletionQueue.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/SessionServices.h"
#include "game/session/Game.h"
#include "game/session/SessionArt.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/session/ScriptTestSupport.h"
#include "tests/support/session/SessionKit.h"

namespace QV::test {

// A container with named children, as art files hold them.
inline DisplayObjectContainer* clip(const char* name, std::initializer_list<DisplayObject*> children = {}) {
    auto* c = new DisplayObjectContainer();
    c->name = name;
    for (DisplayObject* child : children) c->addChild(child);
    return c;
}

inline DisplayObject* leaf(const char* name, float height = 0.0f) {
    auto* o = new DisplayObject();
    o->name = name;
    o->screenRect.height = height;
    return o;
}

// Art files built in code: the session's art loader while alive. A path
// without a builder reads as a missing file.
class ArtBook {
public:
    using Builder = std::function<DisplayObject*()>;
    ArtBook() : previous(gameSession().artLoader) {
        current = this;
        gameSession().artLoader = &load;
    }
    ~ArtBook() {
        gameSession().artLoader = previous;
        current = nullptr;
    }
    ArtBook(const ArtBook&) = delete;
    ArtBook& operator=(const ArtBook&) = delete;

    void add(const std::string& path, Builder builder) { builders[path] = std::move(builder); }
    bool has(const std::string& path) const { return builders.count(path) != 0; }

private:
    static DisplayObject* load(const String& path) {
        auto it = current->builders.find(path.c_str());
        return it == current->builders.end() ? nullptr : it->second();
    }
    static inline ArtBook* current = nullptr;
    ArtLoader previous;
    std::map<std::string, Builder> builders;
};

// A fresh game state, element tables, a data folder as working folder, a
// fake clock, art built in code and a log; counts the profile writes. The
// game it makes is not on a stage and its art is built in code: for the
// units of the session. Tests of a running game use the session kit
// (tests/support/session/SessionKit.h).
class SessionFixture : public testing::Test {
protected:
    SessionFixture() : cwd(tables.folder.path()) {
        saves = 0;
        gameSession().profileWriter = &countSave;
    }
    ~SessionFixture() override {
        endGame();
        flushDeletions();
    }

    // A running game, made current as the application does.
    Game* startGame() {
        game = new Game();
        gameSession().runningSession = game;
        return game;
    }
    void endGame() {
        if (!game) return;
        delete game;
        game = nullptr;
        flushDeletions();
    }

    // Writes a location's script into the data folder.
    void writeScript(const std::string& id, const std::string& xml) {
        tables.folder.write("data/xml/screens/" + id + ".xml", xml);
    }
    // Gives a location art: a clip with these children. Built in code unless
    // the test gave the location art of its own first.
    void addLocationArt(const std::string& id, std::function<std::vector<DisplayObject*>()> children = {}) {
        std::string path = "data//swf//screens//" + id + ".qvf";
        if (!children && art.has(path)) return;
        art.add(path, [children] {
            DisplayObjectContainer* c = clip("art");
            if (children)
                for (DisplayObject* child : children()) c->addChild(child);
            return c;
        });
    }

    void frame(uint32_t ms = 16) {
        clock.advance(ms);
        if (game) game->update(static_cast<float>(ms));
        updateTweens();
        updateTimeouts();
        flushDeletions();
    }

    static void countSave() { ++saves; }
    static inline int saves = 0;

    FakeClock clock;
    LogCapture log;
    ScriptTables tables;
    WorkingFolderOverride cwd;
    ArtBook art;
    Game* game = nullptr;
};

}  // namespace QV::test

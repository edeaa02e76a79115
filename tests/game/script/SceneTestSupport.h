#pragma once

#include <memory>
#include <string>

#include "engine/core/ImageLoader.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/Library.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"
#include "game/app/GameSession.h"
#include "game/script/SceneObjectEntities.h"
#include "game/session/Screen.h"
#include "tests/game/script/ActionTestSupport.h"
#include "tests/support/QvfWriter.h"
#include "tests/support/TestPlatform.h"

namespace QV::test {

// A running game on the stage of a test platform, whose location art and
// sparkles are ".qvf" files written by the test and loaded through the real
// loader. Frames run in the platform's order, so the pointer rolls over and
// clicks what the art places under it. Cursors with ".ani" files show up by
// file name in `driver->platform.cursors`.
class SceneFixture : public ScriptRunFixture {
protected:
    SceneFixture() : driver(std::make_unique<FrameDriver>()) {
        loader.setup();
        for (const char* name : {"default", "hand", "south"})
            cursor->addCursorDef(CursorDef{name, std::string(name).append(".ani").c_str()});
    }
    ~SceneFixture() override {
        if (game) game->removeFromParent();
        endGame();
        flushDeletions();
        Library::deleteAll();
        ImageLoader::deleteAll();
    }

    // Writes the art into the data folder and has the session load it from there.
    void writeArt(const std::string& relative, const QvfWriter& writer) {
        writer.save(tables.folder, relative);
        std::string gamePath = relative;
        for (size_t at = 0; (at = gamePath.find('/', at)) != std::string::npos; at += 2) gamePath.replace(at, 1, "//");
        art.add(gamePath, [relative] { return loadBitmap(relative.c_str()); });
    }

    // Shows the location and puts the game on the stage.
    void showScene(const std::string& id, const std::string& script, const std::string& levels = "") {
        showLocation(id, script, levels);
        driver->stage->addChild(game);
        step();
    }

    // One frame in the platform's order, then the deletions of the frame.
    void step(uint32_t ms = 33) {
        driver->frame(ms);
        flushDeletions();
    }
    void steps(int count, uint32_t ms = 33) {
        for (int i = 0; i < count; ++i) step(ms);
    }

    // The current location's art clip and its child of that name.
    DisplayObjectContainer* locationArt() {
        return gameSession().currentScreen ? gameSession().currentScreen->getDisplayContainer() : nullptr;
    }
    Sprite* clipNamed(const char* name) {
        DisplayObjectContainer* a = locationArt();
        return a ? dynamic_cast<Sprite*>(a->getChildByName(name, true)) : nullptr;
    }
    // The id of the state enabled on the clip, "" when none.
    static std::string stateOn(DisplayObject* clip) {
        ObjectStateEntity* state = stateByDisplay(clip);
        return state ? text(state->id) : "";
    }

    // The pointer onto the middle of an object, as the last render placed it.
    void pointAt(DisplayObject* object) {
        driver->movePointer(object->screenRect.x + object->screenRect.width / 2,
                            object->screenRect.y + object->screenRect.height / 2);
    }
    // A press and a release, each in a frame of its own, as the window delivers them.
    void clickAt(DisplayObject* object) {
        pointAt(object);
        step();
        driver->press();
        step();
        driver->release();
        step();
    }

    ImageLoader loader;
    std::unique_ptr<FrameDriver> driver;
};

}  // namespace QV::test

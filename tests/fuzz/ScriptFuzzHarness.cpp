#include <string>

#include "engine/core/DebugLog.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/SessionServices.h"
#include "game/script/EntityTypes.h"
#include "game/script/ScriptTargets.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"
#include "game/session/SessionArt.h"
#include "tests/fuzz/FuzzEngine.h"
#include "tests/fuzz/FuzzHarnesses.h"
#include "tests/support/FakeClock.h"

namespace QV::fuzz {

namespace {

// The portal token in the dictionary has this same target, so a mutated script can lead back to
// its own screen.
constexpr char LOCATION[] = "fuzz";
constexpr char SCRIPT_PATH[] = "data//xml//screens//fuzz.xml";
// Delays and tweens the enter actions start get this long to run.
constexpr int FRAMES = 12;
// Twelve frames of 250 ms give three seconds of game time, while the dictionary's delay is 100 ms.
constexpr uint32_t FRAME_MS = 250;

// Every art file reads as a clip holding children of the names scripts address.
DisplayObject* artOfAnyPath(const String&) {
    auto* art = new DisplayObjectContainer();
    art->name = "art";
    for (const char* name : {"door", "lamp", "key", "box", "knob", "lever", "closeup", "item_full"}) {
        auto* child = new DisplayObjectContainer();
        child->name = name;
        art->addChild(child);
    }
    return art;
}

struct ScriptSetup {
    ScriptSetup() {
        fuzzEngine();
        registerEntityTypes();
        gameSession().artLoader = &artOfAnyPath;
        gameSession().profileWriter = nullptr;
    }

    test::FakeClock clock;
};

// Without this, a timeout or tween begun by one input could act during the next, and a result
// would depend on the inputs before it.
void settle() {
    flushDeletions();
    clearAllTimeouts();
    killAllTweens();
    resetGameState();
}

}  // namespace

bool runSceneScriptInput(const uint8_t* data, size_t size) {
    static ScriptSetup once;
    fuzzEngine().files[SCRIPT_PATH].assign(reinterpret_cast<const char*>(data), size);
    settle();
    auto* game = new Game();
    gameSession().runningSession = game;
    game->showScreen(String(LOCATION));
    Screen* screen = gameSession().currentScreen;
    // Noted before any action runs, because enter actions and frames may change the screen or end
    // the session, after which screen may no longer be valid.
    const bool read = screen && screen->script != nullptr;
    if (screen) {
        // Blocks start as their story block has started; enabling them all runs every enter action.
        for (const Handle<XMLEntity>& block : handlesOf(screen->entityPart()->children))
            if (XMLEntity* entity = block.get()) entity->enable();
    }
    // An action may end or replace the session. The check before each frame keeps update() from
    // being called on a game that is no longer current.
    for (int frame = 0; frame < FRAMES && currentGame() == game; ++frame) {
        once.clock.advance(FRAME_MS);
        game->update(static_cast<float>(FRAME_MS));
        updateTweens();
        updateTimeouts();
        flushDeletions();
    }
    // The game is deleted here only while it is still the current one; the pointer is then cleared
    // so that settle() does not run with a deleted session in place.
    if (currentGame() == game) {
        delete game;
        gameSession().runningSession = nullptr;
    }
    settle();
    return read;
}

// There are no words, so the word cases of mutate() change nothing here and tokens do that work.
// The zero byte is built with a length, since a plain literal would convert to an empty string.
const MutationDictionary& sceneScriptDictionary() {
    // Markup, the script's own element and attribute names, and bytes that
    // end or break UTF-8 sequences.
    static const MutationDictionary dictionary{
        {},
        {"<", ">", "/>", "</", "=\"", "\"", "'", "&amp;", "&#x", "&#", ";", "<!--", "-->", "<![CDATA[", "]]>", "<?",
         "?>", " id=\"", " blockId=\"", " repeat=\"false\"", " value=\"", " target=\"", " time=\"", " remove=\"true\"",
         "<block id=\"b\">", "<enterScreen>", "</enterScreen>", "<section id=\"s\">", "<setSection id=\"s\"/>",
         "<portal target=\"fuzz\"/>", "<delay time=\"100\">", "</delay>", "<goal value=\"g\"/>",
         "<startStartBlock id=\"go\"/>", "<openWindow id=\"w\"/>", "<item id=\"key\"/>",
         std::string(1, '\0'), "\xC2", "\xE0\x80", "\xF0", "\xF4\x8F\xBF", "\xFF", "\r", "\r\n", "\xEF\xBB\xBF"}};
    return dictionary;
}

}  // namespace QV::fuzz

/*
 * Hosts one puzzle at a time: finds its factory by name, puts the puzzle on the user area and
 * clears it away when it is won or left. A puzzle runs either in a framed mini-screen with a close
 * button, or full screen with a leave strip and a skip button that a meter arms over time.
 * winGame() and leave() run the element's actions and then tearDown(), unless the actions have
 * deleted the host. The running puzzle lives in the game session, so each use checks that it is
 * still there, and clean-up checks that it belongs to this host.
 */
#include "game/script/MinigameEntity.h"

#include "engine/core/DebugLog.h"
#include "engine/core/EngineClock.h"
#include "engine/core/EngineServices.h"
#include "engine/core/System.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Graphics.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextField.h"
#include "engine/display/Timeline.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "engine/media/SoundFacade.h"
#include "game/app/Application.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/MarkerText.h"
#include "game/app/StoryHooks.h"
#include "game/minigames/Minigame.h"
#include "game/script/ActionInterpreter.h"
#include "game/session/Cursor.h"
#include "game/session/CustomInventory.h"
#include "game/session/FrontEndHooks.h"
#include "game/session/Game.h"
#include "game/session/HudLookup.h"
#include "game/session/Screen.h"
#include "game/session/SessionArt.h"

namespace {

// The skip meter takes 150 seconds to fill, or 2 seconds with quick start.
constexpr float kFullMeterMs = 150000.0f;
constexpr float kQuickMeterMs = 2000.0f;
// The mini-screen's frame and close button sit this far above the puzzle's origin.
constexpr float kFrameLift = 82.0f;
constexpr float kBlockerAlpha = 0.1f;
// The HUD band at the bottom, where the invisible leave strip lies.
constexpr float kLeaveStripY = 590.0f;
constexpr float kLeaveStripHeight = 178.0f;
constexpr float kHintTypingSeconds = 1.0f;

// One table for all hosts, filled by registerMinigame and searched by the element's src.
QV::Array<MinigameRegistration> minigames;

QV::DisplayObject* hudPart(const char* name) {
    CustomInventory* hud = gameHud();
    return hud && hud->hudArt ? hud->hudArt->getChildByName(name, true) : nullptr;
}

// Quick start offers the puzzle info at once; otherwise the variable must hold "true".
bool puzzleInfoOffered() { return quickStartEnabled || getVariable("HINT_MIRROR_ACHIEVED").equals("true"); }

}  // namespace

MinigameEntity::MinigameEntity() {
    if (quickStartEnabled) skipMeterDuration = kQuickMeterMs;
    else skipMeterDuration = kFullMeterMs;
}

// Also runs for a host whose puzzle is over or never began, so each drop helper returns early when
// it has nothing to drop.
MinigameEntity::~MinigameEntity() {
    QV::clearTimeoutsOf(this);
    // Off before the panels and the puzzle go.
    listening.removeAll();
    dropInfoPanel();
    dropLeaveStrip();
    dropBlocker();
    dropPuzzle();
}

void MinigameEntity::parseAttributes(const QV::XML* e) {
    id = attributeOf(e, "id");
    src = attributeOf(e, "src");
    window = attributeOf(e, "window");
    element = keepElement(e);
}

void MinigameEntity::registerMinigame(const QV::String& name, MinigameFactory factory) {
    // Lookup takes the first row of a name: a second one could never be reached.
    if (findRegistration(name)) {
        debugLog(QV::String("ERROR: A minigame is registered already for ").concat(name).c_str());
        return;
    }
    minigames.push(MinigameRegistration{name, factory});
}

void MinigameEntity::clearRegistry() { minigames.clear(); }

const QV::Array<MinigameRegistration>& MinigameEntity::registry() { return minigames; }

// The answer points into the table, so it must not be kept across a registration or clearRegistry.
const MinigameRegistration* MinigameEntity::findRegistration(const QV::String& name) {
    for (const MinigameRegistration& row : minigames)
        if (row.name.equals(name)) return &row;
    return nullptr;
}

void MinigameEntity::setLocationAlpha(float alpha) {
    if (!gameSession().currentScreen) {
        debugLog("ERROR: Screen inactive.");
        return;
    }
    gameSession().currentScreen->displayPart()->setAlpha(alpha);
}

void MinigameEntity::start() {
    skipMeterStart = 0.0;
    skipMeterStarted = false;
    // One puzzle at a time: a second start while this one runs would lose it.
    if (gameSession().currentMinigame && gameSession().currentMinigame->getHost() == this) return;
    const MinigameRegistration* row = findRegistration(src);
    if (row && gameSession().userArea) {
        debugLog(QV::String("Minigame mode ").concat(window).c_str());
        Minigame* puzzle = row->factory ? row->factory(this) : nullptr;
        if (!puzzle) {
            // Nothing to play: the location stays as it is.
            debugLog(QV::String("ERROR: No puzzle was built for ").concat(src).c_str());
            return;
        }
        // Made current before any listener is added, because the meter and the hint text reach the
        // puzzle through the session.
        gameSession().currentMinigame = puzzle;
        // The mini-screen gets a frame, a close button and a blocker but no skip meter; the
        // full-screen puzzle gets the leave strip, the meter and perhaps the info panel.
        if (window.equals("true")) {
            QV::DisplayObject* loaded = loadArt("data//swf//GUI_MiniscreenCircular.qvf");
            frameClip = QV::containerOf(loaded);
            // Art that is no container cannot serve as a frame, and nothing else holds it, so it
            // is deleted here.
            if (loaded && !frameClip) QV::deleteLater(loaded);
            blocker = new QV::Sprite();
            blocker->setAlpha(kBlockerAlpha);
            blocker->graphics->beginFill(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
            blocker->graphics->drawRect(0.0f, 0.0f, 1024.0f, 768.0f);
            listening.add(blocker, QV::EVENT_CLICK, this, &MinigameEntity::onCloseClick);
            if (frameClip) {
                // If the frame is removed by something else, the handler clears the pointer so
                // that dropPuzzle does not touch it.
                listening.add(frameClip, QV::EVENT_REMOVED, this, &MinigameEntity::onFrameRemoved);
                closeButton = frameClip->getChildByName("close", true);
                // The frame and its direct children are disabled so that they take no input; the
                // close button is enabled again below.
                for (const QV::Handle<QV::DisplayObject>& h : frameClip->children)
                    if (QV::DisplayObject* child = h.get()) child->setEnabled(false, false);
                frameClip->setEnabled(false, false);
                puzzle->addChild(frameClip);
                frameClip->setY(frameClip->localMatrix.ty - kFrameLift);
            }
            if (closeButton) {
                closeButton->setEnabled(true, false);
                // The button moves out of the disabled frame to become a child of the puzzle
                // itself. It no longer inherits the frame's lift and needs its own: a y of 30
                // becomes 30 - 82 = -52.
                puzzle->addChild(closeButton);
                closeButton->setY(closeButton->localMatrix.ty - kFrameLift);
                listening.add(closeButton, QV::EVENT_CLICK, this, &MinigameEntity::onCloseClick);
                listening.add(closeButton, QV::EVENT_ROLL_OVER, this, &MinigameEntity::onCloseOver);
                listening.add(closeButton, QV::EVENT_ROLL_OUT, this, &MinigameEntity::onCloseOut);
            }
            // The blocker is added before the puzzle and so lies beneath it, catching the clicks
            // that miss the puzzle and treating them as leaving.
            gameSession().userArea->addChild(blocker);
            gameSession().userArea->addChild(puzzle);
        } else {
            gameSession().userArea->addChild(puzzle);
            // The button belongs to the HUD art and is only borrowed here.
            skipButton = hudPart("skip_btn");
            leaveStrip = new QV::Sprite();
            // An alpha of 0 keeps the strip unseen while its shape still takes the pointer. It
            // runs from y = 590 to 590 + 178 = 768, the bottom of the screen.
            leaveStrip->graphics->beginFill(0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
            leaveStrip->graphics->drawRect(0.0f, kLeaveStripY, 1024.0f, kLeaveStripHeight);
            listening.add(leaveStrip, QV::EVENT_CLICK, this, &MinigameEntity::onLeaveStripClick);
            listening.add(leaveStrip, QV::EVENT_ROLL_OVER, this, &MinigameEntity::onLeaveStripOver);
            listening.add(leaveStrip, QV::EVENT_ROLL_OUT, this, &MinigameEntity::onLeaveStripOut);
            puzzle->addChild(leaveStrip);
            if (puzzleInfoOffered()) {
                if (CustomInventory* hud = gameHud())
                    listening.add(hud, HUD_EVENT_HINT_CLICK, this, &MinigameEntity::showPuzzleInfo);
            }
            restartSkipMeter();
        }
    }
    setLocationAlpha(0.0f);
}

// Resets the meter and waits: time is counted only from the first frame on which the puzzle
// reports itself ready.
void MinigameEntity::restartSkipMeter() {
    debugLog("HANDLING SKIP FOR GAME");
    skipMeterStart = 0.0;
    skipMeterStarted = false;
    skipMeterProgress = 0.0f;
    // Disarmed until the meter has filled once more.
    if (skipButton) listening.remove(skipButton, QV::EVENT_CLICK, this, &MinigameEntity::skipGame);
    if (Application* m = Application::current()) {
        // Removed before it is added, so the update runs once a frame however often the meter is
        // restarted.
        listening.remove(m, QV::EVENT_ENTER_FRAME, this, &MinigameEntity::updateSkipMeter);
        listening.add(m, QV::EVENT_ENTER_FRAME, this, &MinigameEntity::updateSkipMeter);
    }
}

void MinigameEntity::stopSkipMeter() {
    if (Application* m = Application::current())
        listening.remove(m, QV::EVENT_ENTER_FRAME, this, &MinigameEntity::updateSkipMeter);
}

// Runs on the first ready frame, when the puzzle bar takes the place of the inventory bar. The bar
// has to be shown before showPuzzleHint, which writes into it.
void MinigameEntity::startSkipMeter() {
    if (CustomInventory* hud = gameHud()) hud->showPuzzleBar();
    skipMeterStart = QV::EngineClock::now();
    skipMeterStarted = true;
    skipMeterProgress = 1.0f;
    if (QV::Timeline* t = QV::timelineOf(skipButton)) t->gotoAndStop(1u);
    showPuzzleHint();
}

// Called on each frame while the meter listens. The first ready frame starts the meter, later
// ready frames advance it, and once it is full the listener is removed.
void MinigameEntity::updateSkipMeter(QV::Event*) {
    Minigame* puzzle = gameSession().currentMinigame;
    if (!puzzle) return;
    bool ready = puzzle->isReady();
    if (ready && !skipMeterStarted) {
        startSkipMeter();
        return;
    }
    if (ready) {
        QV::Timeline* t = QV::timelineOf(skipButton);
        float frames = t ? static_cast<float>(t->frameCount) : 0.0f;
        // The elapsed share of the duration is scaled to the button's frames: with 50 frames,
        // 75000 of 150000 ms give 0.5 * 50 = 25. A button without a timeline counts 0 frames, so
        // the meter is full at the next update.
        float position = static_cast<float>(QV::EngineClock::now() - skipMeterStart) / skipMeterDuration * frames;
        skipMeterProgress = position;
        if (frames <= position) {
            // The last frame has the index frameCount - 1, so 50 frames stop at 49.
            if (t && t->frameCount > 0) t->gotoAndStop(t->frameCount - 1);
            if (skipButton) {
                // Only a full meter makes the button skip the puzzle; removing first keeps it to
                // one listener.
                listening.remove(skipButton, QV::EVENT_CLICK, this, &MinigameEntity::skipGame);
                listening.add(skipButton, QV::EVENT_CLICK, this, &MinigameEntity::skipGame);
            }
            // Without this the full meter would play its sound again on every frame.
            stopSkipMeter();
            QV::playSound("data//audio//SFX//Game//sfx_hint_recharged.ogg", "GAME", 1.0f);
        } else if (t) {
            t->gotoAndStop(static_cast<uint32_t>(position));
        }
        return;
    }
    // A puzzle that stops being ready after the meter has started gets the inventory bar back; the
    // start time is kept, so the meter counts this pause as well.
    if (skipMeterStarted && currentGame() && currentGame()->hud) currentGame()->hud->showInventoryBar();
}

void MinigameEntity::skipGame(QV::Event*) {
    // The skip usually wins the puzzle, which tears this host's state down.
    QV::Handle<XMLEntity> self(this);
    if (gameSession().currentMinigame) gameSession().currentMinigame->skip();
    if (!self.get()) return;
    // Reached only if the skip has left this host alive.
    if (CustomInventory* hud = gameHud()) hud->showInventoryBar();
}

// Types the puzzle's hint into the puzzle bar; any missing part along the way ends it without an
// effect.
void MinigameEntity::showPuzzleHint() {
    if (!gameSession().currentMinigame) {
        debugLog("OH NO");
        return;
    }
    QV::String key;
    gameSession().currentMinigame->getHintKey(key);
    CustomInventory* hud = gameHud();
    QV::DisplayObject* instructions =
        hud && hud->puzzleBar ? hud->puzzleBar->getChildByName("instructions", true) : nullptr;
    if (!instructions) return;
    QV::DisplayObjectContainer* clip = instructions->asContainer();
    auto* old = clip ? dynamic_cast<QV::TextField*>(clip->getChildByName("text_tag", false)) : nullptr;
    setMarkerText(instructions, key, old);
    // The field is fetched by name again, so that nothing below relies on the old one outliving
    // setMarkerText.
    auto* field = clip ? dynamic_cast<QV::TextField*>(clip->getChildByName("text_tag", false)) : nullptr;
    if (!field) return;
    field->setColor(1.0f, 1.0f, 1.0f, 1.0f);
    int32_t length = field->getCharacterCount();
    // A tween from an earlier hint would fight the new one over the number of visible characters.
    QV::killTweensOf(field);
    field->setVisibleCharacters(length == 0 ? -1 : 0);
    // The text appears over one second whatever its length, so 40 characters come at 40 a second
    // and 80 twice as fast.
    QV::tweenTo(field, kHintTypingSeconds, QV::TWEEN_VISIBLE_CHARS, static_cast<float>(length));
}

void MinigameEntity::showPuzzleInfo(QV::Event*) {
    // A second click on the hint while the panel is open does nothing.
    if (infoPanel) return;
    QV::DisplayObject* loaded = loadArt("data/swf/GUI_PuzzleInfo.qvf");
    infoPanel = QV::containerOf(loaded);
    if (!infoPanel) {
        if (loaded) QV::deleteLater(loaded);
        return;
    }
    // Both the close button and the underlay shut the panel; dropInfoPanel has to name the same
    // two parts to undo this.
    for (const char* name : {"close", "underlay"})
        if (QV::DisplayObject* part = infoPanel->getChildByName(name, true))
            listening.add(part, QV::EVENT_CLICK, this, &MinigameEntity::closePuzzleInfo);
    // Shown above the puzzle, where the player can read and close it.
    if (gameSession().currentMinigame) gameSession().currentMinigame->addChild(infoPanel);
}

void MinigameEntity::closePuzzleInfo(QV::Event*) { dropInfoPanel(); }

void MinigameEntity::dropInfoPanel() {
    if (!infoPanel) return;
    for (const char* name : {"close", "underlay"})
        if (QV::DisplayObject* part = infoPanel->getChildByName(name, true))
            listening.remove(part, QV::EVENT_CLICK, this, &MinigameEntity::closePuzzleInfo);
    infoPanel->removeAndDeleteLater();
    infoPanel = nullptr;
}

void MinigameEntity::runChild(const char* name) {
    // Both the "leave" and the "prize" child are optional: with no element or no such child,
    // nothing runs and the caller goes on to its tear-down.
    if (!element) return;
    std::unique_ptr<QV::XML> child = keepChild(element.get(), name);
    if (child) evaluateActions(this, child.get(), 0);
}

void MinigameEntity::leave() {
    QV::Handle<XMLEntity> self(this);
    runChild("leave");
    // The actions may have ended the location and this host with it.
    if (self.get()) tearDown();
}

void MinigameEntity::winGame() {
    debugLog(" MinigameEntity::winGame()");
    // Timeouts and the meter stop before the prize actions run, so the skip cannot become ready
    // for a puzzle that is already won.
    QV::clearTimeoutsOf(this);
    stopSkipMeter();
    QV::Handle<XMLEntity> self(this);
    runChild("prize");
    if (self.get()) tearDown();
}

void MinigameEntity::onLeaveStripClick(QV::Event*) {
    // The strip goes before the actions run, so a further click cannot leave twice. The cursor is
    // reset by hand because the roll-out listener has gone with the strip.
    dropLeaveStrip();
    setCursorNamed("default");
    leave();
}

void MinigameEntity::onLeaveStripOver(QV::Event*) { setCursorNamed("south"); }
void MinigameEntity::onLeaveStripOut(QV::Event*) { setCursorNamed("default"); }
void MinigameEntity::onCloseClick(QV::Event*) { leave(); }
void MinigameEntity::onCloseOver(QV::Event*) { setCursorNamed("hand"); }
void MinigameEntity::onCloseOut(QV::Event*) { setCursorNamed("default"); }
// Only the pointer is cleared; whoever removed the frame decides what becomes of it.
void MinigameEntity::onFrameRemoved(QV::Event*) { frameClip = nullptr; }

// Like the other drop helpers it clears its pointer at the end, so tearDown and the destructor may
// both call it.
void MinigameEntity::dropLeaveStrip() {
    if (!leaveStrip) return;
    listening.remove(leaveStrip, QV::EVENT_CLICK, this, &MinigameEntity::onLeaveStripClick);
    listening.remove(leaveStrip, QV::EVENT_ROLL_OVER, this, &MinigameEntity::onLeaveStripOver);
    listening.remove(leaveStrip, QV::EVENT_ROLL_OUT, this, &MinigameEntity::onLeaveStripOut);
    leaveStrip->stopAndDeleteLater();
    leaveStrip = nullptr;
}

void MinigameEntity::dropCloseButtonListeners() {
    if (!closeButton) return;
    listening.remove(closeButton, QV::EVENT_CLICK, this, &MinigameEntity::onCloseClick);
    listening.remove(closeButton, QV::EVENT_ROLL_OVER, this, &MinigameEntity::onCloseOver);
    listening.remove(closeButton, QV::EVENT_ROLL_OUT, this, &MinigameEntity::onCloseOut);
    // Forgotten but not deleted, as the button is a child of the puzzle.
    closeButton = nullptr;
}

void MinigameEntity::dropHintListener() {
    if (currentGame() && currentGame()->hud)
        listening.remove(currentGame()->hud, HUD_EVENT_HINT_CLICK, this, &MinigameEntity::showPuzzleInfo);
}

void MinigameEntity::dropSkipListener() {
    if (skipButton) listening.remove(skipButton, QV::EVENT_CLICK, this, &MinigameEntity::skipGame);
    // The HUD keeps its button; just the listener and the pointer go.
    skipButton = nullptr;
}

void MinigameEntity::dropBlocker() {
    if (!blocker) return;
    listening.remove(blocker, QV::EVENT_CLICK, this, &MinigameEntity::onCloseClick);
    blocker->removeAndDeleteLater();
    blocker = nullptr;
}

void MinigameEntity::dropPuzzle() {
    Minigame* puzzle = gameSession().currentMinigame;
    // The host check lets an idle host be destroyed while another host's puzzle is running.
    if (!puzzle || puzzle->getHost() != this) return;
    stopSkipMeter();
    // The listener goes before the puzzle is removed, so taking the frame down with it does not
    // call back into this host.
    if (frameClip) listening.remove(frameClip, QV::EVENT_REMOVED, this, &MinigameEntity::onFrameRemoved);
    frameClip = nullptr;
    puzzle->removeAndDeleteLater();
    gameSession().currentMinigame = nullptr;
}

// Brings back the location and the HUD, then undoes what start() set up. Listeners on the close
// button and the info panel come off before dropPuzzle, because those parts sit inside the puzzle.
void MinigameEntity::tearDown() {
    QV::stopMusicGroup("MINI");
    setLocationAlpha(1.0f);
    CustomInventory* hud = gameHud();
    if (hud) hud->showInventoryBar();
    // The same condition as in start() decides whether the hint button is shown again.
    if (puzzleInfoOffered())
        if (QV::DisplayObject* hint = hudPart("hint_btn")) hint->visible = 1;
    if (QV::DisplayObject* skip = hudPart("skip_btn")) skip->visible = 0;
    debugLog("DESTROY CALLED");
    QV::clearTimeoutsOf(this);
    dropLeaveStrip();
    dropSkipListener();
    dropHintListener();
    dropCloseButtonListeners();
    dropInfoPanel();
    dropBlocker();
    dropPuzzle();
    // A puzzle played from the replay location returns to the replay page of puzzles. This comes
    // last, when the session no longer holds this host's puzzle.
    if (gameSession().currentScreen && gameSession().currentScreen->getScreenId().equals(story::kReplayLocation)) {
        if (QV::services().platform) QV::services().platform->resumeTimers();
        if (frontEndHooks().returnToReplays) frontEndHooks().returnToReplays(ReplayPage::Puzzles);
    }
}

/*
 * Finds script entities of the current location and acts on them for callers outside the scripts.
 * The section lookup walks every block, while the window functions share forEachWindow, which
 * visits only windows reached from started blocks. That list is complete, and held as handles,
 * before the first window is touched, so a window deleted during the walk is passed over.
 */
#include "game/script/ScriptSceneQueries.h"

#include "engine/core/DebugLog.h"
#include "engine/display/Sprite.h"
#include "engine/display/Tween.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/script/ScriptNumbers.h"
#include "game/script/ScriptTargets.h"
#include "game/script/SectionEntity.h"
#include "game/script/WindowEntity.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"

namespace {

constexpr float kHideSeconds = 0.1f;

// The current location's "block" entities, in order; empty after logging when there is none.
QV::Array<XMLEntity*> locationBlocks() {
    if (!gameSession().currentScreen) {
        debugLog("ERROR: Screen inactive.");
        return {};
    }
    return findEntitiesByTag(gameSession().currentScreen, "block");
}

// The windows found from each started block, in order, as handles: closing
// or showing one window may run script.
QV::Array<QV::Handle<XMLEntity>> startedBlockWindows() {
    QV::Array<XMLEntity*> windows;
    for (XMLEntity* block : locationBlocks()) {
        if (!isBlockStarted(getId(block))) continue;
        for (XMLEntity* window : findEntitiesByTag(block, "window")) windows.push(window);
    }
    return handlesOf(windows);
}

template <class Run>
void forEachWindow(Run run) {
    for (const QV::Handle<XMLEntity>& h : startedBlockWindows()) {
        // The cast gives null both for a window that has gone and for an entity of another class,
        // and either is skipped.
        if (auto* window = dynamic_cast<WindowEntity*>(h.get())) run(window);
    }
}

}  // namespace

void runSectionByNumber(int32_t n) {
    QV::String name = QV::String("Section ").concatInt(n);
    for (XMLEntity* block : locationBlocks()) {
        for (XMLEntity* candidate : findEntitiesByTag(block, "section")) {
            auto* section = dynamic_cast<SectionEntity*>(candidate);
            // For n = 3 the ids "Section 3" and "3" both match. "Section 3" as a number reads as
            // 0, since its first character is no digit, so the textual comparison is needed for
            // that form.
            if (section && (section->id == name || scriptInt(section->id) == n)) {
                runSection(section);
                return;
            }
        }
    }
}

QV::Array<WindowEntity*> getActiveWindows() {
    QV::Array<WindowEntity*> open;
    forEachWindow([&open](WindowEntity* w) {
        if (w->isOpen) open.push(w);
    });
    return open;
}

void hideActiveWindows() {
    forEachWindow([](WindowEntity* w) {
        if (w->blocker) QV::tweenTo(w->blocker, kHideSeconds, QV::TWEEN_ALPHA, 0.0f);
        if (w->root) {
            // The root is disabled before its fade starts, not when it ends; onHidden follows once
            // the 0.1 s are over. The blocker fades alongside without a callback of its own.
            w->root->setEnabled(false, false);
            QV::tweenToCallback(w->root, kHideSeconds, QV::TWEEN_ALPHA, 0.0f, w, &WindowEntity::onHidden);
        }
    });
}

void showActiveWindows() {
    forEachWindow([](WindowEntity* w) { w->fadeInFrame(); });
}

void closeActiveWindows() {
    forEachWindow([](WindowEntity* w) { w->fadeOutFrame(nullptr); });
}

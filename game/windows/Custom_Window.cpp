/*
 * Gives close-up puzzles what they share: lookup of named parts in the content clip, one reusable
 * warning box, one level of input lock, inventory queries and a layer that takes missed drops. A
 * puzzle passes its host to this constructor, then finds its parts and adds its listeners to the
 * common registration. The destructor undoes this in a fixed order. Beside the class,
 * runBlockSections leads from a solved puzzle back into the script of the current screen.
 */
#include "game/windows/Custom_Window.h"

#include "engine/core/DebugLog.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/Graphics.h"
#include "engine/display/PartLooks.h"
#include "engine/display/Timeline.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "game/app/GameSession.h"
#include "game/script/MessageEntity.h"
#include "game/script/ScriptTargets.h"
#include "game/script/SectionEntity.h"
#include "game/script/WindowEntity.h"
#include "game/session/Cursor.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/HudLookup.h"
#include "game/session/Screen.h"

Custom_Window::Custom_Window(WindowEntity* host) : window(host), content(host ? host->content : nullptr) {}

namespace {

// The puzzle's tweens run on its parts; none may finish into a closed window.
void killTweensBelow(QV::DisplayObjectContainer* container) {
    // Goes through the whole subtree depth first; the container's own tweens are left alone. An
    // entry whose object has gone gives null and is skipped.
    for (const QV::Handle<QV::DisplayObject>& h : container->children) {
        QV::DisplayObject* child = h.get();
        if (!child) continue;
        QV::killTweensOf(child);
        if (QV::DisplayObjectContainer* inner = child->asContainer()) killTweensBelow(inner);
    }
}

}  // namespace

Custom_Window::~Custom_Window() {
    releaseInput();
    QV::clearTimeoutsOf(static_cast<QV::HandleSupported*>(this));
    closeMessage();
    if (content) {
        // The parts are reached through the content's child list, so their tweens have to go
        // before the clip is queued for deletion. The clip may outlast this call, and a tween left
        // running on it could call back into the deleted puzzle.
        killTweensBelow(content);
        content->removeAndDeleteLater();
        content = nullptr;
    }
}

void Custom_Window::lockInput() {
    // A second call while the lock is held takes nothing more, so a single releaseInput is enough.
    // Without a current game nothing is taken and holdsInputLock stays false.
    if (!inputLock.held() && currentGame()) inputLock = currentGame()->takeHold(HoldKind::inputLock);
}

void Custom_Window::catchMissedDrops(QV::DisplayObject* piece) {
    if (!piece || !content) return;
    if (!dropCatcher.get()) {
        auto* layer = new QV::Sprite();
        layer->visible = 0;
        layer->setEnabled(false, false);
        // Below every part, so that any target under the pointer comes first.
        content->addChildAt(layer, 0);
        dropCatcher = layer;
    }
    listeners.add(piece, QV::EVENT_DRAG_START, this, &Custom_Window::onPieceCarried);
    listeners.add(piece, QV::EVENT_DROP, this, &Custom_Window::onPieceLetGo);
}

// The layer covers what the close-up shows now, and is drawn, and so hit,
// from the next frame on, before any drop.
void Custom_Window::onPieceCarried(QV::Event*) {
    QV::Sprite* layer = dropCatcher.get();
    if (!layer || !content) return;
    const QV::Rect shown = content->screenRect;
    // The layer is drawn in the content's own coordinates, so both corners of the screen rectangle
    // are converted and the size is their difference. A rectangle at 100, 50 of 400 by 300
    // converts the points 100, 50 and 500, 350, which also allows for a scaled content.
    const QV::Point from = content->globalToLocal({shown.x, shown.y});
    const QV::Point to = content->globalToLocal({shown.x + shown.width, shown.y + shown.height});
    QV::Graphics* g = layer->graphics.get();
    if (!g) return;
    g->clear();
    // The invisible fill: it takes the drop and draws nothing.
    g->beginFill(0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    g->drawRect(from.x, from.y, to.x - from.x, to.y - from.y);
    layer->visible = 1;
    layer->setEnabled(true, false);
}

void Custom_Window::onPieceLetGo(QV::Event*) {
    if (QV::Sprite* layer = dropCatcher.get()) {
        layer->visible = 0;
        layer->setEnabled(false, false);
    }
}

void Custom_Window::closeMessage() {
    if (!message) return;
    delete message;
    message = nullptr;
}

void Custom_Window::disableContentChildren() {
    if (!content) return;
    content->setChildrenEnabled(false);
    content->setEnabled(true, false);
}

QV::DisplayObjectContainer* Custom_Window::part(const char* name) const { return QV::childContainer(content, name); }

void Custom_Window::showPart(const char* name, bool visible) const { QV::setShown(part(name), visible); }

QV::Sprite* Custom_Window::spritePart(const char* name) const { return dynamic_cast<QV::Sprite*>(part(name)); }

void Custom_Window::showWarning(const QV::String& key) {
    if (!message) message = new MessageEntity();
    message->setType("warning");
    message->show(key);
}

void Custom_Window::useUpItem(const QV::String& itemId) {
    if (CustomInventory* inventory = gameHud(MissingHud::LogWhenNull)) inventory->removeItem(itemId, true);
}

int32_t Custom_Window::heldCount(const QV::String& itemId) {
    CustomInventory* inventory = gameHud(MissingHud::LogWhenNull);
    return inventory ? inventory->itemCount(itemId) : 0;
}

bool Custom_Window::holding(const char* itemId) {
    return gameSession().cursorObject && gameSession().cursorObject->getCursorName().equals(itemId);
}

void setSpyglassCursor(QV::Event*) { setCursorNamed("spyglass"); }

void setHandCursor(QV::Event*) { setCursorNamed("hand"); }

void setDefaultCursor(QV::Event*) { setCursorNamed("default"); }

int32_t runBlockSections(const QV::String& sectionId) {
    Screen* screen = currentGame() ? currentGame()->getScreen() : nullptr;
    if (!screen) {
        if (!currentGame()) debugLog("ERROR: Screen inactive.");
        return 0;
    }
    int32_t ran = 0;
    // Handles are taken first because a section that runs may delete a later block; such a block
    // then gives null and is passed over.
    for (const QV::Handle<XMLEntity>& h : handlesOf(findEntitiesByTag(screen, "block"))) {
        XMLEntity* block = h.get();
        if (!block) continue;
        for (XMLEntity* child : block->children) {
            auto* section = dynamic_cast<SectionEntity*>(child);
            if (!section || !(section->id == sectionId)) continue;
            runSection(section);
            ++ran;
            // One section per block: a second one with the same id is not run, and the child list
            // is not read again after the script has run. Two blocks that each hold a match give
            // 2.
            break;
        }
    }
    return ran;
}

#include "game/script/DragInteraction.h"

#include "engine/display/DeletionQueue.h"
#include "engine/display/EventTypes.h"
#include "engine/display/Stage.h"
#include "game/app/GameSession.h"
#include "game/script/WholePointer.h"
#include "game/session/Cursor.h"
#include "game/session/Game.h"

namespace {

// The object's centre goes to (x, y), in whatever space its parent has.
void centreOn(QV::DisplayObject* o, float x, float y) { o->setPosition(x - o->getWidth() / 2, y - o->getHeight() / 2); }

}  // namespace

DragInteraction::~DragInteraction() {
    // Off before the carried object goes, so its removal reaches no listener of ours.
    listening.removeAll();
    discardCarried();
}

void DragInteraction::start() {
    QV::String windowId = windowOf("source");
    QV::DisplayObjectContainer* window = windowContainer(windowId);
    QV::DisplayObject* o = findObject("source", windowId.isEmpty() ? locationArt() : window);
    object = o;
    if (!o) return;
    homeX = o->localMatrix.tx;
    homeY = o->localMatrix.ty;
    o->setEnabled(true, false);
    listening.add(o, QV::EVENT_CLICK, this, &DragInteraction::onPickUp);
    if (window) listening.add(window, QV::EVENT_REMOVED, this, &DragInteraction::onWindowRemoved);
}

void DragInteraction::onPickUp(QV::MouseEvent*) {
    QV::DisplayObject* o = object.get();
    QV::DisplayObjectContainer* app = QV::stageObject();
    if (!o || !gameSession().userArea) return;
    o->setEnabled(false, false);
    QV::Point p = wholePointer();
    centreOn(o, p.x, p.y);
    homeParent = o->getParent();
    gameSession().userArea->addChild(o);
    application = app;
    listening.add(app, QV::EVENT_MOUSE_MOVE, this, &InteractionEntity::onPointerMove);
    listening.add(app, QV::EVENT_CLICK, this, &DragInteraction::onDrop);
    listening.remove(o, QV::EVENT_CLICK, this, &DragInteraction::onPickUp);
    if (gameSession().cursorObject) gameSession().cursorObject->setCursorName(true, o->name);
}

void DragInteraction::follow(float x, float y) {
    if (QV::DisplayObject* o = object.get()) centreOn(o, x, y);
}

void DragInteraction::onDrop(QV::MouseEvent*) {
    QV::DisplayObjectContainer* app = application.get();
    listening.remove(app, QV::EVENT_MOUSE_MOVE, this, &InteractionEntity::onPointerMove);
    listening.remove(app, QV::EVENT_CLICK, this, &DragInteraction::onDrop);
    // Let go 150 ms from now: the click that drops the object still tests it as the held item.
    if (gameSession().cursorObject)
        gameSession().cursorObject->setCursorName(false, gameSession().cursorObject->getCursorName());
    QV::DisplayObject* o = object.get();
    if (!o) return;
    // Back where it was picked up, so picking it up again starts from the same place.
    if (QV::DisplayObjectContainer* home = homeParent.get()) home->addChild(o);
    o->setPosition(homeX, homeY);
    o->setEnabled(true, false);
    listening.add(o, QV::EVENT_CLICK, this, &DragInteraction::onPickUp);
}

void DragInteraction::discardCarried() {
    QV::DisplayObject* carried = object.get();
    if (!carried || !gameSession().userArea || carried->getParent() != gameSession().userArea) return;
    QV::DisplayObjectContainer* app = application.get();
    listening.remove(app, QV::EVENT_MOUSE_MOVE, this, &InteractionEntity::onPointerMove);
    listening.remove(app, QV::EVENT_CLICK, this, &DragInteraction::onDrop);
    carried->removeFromParent();
    QV::deleteLater(carried);
    object = nullptr;
    if (gameSession().cursorObject) gameSession().cursorObject->setCursorName(false, "");
}

void DragInteraction::onWindowRemoved(QV::Event*) {
    // Carried out of a window that has closed, the object has nowhere to go back to.
    discardCarried();
    listening.remove(object.get(), QV::EVENT_CLICK, this, &DragInteraction::onPickUp);
    object = nullptr;
}

#include "game/minigames/ClipControl.h"

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Sprite.h"
#include "engine/display/Timeline.h"

QV::Timeline* timelineOf(QV::DisplayObject* part) {
    auto* sprite = dynamic_cast<QV::Sprite*>(part);
    return sprite ? sprite->timeline.get() : nullptr;
}

QV::DisplayObjectContainer* containerOf(QV::DisplayObject* part) { return part ? part->asContainer() : nullptr; }

QV::DisplayObject* childOf(QV::DisplayObject* parent, const char* name) {
    QV::DisplayObjectContainer* c = containerOf(parent);
    return c ? c->getChildByName(name, true) : nullptr;
}

void setShown(QV::DisplayObject* part, bool shown) {
    if (part) part->visible = shown ? 1 : 0;
}

void setMouse(QV::DisplayObject* part, bool enabled) {
    if (part) part->setEnabled(enabled, false);
}

void stopAt(QV::DisplayObject* part, uint32_t frame) {
    if (QV::Timeline* t = timelineOf(part)) t->gotoAndStop(frame);
}

void stopAt(QV::DisplayObject* part, const char* label) {
    if (QV::Timeline* t = timelineOf(part)) t->gotoAndStop(QV::String(label));
}

void playFrom(QV::DisplayObject* part, uint32_t frame) {
    if (QV::Timeline* t = timelineOf(part)) t->gotoAndPlay(frame);
}

void playFrom(QV::DisplayObject* part, const char* label) {
    if (QV::Timeline* t = timelineOf(part)) t->gotoAndPlay(QV::String(label));
}

QV::String currentLabelOf(QV::DisplayObject* part) {
    QV::Timeline* t = timelineOf(part);
    return t ? t->getCurrentLabel() : QV::String("");
}

uint32_t currentFrameOf(QV::DisplayObject* part) {
    QV::Timeline* t = timelineOf(part);
    return t ? t->currentFrame : 0;
}

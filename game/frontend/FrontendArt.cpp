#include "game/frontend/FrontendArt.h"

#include "engine/display/EventTypes.h"
#include "engine/display/Graphics.h"

QV::Sprite* filledSprite(float r, float g, float b, float x, float y, float width, float height) {
    auto* sprite = new QV::Sprite();
    if (QV::Graphics* graphics = sprite->graphics.get()) {
        graphics->beginFill(r, g, b, 1.0f, 1.0f);
        graphics->drawRect(x, y, width, height);
    }
    return sprite;
}

QV::Sprite* screenLayer(float alpha) {
    QV::Sprite* layer = filledSprite(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1024.0f, 768.0f);
    layer->setAlpha(alpha);
    return layer;
}

QV::DisplayObjectContainer* childContainer(QV::DisplayObjectContainer* parent, const char* name) {
    QV::DisplayObject* child = parent ? parent->getChildByName(name, true) : nullptr;
    return child ? child->asContainer() : nullptr;
}

QV::Sprite* childSprite(QV::DisplayObjectContainer* parent, const char* name) {
    return dynamic_cast<QV::Sprite*>(childContainer(parent, name));
}

void setOverVisible(QV::DisplayObject* button, bool visible) {
    QV::DisplayObjectContainer* container = button ? button->asContainer() : nullptr;
    if (QV::DisplayObject* over = container ? container->getChildByName("over", true) : nullptr)
        over->visible = visible ? 1 : 0;
}

void showOverChild(QV::Event* event) { setOverVisible(event->target, true); }
void hideOverChild(QV::Event* event) { setOverVisible(event->target, false); }

void wireOverChild(QV::DisplayObject* button) {
    if (!button) return;
    button->addEventListenerFunction(QV::EVENT_ROLL_OVER, &showOverChild);
    button->addEventListenerFunction(QV::EVENT_ROLL_OUT, &hideOverChild);
}

void unwireOverChild(QV::DisplayObject* button) {
    if (!button) return;
    button->removeEventListenerFunction(QV::EVENT_ROLL_OVER, &showOverChild);
    button->removeEventListenerFunction(QV::EVENT_ROLL_OUT, &hideOverChild);
}

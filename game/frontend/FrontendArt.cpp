/*
 * Builds the display objects the front end shares out of filled rectangles, loaded clips and empty
 * text boxes. filledSprite is the base of screenLayer and builtInButton, and textPlaceholder that
 * of textClip and builtInButton, so a change to either reaches the plain panels too. What is built
 * here comes back without a parent: the caller has to add it to the display list or delete it.
 */
#include "game/frontend/FrontendArt.h"

#include "engine/core/DebugLog.h"
#include "engine/core/ImageLoader.h"
#include "engine/display/ChildLookup.h"
#include "engine/display/Graphics.h"
#include "engine/display/PartLooks.h"
#include "engine/display/TextField.h"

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
    // The fill stays opaque and the transparency sits on the sprite, so an alpha tween can take
    // the layer from clear to solid black.
    layer->setAlpha(alpha);
    return layer;
}

QV::DisplayObjectContainer* loadArtClip(const char* path, const char* missingLine) {
    QV::DisplayObject* art = QV::loadBitmap(path);
    QV::DisplayObjectContainer* clip = QV::containerOf(art);
    if (!clip) {
        // Art that is no container is deleted here, since the caller gets just null and could not
        // free it.
        delete art;
        debugLog(missingLine);
    }
    return clip;
}

void setDimmed(QV::DisplayObject* object, bool dimmed) {
    const float shade = dimmed ? 0.5f : 1.0f;
    QV::tint(object, shade, shade, shade);
}

QV::DisplayObject* textPlaceholder(const char* clipName, float width, float height) {
    auto* marker = new QV::DisplayObjectContainer();
    marker->name = QV::String(clipName).concat("_marker");
    auto* box = new QV::TextField();
    box->width = width;
    box->height = height;
    box->setEnabled(false, false);
    marker->addChild(box);
    return marker;
}

QV::DisplayObjectContainer* textClip(const char* clipName, float x, float y, float width, float height) {
    auto* clip = new QV::DisplayObjectContainer();
    clip->name = clipName;
    clip->addChild(textPlaceholder(clipName, width, height));
    clip->setPosition(x, y);
    return clip;
}

QV::Sprite* builtInButton(const char* buttonName, float x, float y) {
    // The rectangle runs from -80 to 80 and from -22 to 22, so x and y give the button's centre:
    // at x = 512 it covers 432 to 592.
    QV::Sprite* button = filledSprite(0.25f, 0.25f, 0.3f, -80.0f, -22.0f, 160.0f, 44.0f);
    button->name = buttonName;
    QV::Sprite* over = filledSprite(0.4f, 0.4f, 0.5f, -80.0f, -22.0f, 160.0f, 44.0f);
    over->name = "over";
    over->setEnabled(false, false);
    button->addChild(over);
    button->addChild(textPlaceholder(buttonName, 150.0f, 30.0f));
    button->setPosition(x, y);
    return button;
}

#include "game/script/WindowEntity.h"

#include "engine/display/Sprite.h"
#include "engine/display/Tween.h"
#include "game/script/ScriptNumbers.h"
#include "game/script/StoryBlockEntities.h"
#include "game/session/SessionArt.h"

namespace {

// Round windows sit where their attributes say, 0 meaning the default place;
// rectangular ones always sit at the same place.
constexpr float kCircleDefaultX = 321.0f;
constexpr float kCircleDefaultY = 143.0f;
constexpr float kRectangleX = 192.0f;
constexpr float kRectangleY = 90.0f;

}  // namespace

WindowEntity::WindowEntity() { addEntityType(childTypes, "content", &createEntity<WindowContentEntity>); }

WindowEntity::~WindowEntity() {
    QV::killTweensOf(root);
    QV::killTweensOf(blocker);
}

void WindowEntity::parseAttributes(const QV::XML* e) {
    id = attributeOf(e, "id");
    src = attributeOf(e, "src");
    path = QV::String("data//swf//windows//").concat(src).concat(".qvf");
    type = attributeOf(e, "type");
    if (type.equals("circle")) {
        int32_t ax = scriptInt(attributeOf(e, "x"));
        int32_t ay = scriptInt(attributeOf(e, "y"));
        x = ax == 0 ? kCircleDefaultX : static_cast<float>(ax);
        y = ay == 0 ? kCircleDefaultY : static_cast<float>(ay);
    } else {
        x = kRectangleX;
        y = kRectangleY;
    }
    element = keepElement(e);
    closeNode = keepChild(e, "close");
}

WindowContentEntity::WindowContentEntity() {
    addEntityType(childTypes, "enterScreen", &createEntity<EnterScreenEntity>);
}

void WindowEntity::open() { logUnavailable("The close-up window"); }

void WindowEntity::close() { logUnavailable("Closing the close-up window"); }

void WindowEntity::fadeOutFrame(QV::Event*) { logUnavailable("Closing the close-up window"); }

void WindowEntity::fadeInFrame() { logUnavailable("Showing the close-up window"); }

void WindowEntity::onHidden() { logUnavailable("Hiding the close-up window"); }

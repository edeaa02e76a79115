#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Array.h"
#include "engine/core/Handle.h"
#include "engine/core/String.h"
#include "engine/display/EventDispatcher.h"
#include "engine/display/Geometry.h"
#include "engine/display/Matrix.h"

namespace QV {

class Bitmap;
class DisplayObjectContainer;
class Sprite;
class TextField;
struct Event;
struct MouseEvent;

// A node of the display list: a transform, an opacity, a name, a parent, a
// rectangle on the screen and an event dispatcher. Deleted only through
// deleteLater or by its parent's destruction.
class DisplayObject : public HandleSupported, public EventDispatcher {
public:
    DisplayObject();
    // A copy would share the parent without being its child.
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    // The six operations every display class has, in this order.
    ~DisplayObject() override;
    virtual void setEnabled(bool enabled, bool notify);
    virtual void setAlpha(float value);
    // The size on the screen as of the last render; classes with a size of
    // their own answer that.
    virtual float getWidth();
    virtual float getHeight();
    virtual void update(float elapsedMs);

    // Type queries that the classes concerned override.
    virtual DisplayObjectContainer* asContainer() { return nullptr; }
    // Asked of every object drawn, every frame: cheaper than a cast across Sprite's two bases.
    virtual Sprite* asSprite() { return nullptr; }
    // Asked of every other object drawn, every frame, in place of casts.
    virtual TextField* asTextField() { return nullptr; }
    virtual Bitmap* asBitmap() { return nullptr; }
    // Bitmaps are tested against their own pixels by the per-pixel hit test.
    virtual bool isBitmap() const { return false; }
    // Whether the pointer can land on this object itself: text fields,
    // bitmaps and sprites can; plain containers only through their children.
    virtual bool isPointerTarget() const { return isBitmap(); }
    // The pixel test at a point in this object's coordinates. The point is
    // finite and not negative, but may lie beyond the object's size.
    virtual bool hitTestPixel(float /*localX*/, float /*localY*/) { return false; }
    // Text fields show only their first characters (-1: all) and tweens type
    // them in; other objects have no characters and ignore the count.
    virtual int32_t getVisibleCharacters() const { return -1; }
    virtual void setVisibleCharacters(int32_t /*count*/) {}
    virtual int32_t getCharacterCount() const { return 0; }

    // Position: where the origin lies in the parent's space (localMatrix.tx, ty).
    // Also moves the screen rectangle as though the position were the centre,
    // so a hit test before the next render sees the move.
    void setX(float x);
    void setY(float y);
    void setPosition(float x, float y);
    float getScaleX() const { return localMatrix.getScaleX(); }
    float getScaleY() const { return localMatrix.getScaleY(); }
    float getRotation() const { return localMatrix.getRotation(); }

    Point localToGlobal(const Point& point) const;
    Point globalToLocal(const Point& stagePoint) const;

    void setBounds(float x, float y, float width, float height);
    void setMask(DisplayObject* newMask);
    // Applies to the whole subtree.
    void setHitTestMode(int32_t mode);

    void addRenderFlag(int32_t flag);
    bool hasRenderFlag(int32_t flag) const;
    void removeRenderFlag(int32_t flag);

    DisplayObjectContainer* getParent() const;
    // Whether the object lies somewhere below this one.
    bool isAncestorOf(const DisplayObject* object) const;
    void removeFromParent();

    // Against screenRect; edges count as inside.
    bool hitTestRect(float px, float py) const;
    // Whether the object's pixels are opaque at the current pointer position.
    static bool hitTestPixels(DisplayObject* object);
    // Whichever of the two is drawn above the other.
    static DisplayObject* topmostOf(DisplayObject* a, DisplayObject* b);

    // Drag and drop. A draggable object follows the pointer after a press
    // (dropped on release) or after a click (dropped by the next click) once
    // the pointer leaves 5 pixels around where it was pressed. The drop puts
    // it back where it started and sends a click to what lies under the
    // pointer and to each of its enabled ancestors below the stage, and event
    // 5001 on the dragged object for each of them. Off performs that drop.
    void setDraggable(bool on);
    void onDragPress(MouseEvent* event);
    void onDragMove(MouseEvent* event);
    void onDragRelease(MouseEvent* event);
    void onDragClick(MouseEvent* event);
    // Back at dragStart, each axis unless locked.
    void restoreDragStart();
    // The topmost enabled, non-draggable object under the pointer in the
    // container's subtree, preferring the deepest hit; null when none.
    static DisplayObject* findDropTarget(DisplayObject* skip, DisplayObjectContainer* container);
    // The object being dragged; one at a time.
    static Handle<DisplayObject> dragged;

    uint8_t mouseEnabled = 1;
    uint8_t visible = 1;
    uint8_t ignoreNextClick = 0;
    uint8_t stickyDrag = 0;
    uint8_t lockX = 0;
    uint8_t lockY = 0;
    uint8_t draggable = 0;
    int32_t dragOriginIndex = 0;
    // Ordering key for addChild; compared unsigned.
    int32_t depth = 0;
    // 0: the screen rectangle, 1: per pixel.
    int32_t hitTestMode = 0;
    int32_t serial = 0;
    Handle<DisplayObjectContainer> parent;
    Handle<DisplayObject> mask;
    Handle<DisplayObject> maskedObject;
    float alpha = 1.0f;
    Point dragStart;
    Point dragOffset;
    // Red, green, blue, alpha.
    float colorMultiplier[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Stage pixels: left, top, width, height. Written by every render.
    Rect screenRect;
    // Local coordinates; the object and its subtree are clipped to it.
    std::unique_ptr<Rect> clipRect;
    String name{""};
    Array<int32_t> renderFlags;
    // The transform of the parent chain, under which localMatrix applies.
    // Written by every render.
    Matrix worldMatrix;
    Matrix localMatrix;

private:
    void armDrag();
    void performDrop();
    void stopDragListeners();

    static int32_t creationCount;
};

}  // namespace QV

/*
 * Walks the display tree depth first, issues the draw calls for each object and records where it
 * landed on screen. The render state carries matrix, colour, clip and mask depth down the tree; a
 * visit changes them for its subtree and puts them back before it returns, so siblings start from
 * the same values. Rectangles travel the other way: children write theirs, then the container
 * unites them. A mask is drawn before the object it belongs to, and the masking ends after that
 * object's whole subtree. Measuring follows the same geometry without drawing.
 */
#include "engine/core/DisplayListRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DeviceTextures.h"
#include "engine/core/EngineClock.h"
#include "engine/core/EngineServices.h"
#include "engine/core/ImageLoader.h"
#include "engine/core/PrimitiveDrawing.h"
#include "engine/core/StencilMasks.h"
#include "engine/core/System.h"
#include "engine/core/TextureRecord.h"
#include "engine/core/TextureRegistry.h"
#include "engine/display/Bitmap.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Graphics.h"
#include "engine/display/Manager_TextField.h"
#include "engine/display/ParticleEffect.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextField.h"
#include "engine/display/Video.h"
#include "engine/media/ParticleEffectManager.h"
#include "engine/media/VideoManager.h"

namespace QV {

namespace {

// At or below this concatenated alpha nothing is drawn, but rectangles are still written.
constexpr float MIN_DRAWN_ALPHA = 0.01f;

// Any one of 1, 3 and 4 is enough to keep a bitmap from being drawn the plain way.
constexpr int32_t FLAG_HIDDEN = 1;
constexpr int32_t FLAG_GLIDE = 2;
constexpr int32_t FLAG_HIDDEN_3 = 3;
constexpr int32_t FLAG_HIDDEN_4 = 4;

constexpr Rect EMPTY_RECT{0.0f, 0.0f, 0.0f, 0.0f};

// Grows from the first point rather than from the origin, so a shape away from 0,0 does not take
// the origin into its box.
Rect boundsOf(const Point* points, int32_t count) {
    if (count <= 0) return EMPTY_RECT;
    float left = points[0].x, top = points[0].y, right = left, bottom = top;
    for (int32_t i = 1; i < count; ++i) {
        left = std::min(left, points[i].x);
        right = std::max(right, points[i].x);
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }
    return Rect{left, top, right - left, bottom - top};
}

// The smallest rectangle holding both.
void unite(Rect& into, const Rect& r, bool first) {
    if (first) {
        into = r;
        return;
    }
    // The far edges are worked out before x and y move, because they depend on the old values.
    // Spans 10 to 30 and 20 to 50 give x 10 and width 40.
    const float right = std::max(into.x + into.width, r.x + r.width);
    const float bottom = std::max(into.y + into.height, r.y + r.height);
    into.x = std::min(into.x, r.x);
    into.y = std::min(into.y, r.y);
    into.width = right - into.x;
    into.height = bottom - into.y;
}

// A bitmap's box cut to the clip. A box wholly beyond the clip's right or
// bottom edge ends with size 0 there, not a negative one.
Rect clipTo(Rect box, const Rect* clip) {
    // Near edges are cut first, then far ones. A box with x 10 and width 50 against a clip with x
    // 30 and width 20 becomes x 30, width 30, and the far edge then trims the width to 20.
    if (!clip) return box;
    if (box.x < clip->x) {
        const float cut = clip->x - box.x;
        box.x = clip->x;
        box.width = box.width > cut ? box.width - cut : 0.0f;
    }
    if (box.y < clip->y) {
        const float cut = clip->y - box.y;
        box.y = clip->y;
        box.height = box.height > cut ? box.height - cut : 0.0f;
    }
    if (box.x + box.width > clip->x + clip->width) box.width = std::max(0.0f, clip->x + clip->width - box.x);
    if (box.y + box.height > clip->y + clip->height) box.height = std::max(0.0f, clip->y + clip->height - box.y);
    return box;
}

// A child's rectangle joins the union only when it holds something.
void uniteDrawn(Rect& united, bool& counted, const Rect& r) {
    // Hidden children carry an empty rectangle at 0,0, which would stretch the union to the
    // origin. A box with just one zero side, such as a straight line, still counts.
    if (r.width == 0.0f && r.height == 0.0f) return;
    unite(united, r, !counted);
    counted = true;
}

// The box of the last filled path under m; false when no path is filled.
bool filledPathRect(const Sprite* sprite, const Matrix& m, Rect& out) {
    const Graphics* graphics = sprite->graphics.get();
    if (!graphics) return false;
    bool filled = false;
    for (const GraphicsPath* path : graphics->paths) {
        if (!path || !path->fill) continue;
        filled = true;
        // Starting afresh for each path makes the last filled one win instead of joining them. A
        // filled path without points still answers true, with an empty box.
        out = EMPTY_RECT;
        bool first = true;
        for (const Point& p : path->points) {
            const Point q = m.transformPoint(p);
            unite(out, Rect{q.x, q.y, 0.0f, 0.0f}, first);
            first = false;
        }
    }
    return filled;
}

void flatten(const Point corners[4], float out[8]) {
    for (int i = 0; i < 4; ++i) {
        out[2 * i] = corners[i].x;
        out[2 * i + 1] = corners[i].y;
    }
}

// When the texture cannot be bound the stage is cleared, so the one left from an earlier draw does
// not show.
void bindOrClear(int32_t deviceTexture, int32_t stage) {
    if (deviceTexture == 0 || !bindDeviceTexture(deviceTexture, stage)) clearStageTexture(stage);
}

bool hasAnyFlag(const DisplayObject* object, std::initializer_list<int32_t> flags) {
    for (int32_t flag : flags)
        if (object->hasRenderFlag(flag)) return true;
    return false;
}

// The band of light sweeping across a bitmap: the glide texture added on stage 1.
void drawGlideOverlay(Bitmap* bitmap, TextureRecord* record, const RenderState* state, Bitmap* glide,
                      const Point corners[4], float width, float height) {
    const float phase = glidePhase(EngineClock::now(), width * height);
    if (state->color[3] > MIN_DRAWN_ALPHA) {
        setStage1ColorOp(StageColorOp::Add);
        // The loader threads only reach bitmaps before the first hidden sibling; decode the rest here.
        runLazyLoad(record);
        TextureRecord* glideRecord = getTextureRecord(glide->textureId);
        bindOrClear(record->deviceTexture, 0);
        bindOrClear(glideRecord ? glideRecord->deviceTexture : 0, 1);
        setDrawColor(state->color[0], state->color[1], state->color[2], state->color[3]);
        float points[8], uv0[8];
        flatten(corners, points);
        bitmapTextureCoordinates(bitmap->uvRect, record->uScale, record->vScale, width, height, false, uv0);
        const float gu = glideRecord ? glideRecord->uScale : 1.0f;
        const float gv = glideRecord ? glideRecord->vScale : 1.0f;
        // The right-hand corners sit 1 lower in v than the left-hand ones, which slants the band,
        // and the phase shifts all four together. With phase 0.5 and both scales 1 the corners are
        // (0, 0.5), (1, -0.5), (1, 0.5) and (0, 1.5).
        const float uv1[8] = {0.0f, phase, gu, phase - 1.0f, gu, phase + gv - 1.0f, 0.0f, phase + gv};
        drawPrimitive(PRIMITIVE_QUAD, points, 0, uv0, uv1);
        ImageLoader::unbindTexture();
    }
    // Done even when nothing was drawn, so later draws find stage 1 empty and modulating again.
    setStage1ColorOp(StageColorOp::Modulate);
    clearStageTexture(1);
}

// Drawn by the text renderer; measured even without one, and never clipped.
void drawTextField(TextField* field, RenderState* state) {
    Point corners[4];
    state->matrix.transformRect(Rect{0.0f, 0.0f, field->getWidth(), field->getHeight()}, corners);
    if (services().textFieldManager) services().textFieldManager->render(field, state, state->color);
    field->screenRect = boundsOf(corners, 4);
}

void drawBitmap(Bitmap* bitmap, RenderState* state, Bitmap* glide) {
    const float width = bitmap->getWidth(), height = bitmap->getHeight();
    Point corners[4];
    state->matrix.transformRect(Rect{0.0f, 0.0f, width, height}, corners);
    TextureRecord* record = getTextureRecord(bitmap->textureId);
    // With a zero side there is nothing to draw, but the rectangle at the end is still written.
    const bool sized = width != 0.0f && height != 0.0f;
    if (record && sized) {
        // Tested ahead of the hiding flags: a bitmap that has flag 2 and also flag 4 is drawn with
        // the band as long as the runtime has a glide bitmap.
        if (glide && bitmap->hasRenderFlag(FLAG_GLIDE)) {
            drawGlideOverlay(bitmap, record, state, glide, corners, width, height);
        } else if (!hasAnyFlag(bitmap, {FLAG_HIDDEN_4, FLAG_HIDDEN, FLAG_HIDDEN_3}) &&
                   state->color[3] > MIN_DRAWN_ALPHA) {
            ImageLoader::bindTexture(record);
            setDrawColor(state->color[0], state->color[1], state->color[2], state->color[3]);
            float points[8], uv[8];
            flatten(corners, points);
            bitmapTextureCoordinates(bitmap->uvRect, record->uScale, record->vScale, width, height, true, uv);
            drawPrimitive(PRIMITIVE_QUAD, points, 0, uv, nullptr);
            ImageLoader::unbindTexture();
        }
    }
    bitmap->screenRect = clipTo(boundsOf(corners, 4), state->clip.get());
}

// Each filled path is one triangle list written straight into the vertex buffer.
void drawSpriteGraphics(Sprite* sprite, const RenderState* state) {
    Graphics* graphics = sprite->graphics.get();
    if (!graphics) return;
    const Matrix& m = state->matrix;
    const bool drawing = state->color[3] > MIN_DRAWN_ALPHA;
    for (GraphicsPath* path : graphics->paths) {
        if (!path || !path->fill) continue;
        bool open = false;
        if (drawing) {
            clearStageTexture(0);
            setDrawColor(path->fillColor[0] * state->color[0], path->fillColor[1] * state->color[1],
                         path->fillColor[2] * state->color[2], path->fillColor[3] * state->color[3] * path->fillFactor);
            // The vertex count is given up front and the loop below adds exactly that many. If the
            // primitive does not open, neither vertices nor the closing call may follow.
            open = beginPrimitive(PRIMITIVE_TRIANGLE_LIST, path->points.count());
        }
        if (open) {
            for (const Point& p : path->points) {
                const Point q = m.transformPoint(p);
                addPrimitiveVertex(q.x, q.y);
            }
            endPrimitive();
        }
    }
    Rect box;
    // Without a filled path the rectangle stays as it was; with one, the path's box replaces the
    // union that renderChildren wrote for a container.
    if (filledPathRect(sprite, m, box)) sprite->screenRect = box;
}

void renderChildren(System& runtime, DisplayObjectContainer* container, RenderState* state) {
    Rect united = EMPTY_RECT;
    bool counted = false;
    Array<Handle<DisplayObject>>& children = container->children;
    // Rendering a child may change this list, so the count is read anew each time and the index
    // moves on only if the child is still in place. When B removes itself from A, B, C, index 1
    // holds C, which is drawn next instead of being skipped.
    for (int32_t i = 0; i < children.count();) {
        DisplayObject* child = children[i].get();
        if (!child) {
            ++i;
            continue;
        }
        runtime.render(child, state);
        if (i >= children.count()) break;
        // It removed itself or was moved: what now lies here has not been drawn.
        if (children[i].get() != child) continue;
        // The child is read again only here, once its handle is known to lead to the same object;
        // before that the pointer is merely compared.
        uniteDrawn(united, counted, child->screenRect);
        ++i;
    }
    container->screenRect = united;
}

}  // namespace

void bitmapTextureCoordinates(const float uvRect[4], float uScale, float vScale, float width, float height,
                              bool halfTexel, float out[8]) {
    // Both edges are scaled, so a part of an atlas padded to power-of-two
    // sides still starts where it lies in the image.
    const float left = uvRect[0] * uScale, right = (uvRect[0] + uvRect[2]) * uScale;
    const float top = uvRect[1] * vScale, bottom = (uvRect[1] + uvRect[3]) * vScale;
    // Half a pixel's share of the texture span, measured in the padded texture.
    const float du = halfTexel && width != 0.0f ? 0.5f * (right - left) / width : 0.0f;
    const float dv = halfTexel && height != 0.0f ? 0.5f * (bottom - top) / height : 0.0f;
    // All corners shift by the same amount, so the span keeps its size. A full uv rectangle with
    // uScale 0.5 and width 100 gives du 0.0025, and u runs from 0.0025 to 0.5025.
    const float uv[8] = {left + du, top + dv, right + du, top + dv, right + du, bottom + dv, left + du, bottom + dv};
    std::copy(uv, uv + 8, out);
}

// The area acts as a time offset, so bitmaps of different sizes usually show the band at different
// places.
float glidePhase(double engineMs, float area) {
    const double k = std::trunc(engineMs + static_cast<double>(area));
    // A NaN or infinite sum would make fmod return NaN and spoil the coordinates.
    if (!std::isfinite(k)) return 0.0f;
    // At 12000 ms with area 400 the sum 12400 leaves 2400, which gives phase 1.2.
    return static_cast<float>(std::fmod(k, 5000.0) / 2000.0);
}

// The object's own visibility is not tested, just that of its descendants, which is what lets a
// hidden object be measured. As in drawing, a sprite's filled path replaces the box of its
// children.
Rect measureDisplayObject(DisplayObject* object, const Matrix& parentMatrix) {
    if (!object) return EMPTY_RECT;
    Matrix m;
    Matrix::multiply(m, object->localMatrix, parentMatrix);
    Rect box = EMPTY_RECT;
    if (DisplayObjectContainer* container = object->asContainer()) {
        bool counted = false;
        for (const Handle<DisplayObject>& h : container->children) {
            DisplayObject* child = h.get();
            // Hidden children measure nothing; a mask is drawn only as its object's mask.
            if (!child || !child->visible || child->maskedObject.get()) continue;
            uniteDrawn(box, counted, measureDisplayObject(child, m));
        }
    }
    if (dynamic_cast<TextField*>(object) || dynamic_cast<Bitmap*>(object)) {
        Point corners[4];
        m.transformRect(Rect{0.0f, 0.0f, object->getWidth(), object->getHeight()}, corners);
        box = boundsOf(corners, 4);
    } else if (auto* sprite = dynamic_cast<Sprite*>(object)) {
        Rect paths;
        if (filledPathRect(sprite, m, paths)) box = paths;
    }
    return box;
}

void renderDisplayObject(System& runtime, DisplayObject* object, RenderState* state) {
    if (!object || !state) return;
    // This is the parent's matrix, without the object's own local one. It is stored ahead of the
    // early returns, so a mask skipped in the normal walk still has it ready for the draw under
    // its object.
    object->worldMatrix = state->matrix;
    // The subtree is not visited, so descendants keep the rectangles of their last draw.
    if (!object->visible) {
        object->screenRect = EMPTY_RECT;
        return;
    }
    // A mask is drawn only as the mask of its object.
    if (object->maskedObject.get() && !(state->flags & RenderState::FLAG_DRAWING_MASK)) return;

    DisplayObject* mask = object->mask.get();
    if (mask) {
        // For an outer depth n, beginMaskWrite gets n, applyMask n + 1 and endMask n again, which
        // lets masks nest.
        beginMaskWrite(state->maskDepth);
        ++state->maskDepth;
        state->flags |= RenderState::FLAG_DRAWING_MASK;
        const Matrix outer = state->matrix;
        // The mask is placed by its own parents, not by the object's. Its visit multiplies in its
        // local matrix, so the stored parent matrix is the right one to set.
        state->matrix = mask->worldMatrix;
        runtime.render(mask, state);
        state->flags ^= RenderState::FLAG_DRAWING_MASK;
        state->matrix = outer;
        applyMask(state->maskDepth);
    }

    const Matrix savedMatrix = state->matrix;
    float savedColor[4];
    std::copy(state->color, state->color + 4, savedColor);
    // The state's matrix is both an operand and the result, so multiply must read it before
    // overwriting it.
    Matrix::multiply(state->matrix, object->localMatrix, state->matrix);
    // Alpha is scaled twice, here and by the fourth multiplier: 1 with alpha 0.5 and multiplier
    // 0.5 becomes 0.25.
    state->color[3] *= object->alpha;
    for (int i = 0; i < 4; ++i) state->color[i] *= object->colorMultiplier[i];

    std::unique_ptr<Rect> outerClip;
    const bool clipped = object->clipRect != nullptr;
    // The clip is given in the object's own space, so it can be transformed only after the local
    // matrix has been applied. It takes the place of the outer clip, which waits in outerClip
    // until the subtree is done.
    if (clipped) {
        Point corners[4];
        state->matrix.transformRect(*object->clipRect, corners);
        outerClip = std::move(state->clip);
        state->clip = std::make_unique<Rect>(
            Rect{corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y});
        setScissor(state->clip->x, state->clip->y, state->clip->width, state->clip->height);
    }

    // Children come before the object's own content, so a sprite's path box can replace their
    // union afterwards.
    if (DisplayObjectContainer* container = object->asContainer()) renderChildren(runtime, container, state);

    // Sprites, the most of what is drawn, first: none is of the other kinds.
    if (Sprite* sprite = object->asSprite()) {
        drawSpriteGraphics(sprite, state);
    } else if (TextField* field = object->asTextField()) {
        drawTextField(field, state);
    } else if (Bitmap* bitmap = object->asBitmap()) {
        drawBitmap(bitmap, state, runtime.getGlideBitmap());
    } else if (auto* video = dynamic_cast<Video*>(object)) {
        if (services().videoManager) services().videoManager->updateAndDraw(video);
    } else if (auto* effect = dynamic_cast<ParticleEffect*>(object)) {
        if (services().particleManager) services().particleManager->render(effect, state->matrix, state->color);
    }

    state->matrix = savedMatrix;
    std::copy(savedColor, savedColor + 4, state->color);

    if (clipped) {
        state->clip = std::move(outerClip);
        // The scissor is device state and does not return with the pointer, so it must be set
        // again, or turned off when there was no outer clip.
        if (const Rect* clip = state->clip.get()) {
            setScissor(clip->x, clip->y, clip->width, clip->height);
        } else {
            disableScissor();
        }
    }

    if (mask) {
        --state->maskDepth;
        endMask(state->maskDepth);
    }
}

}  // namespace QV

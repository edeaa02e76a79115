/*
 * Walks a display subtree depth first, in child order, and queues the texture record of each
 * bitmap it reaches that still has a lazy loader. The root only supplies children: its own
 * visibility is not tested, and a root that is a bitmap queues nothing.
 */
#include "engine/core/VisibleTextures.h"

#include "engine/core/TextureLoading.h"
#include "engine/core/TextureRecord.h"
#include "engine/display/Bitmap.h"
#include "engine/display/DisplayObjectContainer.h"

namespace QV {

namespace {

constexpr float MIN_QUEUED_ALPHA = 0.01f;

void queueChildren(DisplayObjectContainer* container) {
    for (int32_t i = 0; i < container->children.count(); ++i) {
        DisplayObject* child = container->children[i].get();
        if (!child) continue;
        // Ends this container's loop alone; the caller goes on with its next child.
        if (!child->visible || child->alpha < MIN_QUEUED_ALPHA) return;
        if (DisplayObjectContainer* sub = child->asContainer()) {
            queueChildren(sub);
        } else if (auto* bitmap = dynamic_cast<Bitmap*>(child)) {
            TextureRecord* record = getTextureRecord(bitmap->textureId);
            if (record && record->lazyLoader.load()) queueTextureTask(record);
        }
    }
}

}  // namespace

void queueTextures(DisplayObject* root) {
    if (DisplayObjectContainer* container = root ? root->asContainer() : nullptr) queueChildren(container);
}

}  // namespace QV

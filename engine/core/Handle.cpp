/*
 * Counts references through a separate block that can outlive its object. The object creates the
 * block, handles add to its count, and whichever goes last, the object or the final handle,
 * deletes it. Releasing a handle never deletes the object.
 */
#include "engine/core/Handle.h"

#include "engine/core/DebugLog.h"

namespace QV {

int32_t HandleBlock::liveBlocks = 0;
int32_t HandleSupported::liveObjects = 0;

HandleSupported::HandleSupported() : block(new HandleBlock) {
    block->object = this;
    ++liveObjects;
    ++HandleBlock::liveBlocks;
}

// A copy gets its own block; handles to the source stay with the source.
HandleSupported::HandleSupported(const HandleSupported&) : HandleSupported() {}

HandleSupported::~HandleSupported() {
    --liveObjects;
    // Handles that remain keep the block, now marked dead, and the last release frees it.
    block->alive = 0;
    if (block->references == 0) {
        delete block;
        --HandleBlock::liveBlocks;
    }
    block = nullptr;
}

HandleBase& HandleBase::operator=(const HandleBase& other) noexcept {
    if (this != &other) {
        HandleBlock* b = other.block;
        if (b) ++b->references;  // before the release: the block may be the same
        release();
        block = b;
    }
    return *this;
}

HandleBase& HandleBase::operator=(HandleBase&& other) noexcept {
    if (this != &other) {
        release();
        // The count moves over with the block, so it stays unchanged.
        block = other.block;
        other.block = nullptr;
    }
    return *this;
}

void HandleBase::attach(HandleBlock* b) noexcept {
    block = b;
    if (block) ++block->references;
}

void HandleBase::assignObject(HandleSupported* object) noexcept {
    HandleBlock* b = object ? object->handleBlock() : nullptr;
    if (b) ++b->references;
    release();
    block = b;
}

void HandleBase::release() noexcept {
    if (!block) return;
    if (block->references > 0)
        --block->references;
    else
        debugLog("incorrect number of references");
    if (block->references == 0 && block->alive == 0) {
        delete block;
        --HandleBlock::liveBlocks;
    }
    block = nullptr;
}

}  // namespace QV

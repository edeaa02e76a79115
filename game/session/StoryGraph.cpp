/*
 * Builds the graph of story blocks from the level elements and moves the story along it. load()
 * first creates the blocks of all levels and then links them through their connections, while the
 * ignored and required names go to the game session. Progress is not kept in the blocks:
 * completeBlock() marks it in the game state and reads it back to decide which successors may
 * start.
 */
#include "game/session/StoryGraph.h"

#include "engine/core/DebugLog.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"

namespace {

const char* const kUnreadableId = "ERROR: Unable to read ID.";

// The "name" of every child of the element, except "undefined".
void collectNames(const QV::XML* list, StringList& names, bool logEach) {
    if (!list) return;
    int32_t count = list->getChildCount();
    for (int32_t i = 0; i < count; ++i) {
        std::unique_ptr<QV::XML> child(list->getChildAt(i));
        if (!child) continue;
        QV::String name = child->getAttribute("name");
        if (logEach) debugLog(name.c_str());
        if (!name.equals("undefined")) names.push(name);
    }
}

bool listsBlock(const QV::Array<StoryBlock*>& list, const QV::String& id) {
    for (const StoryBlock* b : list)
        if (b->id == id) return true;
    return false;
}

}  // namespace

QV::String StoryBlock::getLabel() const { return label.isNull() ? QV::String("ERROR: Unable to find label.") : label; }

void StoryGraph::load(const QV::Array<QV::XML*>& levels) {
    // The names are collected afresh for every graph, so a new game does not
    // inherit the names of the one before.
    gameSession().storyIgnoredBlocks.clear();
    gameSession().storyRequiredBlocks.clear();
    for (const QV::XML* level : levels) {
        if (!level) continue;
        QV::Array<QV::XML*> elements = level->getChildrenByName("block");
        for (QV::XML* element : elements) {
            // Ownership is taken before the duplicate check, so an element that is skipped is
            // freed as well.
            std::unique_ptr<QV::XML> owned(element);
            QV::String id = element->getAttribute("id");
            if (findBlock(id)) continue;
            auto block = std::make_unique<StoryBlock>();
            block->graph = this;
            block->id = id;
            block->label = element->getAttribute("label");
            block->element = std::move(owned);
            blocks.push(std::move(block));
        }
    }
    // Linking waits until every block exists, since a connection may name a block further down or
    // in a later level.
    for (const std::unique_ptr<StoryBlock>& block : blocks) {
        // linkBlock() drops the element, so blocks linked by an earlier load() are not linked
        // twice.
        if (block->element) linkBlock(block.get());
    }
}

void StoryGraph::linkBlock(StoryBlock* block) {
    const QV::XML* element = block->element.get();
    std::unique_ptr<QV::XML> ignored(element->getChild("ignored"));
    collectNames(ignored.get(), gameSession().storyIgnoredBlocks, true);
    std::unique_ptr<QV::XML> required(element->getChild("required"));
    collectNames(required.get(), gameSession().storyRequiredBlocks, false);
    std::unique_ptr<QV::XML> connections(element->getChild("connections"));
    int32_t count = connections ? connections->getChildCount() : 0;
    for (int32_t i = 0; i < count; ++i) {
        std::unique_ptr<QV::XML> connection(connections->getChildAt(i));
        if (!connection) continue;
        QV::String id = connection->getAttribute("id");
        // A repeated connection is skipped before either list is touched, which keeps predecessors
        // free of duplicates too.
        if (listsBlock(block->successors, id)) continue;
        StoryBlock* next = findBlock(id);
        // A connection to an id that no block has is dropped without a message.
        if (!next) continue;
        block->successors.push(next);
        next->predecessors.push(block);
    }
    block->element.reset();
}

StoryBlock* StoryGraph::findBlock(const QV::String& id) const {
    for (const std::unique_ptr<StoryBlock>& block : blocks)
        if (block->id == id) return block.get();
    return nullptr;
}

void StoryGraph::startBlock(const QV::String& id) {
    if (id.isNull()) return debugLog(kUnreadableId);
    if (getStartedBlocks().contains(id)) return;
    markBlockStarted(id);
}

void StoryGraph::completeBlock(StoryGraph* graph, const QV::String& id) {
    if (id.isNull()) return debugLog(kUnreadableId);
    // Marked before the successors are tested, because this block is one of their predecessors and
    // would otherwise hold them back.
    markBlockComplete(id);
    StoryBlock* block = graph ? graph->findBlock(id) : nullptr;
    if (!block) return;
    for (StoryBlock* next : block->successors) {
        // If C follows A and B, completing A only logs that a block is incomplete; completing B
        // then finds both done and starts C.
        bool ready = true;
        for (const StoryBlock* before : next->predecessors) ready = ready && isBlockComplete(before->id);
        if (ready)
            markBlockStarted(next->id);
        else
            debugLog("Required block is incomplete");
    }
}

QV::String StoryGraph::getBlockId(const StoryBlock* block) {
    return block && !block->id.isNull() ? block->id : QV::String("ERROR: Unable to find ID.");
}

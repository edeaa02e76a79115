#pragma once

#include <memory>

#include "engine/core/Array.h"
#include "engine/core/String.h"
#include "engine/display/XML.h"

class StoryGraph;

// One story block of the level file and the blocks it follows and leads to.
// Whether it has started or completed lives in the game state.
class StoryBlock {
public:
    StoryBlock() = default;
    StoryBlock(const StoryBlock&) = delete;
    StoryBlock& operator=(const StoryBlock&) = delete;

    // A copy of the label; "ERROR: Unable to find label." when there is none.
    QV::String getLabel() const;

    StoryGraph* graph = nullptr;
    // The blocks whose connections name this one.
    QV::Array<StoryBlock*> predecessors;
    QV::String id;
    // Readable name, for diagnostics only.
    QV::String label;
    // The level file's element while the graph is built; null afterwards.
    std::unique_ptr<QV::XML> element;
    // Each at most once, in file order.
    QV::Array<StoryBlock*> successors;
};

// The blocks of the level file and how completing one starts the next. The
// blocks of all levels form one graph.
class StoryGraph {
public:
    StoryGraph() = default;
    StoryGraph(const StoryGraph&) = delete;
    StoryGraph& operator=(const StoryGraph&) = delete;

    // Adds the "block" children of every level element; a block whose id came
    // earlier is ignored with all its children. Also collects, in place of the
    // earlier ones, the ignored and required block names that decide whether a
    // block counts as started.
    void load(const QV::Array<QV::XML*>& levels);
    // The first block of that id, or null.
    StoryBlock* findBlock(const QV::String& id) const;

    // Records the block started unless it already is.
    static void startBlock(const QV::String& id);
    // Records the block complete (also one the graph does not hold) and starts
    // every successor whose predecessors are now all complete. A null graph
    // holds no block.
    static void completeBlock(StoryGraph* graph, const QV::String& id);
    // A copy of the id; "ERROR: Unable to find ID." when there is none.
    static QV::String getBlockId(const StoryBlock* block);

    QV::Array<std::unique_ptr<StoryBlock>> blocks;

private:
    void linkBlock(StoryBlock* block);
};

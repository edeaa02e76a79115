/*
 * Keeps a location's blocks in step with story progress and runs the actions tied to them.
 * BlockEntity::call completes a block in the story graph, then sweeps the location's blocks so
 * that each one's state follows isBlockStarted. Start and exit actions skip that sweep and enable
 * blocks in reach by id. Enabling a block enables its children first and then runs its arrivals,
 * whose XML goes to evaluateActions. Since script may remove entities during a walk, lists are
 * walked through handles.
 */
#include "game/script/StoryBlockEntities.h"

#include "engine/core/DebugLog.h"
#include "engine/media/SurveyTracker.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/script/ActionInterpreter.h"
#include "game/script/ScriptTargets.h"
#include "game/script/WindowEntity.h"
#include "game/session/Game.h"
#include "game/session/Screen.h"

namespace {

// Enables every "block" in reach of the entity whose id is the block id.
void enableBlocks(const XMLEntity* from, const QV::String& blockId) {
    forEachTarget<XMLEntity>(from, "block", blockId, [](XMLEntity* block) { block->enable(); });
}

}  // namespace

BlockEntity::BlockEntity() { addEntityType(childTypes, "enterScreen", &createEntity<EnterScreenEntity>); }

void BlockEntity::call(const QV::String& blockId) {
    // With no current screen the list stays empty, so nothing matches and both passes below do
    // nothing.
    QV::Array<XMLEntity*> blocks;
    if (gameSession().currentScreen)
        blocks = findEntitiesByTag(gameSession().currentScreen, "block");
    else
        debugLog("ERROR: Screen inactive.");
    bool matched = false;
    for (XMLEntity* block : blocks) matched = matched || getId(block) == blockId;
    if (matched && currentGame()) StoryGraph::completeBlock(currentGame()->storyGraph, blockId);
    // Completing may run script; the blocks are walked by handle.
    QV::Array<QV::Handle<XMLEntity>> handles = handlesOf(blocks);
    // The started state is asked for again in each pass, after the completion above, so changes
    // made by completing count. Unstarted blocks go off before started ones come on. Both passes
    // run even when no id matched.
    for (const QV::Handle<XMLEntity>& h : handles) {
        XMLEntity* block = h.get();
        if (block && !isBlockStarted(getId(block))) block->disable();
    }
    for (const QV::Handle<XMLEntity>& h : handles) {
        XMLEntity* block = h.get();
        if (block && isBlockStarted(getId(block))) block->enable();
    }
    if (matched) debugLog("BlockEntity::call");
}

void BlockEntity::parseAttributes(const QV::XML* element) { id = attributeOf(element, "id"); }

void enableChildren(XMLEntity* entity) {
    for (const QV::Handle<XMLEntity>& h : handlesOf(entity->children)) {
        if (XMLEntity* child = h.get()) child->enable();
    }
}

void disableChildren(XMLEntity* entity) {
    for (const QV::Handle<XMLEntity>& h : handlesOf(entity->children)) {
        if (XMLEntity* child = h.get()) child->disable();
    }
}

void runArrivals(const XMLEntity* from) {
    for (const QV::Handle<XMLEntity>& h : handlesOf(findEntitiesByTag(from, "enterScreen"))) {
        // The cast gives null both for an entity that has gone and for one of another class.
        auto* arrival = dynamic_cast<EnterScreenEntity*>(h.get());
        if (!arrival) continue;
        debugLog("got screen");
        arrival->run();
    }
}

void BlockEntity::enable() {
    if (isEnabled) return;
    enableChildren(this);
    // Set before the arrivals run, so an arrival that enables this block again stops at the check
    // above instead of running them twice.
    isEnabled = true;
    debugLog("BlockEntity::enable");
    runArrivals(this);
}

void BlockEntity::disable() {
    if (!isEnabled) return;
    disableChildren(this);
    isEnabled = false;
    debugLog("BlockEntity::disable");
}

void BlockActionEntity::parseAttributes(const QV::XML* e) {
    blockId = attributeOf(e, "blockId");
    id = attributeOf(e, "id");
    element = keepElement(e);
}

void StartBlockEntity::run() {
    // The mark makes later sweeps in BlockEntity::call keep the block enabled.
    markBlockStarted(blockId);
    enableBlocks(this, blockId);
}

// Nothing is marked here, so the next BlockEntity::call on this screen disables the block again
// unless it has been started otherwise.
void ExitBlockEntity::run() { enableBlocks(this, blockId); }

void CloseWindowEntity::run() {
    // The XML child is held by this pointer for the length of the loop; without a "source" the
    // count is 0.
    std::unique_ptr<QV::XML> source(element ? element->getChild("source") : nullptr);
    int32_t count = source ? source->getChildCount() : 0;
    for (int32_t i = 0; i < count; ++i) {
        std::unique_ptr<QV::XML> listed(source->getChildAt(i));
        if (!listed) continue;
        auto* window = firstTarget<WindowEntity>(this, "window", listed->getAttribute("id"));
        if (!window) continue;
        if constexpr (QV::usageSurveyEnabled) QV::SurveyTracker::windowClose(window->getPath());
        debugLog(QV::String("closeWindow: ").concat(window->id).c_str());
        window->close();
    }
}

void CloseWindowEntity::parseAttributes(const QV::XML* e) {
    id = attributeOf(e, "id");
    element = keepElement(e);
}

void EnterScreenEntity::load(const QV::XML* e) {
    repeat = !attributeOf(e, "repeat").equals("false");
    id = attributeOf(e, "id");
    element = keepElement(e);
}

// Block "b1", id "e1" and window "w1" give "ENTER_SCREEN_b1_e1_w1". Elements with the same three
// ids share one variable, so the first to run uses up the turn of the others.
QV::String EnterScreenEntity::onceVariable() const {
    auto* block = dynamic_cast<const BlockEntity*>(parent);
    auto* window = dynamic_cast<const WindowEntity*>(parent ? parent->parent : nullptr);
    return QV::String("ENTER_SCREEN_")
        .concat(block ? block->id : QV::String(""))
        .concat("_")
        .concat(id)
        .concat("_")
        .concat(window ? window->id : QV::String(""));
}

void EnterScreenEntity::run() {
    if (!repeat) {
        QV::String name = onceVariable();
        if (getVariable(name).equals("true")) return;
        // Set before the actions, so that script leading back here does not run them again.
        setVariable(name, "true");
    }
    evaluateActions(this, element.get(), 0);
}

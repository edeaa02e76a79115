#pragma once

#include <memory>

#include "engine/core/String.h"
#include "engine/display/XML.h"
#include "game/script/XMLEntity.h"

// The elements of the story blocks: the "block" itself, the actions that
// start, exit and complete blocks or close windows, and "enterScreen".

// Enable or disable every child of the entity; the children may change the list meanwhile.
void enableChildren(XMLEntity* entity);
void disableChildren(XMLEntity* entity);
// Runs every "enterScreen" entity in reach of the entity, nearest first,
// logging "got screen" before each.
void runArrivals(const XMLEntity* from);

// Enabled while its story block has started: enabling binds its children
// and runs its "enterScreen" elements. Both directions do nothing when the
// block is already in that state.
class BlockEntity : public XMLEntity {
public:
    BlockEntity();
    // Completes the story block when the current location has a block of
    // that id, then disables the location's blocks that are not started and
    // enables those that are.
    static void call(const QV::String& blockId);
    void enable() override;
    void disable() override;
    bool isType(const QV::String& name) const override { return name.equals("block"); }
    void parseAttributes(const QV::XML* element) override;
    const QV::String& idField() const override { return id; }

    QV::String id{""};
    bool isEnabled = false;
};

// Shared by "startBlock", "exitBlock" and "completeBlock": an id, the block
// they act on and their element, whose children run as actions.
class BlockActionEntity : public XMLEntity {
public:
    void parseAttributes(const QV::XML* element) override;
    const QV::String& idField() const override { return id; }

    QV::String id{""};
    QV::String blockId{""};
    std::unique_ptr<QV::XML> element;
};

// Records its block started, so later visits enable it too, and enables the
// blocks of that id in reach.
class StartBlockEntity : public BlockActionEntity {
public:
    bool isType(const QV::String& name) const override { return name.equals("startBlock"); }
    void run();
};

// Enables the blocks of its block id in reach for this visit only.
class ExitBlockEntity : public BlockActionEntity {
public:
    bool isType(const QV::String& name) const override { return name.equals("exitBlock"); }
    void run();
};

class CompleteBlockEntity : public BlockActionEntity {
public:
    bool isType(const QV::String& name) const override { return name.equals("completeBlock"); }
};

// Closes the windows its "source" child lists by id.
class CloseWindowEntity : public XMLEntity {
public:
    bool isType(const QV::String& name) const override { return name.equals("closeWindow"); }
    void run();
    void parseAttributes(const QV::XML* element) override;
    const QV::String& idField() const override { return id; }

    QV::String id{""};
    std::unique_ptr<QV::XML> element;
};

// Known only inside "block" and "content". Its children stay XML and run
// as actions when its block is enabled or its window opens: every time, or,
// with repeat="false", once per profile, remembered in a saved variable.
class EnterScreenEntity : public XMLEntity {
public:
    void load(const QV::XML* element) override;
    bool isType(const QV::String& name) const override { return name.equals("enterScreen"); }
    const QV::String& idField() const override { return id; }
    void run();
    // "ENTER_SCREEN_" + the block's id + "_" + its id + "_" + the window's id,
    // each id empty when the parent is no block or the grandparent no window.
    QV::String onceVariable() const;

    // Runs every visit unless the attribute is exactly "false".
    bool repeat = true;
    QV::String id{""};
    std::unique_ptr<QV::XML> element;
};

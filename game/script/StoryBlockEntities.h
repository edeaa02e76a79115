#pragma once

#include <memory>

#include "engine/core/String.h"
#include "engine/display/XML.h"
#include "game/script/XMLEntity.h"

// The elements of the story blocks: the "block" itself, the actions that
// start, exit and complete blocks or close windows, and "enterScreen".

class BlockEntity : public XMLEntity {
public:
    BlockEntity();
    bool isType(const QV::String& name) const override { return name.equals("block"); }
    void parseAttributes(const QV::XML* element) override;
    const QV::String& idField() const override { return id; }

    QV::String id{""};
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

class StartBlockEntity : public BlockActionEntity {
public:
    bool isType(const QV::String& name) const override { return name.equals("startBlock"); }
};

class ExitBlockEntity : public BlockActionEntity {
public:
    bool isType(const QV::String& name) const override { return name.equals("exitBlock"); }
};

class CompleteBlockEntity : public BlockActionEntity {
public:
    bool isType(const QV::String& name) const override { return name.equals("completeBlock"); }
};

class CloseWindowEntity : public XMLEntity {
public:
    bool isType(const QV::String& name) const override { return name.equals("closeWindow"); }
    void parseAttributes(const QV::XML* element) override;
    const QV::String& idField() const override { return id; }

    QV::String id{""};
    std::unique_ptr<QV::XML> element;
};

// Known only inside "block" and "content". Its children stay XML.
class EnterScreenEntity : public XMLEntity {
public:
    void load(const QV::XML* element) override;
    bool isType(const QV::String& name) const override { return name.equals("enterScreen"); }
    const QV::String& idField() const override { return id; }

    // Runs every visit unless the attribute is exactly "false".
    bool repeat = true;
    QV::String id{""};
    std::unique_ptr<QV::XML> element;
};

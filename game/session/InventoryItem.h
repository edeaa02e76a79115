#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/ListenerRegistration.h"

namespace QV {
class TextField;
}
class MessageEntity;

// The picture shown for an item that has none of its own.
inline constexpr const char* kMissingItemPicture = "data/images/items/NO_ITEM.png";

// One slot of the inventory bar: the item's small picture over a black
// shadow, a name label on roll-over and, for an item collected in pieces, a
// counter of held and needed pieces. A click picks the item up (the picture
// follows the pointer, a faint copy marks the slot) unless pieces are missing.
class InventoryItem : public QV::DisplayObjectContainer {
public:
    explicit InventoryItem(const QV::String& id);
    // Ends the drag of this item first, so the cursor never keeps it.
    ~InventoryItem() override;

    // Rebuilds the counter from the HUD's held count; only an item with a
    // "_TOTAL" count has one.
    void updateCounter();
    // The icon's display name, the item id: what becomes the cursor name.
    QV::String getName() const;
    QV::String getItemId() const { return itemId; }
    // Puts the dragged picture back where the ghost marks the slot.
    void returnToInventory();

    // Pieces needed to use the item; 0 for an ordinary item.
    int32_t piecesNeeded = 0;
    QV::Handle<QV::DisplayObject> icon;
    QV::Handle<QV::DisplayObject> shadow;
    // The faint copy left in the slot while the item is dragged.
    QV::Handle<QV::DisplayObject> ghost;
    QV::String itemId;
    QV::String iconPath;
    QV::Handle<QV::DisplayObjectContainer> labelLayer;
    QV::Handle<QV::TextField> label;
    QV::Handle<QV::TextField> counter;
    // The "not enough pieces" warning, made when first needed.
    std::unique_ptr<MessageEntity> warning;

private:
    void onIconClick(QV::Event* event);
    void onIconOver(QV::Event* event);
    void onIconOut(QV::Event* event);
    void showLabel(const QV::String& labelName);
    void removeLabel();
    void listenForPickUp();

    QV::ListenerRegistration listening;
};

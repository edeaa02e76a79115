/*
 * Walks a run of "item" actions, taking items out of the HUD or announcing found ones there, and
 * tells the caller where to go on.
 */
#include "game/script/ItemActions.h"

#include <memory>

#include "engine/core/DebugLog.h"
#include "game/app/PersistentInt.h"
#include "game/script/ScriptNumbers.h"
#include "game/script/XMLEntity.h"
#include "game/session/CustomInventory.h"
#include "game/session/Game.h"
#include "game/session/HudLookup.h"

namespace {

// Makes sure the number of copies in the game is stored, keeping a stored value.
void noteTotal(const QV::String& id, const QV::String& total) {
    if (total.isEmpty() || total.equals("null") || total.equals("0")) return;
    // An item "coin" with total "3" is kept under "coin_TOTAL".
    PersistentInt copies(id.concat("_TOTAL"), scriptInt(total));
}

}  // namespace

int32_t runItemActions(XMLEntity* scope, const QV::XML* list, int32_t first, int32_t count) {
    int32_t index = first;
    while (index < count) {
        std::unique_ptr<QV::XML> item(list->getChildAt(index));
        // The index has not moved yet, so an action of another kind is left for the caller to
        // handle.
        if (!item || !item->getName().equals("item")) break;
        ++index;
        QV::String id = item->getAttribute("id");
        debugLog(id.c_str());
        if (item->getAttribute("remove").equals("true")) {
            if (CustomInventory* hud = gameHud()) hud->removeItem(id, true);
            // The index is already past this item, so a removal at index 2 answers 3 even when
            // another item follows.
            break;
        }
        noteTotal(id, item->getAttribute("total"));
        CustomInventory* hud = gameHud();
        // Without a HUD the item is still consumed and its total noted; only the announcement is
        // left out.
        if (!hud) continue;
        if (item->getAttribute("silent").equals("true"))
            hud->showFoundPopup(id, false, nullptr, nullptr);
        else
            hud->showFoundPopup(id, true, scope, item.get());
    }
    return index;
}

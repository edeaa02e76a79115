#pragma once

#include <memory>

#include "engine/core/String.h"
#include "engine/display/Geometry.h"
#include "game/app/GameState.h"

namespace QV {
class DisplayObjectContainer;
}  // namespace QV
class HiddenObjectList;

// The hidden-object list as the HUD shows it in its "ho_bar": built at a
// level's start from its saved items, each find marked with the item that
// replaces it, in the list and in the saved level alike.
class HiddenObjectListPanel {
public:
    HiddenObjectListPanel();
    ~HiddenObjectListPanel();

    void build(QV::DisplayObjectContainer* hoBar);
    void layout();
    void markFound(const QV::String& name, const HOItemRef& nextItem);
    // Stage point of the object's entry; unchanged for a name not listed.
    void entryPosition(QV::Point& out, const QV::String& name) const;
    // Drops the relayouts still to come.
    void cancelRelayouts();
    // The shown list's box leaves the bar, for a level that has ended.
    void dropBox();

    // The list's entries, while a list is shown.
    QV::DisplayObjectContainer* box() const { return listBox; }
    const std::unique_ptr<HiddenObjectList> list;

private:
    QV::DisplayObjectContainer* listBox = nullptr;
};

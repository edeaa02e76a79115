#include "game/session/HiddenObjectListPanel.h"

#include "engine/display/DisplayObjectContainer.h"
#include "game/session/HiddenObjectList.h"

HiddenObjectListPanel::HiddenObjectListPanel() : list(std::make_unique<HiddenObjectList>()) {}

HiddenObjectListPanel::~HiddenObjectListPanel() = default;

void HiddenObjectListPanel::build(QV::DisplayObjectContainer* hoBar) {
    list->build(hoBar);
    listBox = list->box.get();
}

void HiddenObjectListPanel::layout() { list->layout(); }

void HiddenObjectListPanel::markFound(const QV::String& name, const HOItemRef& nextItem) {
    // The saved level keeps the replacement where the list shows it, so a
    // later rebuild or a return to the location lists the same order.
    swapHOLevelItems(name, nextItem);
    list->markFound(name, nextItem);
}

void HiddenObjectListPanel::entryPosition(QV::Point& out, const QV::String& name) const {
    list->entryPosition(out, name);
}

void HiddenObjectListPanel::cancelRelayouts() { list->cancelRelayouts(); }

void HiddenObjectListPanel::dropBox() {
    if (listBox) listBox->removeAndDeleteLater();
    listBox = nullptr;
}

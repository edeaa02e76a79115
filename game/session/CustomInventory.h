#pragma once

#include <memory>

#include "engine/core/String.h"
#include "engine/display/Event.h"
#include "game/app/SessionServices.h"
#include "game/session/NewInventory.h"

class Guide;
class HudHints;

// The game's HUD: the bars of NewInventory, the HUD mode and the listeners
// of the HUD events, and the journal button the game state shows and hides.
class CustomInventory : public NewInventory, public SessionHud {
public:
    CustomInventory();
    ~CustomInventory() override;

    // The mirror puzzle grants hints (its reveal then plays).
    void grantHintMirror();

    // The strategy guide's close button: the guide goes and the location shows again.
    void closeGuide(Guide* guide);

    // SessionHud.
    void setJournalButtonVisible(bool visible) override;
    void playJournalHintReceived() override;
    void updateMirrorMasks() override;

    // "inventory", "hidden object" or "minigame"; empty until a bar is shown.
    QV::String mode{""};
    // A hidden-object level runs.
    bool hiddenObjectActive = false;
    // The hint has recharged.
    bool hintReady = true;
    // The hint and skip buttons and the mirror masks.
    std::unique_ptr<HudHints> hints;
    // The art's "book".
    QV::DisplayObject* journalButton = nullptr;

private:
    void onBarShown(QV::Event* event);
    void onHintClick(QV::Event* event);
    void onPopupClosed(QV::Event* event);
    void onLeaveHOScene(QV::Event* event);
    void onHOLevelComplete(QV::Event* event);
    // Leaves a bonus replay for the bonus content.
    void returnToBonusContent();
};

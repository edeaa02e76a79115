#pragma once

#include <cstdint>

#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/ListenerRegistration.h"
#include "engine/display/Sprite.h"

namespace QV {

// The front end's modal message box: a dimmed screen with a panel of a
// header, a message and up to three buttons. The owner picks the buttons
// shown, listens for event 2 on those whose choice matters (and sets their
// report flag) and shows the box; a click on a shown button reports the
// choice and closes the box with a short fade. Without its art file the box
// uses a plain panel of its own, so its message can still be read.
class DialogueBox : public DisplayObjectContainer {
public:
    // Selectors of setButtonText.
    static constexpr int32_t CENTER = 1;
    static constexpr int32_t LEFT = 2;
    static constexpr int32_t RIGHT = 4;

    DialogueBox();
    ~DialogueBox() override;

    void setHeader(String textId);
    void setMessage(String textId, String font, int32_t x, int32_t y, float r, float g, float b, float a, double scale);
    void setButtonText(int32_t which, String textId, String font, int32_t x, int32_t y, float r, float g, float b,
                       float a, double scale);
    // Fades in (at once while the engine clock is paused), then activates.
    void show();
    // Full opacity at once; the buttons visible now start listening.
    void activate();
    // The buttons stop listening; fades out (at once while paused), then clear.
    void close();
    // Deletes the panel and the dim layer at once; the box stays, empty.
    void clear();

    DisplayObjectContainer* art = nullptr;
    Sprite* dimLayer = nullptr;
    bool reportLeft = false;
    bool reportRight = false;
    bool reportCenter = false;
    DisplayObjectContainer* message = nullptr;
    DisplayObjectContainer* leftButton = nullptr;
    DisplayObjectContainer* rightButton = nullptr;
    DisplayObjectContainer* centerButton = nullptr;

private:
    void onChoice(Event* event);
    void stopListening();
    void stopFades();

    QV::ListenerRegistration listening;
};

}  // namespace QV

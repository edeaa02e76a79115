#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/ListenerRegistration.h"
#include "engine/display/Sprite.h"

class Menu;

// The credits: a panel over the darkened menu in which the localised credits
// roll upwards at 40 pixels a second, pass after pass, until the player
// clicks the close button or anywhere outside the panel.
class MenuCredits : public QV::Sprite {
public:
    explicit MenuCredits(Menu* owner);
    ~MenuCredits() override;

    // One pass of the roll; also what the end of a pass calls.
    void startScroll();
    void onClose(QV::Event* event);
    void onCloseOver(QV::Event* event);
    void onCloseOut(QV::Event* event);

    QV::Handle<Menu> menu;
    QV::Handle<QV::DisplayObjectContainer> art;
    QV::Handle<QV::DisplayObjectContainer> closeButton;
    QV::Handle<QV::DisplayObjectContainer> creditsText;
    QV::Handle<QV::DisplayObjectContainer> names;
    QV::Handle<QV::Sprite> dimLayer;
    QV::Handle<QV::Sprite> clickLayer;
    // The y at which a pass ends, and how long a pass takes.
    int32_t scrollEnd = 0;
    int32_t scrollSeconds = 0;
private:
    QV::ListenerRegistration listening;
};

#pragma once

#include "engine/core/Handle.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"

class Game;

// The yes/no question whether the player wants tutorials, over the game. The
// answer goes into the game variable "REQUSTED_TUTORIALS" and runs each
// block's section "11" of the location, which is where the scripts start
// their first tutorial. One prompt at a time: asked again while it is up, it
// stays as it is.
class TutorialOptionsPrompt : public QV::HandleSupported {
public:
    static void show(Game* game);
    // The prompt on the game, null when none is up.
    static QV::DisplayObjectContainer* shown();

    void onClick(QV::MouseEvent* event);
    void onOver(QV::MouseEvent* event);
    void onOut(QV::MouseEvent* event);
    void onFadedOut();

private:
    static TutorialOptionsPrompt& instance();
    void open(Game* game);
    void stopListening();
    void setOver(const QV::String& button, bool shown);

    QV::Handle<QV::DisplayObjectContainer> clip;
};

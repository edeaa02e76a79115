#pragma once

#include "engine/core/Handle.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/ListenerRegistration.h"

class Game;

// The yes/no question whether the player wants tutorials. The answer goes
// into "REQUSTED_TUTORIALS", runs section "11" of the location's blocks and
// fades the prompt out. One prompt at a time.
class TutorialPrompt {
public:
    explicit TutorialPrompt(Game& owner) : game(owner) {}
    ~TutorialPrompt();
    TutorialPrompt(const TutorialPrompt&) = delete;
    TutorialPrompt& operator=(const TutorialPrompt&) = delete;

    // Builds and shows the prompt on the Game; nothing while one is shown.
    void show();

    // The prompt's art, from its loading to the end of its fade-out.
    QV::Handle<QV::DisplayObjectContainer> prompt;

private:
    void onOptionClick(QV::Event* event);
    void onOptionOver(QV::Event* event);
    void onOptionOut(QV::Event* event);
    void removePrompt();
    void stopListening();
    // The prompt's child of that name, or null.
    QV::DisplayObject* part(const char* childName) const;
    QV::DisplayObject* overPartOf(const QV::DisplayObject* button) const;

    Game& game;

    QV::ListenerRegistration listening;
};

#pragma once

#include "engine/display/Event.h"
#include "engine/display/ListenerRegistration.h"

namespace QV {
class Sprite;
}
class Game;

// The black bars over the running location. Cinematic mode (nested) slides
// 80-pixel bars in from the top and bottom edges and the HUD away; the
// letterbox of the "cinematic" action slides in 45-pixel bars over an
// invisible layer that takes the one click dismissing it. Both keep their
// bars in the same two fields and build bars only when neither is set.
class CinematicBars {
public:
    explicit CinematicBars(Game& owner) : game(owner) {}
    // Lets go of the bars, which go with the Game as its children.
    ~CinematicBars();
    CinematicBars(const CinematicBars&) = delete;
    CinematicBars& operator=(const CinematicBars&) = delete;

    // The Game's cinematic depth went up: at the first level the bars come
    // in and the HUD goes out.
    void enterCinematicMode();
    // The depth went down: at 0 the Game's delayed calls are dropped and the
    // bars slide out with the HUD back in.
    void leaveCinematicMode();
    void showLetterbox();
    // Stops, detaches and deletes whatever bars and blocker are set.
    void removeAll();

    QV::Sprite* topBar = nullptr;
    QV::Sprite* bottomBar = nullptr;
    // The letterbox's invisible full-screen layer, which takes the clicks
    // meant for the location until the letterbox goes.
    QV::Sprite* letterboxBlocker = nullptr;

private:
    QV::Sprite* addBar(float height, float startY);
    void onCinematicBarRemoved(QV::Event* event);
    void removeCinematicBars();
    void onLetterboxShown();
    void onLetterboxClick(QV::Event* event);
    void removeLetterbox();
    void onLetterboxBarRemoved(QV::Event* event);
    void removeBlocker();
    void forgetBar(QV::Sprite* bar);
    void slideHud(bool in, bool killHudTweens);

    Game& game;

    QV::ListenerRegistration listening;
};

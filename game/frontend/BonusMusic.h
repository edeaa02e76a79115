#pragma once

#include "game/frontend/BonusPage.h"

// The music player page: six tracks played one at a time in their own music
// group over the paused game sounds, five of them saved into the user's music.
class BonusMusic : public BonusPage {
public:
    explicit BonusMusic(BonusContent& hub) : BonusPage("music"), hub(hub) {}
    void show() override;

private:
    void playTrack(QV::Event* event);
    void pauseTrack(QV::Event* event);
    void saveTrack(QV::Event* event);

    // The entry whose track played last.
    QV::String currentTrack{""};
    // Says how a saved copy went.
    BonusContent& hub;
};

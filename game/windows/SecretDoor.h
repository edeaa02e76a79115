#pragma once

#include "engine/core/Handle.h"
#include "engine/core/String.h"
#include "engine/display/Event.h"
#include "engine/display/Sprite.h"
#include "game/windows/Custom_Window.h"

// The melody the four bells are rung in, by bell number.
constexpr const char* secretDoorBellOrder = "0012320";

// The bell is the next note of the melody after the notes rung so far.
bool isNextBell(const QV::String& sequence, char bell);

// The secret door: three missing bells are hung on its hooks, all at once,
// then the four bells are rung in the melody's order.
class SecretDoor : public Custom_Window {
public:
    explicit SecretDoor(WindowEntity* window);
    ~SecretDoor() override;
    static Custom_Window* create(WindowEntity* window);

private:
    friend struct QV::test::PuzzleState;

    // The bell whose ringing plays; none before the first ring.
    QV::Handle<QV::Sprite> ringingBell;
    // The bells rung in the right order since the last reset.
    QV::String sequence{""};

    void onContentClick(QV::Event* event);
    void onBellClick(QV::Event* event);
    void onBellAnimationFrame(QV::Event* event);
    void armBells();
    void showHungBells(bool visible);
    QV::Sprite* bell(int32_t n) const;
};

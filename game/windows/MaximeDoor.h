#pragma once

#include <map>

#include "engine/core/String.h"
#include "engine/display/Event.h"
#include "game/windows/Custom_Window.h"

// The colour an emblem shows after one more click: red, green, blue, yellow
// and round again. Anything else starts the round at red.
QV::String nextEmblemColour(const QV::String& colour);
// The emblems read yellow, yellow, red, green.
bool emblemsOpenTheDoor(const std::map<QV::String, QV::String>& colours);

// Maxime's door: four emblems that each cycle through four colours; the
// combination found elsewhere opens it.
class MaximeDoor : public Custom_Window {
public:
    explicit MaximeDoor(WindowEntity* window);
    ~MaximeDoor() override;
    static Custom_Window* create(WindowEntity* window);

private:
    friend struct QV::test::PuzzleState;

    // The colour each emblem shows, keyed "emblem1" to "emblem4".
    std::map<QV::String, QV::String> colours;

    void onContentClick(QV::Event* event);
    void onEmblemClick(QV::Event* event);
    void onDoorOpened();
    void checkEmblems();
    void showColour(QV::DisplayObjectContainer* emblem, const QV::String& colour);
    QV::DisplayObjectContainer* emblem(int32_t n) const;
};

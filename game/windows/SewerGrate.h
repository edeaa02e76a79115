#pragma once

#include "engine/display/Event.h"
#include "engine/display/FrameWatch.h"
#include "engine/display/Sprite.h"
#include "game/windows/Custom_Window.h"

// The sewer grate: a key lies under the grate in running water. Bamboo, gum
// and twine from the inventory make a rod once the twine and the gum are
// dragged onto the bamboo; the rod dropped on the grate pulls the key out.
class SewerGrate : public Custom_Window {
public:
    explicit SewerGrate(WindowEntity* window);
    ~SewerGrate() override;
    static Custom_Window* create(WindowEntity* window);

    // Frames of the rod animation: the key sound, then the end.
    static constexpr uint32_t kKeySoundFrame = 123;
    static constexpr uint32_t kKeyTakenFrame = 144;

private:
    friend struct QV::test::PuzzleState;

    // The "Anim_UsingRod" clip.
    QV::Sprite* rodAnimation = nullptr;

    void onBackgroundClick(QV::Event* event);
    void onDragStart(QV::Event* event);
    void onPieceDrop(QV::DropEvent* event);
    void onRodDrop(QV::DropEvent* event);
    void onRodAnimationFrame(QV::Event* event);
    void runPiecesSection();
    // The twine and the gum become draggable once all three pieces are placed.
    void armPieces();
    // The finished rod, when both pieces are on the bamboo and the key is still there.
    void offerRod();
    void makeDraggable(const char* name, void (SewerGrate::*onDrop)(QV::DropEvent*));
    void enableBackground();

    // The rod animation, followed to its frames.
    QV::FrameWatch rodWatch;
    bool keyTaken = false;
};

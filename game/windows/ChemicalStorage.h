#pragma once

#include <cstdint>

#include "engine/core/String.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Event.h"
#include "engine/display/Sprite.h"
#include "game/windows/Custom_Window.h"

// What three or more digits typed on the chemical storage keypad amount to.
enum class StorageKeypadVerdict { Incomplete, Right, Wrong };

// The code the storage opens to; the hint the player is shown names it.
constexpr const char* kChemicalStorageCode = "419";

StorageKeypadVerdict checkStorageCode(const QV::String& code);

// The chemical storage keypad: fingerprint powder dusted on the keypad, then
// a black light, reveal which keys were used; the right code opens it.
class ChemicalStorage : public Custom_Window {
public:
    explicit ChemicalStorage(WindowEntity* window);
    ~ChemicalStorage() override;
    static Custom_Window* create(WindowEntity* window);

private:
    friend struct QV::test::PuzzleState;

    // The powder animation, labels "activate", "brushSound", "finish".
    QV::Sprite* dust = nullptr;
    // The "buttons" container; each button holds an "up" look.
    QV::DisplayObjectContainer* keypad = nullptr;
    QV::String code{""};
    // The brush sound plays once per opening.
    int32_t brushSoundCount = 0;

    void onContentClick(QV::Event* event);
    void onDustFrame(QV::Event* event);
    void onButtonClick(QV::Event* event);
    void onWrongCode(int32_t);
    void onRightCode(int32_t);
    void armKeypad();
    void setMainEnabled(bool enabled);

    // The application's input is off while the powder is dusted.
    bool mainDisabled = false;
};

#include "game/minigames/Minigame.h"

Minigame* currentMinigame = nullptr;

Minigame::~Minigame() {
    if (currentMinigame == this) currentMinigame = nullptr;
}

void Minigame::skip() { win(); }

#include "game/app/GameSession.h"

#include "engine/media/SoundFacade.h"
#include "game/app/GameState.h"
#include "game/app/ProfileFile.h"

GameSession::GameSession()
    : gameState(std::make_unique<GameState>()),
      profileWriter(&saveProfile),
      soundVolumeSetter(&QV::setSoundVolume),
      musicVolumeSetter(&QV::setMusicVolume) {}

// The parts go first, while the session is still the running one: their
// release may read it.
GameSession::~GameSession() { parts.clear(); }

GameSession& gameSession() {
    if (GameSession* session = GameSession::active()) return *session;
    static GameSession standing;
    return standing;
}

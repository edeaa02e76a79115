/*
 * Storage for the five global manager pointers; they start null, so each must be set before a call
 * goes through it.
 */
#include "engine/core/Manager_Bitmap.h"
#include "engine/media/AudioManager.h"
#include "engine/media/ParticleEffectManager.h"
#include "engine/media/PhysicsManager.h"
#include "engine/media/VideoManager.h"

namespace QV {

Manager_Bitmap* bitmapManager = nullptr;
AudioManager* audioManager = nullptr;
VideoManager* videoManager = nullptr;
ParticleEffectManager* particleManager = nullptr;
PhysicsManager* physicsManager = nullptr;

}  // namespace QV

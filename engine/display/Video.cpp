#include "engine/display/Video.h"

#include "engine/core/EngineServices.h"
#include "engine/display/EventTypes.h"
#include "engine/media/VideoManager.h"

namespace QV {

// The destroyed event is sent by the base destructor, when this part of the
// object is already gone, so the clip is closed here instead and the
// listener taken off first.
Video::~Video() {
    removeEventListener(EVENT_DESTROYED, this, &Video::closeClip);
    closeClip(nullptr);
}

bool Video::open(String name) {
    const int32_t clip = services().videoManager ? services().videoManager->open(std::move(name)) : 0;
    if (clip == 0) return false;
    clipId = clip;
    addEventListener(EVENT_DESTROYED, this, &Video::closeClip);
    return true;
}

void Video::closeClip(Event*) {
    if (clipId == 0) return;
    if (services().videoManager) services().videoManager->close(clipId);
    clipId = 0;
}

float Video::getWidth() { return services().videoManager ? services().videoManager->getWidth(clipId) : 0.0f; }

float Video::getHeight() { return services().videoManager ? services().videoManager->getHeight(clipId) : 0.0f; }

}  // namespace QV

#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/String.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/SymbolLibrary.h"
#include "engine/display/Timeline.h"
#include "engine/display/TrackDrivenEffect.h"

namespace QV::test {

// A leaf that counts how often its alpha is set.
struct Probe : DisplayObject {
    int32_t alphaSets = 0;
    void setAlpha(float value) override {
        ++alphaSets;
        DisplayObject::setAlpha(value);
    }
};

// Stands in for a particle effect: the play time a timeline track gives it.
struct FakeParticleEffect : DisplayObject, TrackDrivenEffect {
    String effectName;
    bool trackDriven = false;
    float pendingTime = -1.0f;

    void markTrackDriven() override { trackDriven = true; }
    void setPendingTime(float ms) override { pendingTime = ms; }
    void addPendingTime(float ms) override { pendingTime += ms; }
};

// A symbol library built in code. Sprite symbols become sprites playing a
// clone of their master timeline, ready-posed at frame 0, as the real library
// makes them; probe symbols become Probes; anything else is unknown.
class FakeSymbolLibrary : public SymbolLibrary {
public:
    FakeSymbolLibrary() = default;
    // Deletes the master timelines.
    ~FakeSymbolLibrary() override;

    // The master timeline of a new sprite symbol, attached to this library
    // and owned by it.
    Timeline* addSprite(const char* symbol, uint32_t frameCount);
    void addProbe(const char* symbol);

    DisplayObject* createInstance(const char* symbol) override;
    DisplayObject* createParticleEffect(const String& effectName) override;

    // "instance <symbol>" and "effect <name>", in order.
    std::vector<std::string> requests;

private:
    std::map<std::string, Timeline*> masters;
    std::set<std::string> probes;
};

}  // namespace QV::test

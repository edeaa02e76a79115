#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/String.h"
#include "engine/media/ParticleEffectManager.h"
#include "host/particles/DeviceAdaptor.h"
#include "host/particles/ParticleLibrary.h"

namespace QV {

// One step of an effect's simulation: from a time, for a length, in seconds.
struct ParticleStep {
    float from;
    float length;
};

// The steps that take an effect from previous to now: at most 0.02 s each,
// so the simulation does not depend on the frame rate. A gap of 50 s or more,
// or one backwards, gives none.
std::vector<ParticleStep> particleSteps(float previous, float now);

// The particle manager over the host particle library: effects are loaded
// from "data/particles/NAME.pyro", advanced to their display object's time
// and drawn at its position whenever the render traversal reaches them.
class PyroManager : public ParticleEffectManager, public HandleSupported {
public:
    static constexpr int32_t QUAD_CAPACITY = 3000;

    // Becomes the one `particleManager`.
    PyroManager();
    // Shuts the library down if that has not happened, and stops being the manager.
    ~PyroManager() override;
    PyroManager(const PyroManager&) = delete;
    PyroManager& operator=(const PyroManager&) = delete;

    // The effect id, or 0 (with "FAIL!!" logged) when the file is missing or
    // damaged or has no emitter 0.
    int32_t load(String name) override;
    void render(ParticleEffect* effect, const Matrix& matrix, const float* colour) override;
    void release(ParticleEffect* effect) override;

    // The device adaptor on the engine's device and the library initialised with it.
    void createLibrary();
    // Every effect released, the library shut down and the adaptor gone.
    void shutdown();

    // What the device reset releases and restores; null without a library.
    host::d3d9::DeviceObjectOwner* deviceAdaptor() const { return adaptor.get(); }
    int32_t effectCount() const { return static_cast<int32_t>(records.size()); }
    // Live particles of the effect with that id; 0 for an unknown id.
    int32_t liveParticles(int32_t effectId) const;

private:
    struct Record;

    Record* find(int32_t effectId) const;

    std::unique_ptr<host::particles::DeviceAdaptor> adaptor;
    std::unique_ptr<host::particles::ParticleLibrary> library;
    std::vector<std::unique_ptr<Record>> records;
    int32_t lastEffectId = 0;
};

}  // namespace QV

/*
 * Loads particle effects into records that own their file and emitter instance, and on each render
 * brings the instance up to its display object's clock before drawing it. The id from `load` links
 * a display object to its record, so `render` and `release` look it up. The simulation runs inside
 * `render`: an effect that is not rendered stands still until the next time it is.
 */
#include "engine/media/PyroManager.h"

#include <string>

#include "engine/core/DebugLog.h"
#include "engine/core/EngineServices.h"
#include "engine/core/RenderDevice.h"
#include "engine/display/Event.h"
#include "engine/display/Matrix.h"
#include "engine/display/ParticleEffect.h"

namespace QV {

namespace particles = host::particles;

namespace {

constexpr float MAX_STEP = 0.02f;
constexpr float MAX_GAP = 50.0f;
// What float rounding leaves of a split time; not worth a step of its own.
constexpr float NEGLIGIBLE = 1.0e-6f;
constexpr float MIN_VISIBLE_ALPHA = 0.01f;

}  // namespace

// Members are destroyed in reverse order, so the instance goes before the file it was created
// from.
struct PyroManager::Record {
    std::unique_ptr<particles::EffectFile> file;
    std::unique_ptr<particles::EmitterInstance> instance;
    String name;
    float time = 0.0f;
    int32_t id = 0;
    bool hadParticles = false;
    bool finished = false;
};

std::vector<ParticleStep> particleSteps(float previous, float now) {
    std::vector<ParticleStep> steps;
    float remaining = now - previous;
    if (!(remaining > 0.0f && remaining < MAX_GAP)) return steps;
    while (remaining > NEGLIGIBLE) {
        const float step = remaining < MAX_STEP ? remaining : MAX_STEP;
        steps.push_back({previous, step});
        previous += step;
        remaining -= step;
    }
    return steps;
}

PyroManager::PyroManager() { services().particleManager = this; }

PyroManager::~PyroManager() {
    shutdown();
    if (services().particleManager == this) services().particleManager = nullptr;
}

void PyroManager::createLibrary() {
    adaptor = std::make_unique<particles::DeviceAdaptor>(&renderDevice, QUAD_CAPACITY);
    library = particles::ParticleLibrary::create(particles::ParticleLibrary::INTERFACE_VERSION);
    if (library) library->init(adaptor.get());
}

// The records hold objects that came from the library, and the library was given the adaptor's
// pointer, hence this order. After an explicit shutdown the destructor's second call finds nothing
// left to do.
void PyroManager::shutdown() {
    records.clear();
    if (library) library->shutdown();
    library.reset();
    adaptor.reset();
}

int32_t PyroManager::load(String name) {
    const std::string path = std::string("data/particles/") + name.c_str() + ".pyro";
    std::string error = "no particle library";
    std::unique_ptr<particles::EffectFile> file = library ? library->loadFile(path, error) : nullptr;
    std::unique_ptr<particles::EmitterInstance> instance;
    if (file) {
        error = "no emitter 0";
        file->createTextures(*adaptor);
        instance = file->createInstance(0);
    }
    if (!instance) {
        debugLog(("Particle effect " + path + ": " + error).c_str());
        debugLog("FAIL!!");
        return 0;
    }
    auto record = std::make_unique<Record>();
    record->file = std::move(file);
    record->instance = std::move(instance);
    record->name = name;
    record->id = ++lastEffectId;
    records.push_back(std::move(record));
    return lastEffectId;
}

PyroManager::Record* PyroManager::find(int32_t effectId) const {
    for (const std::unique_ptr<Record>& record : records)
        if (record->id == effectId) return record.get();
    return nullptr;
}

int32_t PyroManager::liveParticles(int32_t effectId) const {
    const Record* record = find(effectId);
    return record ? record->instance->liveParticles() : 0;
}

void PyroManager::render(ParticleEffect* effect, const Matrix& matrix, const float* colour) {
    Record* record = effect ? find(effect->effectId) : nullptr;
    if (!record) {
        debugLog("FAILED");
        return;
    }
    const float x = matrix.tx;
    const float y = matrix.ty;
    const float now = effect->elapsed * 0.001f;
    const float previous = record->time;
    // Stored even when the gap yields no steps, so after a long pause or a clock set back the
    // effect carries on from the new time at the next render.
    record->time = now;
    for (const ParticleStep& step : particleSteps(previous, now)) {
        record->instance->advance(step.from, step.length);
        record->instance->move(x, y, step.from);
    }

    // An effect with no live particles yet has not ended; only one that had some and lost them
    // counts as complete.
    if (record->instance->liveParticles() > 0) {
        record->hadParticles = true;
    } else if (record->hadParticles) {
        // Once: the record stays, and later frames find it just as empty.
        if (!record->finished) {
            // Set before the event goes out, and the record is not touched afterwards, because a
            // handler may release the effect and destroy it.
            record->finished = true;
            Event finished(EVENT_COMPLETE, nullptr);
            effect->dispatchEvent(&finished);
        }
        return;
    }
    if (colour[3] > MIN_VISIBLE_ALPHA && library) library->render(*record->instance);
    if (host::d3d9::Device* device = renderDevice())
        device->setBlendFactors(host::d3d9::Blend::SrcAlpha, host::d3d9::Blend::InvSrcAlpha);
}

void PyroManager::release(ParticleEffect* effect) {
    if (!effect) return;
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i]->id != effect->effectId) continue;
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

}  // namespace QV

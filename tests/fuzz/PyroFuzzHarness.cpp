#include <cmath>
#include <memory>
#include <string>

#include "engine/media/PyroManager.h"
#include "host/HostLog.h"
#include "host/d3d9/Device.h"
#include "host/particles/EffectReader.h"
#include "host/particles/ParticleLibrary.h"
#include "tests/fuzz/FuzzHarnesses.h"

namespace QV::fuzz {

namespace {

namespace d3d = host::d3d9;
namespace particles = host::particles;

d3d::Device* device = nullptr;
d3d::Device* currentDevice() { return device; }

// A small back buffer keeps the drawing of thousands of large particles quick.
struct PyroSetup {
    PyroSetup() : owned(d3d::Device::create(d3d::PresentParameters{32, 32, nullptr})), adaptor(&currentDevice, 256) {
        host::setHostLogSink(+[](const char*) {});
        device = owned.get();
        device->setAlphaBlendEnable(true);
    }

    std::unique_ptr<d3d::Device> owned;
    particles::DeviceAdaptor adaptor;
};

}  // namespace

bool runPyroInput(const uint8_t* data, size_t size) {
    static PyroSetup once;
    particles::EffectDescription description;
    std::string error;
    if (!particles::parseEffect(data, size, description, error)) return false;
    particles::EffectFile file(std::move(description));
    file.createTextures(once.adaptor);
    device->beginScene();
    for (int32_t e = 0; e < file.emitterCount(); ++e) {
        std::unique_ptr<particles::EmitterInstance> instance = file.createInstance(e);
        if (!instance) __builtin_trap();
        // A second of frames as the particle manager steps them, the emitter
        // moving so that particles are placed along a trail.
        for (const ParticleStep& step : particleSteps(0.0f, 1.0f)) {
            instance->advance(step.from, step.length);
            instance->move(16.0f + 12.0f * std::sin(step.from * 7.0f), 16.0f + 40.0f * step.from, step.from);
            if (static_cast<uint32_t>(instance->liveParticles()) > instance->description().maxParticles)
                __builtin_trap();
        }
        instance->render(once.adaptor);
    }
    device->endScene();
    return true;
}

const MutationDictionary& pyroDictionary() {
    // Counts and limits, emitter flags, and floats at and beyond the format's bounds.
    static const MutationDictionary dictionary{
        {0, 1, 2, 3, -1, -2, 8, 9, 16, 17, 256, 257, 3000, 3001, 0x7fffffff, static_cast<int32_t>(0x80000000),
         0x59505651 /* QVPY */, 0x3f800000 /* 1.0f */, 0x00000001 /* denormal */, 0x461c4000 /* 10000.0f */,
         0x45610000 /* 3600.0f */, 0x44160000 /* 600.0f */, 0x47c35000 /* 100000.0f */, 0x44800000 /* 1024.0f */,
         0x43b40000 /* 360.0f */, static_cast<int32_t>(0xc3b40000) /* -360.0f */, 0x7f800000 /* infinity */,
         0x7fc00000 /* NaN */, static_cast<int32_t>(0x80000000) /* -0.0f */},
        {}};
    return dictionary;
}

}  // namespace QV::fuzz

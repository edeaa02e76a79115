/*
 * Runs the audio manager against a loopback output in step with a fake clock, so streaming can be
 * checked on the rendered samples without waiting in real time. Each run helper moves the clock,
 * renders sound and calls the manager's update(), but they differ in when: every 50 ms, exactly
 * when the manager says it is due, or apart from a mixer with a period of its own. The counts of
 * passes let tests judge the schedule.
 */
#include "tests/support/AudioFixture.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <tuple>

#include "engine/media/SoundFacade.h"

namespace QV::test {

namespace {

// The test's engine services start empty; what it played is let go before its manager goes.
void releaseFacade() {
    releaseAllSounds();
    releaseAllMusic();
}

}  // namespace

void AudioFixture::SetUp() { ASSERT_TRUE(output.ready()); }

void AudioFixture::TearDown() { releaseFacade(); }

std::string AudioFixture::tone(const std::string& name, const ToneSpec& spec) {
    static std::map<std::tuple<int, int, double, double, float>, std::string> encoded;
    auto key = std::make_tuple(spec.channels, spec.rate, spec.seconds, spec.frequency, spec.amplitude);
    auto it = encoded.find(key);
    if (it == encoded.end()) it = encoded.emplace(key, makeOggVorbis(spec)).first;
    return folder.write(name, it->second);
}

std::vector<float> AudioFixture::advance(int milliseconds, bool mix) {
    clock.advance(static_cast<uint32_t>(milliseconds));
    return mix ? output.render(milliseconds) : std::vector<float>{};
}

std::vector<float> AudioFixture::run(int milliseconds) {
    std::vector<float> all;
    for (int done = 0; done < milliseconds; done += 50) {
        // The last part may be shorter: 120 ms go as 50, 50 and 20.
        std::vector<float> part = advance(std::min(50, milliseconds - done), true);
        all.insert(all.end(), part.begin(), part.end());
        manager.update();
    }
    return all;
}

std::vector<float> AudioFixture::runAsScheduled(int milliseconds, int& passes) {
    std::vector<float> all;
    passes = 0;
    for (int done = 0; done < milliseconds;) {
        const auto due = manager.untilUpdateDue();
        // With nothing due, one step goes to the end. A step cut short by the end of the run does
        // not reach the due time, so no pass runs after it.
        const int step = std::min(due ? static_cast<int>(due->count()) : milliseconds, milliseconds - done);
        std::vector<float> part = advance(step, true);
        all.insert(all.end(), part.begin(), part.end());
        done += step;
        if (due && step == due->count()) {
            manager.update();
            ++passes;
        }
    }
    return all;
}

std::vector<float> AudioFixture::runMixingEvery(int periodMs, int phaseMs, int milliseconds, int& passes) {
    std::vector<float> all;
    passes = 0;
    const auto dueAt = [this](int now) {
        const auto due = manager.untilUpdateDue();
        return due ? now + static_cast<int>(due->count()) : std::numeric_limits<int>::max();
    };
    int passAt = dueAt(0);
    for (int now = 1; now <= milliseconds; ++now) {
        advance(1);
        // With a period of 20 and a phase of 5 the mixes come at 15, 35 and 55 ms, each a full 20
        // ms of sound.
        if ((now + phaseMs) % periodMs == 0) {
            std::vector<float> part = output.render(periodMs);
            all.insert(all.end(), part.begin(), part.end());
        }
        if (now >= passAt) {
            manager.update();
            ++passes;
            passAt = dueAt(now);
        }
    }
    return all;
}

String AudioFixture::toneFile(double seconds, const std::string& name) {
    return String(tone(name, ToneSpec{1, 22050, seconds}).c_str());
}

void AudioFixture::frame(int milliseconds) {
    advance(milliseconds);
    manager.update();
    updateSounds();
}

int AudioFixture::openFileCount() {
    int count = 0;
    // The descriptor that reads this folder is counted too, so only the difference between two
    // calls means something.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

}  // namespace QV::test

#include "engine/core/InputReplay.h"
#include "tests/fuzz/FuzzHarnesses.h"
#include "tests/fuzz/FuzzEngine.h"
#include "tests/support/TestPlatform.h"

namespace QV::fuzz {

namespace {

constexpr char RECORDING_INPUT_PATH[] = "fuzz.rec";
// One record is replayed a frame at most; the seeds hold far fewer.
constexpr int MAX_FRAMES = 64;

}  // namespace

bool runRecordingInput(const uint8_t* data, size_t size) {
    fuzzEngine().files[RECORDING_INPUT_PATH].assign(reinterpret_cast<const char*>(data), size);
    test::FrameDriver driver;
    driver.replay.setFile(String(RECORDING_INPUT_PATH));
    bool performed = false;
    for (int frame = 0; frame < MAX_FRAMES && !driver.replay.hasEnded(); ++frame) {
        // Late frames jump far ahead, so that records set far in the future fall due too.
        driver.frame(frame < MAX_FRAMES / 2 ? 250 : 1u << 24);
        performed = performed || driver.replay.lastOutcome() == InputReplay::Outcome::Performed;
    }
    return performed;
}

const MutationDictionary& recordingDictionary() {
    // Record kinds, times and coordinates, and string lengths of goal records.
    static const MutationDictionary dictionary{
        {0, 1, 2, 3, 4, 5, 6, -1, 1024, 768, 100000, 0x7fffffff, static_cast<int32_t>(0x80000000)}, {}};
    return dictionary;
}

}  // namespace QV::fuzz

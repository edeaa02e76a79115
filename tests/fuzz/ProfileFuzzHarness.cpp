/*
 * Passes each input through real files in a temporary folder, because profiles are found by
 * listing a folder. An input is written, validated, loaded, saved and loaded again, and afterwards
 * the profiles and the game state are cleared for the next one. The setup is made once per process
 * and silences the log and the volume setters.
 */
#include <fstream>
#include <string>

#include "engine/core/DebugLog.h"
#include "engine/core/EngineServices.h"
#include "engine/core/File.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/ProfileFile.h"
#include "game/app/ProfileManagement.h"
#include "tests/fuzz/FuzzHarnesses.h"
#include "tests/support/ProfileBuilder.h"
#include "tests/support/TempFolder.h"

namespace QV::fuzz {

namespace {

constexpr char INPUT_FILE[] = "fuzz.txt";

// Member order matters: dataHome is built from folder.path(), so folder must be declared first. In
// reverse, the variable is dealt with before the folder goes.
struct ProfileSetup {
    ProfileSetup() : dataHome("XDG_DATA_HOME", folder.path()) {
        setLogSink(+[](const char*) {});
        gameSession().soundVolumeSetter = +[](float) {};
        gameSession().musicVolumeSetter = +[](float) {};
    }

    test::TempFolder folder;
    test::EnvOverride dataHome;
    File files;
};

bool writeInput(const std::string& bytes) {
    createDirectories(profileFolder());
    std::ofstream out(std::string(profileFolder().c_str()) + INPUT_FILE, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool inputIsListed() {
    for (const ProfileEntry& entry : listProfiles(true))
        if (entry.first.lastIndexOf(INPUT_FILE) >= 0) return true;
    return false;
}

// Saving after a successful load also exercises the writer on whatever values the input put into
// the state. The second load reads the result back, but its answer does not count; one successful
// first load is enough for true.
bool loadSaveAndLoad() {
    bool loaded = false;
    for (const ProfileEntry& entry : listProfiles(true)) {
        if (!loadProfile(entry.second, true)) continue;
        loaded = true;
        writeProfile();
        loadProfile(entry.second, true);
    }
    return loaded;
}

}  // namespace

bool runProfileInput(const uint8_t* data, size_t size) {
    static ProfileSetup once;
    // The services are shared by the whole process, so the file manager is set for each input and
    // not just in the setup.
    services().fileManager = &once.files;
    const std::string input(reinterpret_cast<const char*>(data), size);
    bool loaded = false;
    if (writeInput(input)) {
        validateProfiles();
        // An input that validation leaves unlisted gets a second try as the raw content of a
        // sealed profile, so that changed contents can still get as far as loading.
        if (!inputIsListed() && writeInput(test::ProfileBuilder().raw(input).sealed())) validateProfiles();
        loaded = loadSaveAndLoad();
    }
    // Runs even when writing failed, so that no input starts from another's profiles or state.
    deleteAllProfiles();
    resetGameState();
    gameSession().currentProfile = String();
    return loaded;
}

const MutationDictionary& profileDictionary() {
    // Counts and string lengths, booleans, the magic number, the goal limit and volumes.
    static const MutationDictionary dictionary{{0, 1, 2, -1, 3, 62, 877768, 481, 1000, 1001, 0x7fffffff,
                                                static_cast<int32_t>(0x80000000), 0x3f000000 /* 0.5f */,
                                                0x7fc00000 /* NaN */},
                                               {}};
    return dictionary;
}

}  // namespace QV::fuzz

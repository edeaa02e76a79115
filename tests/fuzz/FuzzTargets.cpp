/*
 * Holds the one table that ties each reader's name to its seeds, run function, dictionary and test
 * limits. The functions are stored as pointers, so building the table makes no seeds and runs no
 * reader.
 */
#include "tests/fuzz/FuzzTargets.h"

#include "tests/fuzz/FuzzHarnesses.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/QvfSeedArt.h"

namespace QV::fuzz {

const std::vector<FuzzTarget>& fuzzTargets() {
    // The last two columns are mutations per seed and the lowest accepted percentage: "theora"
    // gets 300 for each seed, of which at least 30 must be accepted.
    static const std::vector<FuzzTarget> targets = {
        {"qvf", "qvf", &qvfSeeds, &runQvfInput, &qvfDictionary, 2000, 10},
        {"qvp", "qvp", &qvpSeeds, &runQvpInput, &qvpDictionary, 2000, 5},
        {"font", "qvfnt", &fontSeeds, &runFontInput, &fontDictionary, 2000, 10},
        {"cursor", "cur", &cursorSeeds, &runCursorInput, &cursorDictionary, 2000, 3},
        {"profile", "txt", &profileSeeds, &runProfileInput, &profileDictionary, 1000, 5},
        {"scene_script", "xml", &sceneScriptSeeds, &runSceneScriptInput, &sceneScriptDictionary, 2000, 10},
        {"recording", "rec", &recordingSeeds, &runRecordingInput, &recordingDictionary, 500, 10},
        {"pyro", "pyro", &pyroSeeds, &runPyroInput, &pyroDictionary, 2000, 3},
        {"theora", "ogv", &theoraSeeds, &runTheoraInput, &theoraDictionary, 300, 10},
    };
    return targets;
}

}  // namespace QV::fuzz

/*
 * Builds the ordered list of step names that a folder's screen scripts hold, picks such names out
 * of a seed's printed output and tallies them over the seeds. Steps are matched as whole strings,
 * so the expected list and the printed lines must spell them alike; a name that differs gets a row
 * of its own at the table's end. The table takes the list first, then one set of names per seed.
 */
#include "tests/tools/RandomPlayCoverage.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/File.h"
#include "engine/display/XML.h"

namespace QV::test {

std::string locationStep(const std::string& location) { return "location " + location; }
std::string puzzleOpenedStep(const std::string& puzzle) { return "puzzle " + puzzle + " opened"; }
std::string puzzleSolvedStep(const std::string& puzzle) { return "puzzle " + puzzle + " solved"; }
std::string puzzleFumbledStep(const std::string& puzzle, bool replayed) {
    // The digits at the end go together with the underscore before them: in "dice_replay_12" the
    // last character that is no digit is the underscore at index 11, so "dice_replay" is left. A
    // name such as "safe2" keeps its number, and so does one made of digits alone.
    std::string name = puzzle;
    // Without the variant's number: "suit_replay_3" is a replay of "suit_replay".
    if (const size_t cut = name.find_last_not_of("0123456789"); replayed && cut != std::string::npos && name[cut] == '_')
        name.erase(cut);
    return "puzzle " + name + " fumbled";
}
std::string hiddenObjectStep(const std::string& location, const std::string& level) {
    return "hidden-object scene " + location + " " + level + " completed";
}
std::string dialogueStep(const std::string& dialogue) { return "dialogue " + dialogue; }
std::string filmStep(const std::string& film) { return "film " + film; }
std::string bonusPageStep(const std::string& page) { return "bonus page " + page; }

namespace {

// The pages of the bonus content's selection book, by the names of their clips.
constexpr const char* kBonusPages[] = {"challenges", "puzzle", "ho", "extras", "wallpaper", "gallery", "music"};

void addOnce(std::vector<std::string>& list, const std::string& entry) {
    if (std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(entry);
}

// Every element under the root, the root included, in document order.
void walk(const XML* element, const std::function<void(const XML&)>& visit) {
    if (!element) return;
    visit(*element);
    const int32_t count = element->getChildCount();
    for (int32_t i = 0; i < count; ++i) {
        // The pointer owns the child and frees it once its subtree has been walked, so a visitor
        // must copy what it wants to keep.
        std::unique_ptr<XML> child(element->getChildAt(i));
        walk(child.get(), visit);
    }
}

}  // namespace

std::vector<std::string> sampleSteps(const std::string& dataFolder) {
    std::vector<std::filesystem::path> scripts;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception, and the result holds just the two ends and the bonus pages.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder + "/data/xml/screens", ec))
        if (entry.path().extension() == ".xml") scripts.push_back(entry.path());
    // Directory iteration has no set order; sorting keeps the table's rows the same from run to
    // run.
    std::sort(scripts.begin(), scripts.end());

    std::vector<std::string> locations, puzzles, scenes, dialogues, films;
    // The file layer reads the scripts.
    File files;
    for (const std::filesystem::path& script : scripts) {
        const std::string location = script.stem().string();
        addOnce(locations, locationStep(location));
        std::unique_ptr<XML> root(XML::load(String(script.string().c_str())));
        walk(root.get(), [&](const XML& element) {
            const std::string name = element.getName().c_str();
            const std::string id = element.getAttribute("id").c_str();
            if (id.empty()) return;
            if (name == "minigame" || name == "window") {
                // One list for the three keeps a puzzle's rows side by side. Replay variants share
                // a fumbled name, which addOnce drops from the second variant on.
                addOnce(puzzles, puzzleOpenedStep(id));
                addOnce(puzzles, puzzleSolvedStep(id));
                addOnce(puzzles, puzzleFumbledStep(id, location == kPuzzleReplayScreen));
            } else if (name == "HOLevel") {
                addOnce(scenes, hiddenObjectStep(location, id));
            } else if (name == "dialog") {
                addOnce(dialogues, dialogueStep(id));
            } else if (name == "cutscene") {
                addOnce(films, filmStep(id));
            }
        });
    }
    std::vector<std::string> steps;
    for (const auto* group : {&locations, &puzzles, &scenes, &dialogues, &films})
        steps.insert(steps.end(), group->begin(), group->end());
    steps.push_back(kStoryEndStep);
    steps.push_back(kBonusEndStep);
    for (const char* page : kBonusPages) steps.push_back(bonusPageStep(page));
    return steps;
}

std::set<std::string> stepsReached(const std::string& output) {
    std::set<std::string> reached;
    const std::string marker = kRandomPlayReached;
    for (size_t at = output.find(marker); at != std::string::npos; at = output.find(marker, at)) {
        // Only at the start of a line: the child writes each of its lines whole.
        const bool lineStart = at == 0 || output[at - 1] == '\n';
        // Moves on before the test below, as a skipped marker would otherwise be found again at
        // the same place without end.
        at += marker.size();
        if (!lineStart) continue;
        const size_t end = output.find('\n', at);
        // A last line without its newline may hold half a name, so it is dropped.
        if (end == std::string::npos) break;
        if (end > at) reached.insert(output.substr(at, end - at));
    }
    return reached;
}

// The counts are sized from the member, as the parameter of the same name has been moved from by
// then. This needs steps declared before counts in the class, since members are initialised in
// that order.
CoverageTable::CoverageTable(std::vector<std::string> steps) : steps(std::move(steps)), counts(this->steps.size()) {}

void CoverageTable::add(const std::set<std::string>& reached) {
    ++seedCount;
    for (const std::string& step : reached) {
        auto at = std::find(steps.begin(), steps.end(), step);
        if (at == steps.end()) {
            steps.push_back(step);
            counts.push_back(0);
            at = steps.end() - 1;
        }
        // A set holds a step once, so a seed adds at most 1 and no count passes seedCount.
        ++counts[static_cast<size_t>(at - steps.begin())];
    }
}

std::string CoverageTable::text() const {
    std::string out = "Random play coverage\n";
    for (size_t i = 0; i < steps.size(); ++i)
        out += steps[i] + ": " + std::to_string(counts[i]) + " of " + std::to_string(seedCount) + " seeds\n";
    return out;
}

std::vector<std::string> CoverageTable::unreached() const {
    std::vector<std::string> none;
    for (size_t i = 0; i < steps.size(); ++i)
        if (counts[i] == 0) none.push_back(steps[i]);
    return none;
}

}  // namespace QV::test

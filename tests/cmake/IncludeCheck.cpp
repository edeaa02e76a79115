/*
 * Checks the layering of the source tree as text, without a compiler. One check reads the files of
 * each layer, turns their include lines into paths from the root and asks the manifest whether the
 * including layer reaches the layer that owns the path. The other goes the opposite way: it walks
 * the folders on disk and reports source files the manifest does not own. Both return lines of
 * text, so an empty list means nothing to report.
 */
#include "tests/cmake/IncludeCheck.h"

#include <filesystem>
#include <fstream>

namespace QV::test {

namespace fs = std::filesystem;

namespace {

bool isSourceFile(const fs::path& path) {
    const std::string ext = path.extension().string();
    return ext == ".cpp" || ext == ".h" || ext == ".inc";
}

// The included file as a path from the root, or empty when it is not a
// file of the project.
std::string resolveInclude(const fs::path& root, const std::string& includer, const std::string& written) {
    // The manifest compares paths as exact strings, so the result is normalised: "../game/State.h"
    // written in engine/Strings.cpp becomes "game/State.h".
    if (fs::is_regular_file(root / written)) return fs::path(written).lexically_normal().string();
    const fs::path beside = fs::path(includer).parent_path() / written;
    if (fs::is_regular_file(root / beside)) return beside.lexically_normal().string();
    return {};
}

// The name of an include line ("#include <x>" or "#include "x"", spaces
// allowed around the '#'), or empty for any other line.
std::string includedName(const std::string& line) {
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') return {};
    at = line.find_first_not_of(" \t", at + 1);
    // Only the first seven letters are compared. A longer word such as include_next falls out two
    // steps later, where a quote or '<' has to follow.
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) return {};
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || (line[at] != '"' && line[at] != '<')) return {};
    const size_t end = line.find(line[at] == '"' ? '"' : '>', at + 1);
    return end == std::string::npos ? std::string() : line.substr(at + 1, end - at - 1);
}

void checkFile(const LayerManifest& manifest, const LayerManifest::Layer& layer, const std::string& file,
               std::vector<std::string>& violations) {
    const fs::path root(manifest.root);
    std::ifstream in(root / file);
    if (!in) {
        violations.push_back(file + ": cannot be read");
        return;
    }
    // The set holds the layer itself, so includes within one layer pass without a case of their
    // own.
    const std::set<std::string> reachable = manifest.reachableFrom(layer.name);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string name = includedName(line);
        if (name.empty()) continue;
        const std::string included = resolveInclude(root, file, name);
        // Nothing found from the root or beside the file: a system header, for instance.
        if (included.empty()) continue;
        const std::string where = file + ":" + std::to_string(number) + ": includes " + included;
        const LayerManifest::Layer* target = manifest.layerOf(included);
        if (!target) {
            violations.push_back(where + ", which is in no layer");
        } else if (!reachable.count(target->name)) {
            violations.push_back(where + " of " + target->name + ", which " + layer.name + " does not use");
        }
    }
}

}  // namespace

std::vector<std::string> includeViolations(const LayerManifest& manifest) {
    std::vector<std::string> violations;
    for (const LayerManifest::Layer& layer : manifest.layers)
        for (const std::string& file : layer.files) checkFile(manifest, layer, file, violations);
    return violations;
}

std::vector<std::string> filesOutsideLayers(const LayerManifest& manifest) {
    std::vector<std::string> outside;
    const fs::path root(manifest.root);
    for (const std::string& folder : manifest.topFolders()) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file() || !isSourceFile(entry.path())) continue;
            // Made relative to the root, because that is the form in which layerOf looks paths up.
            const std::string path = entry.path().lexically_relative(root).string();
            if (!manifest.layerOf(path)) outside.push_back(path + ": in no layer");
        }
    }
    return outside;
}

}  // namespace QV::test

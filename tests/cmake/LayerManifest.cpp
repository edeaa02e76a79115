/*
 * Reads the manifest, a text file with one entry to a line, and answers questions about it. A
 * "layer" line opens a layer and names those it uses; the "file" lines after it belong to that
 * layer until the next one opens. Reading also fills an index from path to layer, which layerOf
 * relies on.
 */
#include "tests/cmake/LayerManifest.h"

#include <fstream>
#include <sstream>

namespace QV::test {

const LayerManifest::Layer* LayerManifest::layerOf(const std::string& path) const {
    auto it = owner.find(path);
    return it == owner.end() ? nullptr : &layers[it->second];
}

std::set<std::string> LayerManifest::reachableFrom(const std::string& layer) const {
    std::set<std::string> reached;
    std::vector<std::string> pending{layer};
    while (!pending.empty()) {
        const std::string name = pending.back();
        pending.pop_back();
        // A name already seen is not expanded again, so layers that share a dependency, or use
        // each other in a circle, still end the loop.
        if (!reached.insert(name).second) continue;
        for (const Layer& l : layers)
            if (l.name == name) pending.insert(pending.end(), l.uses.begin(), l.uses.end());
    }
    return reached;
}

std::set<std::string> LayerManifest::topFolders() const {
    std::set<std::string> folders;
    for (const Layer& layer : layers)
        for (const std::string& file : layer.files) {
            const size_t slash = file.find('/');
            if (slash != std::string::npos) folders.insert(file.substr(0, slash));
        }
    return folders;
}

std::optional<LayerManifest> LayerManifest::read(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    LayerManifest manifest;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "root") {
            // Takes the rest of the line, so a root folder with spaces in its name stays whole.
            std::getline(words >> std::ws, manifest.root);
        } else if (kind == "layer") {
            Layer layer;
            words >> layer.name;
            for (std::string used; words >> used;) layer.uses.push_back(used);
            manifest.layers.push_back(std::move(layer));
        } else if (kind == "file" && !manifest.layers.empty()) {
            std::string file;
            words >> file;
            manifest.layers.back().files.push_back(file);
            // An index and not a pointer: layers grows while reading and the manifest is returned
            // by value. A path listed twice belongs to the later layer.
            manifest.owner[file] = manifest.layers.size() - 1;
        } else if (!kind.empty()) {
            error = path + ":" + std::to_string(number) + ": a line of no known kind";
            return std::nullopt;
        }
    }
    return manifest;
}

}  // namespace QV::test

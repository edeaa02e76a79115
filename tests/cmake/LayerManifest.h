#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace QV::test {

// The layers as the build declares them (cmake/Layers.cmake writes the file).
struct LayerManifest {
    struct Layer {
        std::string name;
        std::vector<std::string> uses;
        std::vector<std::string> files;
    };

    // The source folder the paths count from.
    std::string root;
    // In the order of the declarations, which is the order of the layers.
    std::vector<Layer> layers;

    // Null when the file is in no layer.
    const Layer* layerOf(const std::string& path) const;
    // The layer itself and every layer it uses, directly or through others.
    std::set<std::string> reachableFrom(const std::string& layer) const;
    // The top folders that hold the layers' files ("host", "engine", ...).
    std::set<std::string> topFolders() const;

    // Null, with the reason in error, for a file that cannot be read or has
    // a line of no known kind.
    static std::optional<LayerManifest> read(const std::string& path, std::string& error);

private:
    std::map<std::string, size_t> owner;
};

}  // namespace QV::test

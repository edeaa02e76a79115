/*
 * Tests the layering rules twice over. The Layers tests read the manifest named by
 * QV_LAYER_MANIFEST and hold the real source tree to it; the IncludeCheckTest tests write a tiny
 * tree and manifest into a temporary folder and provoke one kind of violation at a time.
 * Violations are joined into one text and compared whole, so a missing, extra or reordered line
 * fails.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cmake/IncludeCheck.h"
#include "tests/cmake/LayerManifest.h"
#include "tests/support/TempFolder.h"

using QV::test::LayerManifest;

namespace {

// One item to a line, so a failed comparison with "" prints the full list of violations and not
// just their number.
std::string lines(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += item + "\n";
    return text;
}

LayerManifest buildManifest() {
    std::string error;
    std::optional<LayerManifest> manifest = LayerManifest::read(QV_LAYER_MANIFEST, error);
    // The failure is not fatal, as the function has to return a value. The caller gets an empty
    // manifest and must notice that itself.
    if (!manifest) ADD_FAILURE() << error;
    return manifest.value_or(LayerManifest{});
}

// The layers that hold files of a top folder.
std::set<std::string> layersIn(const LayerManifest& manifest, const std::string& folder) {
    std::set<std::string> names;
    for (const LayerManifest::Layer& layer : manifest.layers)
        for (const std::string& file : layer.files)
            if (file.rfind(folder + "/", 0) == 0) names.insert(layer.name);
    return names;
}

}  // namespace

// Every file of the program includes only files of its own layer and of the
// layers it uses, as the build declares them.
TEST(Layers, IncludeDirection) {
    const LayerManifest manifest = buildManifest();
    // An empty manifest has no files to check and would pass the comparison below with nothing
    // tested.
    ASSERT_FALSE(manifest.layers.empty());
    EXPECT_EQ(lines(QV::test::includeViolations(manifest)), "");
}

// A file in no layer would escape the check.
TEST(Layers, EveryFileIsInALayer) {
    const LayerManifest manifest = buildManifest();
    ASSERT_FALSE(manifest.layers.empty());
    EXPECT_EQ(lines(QV::test::filesOutsideLayers(manifest)), "");
}

// The folders' own order, whatever layers each is cut into: the host layers
// use nothing of the program, the engine nothing of the game or the
// platform, the game nothing of the platform.
TEST(Layers, TheFoldersLieInTheirOrder) {
    const LayerManifest manifest = buildManifest();
    const std::vector<std::string> order{"host", "engine", "game", "platform"};
    for (size_t i = 0; i < order.size(); ++i) {
        const std::set<std::string> own = layersIn(manifest, order[i]);
        // A folder without layers would skip the loops below and pass unseen. For "platform", the
        // last in the order, this is the only check made.
        EXPECT_FALSE(own.empty()) << order[i];
        for (const std::string& layer : own)
            for (size_t above = i + 1; above < order.size(); ++above)
                for (const std::string& higher : layersIn(manifest, order[above]))
                    EXPECT_FALSE(manifest.reachableFrom(layer).count(higher)) << layer << " uses " << higher;
    }
}

class IncludeCheckTest : public testing::Test {
protected:
    // Three layers, each using the one before it, and a file in none.
    void SetUp() override {
        tree.write("host/Bytes.h", "#pragma once\n#include <cstdint>\n");
        tree.write("engine/Strings.h", "#pragma once\n#include \"host/Bytes.h\"\n");
        tree.write("engine/Strings.cpp", "#include \"Strings.h\"\n#include <string>\n");
        tree.write("game/State.h", "#pragma once\n#include \"host/Bytes.h\"\n#include \"engine/Strings.h\"\n");
        tree.write("tests/Kit.h", "#pragma once\n");
    }

    // Writes layers.txt anew on each call, with the temporary folder as root. The files of the
    // tree are read later, by the checks, so a test may rewrite them before it calls this.
    LayerManifest manifest(const std::string& layers) {
        tree.write("layers.txt", "root " + tree.path() + "\n" + layers);
        std::string error;
        std::optional<LayerManifest> read = LayerManifest::read(tree / "layers.txt", error);
        EXPECT_TRUE(read) << error;
        return read.value_or(LayerManifest{});
    }

    LayerManifest threeLayers() {
        return manifest(
            "layer host \nfile host/Bytes.h\n"
            "layer engine host\nfile engine/Strings.cpp\nfile engine/Strings.h\n"
            "layer game engine\nfile game/State.h\n");
    }

    QV::test::TempFolder tree;
};

// game/State.h includes host/Bytes.h although game names only engine: host is reached through
// engine.
TEST_F(IncludeCheckTest, IncludesDownTheLayersDirectlyOrThroughOthersPass) {
    EXPECT_EQ(lines(QV::test::includeViolations(threeLayers())), "");
}

TEST_F(IncludeCheckTest, AnIncludeAgainstTheOrderIsNamedWithItsLine) {
    // The third line has spaces on both sides of the '#', and the next file uses angle brackets
    // for a project file. Both count as includes. The violations come in the order of the
    // manifest: the host file first, then the engine's.
    tree.write("host/Bytes.h", "#pragma once\n#include <cstdint>\n  #  include \"engine/Strings.h\"\n");
    tree.write("engine/Strings.h", "#pragma once\n#include \"host/Bytes.h\"\n#include <game/State.h>\n");
    EXPECT_EQ(lines(QV::test::includeViolations(threeLayers())),
              "host/Bytes.h:3: includes engine/Strings.h of engine, which host does not use\n"
              "engine/Strings.h:3: includes game/State.h of game, which engine does not use\n");
}

TEST_F(IncludeCheckTest, AnIncludeBesideTheFileIsFoundThere) {
    // The first include resolves to engine/Strings.h, in the same layer, and passes. The second
    // leaves the folder through ".." and is reported by its normalised path.
    tree.write("engine/Strings.cpp", "#include \"Strings.h\"\n#include \"../game/State.h\"\n");
    EXPECT_EQ(lines(QV::test::includeViolations(threeLayers())),
              "engine/Strings.cpp:2: includes game/State.h of game, which engine does not use\n");
}

TEST_F(IncludeCheckTest, AProjectFileOfNoLayerMayNotBeIncluded) {
    tree.write("game/State.h", "#pragma once\n#include \"tests/Kit.h\"\n");
    EXPECT_EQ(lines(QV::test::includeViolations(threeLayers())),
              "game/State.h:2: includes tests/Kit.h, which is in no layer\n");
}

TEST_F(IncludeCheckTest, AFileBelowTheLayersFoldersInNoLayerIsNamed) {
    tree.write("engine/deeper/Stray.inc", "");
    // Passed over for its extension. tests/Kit.h is not reported either, since no layer has a file
    // below tests and that folder is never walked.
    tree.write("engine/Notes.txt", "");
    EXPECT_EQ(lines(QV::test::filesOutsideLayers(threeLayers())), "engine/deeper/Stray.inc: in no layer\n");
}

TEST_F(IncludeCheckTest, AManifestWithALineOfNoKnownKindIsRefused) {
    // "folder" on the third line is the unknown word, which gives the 3 in the message.
    tree.write("layers.txt", "root /\nlayer host\nfolder host\n");
    std::string error;
    EXPECT_FALSE(LayerManifest::read(tree / "layers.txt", error));
    EXPECT_EQ(error, tree / "layers.txt" + ":3: a line of no known kind");
}

#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/File.h"
#include "game/app/GameSession.h"
#include "game/app/GameState.h"
#include "game/app/ProfileFile.h"
#include "game/app/ProfileManagement.h"
#include "tests/support/TempFolder.h"

namespace QV::test {

// The real file manager with faults to order: opens refused by path, a flush
// that reports a failed write, a rename that fails.
class FaultyFile : public File {
public:
    bool open(String path, bool write) override {
        if (refuseOpen && refuseOpen(path.c_str(), write)) {
            close();
            return false;
        }
        return File::open(std::move(path), write);
    }
    bool flush() override { return !failFlush && File::flush(); }
    bool renameFile(String from, String to) override {
        return !failRename && File::renameFile(std::move(from), std::move(to));
    }

    std::function<bool(const std::string& path, bool write)> refuseOpen;
    bool failFlush = false;
    bool failRename = false;
};

// A user data folder of its own with the profile folder in it, a clean store
// and options at their start values; volumes handed to the sound facade are
// recorded.
class ProfileFolderTest : public testing::Test {
protected:
    ProfileFolderTest() : dataHome("XDG_DATA_HOME", tmp / "data") {}

    void SetUp() override {
        appliedVolumes.clear();
        gameSession().soundVolumeSetter = [](float v) { appliedVolumes.push_back("sound " + std::to_string(v)); };
        gameSession().musicVolumeSetter = [](float v) { appliedVolumes.push_back("music " + std::to_string(v)); };
        QV::createDirectories(profileFolder());
    }

    // Relative to the temporary folder.
    static std::string inFolder(const std::string& fileName) {
        return "data/Tarn Studios/Hollow Lanterns - Gallantry LX/" + fileName;
    }
    std::string put(const std::string& fileName, const std::string& bytes) const {
        return tmp.write(inFolder(fileName), bytes);
    }
    std::string bytesOf(const std::string& fileName) const { return tmp.read(inFolder(fileName)); }
    bool has(const std::string& fileName) const { return tmp.exists(inFolder(fileName)); }
    std::string pathOf(const std::string& fileName) const { return tmp / inFolder(fileName); }

    static std::string text(const String& s) { return std::string(s.c_str(), static_cast<size_t>(s.byteLength())); }
    static std::vector<std::string> texts(const StringList& list) {
        std::vector<std::string> out;
        for (const String& s : list) out.push_back(text(s));
        return out;
    }

    TempFolder tmp;
    EnvOverride dataHome;
    FaultyFile files;
    static inline std::vector<std::string> appliedVolumes;
};

}  // namespace QV::test

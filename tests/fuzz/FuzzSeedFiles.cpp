// Writes the seeds of every reader: fuzz_seeds FOLDER makes FOLDER/NAME/seedN.EXT.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/fuzz/FuzzTargets.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    for (const QV::fuzz::FuzzTarget& target : QV::fuzz::fuzzTargets()) {
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / target.name;
        // With an error code nothing is thrown. A folder that could not be made shows when its
        // seed file fails to open, which ends the program with 1.
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        int index = 0;
        for (const std::string& seed : target.seeds()) {
            const std::string name = "seed" + std::to_string(index++) + "." + target.extension;
            // Binary mode keeps line feed bytes inside a seed from being widened on Windows.
            std::ofstream out(folder / name, std::ios::binary);
            out.write(seed.data(), static_cast<std::streamsize>(seed.size()));
            if (!out) return 1;
        }
    }
    return 0;
}

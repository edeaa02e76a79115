// Writes the seed art files into a folder: qvf_fuzz_seeds FOLDER.
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/fuzz/QvfSeedArt.h"

// Files are numbered from zero: seed0.qvf, seed1.qvf and so on. The folder must already exist, as
// opening a file does not create it. The first failed write ends the program with 1; wrong
// arguments give 2.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    int index = 0;
    for (const std::string& seed : QV::fuzz::qvfSeeds()) {
        std::ofstream out(std::string(argv[1]) + "/seed" + std::to_string(index++) + ".qvf", std::ios::binary);
        out.write(seed.data(), static_cast<std::streamsize>(seed.size()));
        if (!out) return 1;
    }
    return 0;
}

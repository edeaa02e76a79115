#include <iostream>

#include "tools/SampleData.h"

// sample-data FOLDER FONT_FOLDER: writes the sample game's FOLDER/data.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " FOLDER FONT_FOLDER\n";
        return 2;
    }
    return QV::sample::writeSampleData(argv[1], argv[2]) ? 0 : 1;
}

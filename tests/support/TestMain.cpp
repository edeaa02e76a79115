#include <gtest/gtest.h>

#include "engine/display/LibraryFileReader.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The art reader's trace of every shape would bury the test output.
    QV::setLibraryTrace(nullptr);
    return RUN_ALL_TESTS();
}

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/EngineServices.h"
#include "engine/display/LibraryFileReader.h"

namespace {

// Each test starts with engine services of its own, as a program does, and
// whatever it left in them goes with them; a runtime a test makes uses them.
class FreshEngineServices : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { services = std::make_unique<QV::EngineServices>(); }
    void OnTestEnd(const testing::TestInfo&) override { services.reset(); }

    std::unique_ptr<QV::EngineServices> services;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The art reader's trace of every shape would bury the test output.
    QV::setLibraryTrace(nullptr);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshEngineServices);
    return RUN_ALL_TESTS();
}

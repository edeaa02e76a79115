/*
 * Finds the sample data beside the program's executable and gives a test its own copy, reporting
 * failure through the return value and standard error rather than by throwing.
 */
#include "tests/tools/BuiltSampleData.h"

#include <filesystem>
#include <iostream>
#include <system_error>

namespace QV::test {

std::string builtSampleFolder() { return std::filesystem::path(QV_PROGRAM_PATH).parent_path().string(); }

bool copyBuiltSampleData(const std::string& folder) {
    const std::filesystem::path from = std::filesystem::path(builtSampleFolder()) / "data";
    const std::filesystem::path to = std::filesystem::path(folder) / "data";
    std::error_code error;
    if (!std::filesystem::is_directory(from, error)) {
        std::cerr << "no sample data was built at " << from << "\n";
        return false;
    }
    // Clears an earlier copy so that no stale file survives; the copy sets `error` anew, so the
    // check below judges the copy alone.
    std::filesystem::remove_all(to, error);
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive, error);
    if (error) {
        std::cerr << "the sample data could not be copied to " << to << ": " << error.message() << "\n";
        return false;
    }
    return true;
}

}  // namespace QV::test

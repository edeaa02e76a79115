#pragma once

#include <cstdint>
#include <string>

namespace QV::host::win {

// Error numbers of the file copy, as the platform's system error codes number them.
enum CopyError : uint32_t {
    kCopyOk = 0,
    kCopyFileNotFound = 2,
    kCopyPathNotFound = 3,
    kCopyAccessDenied = 5,
    kCopyGeneralFailure = 31,
    kCopySharingViolation = 32,  // source and destination are the same file
    kCopyFileExists = 80,
    kCopyDiskFull = 112,
};

// Copies a file's bytes and permission bits. Without overwrite an existing
// destination is left alone (kCopyFileExists). A copy that fails part way
// leaves no destination behind.
uint32_t copyFile(const std::string& source, const std::string& destination, bool overwrite);

}  // namespace QV::host::win

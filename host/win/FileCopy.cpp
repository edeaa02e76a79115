/*
 * Copies one file through POSIX descriptors and reports the outcome as a CopyError number.
 * copyFile opens and checks the source, compares it with any existing destination, and only then
 * opens the destination, since that open may truncate it. Data moves through a fixed buffer, then
 * permissions are set and the file is closed, with the close counted as part of the copy. errorFor
 * turns errno into the result, so it must be called before anything else can change errno.
 */
#include "host/win/FileCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace QV::host::win {

namespace {

// Owns one descriptor and closes it on every return path; a negative value means the open failed
// and nothing is closed.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

bool parentExists(const std::string& path) {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name lies in the current directory, which is taken to exist.
    if (parent.empty()) return true;
    std::error_code ec;
    return std::filesystem::is_directory(parent, ec);
}

// errno of a failed open or stat of path, in the copy's numbering.
uint32_t errorFor(int error, const std::string& path, bool isSource) {
    switch (error) {
        case ENOENT:
            // A missing source in an existing directory is file-not-found; in a missing directory
            // it is path-not-found. A destination about to be created can only lack its directory.
            return isSource && parentExists(path) ? kCopyFileNotFound : kCopyPathNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
            return kCopyPathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return kCopyAccessDenied;
        case EEXIST:
            return kCopyFileExists;
        case ENOSPC:
        case EDQUOT:
            return kCopyDiskFull;
        default:
            return kCopyGeneralFailure;
    }
}

}  // namespace

uint32_t copyFile(const std::string& source, const std::string& destination, bool overwrite) {
    FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return errorFor(errno, source, true);
    struct stat from;
    if (::fstat(in.get(), &from) != 0) return kCopyGeneralFailure;
    if (S_ISDIR(from.st_mode)) return kCopyAccessDenied;

    struct stat to;
    if (::stat(destination.c_str(), &to) == 0) {
        // Truncating the source to copy it onto itself would lose it.
        if (to.st_dev == from.st_dev && to.st_ino == from.st_ino)
            return overwrite ? kCopySharingViolation : kCopyFileExists;
        if (!overwrite) return kCopyFileExists;
        if (S_ISDIR(to.st_mode)) return kCopyAccessDenied;
    }
    // O_EXCL makes the open fail if a destination has appeared since the stat above, so it is
    // still not overwritten.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (overwrite ? O_TRUNC : O_EXCL);
    FileDescriptor out(::open(destination.c_str(), flags, from.st_mode & 07777));
    if (out.get() < 0) return errorFor(errno, destination, false);

    uint32_t failure = kCopyOk;
    char buffer[64 * 1024];
    for (;;) {
        ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            failure = kCopyGeneralFailure;
            break;
        }
        if (got == 0) break;
        // A write may accept only part of the buffer, so the rest is offered again from done
        // onwards.
        for (ssize_t done = 0; done < got && failure == kCopyOk;) {
            ssize_t put = ::write(out.get(), buffer + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0)
                failure = put < 0 ? errorFor(errno, destination, false) : kCopyGeneralFailure;
            else
                done += put;
        }
        if (failure != kCopyOk) break;
    }
    struct stat written;
    // Looked up while the descriptor is still open, because the cleanup after the close needs it.
    const bool regular = ::fstat(out.get(), &written) == 0 && S_ISREG(written.st_mode);
    if (failure == kCopyOk) {
        // The mode given to open is narrowed by the umask and ignored for an existing file, so the
        // bits are set again here.
        if (regular) ::fchmod(out.get(), from.st_mode & 07777);
        // Some file systems report a failed write only at close. Releasing first keeps the
        // destructor from closing the same number twice.
        if (::close(out.release()) != 0) failure = errorFor(errno, destination, false);
    }
    // A part-written file is worth nothing; a device written to stays.
    if (failure != kCopyOk && regular) ::unlink(destination.c_str());
    return failure;
}

}  // namespace QV::host::win

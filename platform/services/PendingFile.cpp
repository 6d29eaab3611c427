#include "platform/services/PendingFile.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/core/Log.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {
constexpr std::string_view kPartialMarker = ".partial-";

// In the browser the data folder is a mount of the page's IndexedDB, which keeps only what is
// flushed to it: every committed file is flushed at once, so a reload finds it.
void flushToBrowserStorage() {
#ifdef __EMSCRIPTEN__
    EM_ASM(FS.syncfs(
        false, function(err) {
            if (err) console.error('the data folder could not be written to IndexedDB: ' + err);
        }););
#endif
}

// The rename is only durable once the folder's own entry list has reached the disk.
void syncFolder(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
} // namespace

bool PendingFile::isTemporaryName(std::string_view fileName) {
    return fileName.size() > 1 && fileName.front() == '.' &&
           fileName.find(kPartialMarker) != std::string_view::npos;
}

PendingFile PendingFile::begin(const std::filesystem::path& target) {
    PendingFile f;
    f.target_ = target;
    // The temporary is locked for as long as it is ours, so that another process opening the folder
    // tells it from one a dead writer left. Between making and locking it, such a process may take
    // it for stale and remove it: the name then no longer leads to our file, and we make another.
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::string pattern = (target.parent_path() / ("." + target.filename().string())).string();
        pattern += kPartialMarker;
        pattern += "XXXXXX";
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) {
            log::warning("data folder: cannot start writing " + target.filename().string() + ": " +
                         std::strerror(errno));
            return f;
        }
        int locked;
        do
            locked = ::flock(fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        struct stat mine {
        }, named{};
        if (locked == 0 && ::fstat(fd, &mine) == 0 && ::stat(pattern.c_str(), &named) == 0 &&
            mine.st_ino == named.st_ino && mine.st_dev == named.st_dev) {
            f.fd_ = fd;
            f.temp_ = pattern;
            return f;
        }
        ::close(fd);
    }
    log::warning("data folder: cannot start writing " + target.filename().string() +
                 ": its temporary file keeps being removed");
    return f;
}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), temp_(std::move(other.temp_)), target_(std::move(other.target_)) {
    other.temp_.clear();
}

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
    if (this != &other) {
        discard();
        fd_ = std::exchange(other.fd_, -1);
        temp_ = std::move(other.temp_);
        target_ = std::move(other.target_);
        other.temp_.clear();
    }
    return *this;
}

PendingFile::~PendingFile() {
    discard();
}

void PendingFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

void PendingFile::fail(const char* what) {
    log::warning("data folder: cannot " + std::string(what) + " " + target_.filename().string() + ": " +
                 std::strerror(errno));
    discard();
}

bool PendingFile::write(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("write");
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool PendingFile::commit() {
    if (fd_ < 0) return false;
    if (::fsync(fd_) != 0) {
        fail("flush");
        return false;
    }
    // Renamed while still open, so the lock marks the temporary as ours up to the last moment; the
    // bytes are on the disk already, so the close that follows can lose nothing.
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        fail("rename into");
        return false;
    }
    temp_.clear();
    ::close(std::exchange(fd_, -1));
    syncFolder(target_.parent_path());
    flushToBrowserStorage();
    return true;
}

} // namespace platform

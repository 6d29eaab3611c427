/*
 * Keeps the program's files in one flat folder: it picks the folder, makes it, clears leftovers of
 * dead writers, and then reads, replaces or appends files by name. Names pass through one check
 * before they become paths. Replacing goes through a temporary that is committed at the end, while
 * appending writes to the file directly. A read that fails on a regular file is remembered, and
 * later replacements of that name are refused until a read succeeds or finds no file.
 */
#include "platform/services/DataFolder.hpp"

#include "platform/core/Log.hpp"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {
// Drops a single leading slash, so "/save.json" and "save.json" mean the same file and share one
// key. "//save.json" keeps a slash and is then refused by validName.
std::string_view plainName(std::string_view name) {
    if (!name.empty() && name.front() == '/') name.remove_prefix(1);
    return name;
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

ReadStatus failed(std::string& cause, std::string why) {
    cause = std::move(why);
    return ReadStatus::Failed;
}
} // namespace

// The explicit folder wins, then the environment variable, then SDL's per-user folder. A variable
// that is set but empty counts as unset. An empty result makes the constructor leave the folder
// unavailable.
fs::path DataFolder::locate(std::string_view dataDir, std::string_view appName) {
    if (!dataDir.empty()) return fs::path(dataDir);
    if (const char* env = std::getenv("STACKRUN_DATA_DIR"); env && *env) return fs::path(env);
    // An empty organisation gives <user data>/<app>/ on every desktop SDL supports.
    char* pref = SDL_GetPrefPath("", std::string(appName).c_str());
    if (!pref) {
        log::error(std::string("data folder: no per-user preferences folder: ") + SDL_GetError());
        return {};
    }
    // Copied before the free, since SDL owns the allocation behind the pointer.
    fs::path p(pref);
    SDL_free(pref);
    return p;
}

DataFolder::DataFolder(fs::path dir) : dir_(std::move(dir)) {
    pathText_ = dir_.string();
    // "saves//" becomes "saves", but the root "/" keeps its one character instead of turning into
    // an empty path.
    while (pathText_.size() > 1 && pathText_.back() == '/')
        pathText_.pop_back();
    dir_ = pathText_;
    // Past a file-size limit the kernel would kill the process on the first write; ignored, the
    // write fails with EFBIG and the replace keeps the old file.
    std::signal(SIGXFSZ, SIG_IGN);
    if (pathText_.empty()) {
        problem_ = "no folder was given";
        log::error("data folder: no folder given; nothing will be saved");
        return;
    }
    std::error_code ec;
    fs::create_directories(dir_, ec);
    // The folder itself is tested rather than the result of creating it, because
    // create_directories returns false for a folder that was already there.
    if (!fs::is_directory(dir_)) {
        std::error_code kind;
        problem_ = fs::exists(dir_, kind) ? pathText_ + " is not a folder"
                                          : pathText_ + " cannot be made (" + ec.message() + ")";
        log::error("data folder: cannot create " + pathText_ + ": " + problem_ + "; nothing will be saved");
        return;
    }
    available_ = true;
    removeStaleTemporaries();
}

void DataFolder::removeStaleTemporaries() {
    std::error_code ec;
    for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
        if (!PendingFile::isTemporaryName(it->path().filename().string())) continue;
        // A live writer holds a lock on its temporary until it commits or drops it; one that
        // nobody holds was left by a writer that died.
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        // Getting the lock without waiting proves that no live writer holds it. The file is
        // unlinked while the lock is still held, and closing the descriptor releases it.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(it->path().c_str());
        ::close(fd);
    }
}

bool DataFolder::validName(std::string_view name) {
    const std::string_view n = plainName(name);
    if (n.empty() || n == "." || n == "..") return false;
    for (char c : n)
        if (c == '/' || c == '\\' || c == '\0') return false;
    // Temporaries are ours: opening the folder removes them.
    return !PendingFile::isTemporaryName(n);
}

// An empty path stands for a refused name or a missing folder; callers test for it before touching
// the disk.
fs::path DataFolder::fileOf(std::string_view name) const {
    if (!validName(name) || pathText_.empty()) return {};
    return dir_ / fs::path(plainName(name));
}

bool DataFolder::exists(std::string_view name) const {
    const fs::path p = fileOf(name);
    std::error_code ec;
    return !p.empty() && fs::is_regular_file(p, ec);
}

PendingFile DataFolder::create(std::string_view name) {
    const fs::path p = fileOf(name);
    if (p.empty()) {
        log::warning("data folder: refused file name \"" + std::string(name) + "\"");
        return {};
    }
    if (!available_) {
        log::warning("data folder: cannot write " + std::string(plainName(name)) + ": " + problem_);
        return {};
    }
    // A file that exists but could not be read may still hold good data, so writing defaults over
    // it would lose that data.
    if (const std::string* why = unreadable(name)) {
        log::warning("data folder: not replacing " + std::string(plainName(name)) +
                     ", which could not be read in this run (" + *why + ")");
        return {};
    }
    return PendingFile::begin(p);
}

std::ifstream DataFolder::open(std::string_view name) const {
    const fs::path p = fileOf(name);
    if (p.empty()) return {};
    return std::ifstream(p, std::ios::binary);
}

const std::string* DataFolder::unreadable(std::string_view name) const {
    const auto it = unreadable_.find(std::string(plainName(name)));
    return it == unreadable_.end() ? nullptr : &it->second;
}

// Clears the output first, so an early return never leaves old bytes in it. A failure on something
// other than a non-regular file is recorded for create(); TooLarge neither adds nor clears a
// record.
ReadStatus DataFolder::readAll(std::string_view name, Bytes& out, std::size_t maxBytes,
                               std::string* cause) const {
    out.clear();
    const fs::path p = fileOf(name);
    if (p.empty()) return ReadStatus::BadName;
    if (!available_) {
        if (cause) *cause = problem_;
        return ReadStatus::Unavailable;
    }
    std::string why;
    bool notRegular = false;
    const ReadStatus status = readFile(p, out, maxBytes, why, notRegular);
    const std::string key(plainName(name));
    if (status == ReadStatus::Failed) {
        // A name that is not a regular file holds no value to protect; a file we may not read does.
        if (!notRegular) unreadable_[key] = why;
        if (cause) *cause = std::move(why);
    } else if (status == ReadStatus::Ok || status == ReadStatus::NotFound) {
        // A good read, or no file at all, leaves nothing to protect, so replacing is allowed
        // again.
        unreadable_.erase(key);
    }
    return status;
}

ReadStatus DataFolder::readFile(const fs::path& p, Bytes& out, std::size_t maxBytes, std::string& cause,
                                bool& notRegular) {
    out.clear();
    // The type first: opening a FIFO for reading would wait for a writer.
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) {
        // ENOTDIR means part of the path is not a folder, so the file cannot exist there either.
        if (errno == ENOENT || errno == ENOTDIR) return ReadStatus::NotFound;
        return failed(cause, std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) {
        notRegular = true;
        return failed(cause, std::string("not a regular file: ") + kindOf(st.st_mode));
    }
    // Non-blocking, and checked again once open, in case something else took the name meanwhile.
    const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadStatus::NotFound;
        return failed(cause, std::strerror(errno));
    }
    if (::fstat(fd, &st) != 0) {
        // Saved before close, which may overwrite errno.
        const int err = errno;
        ::close(fd);
        return failed(cause, std::strerror(err));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        notRegular = true;
        return failed(cause, std::string("not a regular file: ") + kindOf(st.st_mode));
    }
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return ReadStatus::TooLarge;
    }
    // Read up to one byte past the limit, so a file that grew since fstat is still caught.
    out.resize(static_cast<std::size_t>(st.st_size) + 1);
    // The buffer has one spare byte, so a file of unchanged size ends on a read of 0 without
    // growing it: 10 bytes go into a buffer of 11, and the next read reports the end.
    std::size_t done = 0;
    ReadStatus status = ReadStatus::Ok;
    for (;;) {
        // A full buffer means the file grew. With a limit of 100 and a size of 60, the buffer goes
        // from 61 to 101 bytes; if 101 fill up as well, the file is over the limit.
        if (done == out.size()) {
            if (out.size() > maxBytes) {
                status = ReadStatus::TooLarge;
                break;
            }
            out.resize(std::min(out.size() * 2, maxBytes + 1));
        }
        const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0) {
            // A signal interrupted the read before any data arrived, so the same read is repeated.
            if (errno == EINTR) continue;
            status = failed(cause, std::strerror(errno));
            break;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (status != ReadStatus::Ok) {
        // A partial read is dropped, so callers get either the whole file or nothing.
        out.clear();
        return status;
    }
    out.resize(done);
    return ReadStatus::Ok;
}

bool DataFolder::replace(std::string_view name, std::span<const std::uint8_t> bytes) {
    PendingFile f = create(name);
    // Commit runs only after a successful write, so a half-written temporary never takes the
    // file's name.
    return f.write(bytes) && f.commit();
}

bool DataFolder::append(std::string_view name, std::string_view text) {
    const fs::path p = fileOf(name);
    if (p.empty() || !available_) return false;
    // O_APPEND puts each write at the current end of the file. The mode applies only when the file
    // is created and gives access to its owner alone.
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = true;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        // A write may take only part of the text; the loop goes on from the first byte not yet
        // written.
        done += static_cast<std::size_t>(n);
    }
    // Close comes first in the condition so that it runs even after a failed write; an error it
    // reports also counts as failure.
    return ::close(fd) == 0 && ok;
}

} // namespace platform

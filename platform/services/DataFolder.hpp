#pragma once
// The application's private data folder: small files that must survive the application, such as the
// game's saves and the analytics log. Files are plain names inside the folder ("gold.data"; the
// game's "/gold.data" form is accepted too); a name that could reach outside it is refused.
//
// Replacing a file is atomic: the new content goes to a temporary file in the same folder, is
// flushed to the disk, and only then renamed over the old one, so a crash or a failed write at any
// point leaves either the old file or the new one whole, never a mix.
//
// Several processes may share a folder (the program started twice, or the game beside a tool on the
// same STACKRUN_DATA_DIR): each replace holds a lock on its own temporary, and opening the folder
// removes only the temporaries that no live writer holds, those an interrupted replace left behind.
// The last replace of a file wins; neither process loses a save to the other.
//
// A file that exists but could not be read (no permission, an I/O error) is not replaced for the
// rest of the run, so a value that was never seen is never overwritten with a default.
//
// Opening a folder makes the process ignore SIGXFSZ, so a write past a file-size limit fails with
// "File too large" (and the old file stays) instead of killing the program.

#include "platform/services/PendingFile.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

using Bytes = std::vector<std::uint8_t>;

enum class ReadStatus {
    Ok,
    NotFound,    ///< no such file
    TooLarge,    ///< larger than the caller's limit; nothing was read
    Failed,      ///< it exists but cannot be read (a folder, no permission, an I/O error)
    BadName,     ///< the name is not a plain name inside the folder
    Unavailable, ///< the folder itself could not be opened (see DataFolder::problem)
};

class DataFolder {
public:
    /// Where the folder is: `dataDir` when given (the `--data-dir` option), else the environment
    /// variable STACKRUN_DATA_DIR when set and not empty, else SDL's per-user preferences folder
    /// for `appName`. Empty when none can be found.
    static std::filesystem::path locate(std::string_view dataDir, std::string_view appName);

    /// Opens the folder at `dir`, creating it when missing. A folder that cannot be created leaves
    /// the object unavailable: reads find nothing and writes fail, each with a log line.
    explicit DataFolder(std::filesystem::path dir);

    bool available() const { return available_; }
    /// Why the folder is unavailable ("<path> is not a folder"); empty while it is available.
    const std::string& problem() const { return problem_; }
    /// The folder without a trailing separator, so path() + "/gold.data" names a file in it.
    const std::string& path() const { return pathText_; }

    /// True for a plain file name inside the folder (one leading '/' allowed).
    static bool validName(std::string_view name);
    /// Where `name` lives; empty for an invalid name.
    std::filesystem::path fileOf(std::string_view name) const;

    bool exists(std::string_view name) const;
    /// Starts replacing (or creating) `name`; nothing is visible until the result is committed.
    PendingFile create(std::string_view name);
    /// The file for reading, in binary mode; not open when missing or the name is invalid.
    std::ifstream open(std::string_view name) const;
    /// The whole file into `out` (emptied first), provided it holds at most `maxBytes`. Anything but
    /// a regular file is Failed without being opened for reading (a FIFO would block). On Failed,
    /// `cause` (when given) says why: "not a regular file: a FIFO", "Permission denied".
    ReadStatus readAll(std::string_view name, Bytes& out, std::size_t maxBytes = kDefaultReadLimit,
                       std::string* cause = nullptr) const;
    /// Whether `name` exists but failed to read in this run (and so is not replaced); the cause.
    const std::string* unreadable(std::string_view name) const;
    /// Atomically makes `bytes` the content of `name`. False, with the old file untouched, on failure.
    bool replace(std::string_view name, std::span<const std::uint8_t> bytes);
    /// Adds `text` at the end of `name` in one write, creating the file when missing. For logs
    /// whose last line may be lost in a crash, not for files that must stay whole.
    bool append(std::string_view name, std::string_view text);

    static constexpr std::size_t kDefaultReadLimit = 16u << 20;

private:
    void removeStaleTemporaries();
    static ReadStatus readFile(const std::filesystem::path& p, Bytes& out, std::size_t maxBytes,
                               std::string& cause, bool& notRegular);

    std::filesystem::path dir_;
    std::string pathText_;
    std::string problem_;
    bool available_ = false;
    mutable std::unordered_map<std::string, std::string> unreadable_; // plain name -> cause
};

} // namespace platform

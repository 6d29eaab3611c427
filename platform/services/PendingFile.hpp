#pragma once
// A file being replaced: bytes go to a temporary file next to the target, and commit() flushes it
// to the disk and renames it over the target. Dropped without a commit, the temporary is removed
// and the target keeps its old content. Made by DataFolder::create. The temporary stays locked
// (flock) while this object has it, which marks it as a live writer's to other processes.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace platform {

class PendingFile {
public:
    PendingFile() = default;
    PendingFile(PendingFile&& other) noexcept;
    PendingFile& operator=(PendingFile&& other) noexcept;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile();

    /// False when the temporary could not be made or a write or commit has failed.
    bool valid() const { return fd_ >= 0; }
    [[nodiscard]] bool write(std::span<const std::uint8_t> bytes);
    /// Makes the written bytes the target's content. False (and the target untouched) on failure.
    bool commit();
    /// Drops what was written; the target keeps its old content.
    void discard();

    /// Temporaries are hidden files named ".<target>.partial-XXXXXX".
    static bool isTemporaryName(std::string_view fileName);

private:
    friend class DataFolder;
    static PendingFile begin(const std::filesystem::path& target);
    void fail(const char* what);

    int fd_ = -1;
    std::filesystem::path temp_;
    std::filesystem::path target_;
};

} // namespace platform

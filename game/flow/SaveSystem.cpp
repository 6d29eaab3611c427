/*
 * Keeps each progress value in a file of its own, encoded and checked by SaveRecord. Saves go
 * through save, which refuses oversized records; loads go through readFile for the bytes and
 * accept for the parsed record. A failure on either path becomes a log line, not an error for the
 * caller. The data folder is fetched from the current engine on every call, so nothing is cached
 * here.
 */
#include "game/flow/SaveSystem.hpp"

#include "game/flow/SaveRecord.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/services/Services.hpp"

#include <cstdint>
#include <string>

static_assert(sizeof(int) == sizeof(std::int32_t), "save records hold 32-bit integers");

namespace {

platform::DataFolder* dataFolder() {
    platform::Engine* engine = platform::Engine::currentOrNull();
    platform::Services* services = engine ? engine->subsystem<platform::Services>() : nullptr;
    if (!services) {
        platform::log::error("save system: no engine services, so no data folder");
        return nullptr;
    }
    return &services->dataFolder();
}

void save(const char* file, const std::vector<std::uint8_t>& bytes) {
    platform::DataFolder* folder = dataFolder();
    if (!folder) return;
    // Looked up before the write, so that a warning can say whether an older value is still there.
    const bool hadValue = folder->exists(file);
    const std::string outcome = hadValue ? "it keeps its old value" : "nothing is saved";
    // The reader refuses files above this size, so writing one would lose the value on the next load.
    if (bytes.size() > SaveSystem::kMaxFileSize) {
        // An integer record is 54 bytes, so only arrays get here: at 28 + 4n bytes, 16377 entries
        // fill the 65536 exactly and 16378 are refused.
        platform::log::warning(std::string("save file ") + file + " was not written: its " +
                               std::to_string(bytes.size()) + " bytes are more than the " +
                               std::to_string(SaveSystem::kMaxFileSize) + " a save file may hold; " +
                               outcome);
        return;
    }
    if (!folder->replace(file, bytes))
        platform::log::warning(std::string("save file ") + file + " could not be written; " + outcome);
}

// The bytes of `file`, or nothing after the line that says why the default is used.
std::optional<platform::Bytes> readFile(const char* file) {
    platform::DataFolder* folder = dataFolder();
    if (!folder) return std::nullopt;
    platform::Bytes bytes;
    std::string cause;
    switch (folder->readAll(file, bytes, SaveSystem::kMaxFileSize, &cause)) {
    case platform::ReadStatus::Ok:
        return bytes;
    case platform::ReadStatus::NotFound:
        // Information and not a warning, since a value that was never saved has no file.
        platform::log::info("save file not found");
        return std::nullopt;
    case platform::ReadStatus::TooLarge:
        platform::log::warning(std::string("save file ") + file +
                               " is damaged (too large), using the default");
        return std::nullopt;
    case platform::ReadStatus::Unavailable:
        platform::log::warning(std::string("save file ") + file + " cannot be read: the data folder " +
                               cause + ", using the default");
        return std::nullopt;
    case platform::ReadStatus::Failed:
        if (!folder->unreadable(file)) {
            // Not a regular file: there is no value in it, so it counts as damaged.
            platform::log::warning(std::string("save file ") + file + " is damaged (" + cause +
                                   "), using the default");
            return std::nullopt;
        }
        // The value may still be intact, so the message promises to leave it. save has no check of
        // its own for this and relies on the folder's replace to refuse.
        platform::log::warning(std::string("save file ") + file + " cannot be read (" + cause +
                               "), using the default; it is not saved over in this run");
        return std::nullopt;
    case platform::ReadStatus::BadName:
        // Goes on to the general warning after the switch, which also covers a status that has no
        // case here.
        break;
    }
    platform::log::warning(std::string("save file ") + file + " is damaged (unreadable), using the default");
    return std::nullopt;
}

// Reduces a parse result to a plain optional: a faulty record is logged with its file name and
// comes out empty.
template <class T>
std::optional<T> accept(const char* file, SaveRecord::Read<T> read) {
    if (!read.value)
        platform::log::warning(std::string("save file ") + file + " is damaged (" + std::string(read.fault) +
                               "), using the default");
    // The result is this function's own copy, so an array can be moved out of it without copying
    // its elements.
    return std::move(read.value);
}

void saveInt(const char* file, int value) {
    save(file, SaveRecord::writeInt(value));
}

int loadInt(const char* file) {
    const auto bytes = readFile(file);
    // A missing file, a damaged one and a stored 0 all give 0; only the log tells them apart.
    if (!bytes) return 0;
    return accept(file, SaveRecord::readInt(*bytes)).value_or(0);
}

void saveArray(const char* file, std::span<const int> values) {
    save(file, SaveRecord::writeIntArray(std::span<const std::int32_t>(values.data(), values.size())));
}

// Unlike loadInt this keeps failure visible: no value means no usable file, while a valid record
// with zero entries gives an empty vector. The length is whatever the file holds, so it is for the
// caller to compare it with the number of accessories.
std::optional<std::vector<int>> loadArray(const char* file) {
    const auto bytes = readFile(file);
    if (!bytes) return std::nullopt;
    return accept(file, SaveRecord::readIntArray(*bytes));
}

} // namespace

void SaveSystem::saveGold(int Gold) {
    saveInt(kGoldFile, Gold);
}
int SaveSystem::LoadGold() {
    return loadInt(kGoldFile);
}
void SaveSystem::saveLevel(int levelIndex) {
    saveInt(kLevelFile, levelIndex);
}
int SaveSystem::LoadLevelIndex() {
    return loadInt(kLevelFile);
}
// The parameter is the count of completed levels, not a build index like the one saveLevel takes.
void SaveSystem::saveGlobalLevel(int levelIndex) {
    saveInt(kGlobalLevelFile, levelIndex);
}
int SaveSystem::LoadGlobalLevelIndex() {
    return loadInt(kGlobalLevelFile);
}

void SaveSystem::saveOwnedAccesories(std::span<const int> acessories) {
    saveArray(kOwnedAccessoriesFile, acessories);
}
std::optional<std::vector<int>> SaveSystem::LoadOwnedAccesories() {
    return loadArray(kOwnedAccessoriesFile);
}
void SaveSystem::saveBougthAccesories(std::span<const int> acessories) {
    saveArray(kBoughtAccessoriesFile, acessories);
}
std::optional<std::vector<int>> SaveSystem::LoadBoughtAccesories() {
    return loadArray(kBoughtAccessoriesFile);
}

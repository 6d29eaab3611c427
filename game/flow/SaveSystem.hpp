#pragma once
// The game's persistent progress: five small files in the private data folder of the current
// engine (its platform::Services subsystem), one value each, in the records of SaveRecord.hpp.
//
// A missing file reads as the default (0, or no array) after the line "save file not found". A file
// that does not hold the expected record reads the same way after the line
// "save file <name> is damaged (<what is wrong>), using the default"; the next save replaces it.
// Anything but a regular file is damaged too ("not a regular file: a FIFO"). A file that exists
// but cannot be read (no permission) says why, and saves leave it alone for the rest of the run.
// A record larger than the readers accept (kMaxFileSize) is not written; the old file stays.
// Saves replace their file atomically, so a crash mid-save keeps the previous value whole.
// Without an engine or its services, loads give the defaults and saves are dropped, each with an
// error line.

#include <optional>
#include <span>
#include <vector>

class SaveSystem {
public:
    static constexpr const char* kGoldFile = "/gold.data";
    static constexpr const char* kLevelFile = "/level.data";
    static constexpr const char* kGlobalLevelFile = "/gloabalLevel.data";
    static constexpr const char* kOwnedAccessoriesFile = "/accessories.data";
    static constexpr const char* kBoughtAccessoriesFile = "/bought.data";

    static void saveGold(int Gold);
    static int LoadGold();
    static void saveLevel(int levelIndex);
    static int LoadLevelIndex();
    static void saveGlobalLevel(int levelIndex);
    static int LoadGlobalLevelIndex();
    /// One entry per accessory of the courier: 1 = equipped, 0 = not.
    static void saveOwnedAccesories(std::span<const int> acessories);
    static std::optional<std::vector<int>> LoadOwnedAccesories();
    /// One entry per accessory: 1 = bought, 0 = not.
    static void saveBougthAccesories(std::span<const int> acessories);
    static std::optional<std::vector<int>> LoadBoughtAccesories();

    /// Save files are a few dozen bytes; anything larger than this is not one.
    static constexpr std::size_t kMaxFileSize = 64 * 1024;
};

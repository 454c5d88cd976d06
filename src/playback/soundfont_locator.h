#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace velmo {

// Finds the General MIDI SoundFont to play with, without any configuration: a .sf2 file that the
// user put in the data folder wins, then the system's default, then any SoundFont installed.
class SoundFontLocator {
public:
    // The folders searched after the data folder, in order, and the system default's path.
    static const std::filesystem::path kSystemDefault;
    static const std::vector<std::filesystem::path> kSystemFolders;

    explicit SoundFontLocator(std::filesystem::path dataFolder,
                              std::filesystem::path systemDefault = kSystemDefault,
                              std::vector<std::filesystem::path> systemFolders = kSystemFolders);

    // The SoundFont to load, or nothing when none can be read.
    std::optional<std::filesystem::path> Locate() const;
    // Every readable SoundFont in the order of preference, so that a damaged file can be passed
    // over for the next one.
    std::vector<std::filesystem::path> Candidates() const;

private:
    std::filesystem::path dataFolder_;
    std::filesystem::path systemDefault_;
    std::vector<std::filesystem::path> systemFolders_;
};

} // namespace velmo

#include "playback/soundfont_locator.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace velmo {

namespace fs = std::filesystem;

const fs::path SoundFontLocator::kSystemDefault = "/usr/share/sounds/sf2/default-GM.sf2";
const std::vector<fs::path> SoundFontLocator::kSystemFolders = {"/usr/share/sounds/sf2",
                                                                "/usr/share/soundfonts"};

namespace {

bool IsReadableFile(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) { // follows the alternatives' symbolic links
        return false;
    }
    std::ifstream stream(path, std::ios::binary);
    return stream.good();
}

bool HasSf2Extension(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".sf2";
}

// The readable .sf2 files of a folder, sorted by name so that the choice does not depend on the
// order of the directory entries.
std::vector<fs::path> SoundFontsIn(const fs::path& folder) {
    std::error_code error;
    std::vector<fs::path> found;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& candidate = it->path();
        if (HasSf2Extension(candidate) && IsReadableFile(candidate)) {
            found.push_back(candidate);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

SoundFontLocator::SoundFontLocator(fs::path dataFolder, fs::path systemDefault,
                                   std::vector<fs::path> systemFolders)
    : dataFolder_(std::move(dataFolder)), systemDefault_(std::move(systemDefault)),
      systemFolders_(std::move(systemFolders)) {}

std::optional<fs::path> SoundFontLocator::Locate() const {
    std::vector<fs::path> candidates = Candidates();
    if (candidates.empty()) {
        return std::nullopt;
    }
    return candidates.front();
}

std::vector<fs::path> SoundFontLocator::Candidates() const {
    std::vector<fs::path> candidates;
    auto add = [&candidates](const fs::path& path) {
        std::error_code error;
        const fs::path resolved = fs::weakly_canonical(path, error);
        const fs::path& key = error ? path : resolved;
        for (const fs::path& known : candidates) {
            std::error_code knownError;
            if (fs::weakly_canonical(known, knownError) == key) {
                return;
            }
        }
        candidates.push_back(path);
    };
    if (!dataFolder_.empty()) {
        for (const fs::path& own : SoundFontsIn(dataFolder_)) {
            add(own);
        }
    }
    if (IsReadableFile(systemDefault_)) {
        add(systemDefault_);
    }
    for (const fs::path& folder : systemFolders_) {
        for (const fs::path& installed : SoundFontsIn(folder)) {
            add(installed);
        }
    }
    return candidates;
}

} // namespace velmo

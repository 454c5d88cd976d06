#pragma once

#include <filesystem>

namespace velmo {

// Writes into dataFolder the database of a large library, as the window would have saved it:
// records with Japanese titles, albums of entries, some expanded.
void WriteLargeLibrary(const std::filesystem::path& dataFolder, int records, int albums,
                       int entriesPerAlbum);

} // namespace velmo

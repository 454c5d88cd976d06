#include "large_library.h"

#include "library/album_tree_view.h"
#include "library/albums.h"
#include "library/database_lifecycle.h"
#include "library/midi_records.h"

#include <string>

namespace velmo {

void WriteLargeLibrary(const std::filesystem::path& dataFolder, int records, int albums,
                       int entriesPerAlbum) {
    DatabaseLifecycle lifecycle(dataFolder);
    lifecycle.EnsureLibraryFolder();
    lifecycle.CreateDatabaseContainer();
    lifecycle.LoadDatabase();
    for (int i = 1; i <= records; ++i) {
        const std::string number = std::to_string(i);
        AddMidiData("曲" + number + ".mid");
        WriteMidiData(-1, TMidiProp{-1, "日本の歌 第" + number + "番",
                                    "作曲者" + std::to_string(i % 97), "", i % 3});
    }
    NullAlbumTreeView tree;
    for (int a = 1; a <= albums; ++a) {
        AddAlbum("アルバム " + std::to_string(a), tree);
        for (int e = 0; e < entriesPerAlbum; ++e) {
            AddAlbumEntry(a, 1 + (a * 31 + e * 7) % records);
        }
        SetAlbumExpanded(a, a % 10 == 0 ? 1 : 0);
    }
    lifecycle.SaveDatabase();
}

} // namespace velmo

#include "engine/DataFolder.h"

#include <cstdlib>
#include <system_error>

#include "engine/Log.h"
#include "engine/SqliteKeyValueStore.h"

namespace fs = std::filesystem;

namespace eng {

fs::path XdgDataHome() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) return xdg;
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share";
    return {};
}

std::string XdgDataFolder(const fs::path& dataHome) {
    const fs::path folder = dataHome / "chess-data";
    const fs::path old = dataHome / "chess" / "chess";
    const fs::path store = folder / "store.sqlite", oldStore = old / "store.sqlite";
    std::error_code ec;
    const bool hasOld = fs::is_regular_file(oldStore, ec);
    fs::create_directories(folder, ec);
    if (ec) {
        if (hasOld) return old.string();
        Log::Error("cannot make the folder of the saved data " + folder.string() + ": " + ec.message());
        return {};
    }
    if (!hasOld || fs::exists(store, ec)) return folder.string();

    std::string error;
    if (!SqliteKeyValueStore::CopyDatabase(oldStore.string(), store.string(), &error)) {
        Log::Warning("cannot move the saved data from " + old.string() + " to " + folder.string() + " (" + error +
                     "); it stays where it is");
        return old.string();
    }
    // The copy is whole: the old files go, and their folder when it is left
    // empty (it lies inside an installed tree's share/chess).
    fs::remove(oldStore, ec);
    fs::remove(old / "store.sqlite-journal", ec);
    fs::remove(old / "store.lock", ec);  // the lock file of a game that ran on that folder
    fs::remove(old, ec);
    Log::Info("the saved data moved from " + old.string() + " to " + folder.string());
    return folder.string();
}

}  // namespace eng

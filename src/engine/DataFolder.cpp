#include "engine/DataFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

FolderLock LockDataFolder(const std::string& folder, std::string* why) {
#ifdef __EMSCRIPTEN__
    (void)folder;
    (void)why;
    return FolderLock::Locked;  // one page: the browser's own lock keeps tabs apart
#else
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string path = (fs::path(folder) / "store.lock").string();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A lock file that may be read but not written locks as well.
    if (fd < 0 && errno != EISDIR) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        const int err = errno;
        struct stat st {};
        *why = path + ": " + std::strerror(err);
        // Nothing there: the folder cannot be written, and the store will say so.
        return ::lstat(path.c_str(), &st) != 0 ? FolderLock::NoFolder : FolderLock::Refused;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *why = path + " is not a file";
        return FolderLock::Refused;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return FolderLock::Held;
        *why = path + ": " + std::strerror(err);
        return FolderLock::Refused;
    }
    return FolderLock::Locked;  // fd stays open: the lock lasts as long as the process
#endif
}

}  // namespace eng

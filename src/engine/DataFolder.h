#pragma once
// Where the saved data lives when --data-dir does not say.
//
// On Linux and other systems that follow the XDG base directories the folder
// is $XDG_DATA_HOME/chess-data (by default ~/.local/share/chess-data). It is
// apart from the game's installed files: an install into ~/.local puts the
// assets in ~/.local/share/chess, and removing that folder must not remove
// the saves. Earlier versions kept the store in $XDG_DATA_HOME/chess/chess,
// inside that folder; a store found there is moved to the new folder on the
// first start that finds no store in it, so no player loses a save.
#include <filesystem>
#include <string>

namespace eng {

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share; empty
// when neither is known.
std::filesystem::path XdgDataHome();

// The data folder under dataHome, created if needed, with an earlier
// version's store moved into it (one info line). When the earlier store
// cannot be moved it stays where it is and that folder is answered (one
// warning line); when no folder can be made, empty (one error line).
std::string XdgDataFolder(const std::filesystem::path& dataHome);

// The one-game lock on a data folder: an exclusive lock on its "store.lock"
// for the rest of the process (the system lets it go when the process ends,
// however it ends).
enum class FolderLock {
    Locked,    // this process holds it
    Held,      // another process holds it
    Refused,   // "store.lock" is there but cannot be locked (a folder, ...)
    NoFolder,  // the folder itself cannot be used: left to the store to report
};
// *why: the reason, for Refused and NoFolder.
FolderLock LockDataFolder(const std::string& folder, std::string* why);

}  // namespace eng

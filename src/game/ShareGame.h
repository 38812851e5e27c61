#pragma once
// Handing a game's PGN text to the player: in the browser through the
// system's share sheet (a .pgn file where the browser shares files, else the
// text), without one to the clipboard; on the desktop to the clipboard, or as
// a file in the data folder's games/. And a one-line notice that says where
// it went, shown for a moment over a screen.
#include <string>

namespace eng {
class Node;
class SceneObject;
}  // namespace eng

enum class ShareWay { Sheet, Clipboard };

// Shares text (named fileName when it goes as a file); answers the way taken.
ShareWay ShareGameText(const std::string& text, const std::string& fileName);

// Whether this build can write a file of its own (the desktop).
bool CanSaveGameFile();
// Writes text as games/fileName in the data folder (made when missing).
// Answers the file's path, or empty with an error line.
std::string SaveGameFile(const std::string& text, const std::string& fileName);

// The notice line: made hidden on parent at y (reference units), shown with
// ShowNotice for a few seconds.
eng::Node* AddNoticeLine(eng::Node* parent, float y);
void ShowNotice(eng::SceneObject* owner, eng::Node* notice, const std::string& text);

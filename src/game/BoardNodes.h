#pragma once
// The nodes of the game page that the board view, the player strips and the
// review work on. The page layout (game/GameScene.h) makes them and hands
// them to BoardUIMng before the scene object is added.
#include <array>
#include <vector>

namespace eng {
class Node;
}

// The nodes of the board view and of the two player strips.
struct BoardNodes {
    eng::Node* Fade = nullptr;               // cover that fades out at scene start
    eng::Node* chessBoardUI = nullptr;       // board picture (image)
    eng::Node* BoardGroup = nullptr;         // turned 180 degrees for a black player
    eng::Node* SelectTransform = nullptr;    // layer above the cells for lifted pieces
    eng::Node* unusedPieces = nullptr;       // parent of the pool
    eng::Node* pieceTemplate = nullptr;      // touch area, flat child, 3-D child
    std::array<eng::Node*, 64> ChessGridTrans{};  // cells by view index
    // Containers of eight coordinate labels each (files, ranks), laid out
    // in child order over the board; their order is reversed whenever the
    // board is seen from black's side.
    std::vector<eng::Node*> BoardColumn;
    eng::Node* CoordGroup = nullptr;         // parent of BoardColumn, outside BoardGroup
    eng::Node* StandInBoard = nullptr;       // squares shown when the board picture is missing
    std::array<eng::Node*, 2> ShowPiece{};   // turn icons: white's, black's
    std::array<eng::Node*, 10> CapturedUIArr{};
    // Beside each tray: the side's material lead ("+3"), empty when it has none.
    std::array<eng::Node*, 2> MaterialLead{};  // white's strip, black's
    eng::Node* Player1 = nullptr;            // text nodes
    eng::Node* Player2 = nullptr;
    eng::Node* ComLevel = nullptr;
    eng::Node* LevelWinRate = nullptr;
    eng::Node* PvETransform = nullptr;
    eng::Node* PvPTransform = nullptr;
    eng::Node* TimerUI1 = nullptr;           // text nodes of the clocks
    eng::Node* TimerUI2 = nullptr;
    std::array<eng::Node*, 2> ClockFrames{}; // white's, black's clock boxes
    std::array<eng::Node*, 2> Strips{};      // white's and black's strips
    std::array<float, 2> StripY{};           // top and bottom strip positions (anchored y)
    // Anchored y of the captured-piece tray in a strip over the board and
    // in one under it: each keeps clear of the side of the strip that
    // the tall pieces reach into.
    std::array<float, 2> TrayY{};
    std::array<float, 2> NameY{};            // a strip's name and clock, over and under the board
    std::array<float, 2> ClockY{};
    eng::Node* ThinkingMark = nullptr;       // shown while the computer or a hint searches
    eng::Node* CheckGlow = nullptr;          // on the marks layer, on the square of a king in check
    std::array<eng::Node*, 2> LastMoveMarks{};  // on the marks layer: the last move's from and to squares
    eng::Node* DropOutline = nullptr;        // over the cells: the target under a dragged piece
    eng::Node* ReviewBar = nullptr;          // the review's steps and ways out, buttons "GameReview/..."
};


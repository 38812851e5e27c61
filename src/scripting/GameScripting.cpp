// The board lines of the headless runner and the game page's keys of `dump`.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ai/ChessAIMng.h"
#include "context/AppContext.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "game/AnalysisView.h"
#include "game/BoardUIMng.h"
#include "game/GamePageMng.h"
#include "game/GameScene.h"
#include "game/HistoryPanel.h"
#include "game/MoveLogCtrl.h"
#include "game/PieceUI.h"
#include "panelcore/PanelUIMng.h"
#include "rules/ChessMng.h"
#include "rules/Helper.h"
#include "rules/Squares.h"
#include "scripting/Scripting.h"
#include "storage/GameData.h"

namespace {

using eng::Node;
using eng::Vec2;
using Json = nlohmann::ordered_json;
using Args = eng::ScriptRunner::Args;

const char* StateName(GameState s) {
    switch (s) {
        case GameState::GameStart: return "GameStart";
        case GameState::Playing: return "Playing";
        case GameState::GameEnd: return "GameEnd";
    }
    return "";
}

std::optional<BoardIndex> SquareIndex(const std::string& name) { return BoardIndexOf(SquareName(name)); }

Vec2 CellPoint(BoardIndex square) { return BoardUIMng::instance->Cell(ToViewCell(square).value)->Position(); }

// The board lines need the game scene (not the splash scene before it).
bool BoardReady(std::string& error) {
    if (BoardUIMng::instance && BoardUIMng::instance->IsInit()) return true;
    error = "the game page is not set up yet";
    return false;
}

std::string TextOf(const Node* n) { return n && n->text() ? n->text()->text : std::string(); }

Json SquareOrNull(const std::optional<int>& square) {
    return square ? Json(Helper::GetAlge(*square)) : Json(nullptr);
}

Json SquaresOrNull(const std::optional<std::pair<int, int>>& squares) {
    return squares ? Json{Helper::GetAlge(squares->first), Helper::GetAlge(squares->second)} : Json(nullptr);
}

// ---- lines

bool Tap(eng::Engine& engine, const Args& a, std::string& error) {
    if (!BoardReady(error)) return false;
    auto sq = a.words.size() == 1 ? SquareIndex(a.words[0]) : std::nullopt;
    if (!sq) {
        error = "tap needs one square name (e2)";
        return false;
    }
    engine.Tap(CellPoint(*sq));
    engine.Step();
    return true;
}

// The finger goes down on the first square and moves to the second; with
// `release` it is lifted there (a drop).
bool DragTo(eng::Engine& engine, const Args& a, std::string& error, bool release) {
    if (!BoardReady(error)) return false;
    auto from = a.words.size() == 2 ? SquareIndex(a.words[0]) : std::nullopt;
    auto to = a.words.size() == 2 ? SquareIndex(a.words[1]) : std::nullopt;
    if (!from || !to) {
        error = std::string(release ? "drag" : "lift") + " needs two square names (e2 e4)";
        return false;
    }
    Vec2 p1 = CellPoint(*from), p2 = CellPoint(*to);
    engine.PointerDown(p1);
    engine.Step();
    // A drop on the starting square still needs a real drag: go out and back.
    std::vector<Vec2> path;
    if (*from == *to) {
        path = {p1 + Vec2{30, 30}, p1 + Vec2{40, 0}, p1};
    } else {
        for (int i = 1; i <= 6; ++i) path.push_back(Vec2::Lerp(p1, p2, i / 6.0f));
    }
    for (Vec2 p : path) {
        engine.PointerMove(p);
        engine.Step();
    }
    if (!release) return true;
    engine.PointerUp(p2);
    engine.Step();
    return true;
}

bool Drag(eng::Engine& engine, const Args& a, std::string& error) { return DragTo(engine, a, error, true); }

// A drag still under way (a screenshot of it); `drop` ends it.
bool Lift(eng::Engine& engine, const Args& a, std::string& error) { return DragTo(engine, a, error, false); }

bool Drop(eng::Engine& engine, const Args& a, std::string& error) {
    if (!a.words.empty()) {
        error = "drop needs no argument";
        return false;
    }
    engine.PointerUp(engine.PointerPosition());
    engine.Step();
    return true;
}

// ---- dump keys

Json LogEntries(const GamePageMng& page) {
    Json log = Json::array();
    for (const MoveLogCtrl* row : page.Entries()) {
        Json e;
        e["index"] = row->moveIndexText;
        e["white"] = row->white;
        e["piece"] = std::string(1, row->piece);
        e["captured"] = row->captured ? std::string(1, row->captured) : std::string();
        e["text"] = row->text;
        log.push_back(e);
    }
    return log;
}

Json CapturedSlots(const BoardUIMng::Nodes& nodes) {
    Json captured = Json::array();
    for (int i = 0; i < 10; ++i) {
        const Node* slot = nodes.CapturedUIArr[i];
        float alpha = slot && slot->canvasGroup() ? slot->canvasGroup()->alpha : 0.0f;
        captured.push_back({{"letter", std::string(1, BoardUIMng::TypeIndex[i])},
                            {"text", TextOf(slot ? slot->GetChild(0) : nullptr)},
                            {"alpha", std::round(alpha * 100.0f) / 100.0f}});
    }
    return captured;
}

// The square the view shows a piece on: the cell it stands in, or for a
// piece on its way, the cell under its centre.
std::string ShownSquare(BoardUIMng& board, const PieceUI& p) {
    const Node* parent = p.mTransform->parent();
    for (int v = 0; v < 64; ++v) {
        if (board.Cell(v) == parent) return Helper::GetGrid(v);
    }
    for (int v = 0; v < 64; ++v) {
        if (board.Cell(v)->ContainsWorldPoint(p.mTransform->Position())) return Helper::GetGrid(v);
    }
    return "";
}

Json ShownPieces(BoardUIMng& board) {
    Json pieces = Json::array();
    for (PieceUI* p : board.PieceArr()) {
        if (!p || !p->InGame || !p->mTransform->activeSelf()) continue;
        float rot = std::fmod(std::round(p->mTransform->WorldRotation()) + 360.0f, 360.0f);
        pieces.push_back({{"square", ShownSquare(board, *p)}, {"sprite", p->SpriteName()}, {"rotation", rot}});
    }
    return pieces;
}

void DumpBoard(BoardUIMng& board, const GameData& gd, Json& j) {
    j["theme"] = gd.Theme;
    j["rotated"] = board.BoardRotated();
    j["columnsReversed"] = board.IsColumnRotated();
    // The turn of each strip on the page (white's, black's), in degrees.
    Json strips = Json::array();
    for (const eng::Node* strip : board.SceneNodes().Strips) strips.push_back(strip ? strip->WorldRotation() : 0.0f);
    j["stripTurns"] = strips;
    j["selected"] = board.SelectPiece() ? Json(Helper::GetAlge(board.SelectPiece()->Index)) : Json(nullptr);
    Json targets = Json::array();
    for (const auto& [view, move] : board.MoveDic()) targets.push_back(Helper::GetAlge(move.to));
    j["targets"] = targets;
    j["hint"] = SquaresOrNull(board.HintSquares());
}

// The review of a finished game: the move shown (0 = the start) of how many,
// the log entry highlighted, and whether a puzzle's solution is still being
// played; null when there is no review.
Json ReviewState(const BoardUIMng& board) {
    if (!board.Reviewing()) return nullptr;
    const GameReview& r = board.Review();
    const std::optional<int> row = board.ReviewRow();
    return {{"ply", r.Active() ? Json(r.Ply()) : Json(nullptr)},
            {"plies", r.Active() ? Json(r.Plies()) : Json(nullptr)},
            {"row", row ? Json(*row) : Json(nullptr)},
            {"solutionPlaying", board.SolutionPlaying()}};
}

// The analysis of the review: null when none is running, shown or failed.
void DumpAnalysis(Json& j) {
    AnalysisView* view = AnalysisView::instance;
    if (!view || (!view->Running() && !view->Shown() && view->Message().empty())) {
        j["analysis"] = nullptr;
        return;
    }
    Json a = Json::object();
    a["running"] = view->Running();
    a["finished"] = view->Finished();
    a["total"] = view->Total();
    a["message"] = view->Message();
    Json marks = Json::array();
    if (const analysis::GameAnalysis* shown = view->Shown()) {
        for (const analysis::MoveReport& r : shown->reports)
            marks.push_back(r.san + analysis::MarkText(r.judgement.mark));
        a["accuracy"] = {static_cast<int>(shown->white.accuracy + 0.5), static_cast<int>(shown->black.accuracy + 0.5)};
    }
    a["marks"] = marks;
    j["analysis"] = a;
}

void DumpGamePage(const AppContext& context, Json& j) {
    if (!BoardUIMng::instance || !GamePageMng::instance) return;
    BoardUIMng& board = *BoardUIMng::instance;
    const ChessAIMng& ai = context.AI();
    const bool thinking = ai.thinking.load(std::memory_order_acquire);
    j["fen"] = thinking ? ai.FenBackup : context.Chess().GenerateFEN();
    j["gameState"] = StateName(context.Data().GameState);
    j["log"] = LogEntries(*GamePageMng::instance);
    // The log's scrolled content: its height and how far it is scrolled.
    if (const Node* content = GamePageMng::instance->MoveLogContent) {
        j["moveLog"] = {{"height", content->sizeDelta.y}, {"offset", content->anchoredPosition.y}};
    }
    const auto& nodes = board.SceneNodes();
    j["timers"] = {TextOf(nodes.TimerUI1), TextOf(nodes.TimerUI2)};
    j["labels"] = {{"Player1", TextOf(nodes.Player1)},
                   {"Player2", TextOf(nodes.Player2)},
                   {"ComLevel", TextOf(nodes.ComLevel)},
                   {"LevelWinRate", TextOf(nodes.LevelWinRate)}};
    j["captured"] = CapturedSlots(nodes);
    DumpBoard(board, context.Data(), j);
    j["thinking"] = thinking;
    // A search, a computer turn, a hint or a take-back under way: what a
    // test waits out before its next touch (the headless `think` line waits
    // the same).
    j["busy"] = board.Busy();
    j["pieces"] = ShownPieces(board);
    j["lastMove"] = SquaresOrNull(board.LastMoveSquares());
    j["checkMark"] = SquareOrNull(board.CheckSquare());
    j["review"] = ReviewState(board);
    HistoryPanel* history =
        PanelUIMng::instance ? PanelUIMng::instance->GetPanelAs<HistoryPanel>(PanelType::HistoryPanel) : nullptr;
    if (history) {
        j["history"] = {{"lines", history->Lines()}, {"confirmation", history->Confirmation()}};
    }
}

}  // namespace

void RegisterGameScripting(AppContext& context) {
    // Board squares by name ("e2"), for tests that tap the screen themselves.
    eng::ScriptRunner::AddLocator([](eng::Engine&, const std::string& what, Vec2* point) {
        std::string error;
        auto sq = SquareIndex(what);
        if (!sq || !BoardReady(error)) return false;
        *point = CellPoint(*sq);
        return true;
    });
    eng::ScriptRunner::AddCommand("tap", Tap);
    eng::ScriptRunner::AddCommand("drag", Drag);
    eng::ScriptRunner::AddCommand("lift", Lift);
    eng::ScriptRunner::AddCommand("drop", Drop);
    eng::ScriptRunner::AddCommand("think", [&context](eng::Engine& engine, const Args&, std::string& error) {
        return ThinkUntilIdle(engine, context.AI(), error);
    });
    // Tests: the searches from now on wait inside their search until
    // `release`, so the lines between happen while a search runs.
    // The analysis of the reviewed game: start it, wait for its end.
    eng::ScriptRunner::AddCommand("analyse", [](eng::Engine&, const Args&, std::string& error) {
        if (AnalysisView::instance && AnalysisView::instance->Analyse()) return true;
        error = "no review to analyse";
        return false;
    });
    eng::ScriptRunner::AddCommand("analysis-wait", [](eng::Engine& engine, const Args&, std::string& error) {
        return AnalyseUntilDone(engine, error);
    });
    eng::ScriptRunner::AddCommand("hold", [&context](eng::Engine&, const Args&, std::string&) {
        context.AI().HoldSearch();
        return true;
    });
    eng::ScriptRunner::AddCommand("release", [&context](eng::Engine&, const Args&, std::string&) {
        context.AI().ReleaseSearch();
        return true;
    });
    eng::ScriptRunner::AddDumpProvider([&context](Json& j) { DumpGamePage(context, j); });
    eng::ScriptRunner::AddDumpProvider(DumpAnalysis);
}

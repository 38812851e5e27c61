// Any bytes as a FEN text, then a square, then move choices: the reader, the
// writer, the validity check, generation and a few makes and take-backs must
// neither crash nor leave an inconsistent position.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Log.h"
#include "rules/ChessMng.h"

namespace {
void Require(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        eng::Log::SetEcho(false);
        return true;
    }();
    (void)quiet;
    eng::Log::Clear();

    // Layout: FEN text up to the first NUL; the rest drives the moves.
    std::size_t split = 0;
    while (split < size && data[split] != 0) ++split;
    const std::string fen(reinterpret_cast<const char*>(data), split);
    const std::uint8_t* rest = data + (split < size ? split + 1 : size);
    const std::size_t restSize = size - (split < size ? split + 1 : size);

    std::string reason;
    const bool valid = ChessMng::CheckFenValid(fen, &reason);
    Require(valid == reason.empty());

    ChessMng e;
    const bool loaded = e.GameStart(fen);
    if (valid) Require(loaded);
    if (!loaded) return 0;
    const std::string written = e.GenerateFEN();
    ChessMng again;
    Require(again.Load(written));
    Require(again.GenerateFEN() == written);
    Require(e.CurrentHash == e.GetHashBoard());

    std::size_t i = 0;
    auto next = [&]() -> int { return i < restSize ? rest[i++] : -1; };
    const int square = next();
    if (square >= 0) e.GetMove(true, square - 16);
    e.GetAttackMove(true);

    for (int step = 0; step < 8; ++step) {
        const int choice = next();
        if (choice < 0) break;
        if (choice >= 224 && !e.History.empty()) {
            e.UndoMove();
        } else {
            const MoveList moves = e.GetMove(false, -1);
            if (moves.empty()) break;
            const Move m = moves[static_cast<std::size_t>(choice) % moves.size()];
            const std::string before = e.GenerateFEN();
            const std::size_t depth = e.History.size();
            if (!e.ExecuteMove(m, true)) {
                Require(e.GenerateFEN() == before && e.History.size() == depth);
                continue;
            }
            e.MoveToSan(m);
        }
        Require(e.CurrentHash == e.GetHashBoard());
        Require(e.historyHash.Count(e.CurrentHash) >= 1);
    }
    e.InsufficientMaterial();
    e.ThreefoldRepeat();
    while (e.CheckUndo()) Require(e.CurrentHash == e.GetHashBoard());
    Require(e.GenerateFEN() == written);
    Require(e.historyHash.Size() == 1);
    return 0;
}

// Any bytes as a PGN text: the reader must not crash, must name where it
// stopped when it refuses the text, and what it read must be a game that
// replays to the position it reports.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/Log.h"
#include "notation/GameReplay.h"
#include "notation/PgnReader.h"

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

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const PgnReader::Game game = PgnReader::Read(text);
    Require(game.Ok() == game.moveNumber.empty());
    Require(game.moveText.size() <= 40);
    // The moves read, replayed from the start read, reach the final position.
    const GameReplay replay(game.startFen, game.moves);
    Require(replay.Complete());
    Require(replay.FinalFen() == game.finalFen);
    (void)PgnReader::LooksLikePgn(text);
    return 0;
}

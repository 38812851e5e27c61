// Making a rules engine and restoring a saved position into it.
#include <utility>

#include "rules/ChessMng.h"

#include "engine/Invariant.h"

ChessMng::ChessMng() {
    History.reserve(256);
    Init();
}

void ChessMng::Init() {
    // The tables are static and built before first use; nothing to do per engine.
}

namespace {
ChessMng* g_installed = nullptr;
}

ChessMng& ChessMng::Instance() {
    if (!g_installed) eng::NoneInstalled("ChessMng");
    return *g_installed;
}

void ChessMng::Install(ChessMng* engine) { g_installed = engine; }

bool ChessMng::Restore(const std::string& fen, std::int64_t hash, const std::string& hashDict,
                       std::vector<HistoryMove> history) {
    if (!Load(fen)) return false;
    CurrentHash = hash;
    const bool tableRead = LoadHashDictfromString(hashDict);
    History = std::move(history);
    return tableRead;
}

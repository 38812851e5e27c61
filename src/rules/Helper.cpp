/*
 * Converts between board indices, square names and piece letters, makes random key tables for
 * position hashing and loads challenge positions. The name functions mask the file to 0..7 but
 * leave the rank unchecked. Failure shows in two ways: an unusable key set gives nullopt, a
 * missing challenge text throws.
 */
#include "rules/Helper.h"

#include <chrono>
#include <random>
#include <set>
#include <stdexcept>

#include "engine/Log.h"
#include "engine/TextResources.h"

namespace {
constexpr const char* kFiles = "abcdefgh";
}

// Takes an index with 16-cell rows: 52 gives file 52 & 7 = 4 and rank (52 >> 4) + 1 = 4, so "e4".
std::string Helper::GetAlge(int index) {
    std::string s(1, kFiles[index & 7]);
    s += std::to_string((index >> 4) + 1);
    return s;
}

std::string Helper::IntToABC(int num) { return std::string(1, kFiles[num & 7]); }

std::string Helper::GetGrid(int column, int row) {
    std::string s(1, kFiles[column & 7]);
    s += std::to_string(row + 1);
    return s;
}

// Counts 0..63 file by file, unlike GetAlge: 10 is column 1, row 2, so "b3".
std::string Helper::GetGrid(int index) { return GetGrid(index / 8, index % 8); }

char Helper::GetAbbr(PieceType pieceType) {
    switch (pieceType) {
        case PieceType::Pawn: return 'P';
        case PieceType::Knight: return 'N';
        case PieceType::Bishop: return 'B';
        case PieceType::Rook: return 'R';
        case PieceType::Queen: return 'Q';
        case PieceType::King: return 'K';
    }
    return '?';
}

std::vector<std::int64_t> Helper::GenerateHash(int count) {
    std::mt19937 rng(static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<std::int32_t> dist(-2147483647, 2147483646);
    std::vector<std::int64_t> keys;
    // A negative count would turn into a huge size in the cast; here it yields an empty list.
    keys.reserve(count > 0 ? static_cast<std::size_t>(count) : 0u);
    for (int i = 0; i < count; ++i) keys.push_back(static_cast<std::int64_t>(dist(rng)));
    return keys;
}

std::optional<std::string> Helper::GetRandomZobrist() {
    const std::vector<std::int64_t> keys = GenerateHash(789);
    std::set<std::int64_t> seen;
    for (std::int64_t k : keys) {
        // A zero key would leave a hash unchanged, and two equal keys would cancel out, so one
        // such key rejects the whole set.
        if (k == 0 || !seen.insert(k).second) {
            eng::Log::Info("Not good");
            return std::nullopt;
        }
    }
    std::string text;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        text += std::to_string(keys[i]);
        text += ",";
        // Breaks the text into twelve lines of 64 keys, then index 768 alone, the four castling
        // keys 769 to 772, and the last 16.
        if ((i + 1) % 64 == 0 || i == 768 || i == 772) {
            eng::Log::Info(std::to_string(i));
            text += "\r\n";
        }
    }
    eng::Log::Info(text);
    return text;
}

std::string Helper::GetChallengeFEN(int id) {
    // A hundred texts share a folder, without zero padding: id 1205 loads "ChallengeData/12/5".
    const std::string path = "ChallengeData/" + std::to_string(id / 100) + "/" + std::to_string(id % 100);
    std::optional<std::string> text = eng::TextResources::Load(path);
    if (!text) {
        const std::string message = "Load text error in : " + path;
        eng::Log::Error(message);
        throw std::runtime_error(message);
    }
    return *text;
}

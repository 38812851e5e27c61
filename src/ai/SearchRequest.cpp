/*
 * Carries one search between the game and the browser's search worker as plain byte strings. The
 * game's side encodes the position, the inputs and the allowed root moves; RunSearchRequest
 * unpacks them, sets up the player's own position, searches and encodes the result, which the
 * game's side decodes. Writer and Reader hold no field names or tags, so each encoder and its
 * decoder must name the same fields in the same order and widths. Both kinds of message begin with
 * the same layout header.
 */
#include "ai/SearchRequest.h"

#include <cstring>
#include <type_traits>

#include "ai/ChessAIMng.h"
#include "engine/Log.h"
#include "rules/ChessMng.h"
#include "rules/HistoryMove.h"

namespace {

constexpr std::uint32_t kRequestMagic = 0x31525343;  // "CSR1"
constexpr std::uint32_t kAnswerMagic = 0x31415343;   // "CSA1"

// Records copied as they lie in memory: the game and the worker share one build.
static_assert(std::is_trivially_copyable_v<Move>);
static_assert(std::is_trivially_copyable_v<HistoryMove>);
static_assert(std::is_trivially_copyable_v<SearchInputs>);
static_assert(std::is_trivially_copyable_v<SearchAnswer>);

class Writer {
public:
    template <class T>
    void Put(const T& value) {
        const auto* p = reinterpret_cast<const char*>(&value);
        bytes_.append(p, sizeof value);
    }
    void PutText(const std::string& text) {
        Put(static_cast<std::uint32_t>(text.size()));
        bytes_ += text;
    }
    // A 32-bit count, then the records' raw bytes; an empty list is the count 0 alone.
    template <class T>
    void PutAll(const T* items, std::size_t count) {
        Put(static_cast<std::uint32_t>(count));
        bytes_.append(reinterpret_cast<const char*>(items), count * sizeof(T));
    }
    std::string Take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

// Reads from a view without owning it, so the bytes must outlive the Reader. at_ never passes the
// end, which keeps the subtraction bytes_.size() - at_ from wrapping round. After a failed read
// the message is to be given up: a count may already be consumed.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    template <class T>
    bool Get(T& value) {
        if (bytes_.size() - at_ < sizeof value) return false;
        std::memcpy(&value, bytes_.data() + at_, sizeof value);
        at_ += sizeof value;
        return true;
    }
    bool GetText(std::string& text) {
        std::uint32_t n = 0;
        // With 10 bytes left and a stored length of 8, the length itself takes 4, and 6 < 8
        // refuses the text.
        if (!Get(n) || bytes_.size() - at_ < n) return false;
        text.assign(bytes_.data() + at_, n);
        at_ += n;
        return true;
    }
    template <class T>
    bool GetAll(std::vector<T>& items) {
        std::uint32_t n = 0;
        // Divides what is left rather than multiplying n, since n * sizeof(T) could overflow a
        // 32-bit size_t and let a huge count through to resize.
        if (!Get(n) || (bytes_.size() - at_) / sizeof(T) < n) return false;
        items.resize(n);
        // An empty vector's data() may be null, which memcpy must not be given even for zero
        // bytes.
        if (n) std::memcpy(items.data(), bytes_.data() + at_, n * sizeof(T));
        at_ += n * sizeof(T);
        return true;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// The sizes stand in for a layout version: a field that makes Move larger gets old messages
// refused. A change that keeps all three sizes goes unnoticed unless the magic number changes too.
void PutLayout(Writer& w, std::uint32_t magic) {
    w.Put(magic);
    w.Put(static_cast<std::uint32_t>(sizeof(Move)));
    w.Put(static_cast<std::uint32_t>(sizeof(HistoryMove)));
    w.Put(static_cast<std::uint32_t>(sizeof(SearchInputs)));
}

bool GetLayout(Reader& r, std::uint32_t magic) {
    std::uint32_t m = 0, move = 0, history = 0, inputs = 0;
    return r.Get(m) && r.Get(move) && r.Get(history) && r.Get(inputs) && m == magic && move == sizeof(Move) &&
           history == sizeof(HistoryMove) && inputs == sizeof(SearchInputs);
}

// A failure still travels as a well-formed answer, so the waiting side decodes it, sets
// searchFailed and stops thinking.
std::string Failed(const std::string& why) {
    eng::Log::Error("search worker: " + why);
    SearchAnswer a;
    a.failed = true;
    return EncodeSearchAnswer(a);
}

}  // namespace

std::string EncodeSearchRequest(const ChessMng& position, const SearchInputs& inputs,
                                const std::vector<Move>& rootMoves) {
    Writer w;
    PutLayout(w, kRequestMagic);
    w.Put(inputs);
    w.PutText(position.GenerateFEN());
    w.Put(static_cast<std::int64_t>(position.CurrentHash));
    w.PutText(position.GetHashDicttoString());
    // Sent in History's own order, the order Restore is given it in, unlike the reversed
    // HistoryBackup.
    w.PutAll(position.History.data(), position.History.size());
    w.PutAll(rootMoves.data(), rootMoves.size());
    return w.Take();
}

std::string EncodeSearchAnswer(const SearchAnswer& answer) {
    Writer w;
    PutLayout(w, kAnswerMagic);
    w.Put(answer.move);
    w.Put(answer.nodes);
    w.Put(static_cast<std::int32_t>(answer.score));
    w.Put(static_cast<std::int32_t>(answer.completedDepth));
    w.Put(static_cast<std::uint8_t>(answer.failed ? 1 : 0));
    return w.Take();
}

std::optional<SearchAnswer> DecodeSearchAnswer(std::string_view bytes) {
    Reader r(bytes);
    SearchAnswer a;
    std::int32_t score = 0, depth = 0;
    std::uint8_t failed = 0;
    // Bytes left over refuse the answer just as missing ones do.
    if (!GetLayout(r, kAnswerMagic) || !r.Get(a.move) || !r.Get(a.nodes) || !r.Get(score) || !r.Get(depth) ||
        !r.Get(failed) || !r.AtEnd())
        return std::nullopt;
    a.score = score;
    a.completedDepth = depth;
    a.failed = failed != 0;
    return a;
}

std::string RunSearchRequest(ChessAIMng& player, std::string_view request) {
    Reader r(request);
    SearchInputs inputs;
    std::string fen, table;
    std::int64_t hash = 0;
    std::vector<HistoryMove> history;
    std::vector<Move> roots;
    if (!GetLayout(r, kRequestMagic))
        return Failed("the request was made by another build (its record sizes differ)");
    if (!r.Get(inputs) || !r.GetText(fen) || !r.Get(hash) || !r.GetText(table) || !r.GetAll(history) ||
        !r.GetAll(roots) || !r.AtEnd())
        return Failed("the request is cut short or too long");
    // (A FEN the engine cannot read gives it another position: that is no
    // answer to this request either.)
    if (!player.chessMng->Restore(fen, hash, table, std::move(history)) || player.chessMng->GenerateFEN() != fen)
        return Failed("the position of the request could not be restored: " + fen);
    // Set before the search starts; an empty list allows every root move (see IsRootMove).
    player.RootMoves = std::move(roots);
    // Runs on this thread, so the results can be read as soon as it returns. A depth of 0 is
    // raised to 1 there, not answered with a random move.
    player.SearchHere(inputs, true);
    SearchAnswer a;
    a.move = player.resultMove;
    a.nodes = player.nodes;
    a.score = player.lastScore;
    a.completedDepth = player.completedDepth;
    a.failed = player.searchFailed;
    return EncodeSearchAnswer(a);
}

#pragma once
// A UCI engine in memory for the analyser's tests: each line sent is handed
// to a reply function whose lines come back on the next Receive calls.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/UciTransport.h"

class FakeEngine : public analysis::UciTransport {
public:
    struct Shared {
        std::vector<std::string> sent;
        std::deque<std::string> out;
        bool ended = false;
        bool quit = false;
        bool startFails = false;
        std::function<std::vector<std::string>(Shared&, const std::string&)> reply;
    };

    explicit FakeEngine(std::shared_ptr<Shared> s) : s_(std::move(s)) {}
    bool Start(std::string& error) override {
        if (s_->startFails) error = "no such program";
        return !s_->startFails;
    }
    void Send(const std::string& line) override {
        s_->sent.push_back(line);
        if (s_->ended || !s_->reply) return;
        for (std::string& l : s_->reply(*s_, line)) s_->out.push_back(std::move(l));
    }
    bool Receive(std::string& line) override {
        if (s_->out.empty()) return false;
        line = s_->out.front();
        s_->out.pop_front();
        return true;
    }
    State Status() override { return s_->ended && s_->out.empty() ? State::Ended : State::Running; }
    void Quit() override {
        s_->quit = true;
        s_->ended = true;
        s_->out.clear();
    }

private:
    std::shared_ptr<Shared> s_;
};

// A well-behaved engine that scores every position 0 and names as best the
// move given for that ply (or "e2e4" where none is given).
inline std::vector<std::string> PoliteReply(FakeEngine::Shared& s, const std::string& line,
                                            const std::vector<std::string>& best) {
    if (line == "uci") return {"id name Fake", "uciok"};
    if (line == "isready") return {"readyok"};
    if (line.rfind("go ", 0) == 0) {
        // The ply is the number of moves in the last position command.
        int ply = 0;
        for (auto it = s.sent.rbegin(); it != s.sent.rend(); ++it) {
            if (it->rfind("position ", 0) != 0) continue;
            const std::size_t at = it->find(" moves ");
            if (at != std::string::npos)
                for (std::size_t i = at + 6; i < it->size(); ++i) ply += (*it)[i] == ' ';
            break;
        }
        const std::string move = ply < static_cast<int>(best.size()) ? best[static_cast<std::size_t>(ply)] : "e2e4";
        return {"info depth 1 score cp 0 nodes 10 pv " + move, "bestmove " + move};
    }
    return {};
}

// The browser's engine: the npm build of Stockfish in a Web Worker, driven
// through the page's functions of AnalysisWorker.js. Nothing here waits:
// lines the worker posted are taken from its queue as they are asked for.
#include <string>
#include <vector>

#include "analysis/UciTransport.h"

extern "C" {
int chess_analysis_start();
void chess_analysis_send(const char* text);
int chess_analysis_receive(char* buffer, int size);
int chess_analysis_ended();
void chess_analysis_quit();
}

namespace analysis {

namespace {

class WorkerTransport : public UciTransport {
public:
    ~WorkerTransport() override { Quit(); }
    bool Start(std::string& error) override {
        if (chess_analysis_start()) return started_ = true;
        error = "the browser could not start the engine's worker";
        return false;
    }
    void Send(const std::string& line) override {
        if (started_) chess_analysis_send(line.c_str());
    }
    bool Receive(std::string& line) override {
        if (!started_) return false;
        const int n = chess_analysis_receive(buffer_.data(), static_cast<int>(buffer_.size()));
        if (n < 0) return false;
        line.assign(buffer_.data(), static_cast<std::size_t>(n));
        return true;
    }
    State Status() override { return !started_ || chess_analysis_ended() ? State::Ended : State::Running; }
    void Quit() override {
        if (started_) chess_analysis_quit();
        started_ = false;
    }

private:
    bool started_ = false;
    std::vector<char> buffer_ = std::vector<char>(64 * 1024);
};

}  // namespace

std::unique_ptr<UciTransport> MakePlatformTransport(const std::string&) { return std::make_unique<WorkerTransport>(); }

}  // namespace analysis

// chess-uci: the computer player over the Universal Chess Interface on
// standard input and output.
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <deque>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/Log.h"
#include "uci/UciSession.h"

namespace {

// Lines of standard input, read on a thread of their own so that the main
// loop can count the search's clock down while it waits for a command.
class InputQueue {
public:
    void Start() {
        reader = std::thread([this] {
            // Lines are kept up to one byte beyond the longest the session
            // reads, so that a huge line costs no memory (it is refused).
            std::streambuf* in = std::cin.rdbuf();
            for (bool more = true; more;) {
                std::string line;
                int c = 0;
                bool any = false;
                while ((c = in->sbumpc()) != std::char_traits<char>::eof() && c != '\n') {
                    any = true;
                    if (line.size() <= UciSession::MaxLine) line.push_back(static_cast<char>(c));
                }
                more = c != std::char_traits<char>::eof();
                if (!more && !any) break;
                std::lock_guard<std::mutex> lock(mutex);
                lines.push_back(std::move(line));
                ready.notify_one();
            }
            std::lock_guard<std::mutex> lock(mutex);
            closed = true;
            ready.notify_one();
        });
        reader.detach();  // blocked in reading until input ends; owns nothing of ours
    }
    // The next line, waiting at most timeout; false with eof set at the end.
    bool Pop(std::string& line, std::chrono::microseconds timeout, bool& eof) {
        std::unique_lock<std::mutex> lock(mutex);
        ready.wait_for(lock, timeout, [this] { return !lines.empty() || closed; });
        if (!lines.empty()) {
            line = std::move(lines.front());
            lines.pop_front();
            return true;
        }
        eof = closed;
        return false;
    }

private:
    std::thread reader;
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::string> lines;
    bool closed = false;
};

}  // namespace

int main() {
    std::ios::sync_with_stdio(false);
    // Reading std::cin would flush std::cout from the reader thread, racing
    // with the lines the session writes (lines came out twice): untie them.
    std::cin.tie(nullptr);
    // The log goes to standard error only when asked for: UCI owns standard output.
    eng::Log::SetEcho(std::getenv("CHESS_UCI_LOG") != nullptr);
    // The reader thread outlives main's objects only while blocked in
    // reading, so the queue lives as long as the process.
    static InputQueue* input = new InputQueue();
    input->Start();
    UciSession session(std::cout);
    for (;;) {
        std::string line;
        bool eof = false;
        const auto wait = session.Searching() ? std::chrono::microseconds(500) : std::chrono::microseconds(100000);
        if (input->Pop(line, wait, eof)) {
            if (!session.Handle(line)) break;
        } else if (eof) {
            // End of input is quit: nobody is left to read an answer or to
            // send stop, so a running search must not go on.
            session.Quit();
            break;
        }
        session.Tick();
    }
    std::cout.flush();
    std::_Exit(0);  // the reader may still sit in a read
}

#pragma once
// The road to a UCI engine: lines out, whole lines back. Every call returns
// at once; the caller polls Receive from its frame loop.
#include <memory>
#include <string>

namespace analysis {

class UciTransport {
public:
    enum class State { Running, Ended };

    virtual ~UciTransport() = default;
    // Starts the engine; false with a reason for the log when it cannot run.
    virtual bool Start(std::string& error) = 0;
    // Sends one line (the line end is added).
    virtual void Send(const std::string& line) = 0;
    // The next whole line the engine has printed, without its line end;
    // false when none has come in yet.
    virtual bool Receive(std::string& line) = 0;
    // Running until the engine has ended (it quit, crashed or closed its
    // output) and every line it printed was received.
    virtual State Status() = 0;
    // Asks the search under way to stop ("stop").
    void Stop() { Send("stop"); }
    // Ends the engine now: "quit", then whatever it takes; never waits.
    virtual void Quit() = 0;
};

// The engine of this platform: a child process on the desktop (program at
// path), the npm build in a Web Worker in the browser (path unused).
std::unique_ptr<UciTransport> MakePlatformTransport(const std::string& path);

// The engine program the desktop uses: the one named on the command line
// (--analysis-engine PATH), else Debian's stockfish.
std::string DefaultEnginePath();
void SetEnginePath(const std::string& path);

}  // namespace analysis

#pragma once
// A UCI engine as a child process spoken to over two pipes. Its output is
// read without blocking: Receive takes what has arrived and cuts whole lines.
#include <string>
#include <sys/types.h>

#include "analysis/UciTransport.h"

namespace analysis {

class ProcessTransport : public UciTransport {
public:
    explicit ProcessTransport(std::string path) : path_(std::move(path)) {}
    ~ProcessTransport() override;
    bool Start(std::string& error) override;
    void Send(const std::string& line) override;
    bool Receive(std::string& line) override;
    State Status() override;
    void Quit() override;

    // Lines longer than this are cut (an engine printing without line ends
    // does not fill the memory).
    static constexpr std::size_t kMaxLine = 64 * 1024;

private:
    void ReadAvailable();
    void Reap(bool kill);

    std::string path_;
    pid_t pid_ = -1;
    int toEngine_ = -1;
    int fromEngine_ = -1;
    bool eof_ = false;
    std::string buffer_;
};

}  // namespace analysis

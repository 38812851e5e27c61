/*
 * Runs an engine program as a child process and trades text lines with it over two non-blocking
 * pipes. Start spawns the child and keeps one end of each pipe; Send writes to it, while Receive
 * and Status first pull whatever has arrived into one shared buffer. Receive cuts its lines from
 * that buffer, so Status can read ahead without losing output. Quit, which the destructor also
 * runs, kills and collects the child, then clears the state so that Start can run again.
 */
#include "analysis/ProcessTransport.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/Log.h"

extern char** environ;

namespace analysis {

std::unique_ptr<UciTransport> MakePlatformTransport(const std::string& path) {
    return std::make_unique<ProcessTransport>(path);
}

ProcessTransport::~ProcessTransport() { Quit(); }

bool ProcessTransport::Start(std::string& error) {
    if (pid_ > 0) return true;
    if (access(path_.c_str(), X_OK) != 0) {
        error = "no engine program at " + path_ + " (" + std::strerror(errno) + ")";
        return false;
    }
    // A write to an engine that has died must not end the game.
    std::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    // Close-on-exec keeps the parent's pipe ends out of the child, which would otherwise hold its
    // own stdin open and never see it end. The dup2 copies made below do not carry the flag.
    if (pipe2(in, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    if (pipe2(out, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        close(in[0]);
        close(in[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::string program = path_;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, path_.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copies by now. Keeping out[1] open here would stop read from ever
    // reporting end of file.
    close(in[0]);
    close(out[1]);
    // posix_spawn returns the error number itself, so rc is what gets reported, not errno.
    if (rc != 0) {
        close(in[1]);
        close(out[0]);
        error = "cannot start " + path_ + " (" + std::strerror(rc) + ")";
        return false;
    }
    pid_ = pid;
    toEngine_ = in[1];
    fromEngine_ = out[0];
    // ReadAvailable reads until nothing is left, and on a blocking pipe that last read would hang
    // the caller.
    fcntl(fromEngine_, F_SETFL, fcntl(fromEngine_, F_GETFL) | O_NONBLOCK);
    fcntl(toEngine_, F_SETFL, fcntl(toEngine_, F_GETFL) | O_NONBLOCK);
    eof_ = false;
    buffer_.clear();
    return true;
}

void ProcessTransport::Send(const std::string& line) {
    if (toEngine_ < 0) return;
    const std::string text = line + "\n";
    std::size_t done = 0;
    // The pipe is non-blocking: an engine that reads nothing for long enough
    // to fill it loses the rest of the line, and the analysis then runs
    // into its time limit instead of freezing the frame.
    while (done < text.size()) {
        const ssize_t n = write(toEngine_, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // The reading end is gone: with toEngine_ at -1 later sends do nothing, while output
        // already printed can still be received.
        if (n < 0 && errno == EPIPE) {
            close(toEngine_);
            toEngine_ = -1;
        }
        break;
    }
}

void ProcessTransport::ReadAvailable() {
    if (fromEngine_ < 0 || eof_) return;
    char chunk[4096];
    for (;;) {
        const ssize_t n = read(fromEngine_, chunk, sizeof chunk);
        if (n > 0) {
            buffer_.append(chunk, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0) {
            eof_ = true;
            return;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) eof_ = true;
        return;
    }
}

bool ProcessTransport::Receive(std::string& line) {
    ReadAvailable();
    const std::size_t end = buffer_.find('\n');
    if (end == std::string::npos) {
        // With no line end in sight, 70000 buffered bytes give a line of the first 65536 and the
        // other 4464 are dropped.
        if (buffer_.size() > kMaxLine || (eof_ && !buffer_.empty())) {
            // A last line without its end, or one too long to be real.
            line = buffer_.substr(0, kMaxLine);
            buffer_.clear();
            return true;
        }
        return false;
    }
    // An overlong line is cut, but the erase runs through its line end, so the next call starts on
    // a fresh line. For "readyok\r\n" end is 8, nine characters go, and the '\r' is then removed.
    line = buffer_.substr(0, std::min(end, kMaxLine));
    buffer_.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

UciTransport::State ProcessTransport::Status() {
    ReadAvailable();
    if (pid_ <= 0) return State::Ended;
    if (eof_ && buffer_.empty()) return State::Ended;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        // The child may have printed between the first read and its exit; this must come before
        // eof_ is set, which stops further reading.
        ReadAvailable();
        eof_ = true;
        return buffer_.empty() ? State::Ended : State::Running;
    }
    return State::Running;
}

void ProcessTransport::Reap(bool kill) {
    if (pid_ <= 0) return;
    int status = 0;
    // A child that has already exited is collected here without a signal; pid_ is cleared because
    // the system may reuse the number.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return;
    }
    if (!kill) return;
    ::kill(pid_, SIGKILL);
    // Quick once the signal is sent; the child cannot ignore it.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

void ProcessTransport::Quit() {
    if (toEngine_ >= 0) {
        Send("quit");
        close(toEngine_);
        toEngine_ = -1;
    }
    // The engine is not waited for: whatever it was doing ends now.
    Reap(true);
    if (fromEngine_ >= 0) {
        close(fromEngine_);
        fromEngine_ = -1;
    }
    eof_ = true;
    buffer_.clear();
}

}  // namespace analysis

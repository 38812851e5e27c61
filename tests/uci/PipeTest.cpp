#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

// Runs chess-uci with input on its standard input; answers what it wrote.
std::string RunUci(const std::string& input, int* status) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return "";
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[1]);
        close(out[0]);
        execl(CHESS_UCI_PATH, CHESS_UCI_PATH, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    ssize_t written = write(in[1], input.data(), input.size());
    (void)written;
    close(in[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    waitpid(pid, status, 0);
    return text;
}

TEST(UciPipe, PerftAndBadInputThroughStandardStreams) {
    int status = -1;
    const std::string text = RunUci(
        "uci\n"
        "position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1\n"
        "go perft 3\n"
        "position fen this is not a position at all\n"
        "position startpos moves e2e4 e2e4\n"
        "go perft 1\n"
        "quit\n",
        &status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(text.find("uciok\n"), std::string::npos);
    EXPECT_NE(text.find("\n\nNodes searched: 2812\n"), std::string::npos) << text;
    EXPECT_NE(text.find("info string bad FEN: "), std::string::npos);
    EXPECT_NE(text.find("info string illegal move e2e4"), std::string::npos);
    // The bad commands left the position as it was: perft 1 of the first FEN.
    EXPECT_NE(text.find("\n\nNodes searched: 14\n"), std::string::npos) << text;
}

TEST(UciPipe, EndOfInputLetsTheSearchFinish) {
    int status = -1;
    const std::string text = RunUci("position startpos\ngo depth 3\n", &status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(text.find("info depth 3 "), std::string::npos) << text;
    EXPECT_NE(text.find("bestmove "), std::string::npos) << text;
}

}  // namespace

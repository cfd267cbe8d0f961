// Each generation reaches its reader in one write, together with whatever
// clears it away: a terminal paints whenever it likes, and one that paints
// between two writes shows rows of two generations at once. strace watches
// the program's writes from outside.
#include "helpers.h"
#include "program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// strace, logging to `log` the program's writes and nothing else.
std::vector<std::string> Strace(const std::string& log)
{
    return {"strace", "-f", "-qq", "-s", "0", "-e", "signal=none",
            "-e", "trace=write,writev,pwrite64,pwritev,pwritev2", "-o", log, "--"};
}

// The sizes of the writes to standard output that strace logged, in order.
// A write that the end of the run cut short is left out.
std::vector<std::size_t> Writes(const std::string& log)
{
    static const std::regex write(R"(^\d+ +(write|writev|pwrite64|pwritev2?)\(1, .*\) += (\d+)$)");
    std::vector<std::size_t> sizes;
    std::ifstream file(log);
    for (std::string line; std::getline(file, line);) {
        std::smatch match;
        if (std::regex_match(line, match, write)) {
            sizes.push_back(std::stoul(match[2]));
        }
    }
    return sizes;
}

// Where each `mark` in `text` begins.
std::vector<std::size_t> Find(const std::string& text, const std::string& mark)
{
    std::vector<std::size_t> at;
    for (auto i = text.find(mark); i != std::string::npos; i = text.find(mark, i + 1)) {
        at.push_back(i);
    }
    return at;
}

bool StraceRuns()
{
    const std::vector<std::string> words = {"strace", "-V"};
    const std::vector<char*> argv = Argv(words);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        Exec(argv);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The writes that follow the clear after the dialogue: the first write of
// `clear`'s size, since the greeting and the prompts are longer.
std::vector<std::size_t> GameWrites(const std::vector<std::size_t>& writes, std::size_t clear)
{
    std::size_t i = 0;
    while (i < writes.size() && writes[i] != clear) {
        ++i;
    }
    return i < writes.size() ? std::vector<std::size_t>(writes.begin() + static_cast<long>(i) + 1, writes.end())
                             : std::vector<std::size_t>{};
}

std::string Sizes(const std::vector<std::size_t>& sizes)
{
    std::ostringstream text;
    for (std::size_t i = 0; i < sizes.size() && i < 40; ++i) {
        text << sizes[i] << ' ';
    }
    return text.str();
}

constexpr int kGenerations = 30;

// A pipe gets each board and the clear after it in one write.
TEST(OneWritePerGeneration, ToAPipe)
{
    if (WindowsBuild()) {
        GTEST_SKIP() << "Wine's writes to a pipe go through its own server, not the program's standard output";
    }
    ASSERT_TRUE(StraceRuns()) << "strace is not installed";
    const TemporaryFile log("strace.log");
    std::string output;
    {
        Program program(Output::Pipe, false, Input::Pipe, Wrapped(Strace(log.path())));
        ASSERT_TRUE(program.Exchange("34 10 35 10 36 10 0\n", false, [](const std::string& out) {
            return Find(out, kClear).size() > kGenerations + 1;
        }, std::chrono::seconds(30)));
        output = program.output();
    }
    // A generation runs from the end of one clear to the end of the next.
    const std::vector<std::size_t> clears = Find(output, kClear);
    const std::size_t generation = clears[2] - clears[1];
    const std::vector<std::size_t> writes = GameWrites(Writes(log.path()), kClear.size());
    ASSERT_GE(writes.size(), kGenerations) << "writes: " << Sizes(Writes(log.path()));
    for (std::size_t i = 0; i < writes.size(); ++i) {
        ASSERT_EQ(writes[i], generation) << "write " << i << " of the game; the first of them: " << Sizes(writes);
    }
}

// A terminal gets each generation, from the start of its update to the
// end, in one write.
TEST(OneWritePerGeneration, ToATerminal)
{
    if (WindowsBuild()) {
        GTEST_SKIP() << "a Windows console is written through its own API; Wine's console then writes the terminal";
    }
    ASSERT_TRUE(StraceRuns()) << "strace is not installed";
    const std::string begin = "\x1b[?2026h";
    const TemporaryFile log("strace.log");
    std::string output;
    {
        OnTerminal program(Input::Terminal, Wrapped(Strace(log.path())));
        ASSERT_TRUE(program.started());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (output.find("ozywic\": ") == std::string::npos) {
            const std::string bytes = program.Read(deadline);
            ASSERT_FALSE(bytes.empty()) << "no prompt:\n" << output;
            output += bytes;
        }
        program.Type("34 10 35 10 36 10 0\r");
        while (Find(output, kBeginUpdate).size() <= kGenerations) {
            const std::string bytes = program.Read(deadline);
            ASSERT_FALSE(bytes.empty()) << "too few generations:\n" << output;
            output += bytes;
        }
    }
    // The terminal turns each line feed that the program writes into CR LF.
    const std::vector<std::size_t> begins = Find(output, kBeginUpdate);
    const std::string piece = output.substr(begins[1], begins[2] - begins[1]);
    const std::size_t generation = piece.size() - Find(piece, "\n").size();
    const std::vector<std::size_t> writes = GameWrites(Writes(log.path()), kClear.size());
    ASSERT_GE(writes.size(), kGenerations) << "writes: " << Sizes(Writes(log.path()));
    for (std::size_t i = 0; i < writes.size(); ++i) {
        ASSERT_EQ(writes[i], generation) << "write " << i << " of the game; the first of them: " << Sizes(writes);
    }
}

// gra-w-zycie-wolno draws each board on a terminal in one write too, from
// the start of its update to the end.
TEST(OneWritePerGeneration, PacedToATerminal)
{
    if (WindowsBuild()) {
        GTEST_SKIP() << "a Windows console is written through its own API; Wine's console then writes the terminal";
    }
    ASSERT_TRUE(StraceRuns()) << "strace is not installed";
    const Board blinker = Board::With({{34, 10}, {35, 10}, {36, 10}});
    const std::string stream = Stream(Game(blinker, kGenerations), Session::Dialogue(4));
    const TemporaryFile log("strace.log");
    std::string output;
    {
        std::vector<std::string> command = Strace(log.path());
        for (auto& word : PacerCommand({"1000"})) {
            command.push_back(word);
        }
        OnTerminal pacer(Input::Pipe, command);
        ASSERT_TRUE(pacer.started());
        pacer.Type(stream);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (Find(output, kEndUpdate).size() < kGenerations) {
            const std::string bytes = pacer.Read(deadline);
            ASSERT_FALSE(bytes.empty()) << "too few boards:\n" << output;
            output += bytes;
        }
    }
    // The dialogue in one write, then each update in one.
    const std::vector<std::size_t> writes = Writes(log.path());
    const std::vector<std::size_t> begins = Find(output, kBeginUpdate);
    ASSERT_GE(writes.size(), kGenerations) << "writes: " << Sizes(writes);
    for (std::size_t i = 0; i + 1 < begins.size() && i + 1 < writes.size(); ++i) {
        ASSERT_EQ(writes[i + 1], begins[i + 1] - begins[i]) << "write " << i << " of the boards: " << Sizes(writes);
    }
}

}  // namespace

// The game in a real terminal: tmux runs it, types the answers and reads
// the screen, as a person at the keyboard would see it.
#include "program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fcntl.h>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Runs tmux with `arguments` on the test's own server, and returns what it
// printed, or nothing if it could not be run or failed.
std::optional<std::string> Tmux(const std::vector<std::string>& arguments)
{
    std::vector<std::string> words = {"tmux", "-L", "gra-w-zycie-test-" + std::to_string(getpid())};
    words.insert(words.end(), arguments.begin(), arguments.end());
    int out[2];
    if (pipe(out) != 0) {
        return std::nullopt;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        Exec(words);
    }
    close(out[1]);
    std::string output;
    std::array<char, 4096> buffer{};
    for (ssize_t n = 0; (n = read(out[0], buffer.data(), buffer.size())) > 0;) {
        output.append(buffer.data(), static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return output;
}

// A tmux server of the test's own, with one window of 100 x 30 running the
// program; it goes with the test.
class Terminal {
public:
    Terminal() : started_(Tmux({"new-session", "-d", "-x", "100", "-y", "30", ShellCommand()}).has_value()) {}
    ~Terminal() { Tmux({"kill-server"}); }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool started() const { return started_; }
    void Type(const std::string& keys) const
    {
        Tmux({"send-keys", "-l", keys});
        Tmux({"send-keys", "Enter"});
    }
    // The screen as lines of text, trailing blanks dropped.
    std::vector<std::string> Screen() const
    {
        std::vector<std::string> lines;
        std::istringstream text(Tmux({"capture-pane", "-p"}).value_or(""));
        for (std::string line; std::getline(text, line);) {
            lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
        }
        return lines;
    }

private:
    const bool started_;
};

bool Blank(const std::vector<std::string>& lines, std::size_t from)
{
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (!lines[i].empty()) {
            return false;
        }
    }
    return true;
}

// How many whole lines of `board` the screen shows from its top left, with
// at most the start of the next line and nothing below them, or -1 if it
// shows anything else.
int Shows(const std::vector<std::string>& screen, const Board& board)
{
    std::size_t k = 0;
    while (k < screen.size() && k < board.lines.size() && screen[k] == board.lines[k]) {
        ++k;
    }
    const bool started = k < screen.size() && k < board.lines.size() && !screen[k].empty() &&
                         board.lines[k].rfind(screen[k], 0) == 0;
    if ((k == 0 && !started) || !Blank(screen, started ? k + 1 : k)) {
        return -1;
    }
    return static_cast<int>(k);
}

std::string Show(const std::vector<std::string>& screen)
{
    std::string text;
    for (const auto& line : screen) {
        text += "  |" + line + "\n";
    }
    return text;
}

TEST(Terminal, ShowsTheDialogueThenEachGenerationAtTheTopLeft)
{
    if (!Tmux({"-V"})) {
        GTEST_SKIP() << "tmux is not installed";
    }
    Terminal terminal;
    ASSERT_TRUE(terminal.started());
    using namespace std::chrono;
    const auto wait = [&](const auto& ready) {
        std::vector<std::string> screen;
        for (const auto deadline = steady_clock::now() + seconds(30); steady_clock::now() < deadline;) {
            screen = terminal.Screen();
            if (ready(screen)) {
                break;
            }
            std::this_thread::sleep_for(milliseconds(50));
        }
        return screen;
    };

    const std::vector<std::string> greeting = {
        "Witaj w programie GAME OF LIFE!",
        "Plansza sklada sie z 70x20 komorek.",
        "Aby zakonczyc wprowadzanie danch wpisz 0. Aby \"ozywic\" losowe komorki wpisz -1.",
        "Podaj kolumne i rzad, ktora chcesz \"ozywic\":",
    };
    const auto greeted = [&](const std::vector<std::string>& screen) {
        return screen.size() >= greeting.size() && std::equal(greeting.begin(), greeting.end(), screen.begin()) &&
               Blank(screen, greeting.size());
    };
    const std::vector<std::string> first = wait(greeted);
    ASSERT_TRUE(greeted(first)) << "the screen:\n" << Show(first);

    terminal.Type("34 2 35 2 36 2 0");

    // A blinker in the first rows turns between its two phases. Each look at
    // the screen must find the top part of one of them at the top left and
    // nothing else: the screen is cleared right after each generation is
    // drawn, so a look may catch one half drawn.
    const std::array<Board, 2> phases = {Board::With({{34, 2}, {35, 2}, {36, 2}}),
                                         Board::With({{35, 1}, {35, 2}, {35, 3}})};
    // A busy machine, or Wine's console, may draw only the first lines of
    // most generations: look for as long as it takes.
    int seen = 0;  // looks that showed a phase down to row 3
    for (const auto until = steady_clock::now() + seconds(30); seen < 5 && steady_clock::now() < until;) {
        const std::vector<std::string> screen = wait([&](const std::vector<std::string>& s) {
            return !s.empty() && !s[0].empty() && s[0].rfind("Witaj", 0) != 0;
        });
        for (const auto& line : screen) {
            ASSERT_EQ(line.find_first_of("\x1b[]"), std::string::npos) << "an escape shows:\n" << Show(screen);
        }
        const int shown = std::max(Shows(screen, phases[0]), Shows(screen, phases[1]));
        ASSERT_GE(shown, 0) << "not the top of a generation:\n" << Show(screen);
        seen += shown >= 3 ? 1 : 0;
    }
    EXPECT_EQ(seen, 5) << "a generation was seldom or never seen drawn down to row 3";
}

}  // namespace

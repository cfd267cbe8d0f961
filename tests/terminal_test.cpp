// The game in a real terminal: tmux runs it, types the answers and reads
// the screen, as a person at the keyboard would see it.
#include "program.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::string Capture(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    std::array<char, 4096> buffer{};
    for (std::size_t n = 0; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
        output.append(buffer.data(), n);
    }
    pclose(pipe);
    return output;
}

// A tmux server of the test's own, with one window of 100 x 30 running the
// program; it goes with the test.
class Terminal {
public:
    Terminal() : tmux_("tmux -L gra-w-zycie-test-" + std::to_string(getpid()) + " ")
    {
        const std::string command = tmux_ + "new-session -d -x 100 -y 30 " + ShellQuote(ShellCommand());
        started_ = std::system(command.c_str()) == 0;
    }
    ~Terminal() { (void)std::system((tmux_ + "kill-server 2>/dev/null").c_str()); }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool started() const { return started_; }
    void Type(const std::string& keys) const
    {
        (void)std::system((tmux_ + "send-keys -l " + ShellQuote(keys)).c_str());
        (void)std::system((tmux_ + "send-keys Enter").c_str());
    }
    // The screen as lines of text, trailing blanks dropped.
    std::vector<std::string> Screen() const
    {
        std::vector<std::string> lines;
        std::istringstream text(Capture(tmux_ + "capture-pane -p"));
        for (std::string line; std::getline(text, line);) {
            lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
        }
        return lines;
    }

private:
    const std::string tmux_;
    bool started_ = false;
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
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) {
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

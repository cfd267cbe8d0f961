// What several tests build and look for: the game's stream of boards,
// random boards, the viewer's status line read back, the viewer watched on a
// terminal, and the terminal's modes given back.
#pragma once

#include "emulator.h"
#include "program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <regex>
#include <string>
#include <vector>

inline const std::string kBeginUpdate = "\x1b[?2026h";
inline const std::string kEndUpdate = "\x1b[?2026l";

inline bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The 20 lines of `board` as the game writes them, each ended by `eol`.
inline std::string BoardLines(const Board& board, const std::string& eol = "\n")
{
    std::string text;
    for (const auto& line : board.lines) {
        text += line + eol;
    }
    return text;
}

// The game's stream through a pipe: `before` (its dialogue), a clear, then
// each board followed by a clear, its lines ended by `eol`.
inline std::string Stream(const std::vector<Board>& boards, const std::string& before = Session::Dialogue(2),
                          const std::string& eol = "\n")
{
    std::string text = before + kClear;
    for (const Board& board : boards) {
        text += BoardLines(board, eol) + kClear;
    }
    return text;
}

// The boards of a game from `start` by the rule, `n` of them.
inline std::vector<Board> Game(Board start, int n)
{
    std::vector<Board> boards;
    for (int i = 0; i < n; ++i, start = Step(start)) {
        boards.push_back(start);
    }
    return boards;
}

// A board whose cells, row by row from the top left, are what `alive()`
// says in turn.
template <typename Alive>
Board BoardOf(const Alive& alive)
{
    Board board;
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            board.set(column, row, alive());
        }
    }
    return board;
}

// A random board with one cell in `one_in` alive, everywhere, the last rows
// and columns among them.
inline Board BoardAtRandom(std::mt19937& random, unsigned one_in)
{
    return BoardOf([&] { return random() % one_in == 0; });
}

// `n` random boards drawn from `seed`, one cell in `one_in` alive.
inline std::vector<Board> BoardsAtRandom(int n, unsigned seed, unsigned one_in)
{
    std::mt19937 random(seed);
    std::vector<Board> boards;
    for (int i = 0; i < n; ++i) {
        boards.push_back(BoardAtRandom(random, one_in));
    }
    return boards;
}

// The viewer's status line read back: "pokolenie G  zywe N  PACE  ", then
// the fate once it is known, then the keys' hints.
struct Status {
    int generation = -1;  // -1: the line is no status line
    std::string fate;     // empty while it is not known
    std::string hints;
};

inline Status ReadStatus(const std::string& line)
{
    static const std::regex status(
        R"(^pokolenie (\d+)  zywe (\d+)  (pauza|[0-9.]+/s)  (((okres \d+|stale|martwe) od pokolenia \d+)  )?(.*))");
    std::smatch match;
    Status read;
    if (std::regex_match(line, match, status)) {
        read.generation = std::stoi(match[1]);
        read.fate = match[5];
        read.hints = match[7];
    }
    return read;
}

// The modes that the viewer, the editor and the one command take, all given
// back.
inline void ExpectTerminalGivenBack(const Emulator& screen)
{
    EXPECT_FALSE(screen.alternate_screen()) << "left on the alternate screen";
    EXPECT_TRUE(screen.cursor_visible()) << "left with the cursor hidden";
    EXPECT_FALSE(screen.mouse_reporting()) << "left with mouse reporting on";
}

// The command that a person types to watch `pattern` of wzory/ through the
// viewer at `rate`: `gra-w-zycie < pattern | gra-w-zycie-wolno RATE`.
// `before` goes first in the shell's command: a folder to work in, or the
// environment.
inline std::vector<std::string> WatchCommand(const std::string& pattern, const std::string& rate = "10",
                                             const std::string& before = "")
{
    return {"sh", "-c",
            before + ShellCommand() + " < " + ShellQuote(PatternsFolder() + "/" + pattern) + " | " +
                ShellQuote(PacerCommand().back()) + " " + rate};
}

// The viewer on a terminal of `columns` x 24, run by `command`, and the
// screen it shows.
class Watched {
public:
    explicit Watched(const std::vector<std::string>& command, int columns = OnTerminal::kColumns)
        : terminal_(Input::Terminal, command, columns), screen_(columns, OnTerminal::kRows, true)
    {
    }

    OnTerminal& terminal() { return terminal_; }
    const Emulator& screen() const { return screen_; }
    std::string status() const { return screen_.line(kRows); }

    // Reads on until `done()` holds for the screen, or false at the deadline.
    template <typename Done>
    bool Until(const Done& done, std::chrono::milliseconds timeout = std::chrono::seconds(30))
    {
        return ReadUntil(terminal_, screen_, done, std::chrono::steady_clock::now() + timeout);
    }
    // Reads on for `time`, whatever comes.
    void For(std::chrono::milliseconds time) { ReadFor(terminal_, screen_, time); }
    // The generation that the status line shows, or -1.
    int Generation() const { return ReadStatus(status()).generation; }
    std::string Pace() const
    {
        const std::string line = status();
        const std::size_t at = line.find("  ", line.find("zywe"));
        return at == std::string::npos ? "" : line.substr(at + 2, line.find("  ", at + 2) - at - 2);
    }
    // Generations shown over `time`, counted from the status line.
    int Shown(std::chrono::milliseconds time)
    {
        const int from = Generation();
        For(time);
        return Generation() - from;
    }
    void Press(const std::string& keys) { terminal_.TypeAtTerminal(keys); }

private:
    OnTerminal terminal_;
    Emulator screen_;
};

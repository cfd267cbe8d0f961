// What several tests build and look for: the game's stream of boards,
// random boards, the viewer's status line read back, the viewer watched on a
// terminal, and the terminal's modes given back.
#pragma once

#include "emulator.h"
#include "hints.h"
#include "program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <algorithm>
#include <chrono>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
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
    boards.reserve(static_cast<std::size_t>(std::max(n, 0)));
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

// gra-w-zycie-graj on a terminal, as a player starts it (or bash, to start
// it from), and the screen it shows.
class Playing {
public:
    explicit Playing(const std::vector<std::string>& arguments = {}) : terminal_(Input::Terminal, PlayCommand(arguments))
    {
    }
    // With `environment` ("NAME=value") added to its own, and run by the
    // command `under`, if any.
    Playing(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const std::vector<std::string>& under = {})
        : terminal_(Input::Terminal, WithEnvironment(environment, under, PlayCommand(arguments)))
    {
    }
    // Another program on the terminal, run by `command`: the editor alone,
    // say.
    struct Command {};
    Playing(Command, const std::vector<std::string>& command) : terminal_(Input::Terminal, command) {}
    // bash on the terminal, interactive and so with job control, as a
    // player's shell, which writes its prompt, "$ ", and its word of a stop
    // to the terminal too.
    struct InAShell {};
    explicit Playing(InAShell)
        : terminal_(Input::Terminal, {"sh", "-c", "PS1='$ ' exec bash --norc --noprofile -i 2>&1"})
    {
    }

    OnTerminal& terminal() { return terminal_; }
    const Emulator& screen() const { return screen_; }

    template <typename Done>
    bool Until(const Done& done, std::chrono::milliseconds timeout = std::chrono::seconds(30))
    {
        return ReadUntil(terminal_, screen_, done, std::chrono::steady_clock::now() + timeout, &received_);
    }
    void For(std::chrono::milliseconds time) { ReadFor(terminal_, screen_, time, &received_); }
    // All that the terminal has shown so far, as it came.
    const std::string& received() const { return received_; }

    // In the editor, its status line showing `alive` cells.
    bool Editing(int alive) const
    {
        return screen_.alternate_screen() && screen_.line(kRows).rfind("kolumna ", 0) == 0 &&
               screen_.line(kRows).find("  zywe " + std::to_string(alive)) != std::string::npos;
    }
    // The generation that the viewer's status line shows, or -1; it offers
    // the help and then e and q first among its keys (after the way on,
    // while paused), after the fate once that is known, since the viewer
    // was started by gra-w-zycie-graj; and it stands on the alternate
    // screen, the session's.
    int Generation() const
    {
        const std::string line = screen_.line(kRows);
        const std::size_t help = line.find("  ?: pomoc");
        const bool hints = help != std::string::npos &&
                           line == StatusLineFor(line.substr(0, help), Paused(), true, OnTerminal::kColumns);
        return screen_.alternate_screen() && hints ? ReadStatus(line).generation : -1;
    }
    bool Paused() const { return screen_.line(kRows).find("  pauza  ") != std::string::npos; }

private:
    static std::vector<std::string> WithEnvironment(const std::vector<std::string>& environment,
                                                    const std::vector<std::string>& under,
                                                    const std::vector<std::string>& command)
    {
        std::vector<std::string> words = {"env"};
        words.insert(words.end(), environment.begin(), environment.end());
        words.insert(words.end(), under.begin(), under.end());
        words.insert(words.end(), command.begin(), command.end());
        return words;
    }

    OnTerminal terminal_;
    Emulator screen_{OnTerminal::kColumns, OnTerminal::kRows, true};
    std::string received_;
};

// q typed into the one command ends it with status 0, with the terminal's
// settings as `before` and its modes given back.
inline void ExpectEndsOnQ(Playing& play, const termios& before)
{
    play.terminal().TypeAtTerminal("q");
    const int status = play.terminal().WaitForExit(std::chrono::seconds(10));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << DescribeStatus(status);
    play.For(std::chrono::milliseconds(100));
    ExpectTerminalGivenBack(play.screen());
    EXPECT_TRUE(SameSettings(play.terminal().Settings(), before));
}

// A click of the left button at `column`, `row` (from 1), as SGR mouse
// reports.
inline std::string Click(int column, int row)
{
    const std::string at = std::to_string(column) + ";" + std::to_string(row);
    return "\x1b[<0;" + at + "M\x1b[<0;" + at + "m";
}

// The processes whose parent is `parent`.
inline std::vector<pid_t> ChildrenOf(pid_t parent)
{
    std::vector<pid_t> children;
    DIR* proc = opendir("/proc");
    for (const dirent* entry = proc != nullptr ? readdir(proc) : nullptr; entry != nullptr; entry = readdir(proc)) {
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string text;
        if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0])) || !std::getline(stat, text)) {
            continue;
        }
        // pid (name) state ppid ...: the name may hold anything but ends
        // at the last parenthesis.
        std::istringstream after(text.substr(text.rfind(')') + 1));
        std::string state;
        pid_t ppid = 0;
        if (after >> state >> ppid && ppid == parent) {
            children.push_back(static_cast<pid_t>(std::stoi(entry->d_name)));
        }
    }
    if (proc != nullptr) {
        closedir(proc);
    }
    return children;
}

// A folder of the test's own, removed with all it holds when this goes.
class Folder {
public:
    Folder()
    {
        std::string name = testing::TempDir() + "gra-w-zycie-XXXXXX";
        path_ = mkdtemp(name.data()) != nullptr ? name : std::string();
    }
    ~Folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const std::string& path() const { return path_; }
    bool empty() const { return std::filesystem::is_empty(path_); }

private:
    std::string path_;
};

// The states of the processes of the process group `group`, as /proc shows
// them: 'R' or 'S' running, 'T' stopped, 'Z' ended and not yet collected.
inline std::vector<char> StatesIn(pid_t group)
{
    std::vector<char> states;
    DIR* processes = opendir("/proc");
    if (processes == nullptr) {
        return states;
    }
    while (const dirent* entry = readdir(processes)) {
        if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) {
            continue;
        }
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) {
            continue;
        }
        // pid (name) state ppid pgrp ...: the name may hold anything, so the
        // fields are read after its last parenthesis.
        std::istringstream fields(line.substr(line.rfind(')') + 1));
        char state = 0;
        long parent = 0;
        long its_group = 0;
        if (fields >> state >> parent >> its_group && its_group == group) {
            states.push_back(state);
        }
    }
    closedir(processes);
    return states;
}

// How many processes of the process group `group` are alive, not counting
// those that have ended and wait to be collected by their parent.
// -1 where /proc cannot be read.
inline int LiveProcessesIn(pid_t group)
{
    if (access("/proc/self/stat", R_OK) != 0) {
        return -1;
    }
    const std::vector<char> states = StatesIn(group);
    return static_cast<int>(
        std::count_if(states.begin(), states.end(), [](char state) { return state != 'Z' && state != 'X'; }));
}

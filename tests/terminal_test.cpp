// The game in a real terminal: tmux runs it, types the answers and reads
// the screen, as a person at the keyboard would see it.
#include "helpers.h"
#include "program.h"
#include "tmux.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Whether a line of `screen` is the viewer's status line at generation
// `n` or later. tmux's screen is looked at now and then, not at every
// board, so a test that waited for one generation exactly could miss it
// and wait for ever on a machine that looks seldom.
bool AtGeneration(const std::vector<std::string>& screen, int n)
{
    return std::any_of(screen.begin(), screen.end(),
                       [n](const std::string& line) { return ReadStatus(line).generation >= n; });
}

bool Blank(const std::vector<std::string>& lines, std::size_t from)
{
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (!lines[i].empty()) {
            return false;
        }
    }
    return true;
}

// Takes the viewer's status line away from under the board, and tells
// whether it was there.
bool WithoutStatusLine(std::vector<std::string>& screen)
{
    if (screen.size() <= kRows || screen[kRows].rfind("pokolenie ", 0) != 0) {
        return false;
    }
    screen[kRows].clear();
    return true;
}

// The board that the screen shows at its top left, if it shows 20 whole
// lines of 70 digits and nothing else.
std::optional<Board> Shown(const std::vector<std::string>& screen)
{
    if (screen.size() < kRows || !Blank(screen, kRows)) {
        return std::nullopt;
    }
    Board board;
    for (int row = 0; row < kRows; ++row) {
        const std::string& line = screen[row];
        if (line.size() != kColumns || line.find_first_not_of("01") != std::string::npos) {
            return std::nullopt;
        }
        board.lines[row] = line;
    }
    return board;
}

// Whether `shown` is `over` drawn from the top left over `under` up to some
// cell, in the order the lines are written. A terminal that does not hold
// back a half-done update shows that, as one generation is drawn over the
// one before.
bool DrawnOver(const Board& shown, const Board& over, const Board& under)
{
    std::string look;
    std::string top;
    std::string bottom;
    for (int row = 0; row < kRows; ++row) {
        look += shown.lines[row];
        top += over.lines[row];
        bottom += under.lines[row];
    }
    std::size_t k = 0;
    while (k < look.size() && look[k] == top[k]) {
        ++k;
    }
    return look.compare(k, std::string::npos, bottom, k, std::string::npos) == 0;
}

struct TerminalCase {
    const char* name;
    std::string keys;
    std::vector<Board> phases;  // the generations of the game, or empty for any
    std::vector<std::string> during = {};  // keys pressed once the game runs, by tmux's names
};

void PrintTo(const TerminalCase& c, std::ostream* os) { *os << c.name; }

class Terminal : public testing::TestWithParam<TerminalCase> {};

// tmux takes what the program writes in whatever pieces it reads them, and
// each look shows its screen between two of them, as a terminal window
// paints between two reads. Every look must find a whole board.
TEST_P(Terminal, ShowsTheDialogueThenAWholeBoardAtEveryLook)
{
    const TerminalCase& c = GetParam();
    ASSERT_TRUE(Tmux({"-V"})) << "tmux is not installed";
    Screen terminal;
    ASSERT_TRUE(terminal.started());
    using namespace std::chrono;
    // The screen once it is `ready`, or as it is when the wait is over.
    const auto wait = [&](const auto& ready) {
        std::vector<std::string> screen;
        Eventually([&] {
            screen = terminal.Lines();
            return ready(screen);
        });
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
    if (WindowsBuild()) {
        // Wine's console takes keys once it has the terminal out of line
        // mode; keys typed before then would be lost to it.
        wait([&](const std::vector<std::string>&) { return !terminal.Cooked(); });
    }
    terminal.Type(c.keys);

    const std::vector<std::string> start = wait([](const std::vector<std::string>& s) { return Shown(s).has_value(); });
    ASSERT_TRUE(Shown(start)) << "no board after the dialogue:\n" << Show(start);
    // The terminal echoes keys pressed during the game where its cursor is,
    // inside the board or below it; the next generations must draw them away.
    for (const std::string& key : c.during) {
        terminal.Press(key);
        std::this_thread::sleep_for(milliseconds(5));
    }
    if (!c.during.empty()) {
        std::this_thread::sleep_for(milliseconds(200));
    }
    for (int look = 0; look < 100; ++look) {
        const std::vector<std::string> screen = terminal.Lines();
        const std::optional<Board> board = Shown(screen);
        ASSERT_TRUE(board) << "look " << look << " finds no whole board:\n" << Show(screen);
        if (!c.phases.empty()) {
            EXPECT_TRUE(DrawnOver(*board, c.phases[0], c.phases[1]) || DrawnOver(*board, c.phases[1], c.phases[0]))
                << "look " << look << " is not one generation drawn over the other:\n" << Show(screen);
        }
    }
}

// A dialogue longer than the window scrolls its first lines into the
// terminal's scroll-back; the clear after it takes them away too, so that
// scrolling back during the game finds nothing of it.
TEST(TerminalScrollBack, KeepsNothingOfTheDialogue)
{
    if (WindowsBuild()) {
        // The program blanks the whole of the console's buffer, which is a
        // Windows console's scroll-back; what the terminal keeps beyond
        // that is Wine's console's to clear.
        GTEST_SKIP() << "Wine's console, not the program, writes the terminal's scroll-back";
    }
    ASSERT_TRUE(Tmux({"-V"})) << "tmux is not installed";
    Screen terminal;
    ASSERT_TRUE(terminal.started());
    using namespace std::chrono;
    ASSERT_TRUE(Eventually([&] { return !terminal.Lines().empty() && terminal.Lines().size() >= 4; }));
    // 40 answers on lines of their own, in a window 30 lines high.
    for (int row = 1; row <= 20; ++row) {
        terminal.Type("1 " + std::to_string(row));
        terminal.Type("2 " + std::to_string(row));
    }
    ASSERT_TRUE(Eventually([&] { return terminal.HistorySize() > 0; })) << "the dialogue did not scroll";
    terminal.Type("0");
    ASSERT_TRUE(Eventually([&] { return Shown(terminal.Lines()).has_value(); })) << Show(terminal.Lines());
    EXPECT_EQ(terminal.HistorySize(), 0) << "the scroll-back holds:\n" << terminal.History();
}

INSTANTIATE_TEST_SUITE_P(Games, Terminal, testing::Values(
    // A blinker turns between its two phases.
    TerminalCase{"Blinker", "34 2 35 2 36 2 0",
                 {Board::With({{34, 2}, {35, 2}, {36, 2}}), Board::With({{35, 1}, {35, 2}, {35, 3}})}},
    TerminalCase{"RandomFill", "-1", {}},
    TerminalCase{"KeysPressedDuringTheGame", "-1", {},
                 {"q", "Enter", "k", "o", "n", "i", "e", "c", "Enter", "Escape", "Up", "a", "b", "BSpace", "Tab",
                  "x", "Enter", "Enter", "s", "t", "o", "p"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The game through the slow-motion filter in a terminal: the dialogue is
// typed through it as without it, every look shows a whole board, one of the
// game's in its order, and Ctrl-C stops both programs.
TEST(PacedTerminal, ShowsAWholeBoardAtEveryLookAndStopsOnCtrlC)
{
    ASSERT_TRUE(Tmux({"-V"})) << "tmux is not installed";
    Screen terminal(PacedShellCommand({"50"}));
    ASSERT_TRUE(terminal.started());
    using namespace std::chrono;
    const auto prompted = [&] {
        const std::vector<std::string> screen = terminal.Lines();
        return screen.size() >= 4 && screen[3] == "Podaj kolumne i rzad, ktora chcesz \"ozywic\":";
    };
    ASSERT_TRUE(Eventually(prompted)) << Show(terminal.Lines());
    if (WindowsBuild()) {
        Eventually([&] { return !terminal.Cooked(); });
    }
    terminal.Type("34 2 35 2 36 2 0");
    ASSERT_TRUE(Eventually([&] {
        std::vector<std::string> screen = terminal.Lines();
        WithoutStatusLine(screen);
        return Shown(screen).has_value();
    })) << Show(terminal.Lines());
    const Board across = Board::With({{34, 2}, {35, 2}, {36, 2}});
    const Board down = Board::With({{35, 1}, {35, 2}, {35, 3}});
    // tmux does not hold back a synchronized update, and may read one write
    // in pieces on a busy machine: a look may then find a board drawn only
    // partway, or not yet, on the screen that its clear has just blanked.
    // Every look must show rows of one generation of the game, from the top,
    // and nothing else; nearly all of them a whole board.
    const auto rows_of = [&](const std::vector<std::string>& screen, const Board& board) {
        std::size_t row = 0;
        while (row < kRows && row < screen.size() && screen[row] == board.lines[row]) {
            ++row;
        }
        return Blank(screen, row);
    };
    int whole = 0;
    int status_lines = 0;
    const int looks = 50;
    for (int look = 0; look < looks; ++look) {
        std::vector<std::string> screen = terminal.Lines();
        status_lines += WithoutStatusLine(screen) ? 1 : 0;
        const std::optional<Board> board = Shown(screen);
        whole += board && (*board == across || *board == down) ? 1 : 0;
        ASSERT_TRUE(rows_of(screen, across) || rows_of(screen, down))
            << "look " << look << " finds no rows of the game's board:\n" << Show(screen);
        std::this_thread::sleep_for(milliseconds(7));
    }
    EXPECT_GE(whole, looks - 5) << "looks that found a whole board";
    EXPECT_GE(status_lines, looks - 5) << "looks that found the status line under the board";
    terminal.Press("C-c");
    EXPECT_TRUE(Eventually([&] { return !terminal.Open(); })) << "still running after Ctrl-C:\n" << Show(terminal.Lines());
}

struct WindowSize {
    const char* name;
    int columns;
    int rows;
    bool paced = false;  // the game through gra-w-zycie-wolno, whose status line shows where there is room
};

void PrintTo(const WindowSize& c, std::ostream* os) { *os << c.name; }

class SmallWindow : public testing::TestWithParam<WindowSize> {};

// A window smaller than the board shows the part of it that fits, at every
// look: no row wraps, nothing scrolls into the scroll-back. Made as big as
// the board again, it shows the whole board at once.
TEST_P(SmallWindow, ShowsThePartThatFitsAndTheWholeBoardOnceItFits)
{
    const WindowSize& c = GetParam();
    if (WindowsBuild()) {
        GTEST_SKIP() << "a Windows console's buffers, not the game, fit the board to a small window";
    }
    ASSERT_TRUE(Tmux({"-V"})) << "tmux is not installed";
    Screen terminal(c.paced ? PacedShellCommand({"50"}) : ShellCommand(), c.columns, c.rows);
    ASSERT_TRUE(terminal.started());
    using namespace std::chrono;
    ASSERT_TRUE(Eventually([&] {
        const std::vector<std::string> screen = terminal.Lines();
        return std::any_of(screen.begin(), screen.end(),
                           [](const std::string& line) { return line.rfind("Podaj kolumne", 0) == 0; });
    })) << Show(terminal.Lines());
    terminal.Type("34 2 35 2 36 2 0");

    const Board across = Board::With({{34, 2}, {35, 2}, {36, 2}});
    const Board down = Board::With({{35, 1}, {35, 2}, {35, 3}});
    // The part of `board` that a window of `width` x `height` has room
    // for, dead cells in the rest of it.
    const auto part = [](const Board& board, int width, int height) {
        const auto columns = static_cast<std::size_t>(std::min(kColumns, width));
        Board seen;
        for (int row = 0; row < std::min(kRows, height); ++row) {
            seen.lines[row].replace(0, columns, board.lines[row], 0, columns);
        }
        return seen;
    };
    // The screen holds that part of a board, one generation drawn over the
    // other as tmux may show it, and blank lines below it.
    const auto fits = [&](std::vector<std::string> screen, int width, int height) {
        if (c.paced && height > kRows && !WithoutStatusLine(screen)) {
            return false;
        }
        const int rows = std::min(kRows, height);
        const auto columns = static_cast<std::size_t>(std::min(kColumns, width));
        if (screen.size() != static_cast<std::size_t>(height) || !Blank(screen, rows)) {
            return false;
        }
        Board shown;
        for (int row = 0; row < rows; ++row) {
            if (screen[row].size() != columns || screen[row].find_first_not_of("01") != std::string::npos) {
                return false;
            }
            shown.lines[row].replace(0, columns, screen[row]);
        }
        const Board a = part(across, width, height);
        const Board b = part(down, width, height);
        return DrawnOver(shown, a, b) || DrawnOver(shown, b, a);
    };
    const auto looks = [&](int width, int height) {
        for (int look = 0; look < 50; ++look) {
            const std::vector<std::string> screen = terminal.Lines();
            ASSERT_TRUE(fits(screen, width, height))
                << "in " << width << " x " << height << ", look " << look
                << " is not the part of the board that fits:\n" << Show(screen);
        }
    };
    ASSERT_TRUE(Eventually([&] { return fits(terminal.Lines(), c.columns, c.rows); })) << "no board:\n"
                                                                                 << Show(terminal.Lines());
    looks(c.columns, c.rows);
    EXPECT_EQ(terminal.HistorySize(), 0) << "the scroll-back holds:\n" << terminal.History();

    ASSERT_TRUE(terminal.Resize(80, 24));
    ASSERT_TRUE(Eventually([&] { return terminal.Lines().size() == 24; }));
    looks(80, 24);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmallWindow, testing::Values(
    WindowSize{"Small", 60, 15},
    WindowSize{"SplitPane", 80, 11},
    WindowSize{"JustTheBoard", 70, 20},
    WindowSize{"PacedSmall", 60, 15, true},
    WindowSize{"PacedSplitPane", 80, 11, true},
    WindowSize{"PacedJustTheBoard", 70, 20, true},
    WindowSize{"PacedTerminal", 80, 24, true}),
    [](const auto& info) { return std::string(info.param.name); });

// How a person ends or suspends the viewer in a shell.
enum class Leave { Q, CtrlC, CtrlZThenFg };

struct LeaveCase {
    const char* name;
    Leave way;
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class ViewerInAShell : public testing::TestWithParam<LeaveCase> {};

// In an interactive shell, `stty -a` shows the same settings after the
// viewer as before it, whichever way it ended, and while it is suspended;
// the prompt comes back on a line of its own below the board and the status
// line; fg takes the keys again and goes on.
TEST_P(ViewerInAShell, LeavesTheTerminalAsItFoundIt)
{
    if (WindowsBuild()) {
        GTEST_SKIP() << "the Windows build reads its keys from a console, not from a terminal";
    }
    ASSERT_TRUE(Tmux({"-V"})) << "tmux is not installed";
    const LeaveCase& c = GetParam();
    const TemporaryFile before("stty-before");
    const TemporaryFile during("stty-during");
    const TemporaryFile after("stty-after");
    Screen terminal("env PS1='$ ' bash --norc --noprofile", 100, 30);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.Shows("$")) << Show(terminal.Lines());
    terminal.Type("stty -a > " + ShellQuote(before.path()));
    terminal.Type(ShellCommand() + " < " + ShellQuote(PatternsFolder() + "/zoladz.txt") + " | " +
                  ShellQuote(PacerCommand().back()));
    ASSERT_TRUE(Eventually([&] { return AtGeneration(terminal.Lines(), 3); })) << Show(terminal.Lines());
    ASSERT_FALSE(terminal.Cooked());

    switch (c.way) {
    case Leave::Q:
        terminal.Press("q");
        break;
    case Leave::CtrlC:
        terminal.Press("C-c");
        break;
    case Leave::CtrlZThenFg: {
        terminal.Press("C-z");
        ASSERT_TRUE(terminal.Shows("Stopped")) << Show(terminal.Lines());
        ASSERT_EQ(SettingsChanged(terminal, before, during), "") << "while stopped";
        terminal.Type("clear; fg");
        // Drawn once more and going on, with the keys taken again.
        ASSERT_TRUE(Eventually([&] {
            std::vector<std::string> screen = terminal.Lines();
            return WithoutStatusLine(screen) && Shown(screen).has_value() && !terminal.Cooked();
        })) << Show(terminal.Lines());
        const std::string status = terminal.Lines()[kRows];
        ASSERT_TRUE(Eventually([&] { return terminal.Lines()[kRows] != status; })) << "it did not go on after fg";
        terminal.Press("q");
        break;
    }
    }
    // The prompt below the status line (bash gives a program that Ctrl-C
    // ended a blank line first), the board and the status line as they were
    // left.
    ASSERT_TRUE(Eventually([&] {
        const std::vector<std::string> screen = terminal.Lines();
        const std::size_t prompt = c.way == Leave::CtrlC ? kRows + 2 : kRows + 1;
        if (screen.size() <= prompt || screen[prompt].empty() || screen[prompt][0] != '$') {
            return false;
        }
        return Blank({screen.begin() + kRows + 1, screen.begin() + static_cast<long>(prompt)}, 0);
    })) << Show(terminal.Lines());
    std::vector<std::string> screen = terminal.Lines();
    screen.resize(kRows + 1);
    EXPECT_TRUE(WithoutStatusLine(screen)) << Show(terminal.Lines());
    EXPECT_TRUE(Shown(screen).has_value()) << Show(terminal.Lines());
    EXPECT_EQ(SettingsChanged(terminal, before, after), "");
}

INSTANTIATE_TEST_SUITE_P(Ways, ViewerInAShell, testing::Values(
    LeaveCase{"Q", Leave::Q},
    LeaveCase{"CtrlC", Leave::CtrlC},
    LeaveCase{"CtrlZThenFg", Leave::CtrlZThenFg}),
    [](const auto& info) { return std::string(info.param.name); });

// The one command in a shell, as a player starts it, and for the Windows
// build in Wine's console: a blinker drawn with the keys, started, paused,
// e to the editor on the generation shown, a cell added, started again, and
// q; the board shown is one generation of the rule each time, and `stty -a`
// is the same after it all.
TEST(PlayInAShell, DrawWatchEditWatchAgainAndQ)
{
    ASSERT_TRUE(Tmux({"-V"})) << "tmux is not installed";
    const TemporaryFile before("stty-before-play");
    const TemporaryFile after("stty-after-play");
    Screen terminal("env PS1='$ ' bash --norc --noprofile", 80, 24);
    ASSERT_TRUE(terminal.started());
    const auto line_is = [&](std::size_t row, const std::string& start) {
        return Eventually([&] {
            const std::vector<std::string> lines = terminal.Lines();
            return lines.size() > row && lines[row].rfind(start, 0) == 0;
        });
    };
    const auto board = [&] {
        std::vector<std::string> lines = terminal.Lines();
        lines.resize(kRows);
        return Shown(lines);
    };
    // The game from `start` under way, at generation `from` or later, its
    // board the rule's there. The board goes with the status line, since
    // Wine's console may show the last game's screen again for a moment
    // before the new game draws.
    const auto playing = [&](const Board& start, int from) {
        return Eventually([&] {
            std::vector<std::string> lines = terminal.Lines();
            const int n = lines.size() > kRows ? ReadStatus(lines[kRows]).generation : -1;
            lines.resize(kRows);
            return n >= from && Shown(lines) == Game(start, n + 1).back();
        });
    };
    ASSERT_TRUE(line_is(0, "$")) << Show(terminal.Lines());
    terminal.Type("stty -a > " + ShellQuote(before.path()));
    terminal.Type(ShellWords(PlayCommand()));
    ASSERT_TRUE(line_is(kRows, "kolumna 1  rzad 1  zywe 0")) << Show(terminal.Lines());
    // ? shows every key in place of the board, and the next key, q too,
    // only goes back to it.
    terminal.Press("?");
    ASSERT_TRUE(line_is(0, "Klawisze edytora")) << Show(terminal.Lines());
    EXPECT_TRUE(line_is(kRows, "kolumna 1  rzad 1  zywe 0  ?: pomoc")) << Show(terminal.Lines());
    terminal.Press("q");
    ASSERT_TRUE(line_is(0, std::string(kColumns, '0'))) << Show(terminal.Lines());
    // Three cells across in row 3, from column 2.
    for (const char* key : {"j", "j", "l", "Space", "l", "x", "l", "x"}) {
        terminal.Press(key);
    }
    ASSERT_TRUE(line_is(kRows, "kolumna 4  rzad 3  zywe 3")) << Show(terminal.Lines());
    const Board blinker = Board::With({{2, 3}, {3, 3}, {4, 3}});
    terminal.Press("Enter");
    ASSERT_TRUE(playing(blinker, 5)) << Show(terminal.Lines());
    terminal.Press("Space");
    ASSERT_TRUE(Eventually([&] { return terminal.Lines()[kRows].find("  pauza  ") != std::string::npos; }))
        << Show(terminal.Lines());
    const std::string status = terminal.Lines()[kRows];
    const int generation = std::stoi(status.substr(std::string("pokolenie ").size()));
    const Board shown = generation % 2 == 0 ? blinker : Step(blinker);
    ASSERT_TRUE(Eventually([&] { return board() == shown; })) << Show(terminal.Lines());

    terminal.Press("e");
    ASSERT_TRUE(line_is(kRows, "kolumna 1  rzad 1  zywe 3")) << Show(terminal.Lines());
    ASSERT_TRUE(Eventually([&] { return board() == shown; })) << Show(terminal.Lines());
    Board changed = shown;
    changed.set(1, 1, true);
    terminal.Press("x");
    ASSERT_TRUE(line_is(kRows, "kolumna 1  rzad 1  zywe 4")) << Show(terminal.Lines());
    terminal.Press("Enter");
    // The new game from the board as changed: the lone cell dies at once,
    // and the blinker turns on.
    ASSERT_TRUE(playing(changed, 3)) << Show(terminal.Lines());
    terminal.Press("Space");
    ASSERT_TRUE(Eventually([&] {
        const std::vector<std::string> lines = terminal.Lines();
        if (lines[kRows].find("  pauza  ") == std::string::npos) {
            return false;
        }
        const int n = std::stoi(lines[kRows].substr(std::string("pokolenie ").size()));
        Board expected = changed;
        for (int i = 0; i < n; ++i) {
            expected = Step(expected);
        }
        return n >= 3 && board() == expected;
    })) << Show(terminal.Lines());

    terminal.Press("q");
    ASSERT_TRUE(Eventually([&] {
        for (const std::string& line : terminal.Lines()) {
            if (!line.empty() && line[0] == '$' && line.find("pokolenie") == std::string::npos) {
                return true;
            }
        }
        return false;
    })) << Show(terminal.Lines());
    // Wine's console gives the settings back from a process of its own,
    // which may still be at it as the shell prompts: for the Windows build
    // they are waited for. Under a heavy load (a dozen such sessions at
    // once) Wine's console has been seen to leave them raw for good, 1 time
    // in 25, after the program had set its console's modes back; that is
    // said, and only the Linux build must have them as before.
    std::string settings = SettingsChanged(terminal, before, after);
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         WindowsBuild() && !settings.empty() && std::chrono::steady_clock::now() < until;) {
        // The last answer off the screen first, so that the next is new.
        terminal.Type("clear");
        ASSERT_TRUE(Eventually([&] {
            const std::vector<std::string> lines = terminal.Lines();
            return std::none_of(lines.begin(), lines.end(),
                                [](const std::string& line) { return line.rfind("settings ", 0) == 0; });
        })) << Show(terminal.Lines());
        settings = SettingsChanged(terminal, before, after);
    }
    if (WindowsBuild() && !settings.empty()) {
        (void)std::fprintf(stderr, "Wine's console left the terminal's settings changed:\n%s", settings.c_str());
        return;
    }
    EXPECT_EQ(settings, "");
}

}  // namespace

// gra-w-zycie-wolno on a terminal: each board drawn in place as the game
// draws it, cut to the window, with a status line below; the keys that
// pause, step, speed up, slow down and end it; and the terminal's settings
// given back on every way out. The terminal is a pseudo-terminal whose
// every byte goes through libvterm.
#include "emulator.h"
#include "helpers.h"
#include "hints.h"
#include "program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <sys/stat.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace std::chrono;

// The part of `board` that a window of `columns` x `rows` has room for.
Board Part(const Board& board, int columns, int rows)
{
    Board part;
    for (int row = 0; row < std::min(rows, kRows); ++row) {
        part.lines[row].replace(0, static_cast<std::size_t>(std::min(columns, kColumns)), board.lines[row], 0,
                                static_cast<std::size_t>(std::min(columns, kColumns)));
    }
    return part;
}

// The status line of a board shown by the viewer alone, running.
std::string StatusLine(int generation, int alive, const std::string& pace, int columns)
{
    return StatusLineFor("pokolenie " + std::to_string(generation) + "  zywe " + std::to_string(alive) + "  " + pace,
                         false, false, columns);
}

struct WindowCase {
    const char* name;
    int columns;
    int rows;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class ViewerWindow : public testing::TestWithParam<WindowCase> {};

// Every board is one synchronized update that ends on that board, cut to
// the window, with its status line below where the window has room; a
// terminal that paints at any byte never sees a blank or a scrolled screen.
TEST_P(ViewerWindow, DrawsEachBoardInPlaceCutToTheWindowWithItsStatusLine)
{
    SKIP_ON_WINDOWS();
    const WindowCase& given = GetParam();
    const std::vector<Board> boards = BoardsAtRandom(30, 7, 3);
    OnTerminal pacer(Input::Pipe, PacerCommand({"1000"}), given.columns, given.rows);
    ASSERT_TRUE(pacer.started());
    // A terminal that tells no size is taken for one of 80 x 24.
    const WindowCase c = given.rows > 0 ? given : WindowCase{given.name, 80, 24};
    Emulator screen(c.columns, c.rows, true);
    pacer.Type(Stream(boards));

    const auto deadline = steady_clock::now() + seconds(30);
    std::string tail;     // the last bytes, enough to hold an escape
    std::string between;  // what came since the last update ended
    std::size_t shown = 0;  // boards whose update has ended
    bool begun = false;
    bool updating = false;
    int scrolled = 0;  // before the first board: the dialogue's lines
    while (shown < boards.size()) {
        const std::string bytes = pacer.Read(deadline);
        ASSERT_FALSE(bytes.empty()) << "the viewer stopped after " << shown << " boards:\n" << screen.text();
        for (const char byte : bytes) {
            screen.Feed(byte);
            tail += byte;
            if (tail.size() > 16) {
                tail.erase(0, 1);
            }
            if (!updating) {
                between += byte;
            }
            if (EndsWith(tail, kBeginUpdate)) {
                ASSERT_FALSE(updating) << "an update inside another";
                if (begun) {
                    ASSERT_EQ(between, kBeginUpdate) << "written between the updates of boards " << shown - 1
                                                     << " and " << shown;
                } else {
                    scrolled = screen.scrolled();
                }
                updating = true;
            }
            if (begun) {
                ASSERT_TRUE(screen.ShowsABoard()) << "after board " << shown - 1 << ", the screen is:\n"
                                                  << screen.text();
            }
            if (!EndsWith(tail, kEndUpdate)) {
                continue;
            }
            ASSERT_TRUE(updating) << "an update ends that never began";
            updating = false;
            between.clear();
            if (!begun && !screen.ShowsABoard()) {
                continue;  // the dialogue's lines, not yet cleared away
            }
            begun = true;
            ASSERT_EQ(screen.board(), Part(boards[shown], c.columns, c.rows)) << "update " << shown;
            if (c.rows > kRows) {
                EXPECT_EQ(screen.line(kRows),
                          StatusLine(static_cast<int>(shown), boards[shown].population(), "1000/s", c.columns));
            }
            EXPECT_EQ(screen.scrolled(), scrolled) << "the screen scrolled at board " << shown;
            ++shown;
        }
    }
    EXPECT_EQ(pacer.errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ViewerWindow, testing::Values(
    WindowCase{"Terminal", 80, 24},
    WindowCase{"JustTheBoard", 70, 20},
    WindowCase{"Small", 60, 15},
    WindowCase{"SplitPane", 80, 11},
    // A line below the board, and no more: the status line and no room for
    // anything under it.
    WindowCase{"OneLineBelow", 80, 21},
    // Some consoles tell no size at all; they get the whole board.
    WindowCase{"NoSize", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Space holds the board, n moves it on by exactly one generation of the
// rule, space goes on, + and - change the pace, and q ends both
// programs with the terminal as it was.
TEST(ViewerKeys, PauseStepPaceAndEnd)
{
    SKIP_ON_WINDOWS();
    Watched game(WatchCommand("zoladz.txt"));
    ASSERT_TRUE(game.terminal().started());
    const termios before = game.terminal().InitialSettings();
    ASSERT_TRUE(game.Until([&] { return game.Generation() >= 2; })) << game.screen().text();
    EXPECT_FALSE(game.terminal().Cooked()) << "line mode still on while the keys are read";

    game.Press(" ");
    ASSERT_TRUE(game.Until([&] { return game.Pace() == "pauza"; })) << game.screen().text();
    const int paused = game.Generation();
    const Board board = game.screen().board();
    game.For(milliseconds(1000));  // ten generations' time
    EXPECT_EQ(game.Generation(), paused) << game.screen().text();
    EXPECT_EQ(game.screen().board(), board);

    Board expected = board;
    for (int step = 1; step <= 3; ++step) {
        game.Press("n");
        ASSERT_TRUE(game.Until([&] { return game.Generation() == paused + step; })) << game.screen().text();
        expected = Step(expected);
        EXPECT_EQ(game.screen().board(), expected) << "step " << step;
        EXPECT_EQ(game.Pace(), "pauza");
    }
    game.For(milliseconds(500));
    EXPECT_EQ(game.Generation(), paused + 3) << "n moved it on by more than one";

    game.Press(" ");
    ASSERT_TRUE(game.Until([&] { return game.Pace() == "10/s"; })) << game.screen().text();
    ASSERT_TRUE(game.Until([&] { return game.Generation() > paused + 3; }));
    game.Press("+");
    ASSERT_TRUE(game.Until([&] { return game.Pace() == "20/s"; })) << game.screen().text();
    const int fast = game.Shown(milliseconds(2000));
    game.Press("-");
    game.Press("-");
    ASSERT_TRUE(game.Until([&] { return game.Pace() == "5/s"; })) << game.screen().text();
    const int slow = game.Shown(milliseconds(2000));
    // Never faster than the pace; a busy machine may make it slower.
    EXPECT_LE(fast, 2 * 20 + 2);
    EXPECT_LE(slow, 2 * 5 + 2);
    EXPECT_GE(fast, 2 * slow) << "20/s showed " << fast << ", 5/s " << slow;

    game.Press("q");
    const int status = game.terminal().WaitForExit(seconds(10));
    // The shell ends once both programs of its pipeline have, with the
    // viewer's status.
    ASSERT_NE(status, -1) << "the game or the viewer still ran after q";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << DescribeStatus(status);
    EXPECT_TRUE(SameSettings(game.terminal().Settings(), before)) << "the terminal's settings differ after q";
}

// + and - stop at 1000 and 0.1 a second.
TEST(ViewerKeys, PaceStaysWithinItsBounds)
{
    SKIP_ON_WINDOWS();
    Watched game(WatchCommand("szybowiec.txt", "400"));
    ASSERT_TRUE(game.Until([&] { return game.Generation() >= 1; })) << game.screen().text();
    game.Press("++");
    ASSERT_TRUE(game.Until([&] { return game.Pace() == "1000/s"; })) << game.screen().text();
    game.Press("+");
    game.For(milliseconds(300));
    EXPECT_EQ(game.Pace(), "1000/s");
    game.Press(std::string(14, '-'));
    ASSERT_TRUE(game.Until([&] { return game.Pace() == "0.1/s"; })) << game.screen().text();
    game.Press("q");
    EXPECT_NE(game.terminal().WaitForExit(seconds(10)), -1);
}

// While the dialogue passes, the terminal is left as it is; what is typed
// before the boards begin, a q among it, is thrown away, not taken for keys.
TEST(ViewerKeys, TypedAheadAreNotKeys)
{
    SKIP_ON_WINDOWS();
    OnTerminal pacer(Input::Pipe, PacerCommand({"50"}));
    ASSERT_TRUE(pacer.started());
    Emulator screen(OnTerminal::kColumns, OnTerminal::kRows, true);
    const auto deadline = steady_clock::now() + seconds(30);
    const auto read_until = [&](const auto& done) { return ReadUntil(pacer, screen, done, deadline); };
    const std::string stream = Stream(BoardsAtRandom(3, 7, 3));
    const std::size_t clear = stream.find(kClear);
    pacer.Type(stream.substr(0, clear));
    ASSERT_TRUE(read_until([&] { return screen.Contains("ktora chcesz"); })) << screen.text();
    EXPECT_TRUE(pacer.Cooked()) << "line mode off during the dialogue";
    pacer.TypeAtTerminal("q n");
    // Echoed, so in the terminal's line, before the boards begin.
    ASSERT_TRUE(read_until([&] { return screen.Contains(": q n"); })) << screen.text();
    pacer.Type(stream.substr(clear));
    ASSERT_TRUE(read_until([&] { return screen.line(kRows).rfind("pokolenie 2 ", 0) == 0; })) << screen.text();
    EXPECT_EQ(pacer.WaitForExit(milliseconds(300)), -1) << "a key typed before the boards ended it";
    EXPECT_EQ(screen.line(kRows).find("spacja: dalej"), std::string::npos) << "space typed ahead paused it";
    pacer.TypeAtTerminal("q");
    EXPECT_NE(pacer.WaitForExit(seconds(10)), -1);
}

// The ways a viewer ends or stops, and the status it ends with.
enum class Way { Q, EndOfInput, CtrlC, CtrlBackslash, Terminate, HangUp };

struct WayCase {
    const char* name;
    Way way;
};

void PrintTo(const WayCase& c, std::ostream* os) { *os << c.name; }

// What stands in place of the board when the viewer ends.
enum class InPlace { Board, Graph, Help };

class ViewerWayOut : public testing::TestWithParam<std::tuple<WayCase, InPlace>> {};

// However the viewer ends, the terminal's settings are what they were
// before it took them, and the cursor stands at the start of a line of its
// own below the board and the status line, for the shell's prompt; so too
// with the graph or the help in the board's place, where q first only
// takes the help away. (Ctrl-Z needs a shell with job control, and is
// tried in tmux.)
TEST_P(ViewerWayOut, GivesTheTerminalBack)
{
    SKIP_ON_WINDOWS();
    const auto& [c, in_place] = GetParam();
    // Ctrl-\ ends it with a core dump, which nobody needs.
    OnTerminal pacer(Input::Pipe, {"sh", "-c", "ulimit -c 0; exec " + ShellWords(PacerCommand({"20"}))});
    ASSERT_TRUE(pacer.started());
    const termios before = pacer.InitialSettings();
    ASSERT_TRUE(before.c_lflag & ICANON);
    Emulator screen(OnTerminal::kColumns, OnTerminal::kRows, true);
    const std::vector<Board> boards = BoardsAtRandom(3, 7, 3);
    pacer.Type(Stream(boards));
    const auto deadline = steady_clock::now() + seconds(30);
    const auto read_until = [&](const auto& done) { return ReadUntil(pacer, screen, done, deadline); };
    const std::string last = StatusLine(2, boards[2].population(), "20/s", OnTerminal::kColumns);
    ASSERT_TRUE(read_until([&] { return screen.line(kRows) == last; })) << screen.text();
    EXPECT_FALSE(pacer.Cooked());
    EXPECT_FALSE(screen.cursor_visible()) << "the cursor shows on the board";
    const auto shown = [&, in_place = in_place] {
        return in_place == InPlace::Board   ? screen.board() == boards[2]
               : in_place == InPlace::Graph ? screen.line(kRows - 1).rfind("   0", 0) == 0 && screen.line(kRows) == last
                                            : screen.line(0) == "Klawisze w czasie gry";
    };
    if (in_place != InPlace::Board) {
        pacer.TypeAtTerminal(in_place == InPlace::Graph ? "g" : "?");
        ASSERT_TRUE(read_until(shown)) << screen.text();
    }

    int expected = 0;  // the wait status
    switch (c.way) {
    case Way::Q:
        if (in_place == InPlace::Help) {
            pacer.TypeAtTerminal("q");
            ASSERT_TRUE(read_until([&] { return screen.board() == boards[2]; })) << screen.text();
        }
        pacer.TypeAtTerminal("q");
        break;
    case Way::EndOfInput:
        pacer.CloseInput();
        break;
    case Way::CtrlC:
        pacer.TypeAtTerminal("\x03");
        expected = SIGINT;
        break;
    case Way::CtrlBackslash:
        pacer.TypeAtTerminal("\x1c");
        expected = SIGQUIT;
        break;
    case Way::Terminate:
        pacer.Signal(SIGTERM);
        expected = SIGTERM;
        break;
    case Way::HangUp:
        pacer.Signal(SIGHUP);
        expected = SIGHUP;
        break;
    }
    const int status = pacer.WaitForExit(seconds(10));
    ASSERT_NE(status, -1) << "still running";
    if (expected == 0) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << DescribeStatus(status);
    } else {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == expected) << DescribeStatus(status);
    }
    EXPECT_TRUE(SameSettings(pacer.Settings(), before)) << "the terminal's settings differ at the end";
    for (std::string bytes; !(bytes = pacer.Read(steady_clock::now() + milliseconds(200))).empty();) {
        screen.Feed(bytes);
    }
    EXPECT_EQ(screen.cursor_row(), kRows + 1) << "the prompt would not stand below the status line";
    EXPECT_EQ(screen.cursor_column(), 0);
    if (in_place != InPlace::Help || c.way == Way::Q) {
        EXPECT_EQ(screen.line(kRows), last) << "the status line has gone";
    }
    EXPECT_TRUE(c.way == Way::Q && in_place == InPlace::Help ? screen.board() == boards[2] : shown())
        << "the last board, or what stood in its place, has gone:\n" << screen.text();
    EXPECT_TRUE(screen.cursor_visible()) << "the cursor is left hidden";
}

INSTANTIATE_TEST_SUITE_P(Ways, ViewerWayOut, testing::Combine(testing::Values(
    WayCase{"Q", Way::Q},
    WayCase{"EndOfInput", Way::EndOfInput},
    WayCase{"CtrlC", Way::CtrlC},
    WayCase{"CtrlBackslash", Way::CtrlBackslash},
    WayCase{"Terminate", Way::Terminate},
    WayCase{"HangUp", Way::HangUp}),
    testing::Values(InPlace::Board, InPlace::Graph, InPlace::Help)),
    [](const auto& info) {
        const InPlace in_place = std::get<1>(info.param);
        return std::string(std::get<0>(info.param).name) +
               (in_place == InPlace::Graph ? "FromTheGraph" : in_place == InPlace::Help ? "FromTheHelp" : "");
    });

// With its output on a pipe, the viewer is the plain filter again, though it
// has a terminal: the bytes pass on unchanged, and the terminal's settings
// are never touched.
TEST(ViewerToAPipe, PassesTheBytesOnAndLeavesTheTerminalAlone)
{
    SKIP_ON_WINDOWS();
    const TemporaryFile out("viewer-out");
    OnTerminal pacer(Input::Pipe, {"sh", "-c", "exec " + ShellQuote(PacerCommand().back()) + " 1000 > " +
                                                   ShellQuote(out.path())});
    ASSERT_TRUE(pacer.started());
    const termios before = pacer.InitialSettings();
    const std::string stream = Stream(BoardsAtRandom(20, 7, 3));
    pacer.Type(stream);
    pacer.CloseInput();
    int status = -1;
    for (auto deadline = steady_clock::now() + seconds(30); status == -1 && steady_clock::now() < deadline;) {
        ASSERT_TRUE(SameSettings(pacer.Settings(), before)) << "the terminal's settings changed";
        status = pacer.WaitForExit(milliseconds(5));
    }
    std::ifstream file(out.path(), std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << DescribeStatus(status);
    EXPECT_EQ(written, stream);
    EXPECT_EQ(pacer.Read(steady_clock::now() + milliseconds(100)), "") << "it wrote to the terminal";
    EXPECT_TRUE(SameSettings(pacer.Settings(), before));
}

// Reads what the program writes, into `screen`, until it ends; returns its
// wait status, or -1 at the deadline.
int DrainUntilExit(OnTerminal& terminal, Emulator& screen, steady_clock::time_point deadline)
{
    for (;;) {
        const int status = terminal.WaitForExit(milliseconds(0));
        if (status != -1 || steady_clock::now() > deadline) {
            for (std::string bytes; !(bytes = terminal.Read(steady_clock::now() + milliseconds(50))).empty();) {
                screen.Feed(bytes);
            }
            return status;
        }
        const std::string bytes = terminal.Read(steady_clock::now() + milliseconds(20));
        screen.Feed(bytes);
    }
}

// Text far longer than a board between two clears sends the viewer back to
// passing bytes on, before any board: the terminal is still taken once, and
// given back as it was found.
TEST(ViewerStream, TakesTheTerminalOnceWhateverTheStreamHolds)
{
    SKIP_ON_WINDOWS();
    OnTerminal pacer(Input::Pipe, PacerCommand({"1000"}));
    ASSERT_TRUE(pacer.started());
    const termios before = pacer.InitialSettings();
    Emulator screen(OnTerminal::kColumns, OnTerminal::kRows, true);
    const std::vector<Board> boards = BoardsAtRandom(2, 7, 3);
    pacer.Type(Session::Dialogue(1) + kClear + std::string(70000, 'x') + Stream(boards).substr(Session::Dialogue(2).size()));
    pacer.CloseInput();
    const int status = DrainUntilExit(pacer, screen, steady_clock::now() + seconds(30));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << DescribeStatus(status);
    EXPECT_TRUE(SameSettings(pacer.Settings(), before)) << "the terminal is left as the viewer set it";
}

// However long the text before the first clear, the first board shows as
// soon as it is whole, without waiting for more input.
TEST(ViewerStream, ShowsTheFirstBoardWithoutWaitingForMoreInput)
{
    SKIP_ON_WINDOWS();
    OnTerminal pacer(Input::Pipe, PacerCommand({"1"}));
    ASSERT_TRUE(pacer.started());
    Emulator screen(OnTerminal::kColumns, OnTerminal::kRows, true);
    const std::vector<Board> boards = BoardsAtRandom(1, 7, 3);
    // More text before the first clear than the first board and its
    // closing clear after it, all in one read; the input stays open.
    std::string text = Session::Dialogue(1);
    text.resize(2000, 'x');
    const std::string stream = text + Stream(boards).substr(Session::Dialogue(2).size());
    ASSERT_LE(stream.size(), 4096U) << "not one read";
    pacer.Type(stream);
    // Its fate is known at once, found with the rule from the first board
    // alone, ahead of the stream.
    const std::string first =
        StatusLine(0, boards[0].population(), "1/s  okres 2 od pokolenia 203", OnTerminal::kColumns);
    EXPECT_TRUE(ReadUntil(pacer, screen, [&] { return screen.line(kRows) == first && screen.board() == boards[0]; },
                          steady_clock::now() + seconds(10)))
        << screen.text();
}

// A first clear that comes in two reads is still the start of the boards:
// the status line counts from the first one, generation 0.
TEST(ViewerStream, CountsFromTheFirstBoardWhenTheFirstClearComesInTwoReads)
{
    SKIP_ON_WINDOWS();
    OnTerminal pacer(Input::Pipe, PacerCommand({"100"}));
    ASSERT_TRUE(pacer.started());
    Emulator screen(OnTerminal::kColumns, OnTerminal::kRows, true);
    const std::vector<Board> boards = BoardsAtRandom(3, 7, 3);
    const std::string stream = Stream(boards);
    const std::size_t split = Session::Dialogue(2).size() + 4;
    pacer.Type(stream.substr(0, split));
    // The dialogue passed on is the sign that the first part has been read.
    std::string received;
    const auto prompts = [&] {
        return received.find(kPrompt + kPrompt) != std::string::npos;
    };
    ASSERT_TRUE(ReadUntil(pacer, screen, prompts, steady_clock::now() + seconds(10), &received)) << screen.text();
    pacer.Type(stream.substr(split));
    for (int generation = 0; generation < 3; ++generation) {
        const std::string status =
            StatusLine(generation, boards[generation].population(), "100/s", OnTerminal::kColumns);
        ASSERT_TRUE(ReadUntil(pacer, screen, [&] { return screen.line(kRows) == status; },
                              steady_clock::now() + seconds(10)))
            << "generation " << generation << ":\n" << screen.text();
        EXPECT_EQ(screen.board(), boards[generation]) << "generation " << generation;
    }
}

// Slowing down just after a board puts the next one a new interval after
// that board, not at once.
TEST(ViewerKeys, SlowingDownPutsTheNextBoardANewIntervalAfterTheLast)
{
    SKIP_ON_WINDOWS();
    Watched game(WatchCommand("zoladz.txt", "2"));
    ASSERT_TRUE(game.terminal().started());
    ASSERT_TRUE(game.Until([&] { return game.Generation() >= 1; })) << game.screen().text();
    const int from = game.Generation();
    ASSERT_TRUE(game.Until([&] { return game.Generation() == from + 1; })) << game.screen().text();
    const auto shown = steady_clock::now();
    game.Press("-");
    ASSERT_TRUE(game.Until([&] { return game.Generation() == from + 2; })) << game.screen().text();
    const auto interval = duration_cast<milliseconds>(steady_clock::now() - shown);
    EXPECT_EQ(game.Pace(), "1/s");
    // 1 s at the new pace; 0.5 s at the old one, or none at all.
    EXPECT_GT(interval.count(), 750) << "the next board came too soon after -";
    game.Press("q");
}

// A stop and a continue sent from elsewhere, with no Ctrl-Z: the viewer
// takes the keys again, whatever settings were put on the terminal
// meanwhile, and draws the board once more.
TEST(ViewerWayOut, ContinueFromElsewhereTakesTheKeysAgainAndRedraws)
{
    SKIP_ON_WINDOWS();
    OnTerminal pacer(Input::Pipe, PacerCommand({"20"}));
    ASSERT_TRUE(pacer.started());
    const termios before = pacer.InitialSettings();
    Emulator screen(OnTerminal::kColumns, OnTerminal::kRows, true);
    const std::vector<Board> boards = BoardsAtRandom(3, 7, 3);
    pacer.Type(Stream(boards));
    const auto deadline = steady_clock::now() + seconds(30);
    ASSERT_TRUE(ReadUntil(pacer, screen, [&] { return screen.line(kRows).rfind("pokolenie 2 ", 0) == 0; }, deadline))
        << screen.text();
    pacer.Signal(SIGSTOP);
    ASSERT_TRUE(pacer.WaitForStop(seconds(10)));
    pacer.SetSettings(before);  // as a shell does
    pacer.Signal(SIGCONT);
    Emulator fresh(OnTerminal::kColumns, OnTerminal::kRows, true);
    ASSERT_TRUE(ReadUntil(pacer, fresh, [&] { return fresh.board() == boards[2] && fresh.line(kRows) ==
        StatusLine(2, boards[2].population(), "20/s", OnTerminal::kColumns); }, deadline))
        << "not drawn again:\n" << fresh.text();
    EXPECT_FALSE(pacer.Cooked()) << "the keys were not taken again";
    pacer.TypeAtTerminal("q");
    EXPECT_EQ(pacer.WaitForExit(seconds(10)), 0);
    EXPECT_TRUE(SameSettings(pacer.Settings(), before));
}

// Run as gra-w-zycie-graj runs it (--drugi-ekran --bez-dialogu), the
// viewer takes the terminal at the start, before any board has come, and
// with it its handler of Ctrl-Z, which leaves the caller's alternate screen
// for the stop; q then ends it with the settings as they were. It took the
// terminal only at the first board, and a Ctrl-Z before it stopped the
// viewer as the system does, with nothing given back.
TEST(ViewerWayOut, UnderThePlayCommandCtrlZLeavesItsScreenBeforeTheFirstBoard)
{
    SKIP_ON_WINDOWS();
    OnTerminal pacer(Input::Pipe, PacerCommand({"--drugi-ekran", "--bez-dialogu"}));
    ASSERT_TRUE(pacer.started());
    const termios before = pacer.InitialSettings();
    Emulator screen(OnTerminal::kColumns, OnTerminal::kRows, true);
    std::string received;
    pacer.Type(Session::Dialogue(2));
    const auto deadline = steady_clock::now() + seconds(30);
    while (pacer.Cooked() && steady_clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(5));
    }
    ASSERT_FALSE(pacer.Cooked()) << "the terminal not taken before the first board";
    pacer.TypeAtTerminal("\x1a");
    ASSERT_TRUE(ReadUntil(pacer, screen, [&] { return received.find("\x1b[?1049l") != std::string::npos; }, deadline,
                          &received))
        << "the alternate screen not left for the stop";
    pacer.TypeAtTerminal("q");
    EXPECT_EQ(pacer.WaitForExit(seconds(10)), 0);
    EXPECT_TRUE(SameSettings(pacer.Settings(), before));
}

// Ctrl-Z in a shell that puts back no settings of its own (dash): the
// viewer gives them back before it stops; after a few commands and fg,
// the board and the status line are drawn again with nothing left of the
// commands anywhere, and q leaves the settings as they were; so too with
// the graph or the help in the board's place, which fg draws again.
class ViewerInDash : public testing::TestWithParam<InPlace> {};

TEST_P(ViewerInDash, CtrlZGivesTheSettingsBackAndFgLeavesNoResidue)
{
    SKIP_ON_WINDOWS();
    const InPlace in_place = GetParam();
    OnTerminal shell(Input::Terminal, {"sh", "-c", "PS1='$ ' exec dash -i 2>&1"});
    ASSERT_TRUE(shell.started());
    Emulator screen(OnTerminal::kColumns, OnTerminal::kRows, true);
    const auto deadline = steady_clock::now() + seconds(30);
    const auto until = [&](const auto& done) { return ReadUntil(shell, screen, done, deadline); };
    ASSERT_TRUE(until([&] { return screen.line(0) == "$"; })) << screen.text();
    const termios before = shell.Settings();
    shell.TypeAtTerminal(ShellCommand() + " < " + ShellQuote(PatternsFolder() + "/zoladz.txt") + " | " +
                         ShellWords(PacerCommand({"20"})) + "\r");
    ASSERT_TRUE(until([&] { return screen.line(kRows).rfind("pokolenie 3 ", 0) == 0; })) << screen.text();
    const auto in_its_place = [&] {
        if (in_place == InPlace::Board) {
            return screen.ShowsABoard();
        }
        if (screen.Contains("done") || screen.Contains("$")) {
            return false;
        }
        if (in_place == InPlace::Graph) {
            return screen.line(kRows - 1).rfind("   0", 0) == 0;
        }
        return screen.line(0) == "Klawisze w czasie gry" && screen.line(kRows - 1).empty();
    };
    if (in_place != InPlace::Board) {
        shell.TypeAtTerminal(in_place == InPlace::Graph ? "g" : "?");
        ASSERT_TRUE(until(in_its_place)) << screen.text();
    }
    shell.TypeAtTerminal("\x1a");
    ASSERT_TRUE(until([&] { return screen.Contains("Stopped") && screen.line(screen.cursor_row()) == "$"; }))
        << screen.text();
    EXPECT_TRUE(SameSettings(shell.Settings(), before)) << "stopped with the terminal's settings changed";
    EXPECT_TRUE(screen.cursor_visible()) << "stopped with the cursor hidden";
    shell.TypeAtTerminal("seq 1 30; echo done\r");
    ASSERT_TRUE(until([&] { return screen.Contains("done") && screen.line(screen.cursor_row()) == "$"; }))
        << screen.text();
    shell.TypeAtTerminal("fg\r");
    ASSERT_TRUE(until([&] { return in_its_place() && screen.line(kRows).rfind("pokolenie ", 0) == 0; }))
        << "something left beside the board:\n" << screen.text();
    EXPECT_FALSE(shell.Cooked());
    EXPECT_FALSE(screen.cursor_visible());
    shell.TypeAtTerminal(in_place == InPlace::Help ? "qq" : "q");
    ASSERT_TRUE(until([&] { return screen.line(screen.cursor_row()) == "$"; })) << screen.text();
    EXPECT_TRUE(SameSettings(shell.Settings(), before));
    EXPECT_TRUE(screen.cursor_visible());
}

INSTANTIATE_TEST_SUITE_P(InPlace, ViewerInDash, testing::Values(InPlace::Board, InPlace::Graph, InPlace::Help),
                         [](const auto& info) {
                             return info.param == InPlace::Graph ? "Graph" : info.param == InPlace::Help ? "Help" : "Board";
                         });

// The board that a pattern of wzory/ starts from, and its generation `n`.
Board Started(const std::string& pattern, int n = 0)
{
    std::ifstream file(PatternsFolder() + "/" + pattern);
    Board board = FromDialogue(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    for (int i = 0; i < n; ++i) {
        board = Step(board);
    }
    return board;
}

// b steps back, paused, through the boards shown; n steps forward through
// them before any new one from the pipe, each n a step, however many come
// at once; r goes back to generation 0; and the replay shows every
// generation in its turn, at the pace, as the first run did. The status
// line always says the generation shown, and each board is the rule's.
TEST(ViewerBack, StepsBackForwardAndFromTheStartAgainstTheRule)
{
    SKIP_ON_WINDOWS();
    Watched game(WatchCommand("zoladz.txt", "10"));
    ASSERT_TRUE(game.terminal().started());
    const auto shows = [&](int generation) {
        return game.Generation() == generation && game.screen().board() == Started("zoladz.txt", generation);
    };
    ASSERT_TRUE(game.Until([&] { return game.Generation() >= 8; })) << game.screen().text();
    game.Press(" ");
    ASSERT_TRUE(game.Until([&] { return game.Pace() == "pauza"; })) << game.screen().text();
    const int g = game.Generation();
    ASSERT_TRUE(shows(g)) << game.screen().text();
    struct Step {
        const char* keys;
        int generation;
    };
    for (const Step& step : {Step{"b", g - 1}, Step{"b", g - 2}, Step{"b", g - 3}, Step{"n", g - 2},
                             Step{"nn", g}, Step{"n", g + 1}, Step{"nnnnn", g + 6}, Step{"bbbbbbbb", g - 2}}) {
        SCOPED_TRACE(step.keys);
        game.Press(step.keys);
        ASSERT_TRUE(game.Until([&] { return shows(step.generation); }, seconds(10))) << game.screen().text();
        EXPECT_EQ(game.Pace(), "pauza");
    }
    game.Press("r");
    ASSERT_TRUE(game.Until([&] { return shows(0); }, seconds(10))) << game.screen().text();
    game.For(milliseconds(300));
    EXPECT_TRUE(shows(0)) << "r did not stay paused:\n" << game.screen().text();
    // From generation 1 too.
    game.Press("n");
    ASSERT_TRUE(game.Until([&] { return shows(1); }, seconds(10))) << game.screen().text();
    game.Press("r");
    ASSERT_TRUE(game.Until([&] { return shows(0); }, seconds(10))) << "r at generation 1:\n" << game.screen().text();

    // On from generation 0: each generation in its turn, past the last one
    // shown and on from the pipe, at the pace.
    game.Press(" ");
    const auto from = steady_clock::now();
    int seen = 0;
    ASSERT_TRUE(game.Until([&] {
        const int shown = game.Generation();
        if (shown != seen) {
            EXPECT_EQ(shown, seen + 1) << "a generation skipped";
            EXPECT_EQ(game.screen().board(), Started("zoladz.txt", shown)) << "generation " << shown;
            seen = shown;
        }
        return seen >= g + 10;
    })) << game.screen().text();
    EXPECT_GT(duration_cast<milliseconds>(steady_clock::now() - from).count(), (g + 10) * 100 * 7 / 10)
        << "the replay came faster than the pace";
    game.Press("q");
    EXPECT_EQ(game.terminal().WaitForExit(seconds(10)), 0);
}

// Once more boards have gone by than are kept (100,352 after generation
// 0), r goes back to generation 0, and n from there to the oldest board
// kept, under its own number. A pulsar, whose three phases differ, shows a
// board under the wrong number. A window only as wide as the status line
// keeps the boards small while they go by; the last is looked at whole.
TEST(ViewerBack, FromTheStartAfterMoreBoardsThanAreKept)
{
    SKIP_ON_WINDOWS();
    constexpr long long kKept = 100352;
    const Board pulsar = Started("pulsar.txt");
    ASSERT_EQ(Started("pulsar.txt", 3), pulsar);
    OnTerminal terminal(Input::Terminal,
                        {"sh", "-c",
                         ShellCommand() + " < " + ShellQuote(PatternsFolder() + "/pulsar.txt") + " | NO_COLOR=1 " +
                             ShellQuote(PacerCommand().back()) + " 0.1"},
                        18, kRows + 1);
    ASSERT_TRUE(terminal.started());
    // What came since the last look, searched for the status line's
    // generation; the screen is not looked at while the boards go by.
    std::string seen;
    const auto deadline = steady_clock::now() + seconds(120);
    const auto shown = [&](long long generation) {
        const std::string status = "pokolenie " + std::to_string(generation) + " ";
        for (;;) {
            const std::size_t at = seen.rfind(status);
            if (at != std::string::npos) {
                seen.erase(0, at + status.size());
                return true;
            }
            seen.erase(0, seen.size() > status.size() ? seen.size() - status.size() : 0);
            const std::string bytes = terminal.Read(deadline);
            if (bytes.empty()) {
                return false;
            }
            seen += bytes;
        }
    };
    ASSERT_TRUE(shown(0));
    terminal.TypeAtTerminal(" ");
    long long generation = 0;
    constexpr int kChunk = 1000;
    while (generation <= kKept + 100) {
        terminal.TypeAtTerminal(std::string(kChunk, 'n'));
        generation += kChunk;
        ASSERT_TRUE(shown(generation)) << "not at generation " << generation << " after its n";
    }
    const long long oldest = generation - kKept + 1;
    ASSERT_NE(Started("pulsar.txt", static_cast<int>(oldest % 3)), Started("pulsar.txt", static_cast<int>(generation % 3)));
    terminal.TypeAtTerminal("r");
    ASSERT_TRUE(shown(0)) << "r after " << generation << " boards";
    terminal.TypeAtTerminal("n");
    ASSERT_TRUE(shown(oldest)) << "n after r, past the boards let go";
    // The board itself, in a window that has room for it.
    Emulator screen(OnTerminal::kColumns, OnTerminal::kRows, true);
    terminal.Resize(OnTerminal::kColumns, OnTerminal::kRows);
    const std::string expected = "pokolenie " + std::to_string(oldest) + "  ";
    EXPECT_TRUE(ReadUntil(
        terminal, screen,
        [&] {
            return screen.line(kRows).rfind(expected, 0) == 0 &&
                   screen.board() == Started("pulsar.txt", static_cast<int>(oldest % 3));
        },
        steady_clock::now() + seconds(10)))
        << "generation " << oldest << " should be\n"
        << testing::PrintToString(Started("pulsar.txt", static_cast<int>(oldest % 3))) << "\nshown:\n"
        << screen.text();
    terminal.TypeAtTerminal("q");
    EXPECT_NE(terminal.WaitForExit(seconds(10)), -1);
}

// The pace moves along 0.1, 0.2, 0.5, 1, 2, 5 ... 1000; a pace given that
// is no step stands until + or -, which go to the next step above or below.
TEST(ViewerKeys, PaceMovesAlongRoundSteps)
{
    SKIP_ON_WINDOWS();
    struct Ladder {
        const char* start;
        const char* keys;
        std::vector<std::string> paces;
    };
    for (const Ladder& ladder : {Ladder{"0.1", "+++++++", {"0.2/s", "0.5/s", "1/s", "2/s", "5/s", "10/s", "20/s"}},
                                 Ladder{"50", "+++", {"100/s", "200/s", "500/s"}},
                                 Ladder{"1000", "---", {"500/s", "200/s", "100/s"}},
                                 Ladder{"3", "+", {"5/s"}}, Ladder{"3", "-", {"2/s"}},
                                 Ladder{"2.5", "--+", {"2/s", "1/s", "2/s"}}}) {
        SCOPED_TRACE(ladder.start);
        Watched game(WatchCommand("szybowiec.txt", ladder.start));
        ASSERT_TRUE(game.terminal().started());
        ASSERT_TRUE(game.Until([&] { return game.Generation() >= 0; })) << game.screen().text();
        for (std::size_t i = 0; i < ladder.paces.size(); ++i) {
            game.Press(std::string(1, ladder.keys[i]));
            ASSERT_TRUE(game.Until([&] { return game.Pace() == ladder.paces[i]; }, seconds(10)))
                << "after " << i + 1 << " keys:\n" << game.screen().text();
        }
        game.Press("q");
        EXPECT_EQ(game.terminal().WaitForExit(seconds(10)), 0);
    }
}

// A pattern file in RLE, decoded here as the format says, independently of
// the converter: the live cells, from the top left corner of the box.
Board DecodedRle(const std::string& text, int& width, int& height)
{
    Board board;
    std::istringstream lines(text);
    std::string runs;
    width = height = -1;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] == '#') {
            continue;
        }
        static const std::regex header(R"(x = (\d+), y = (\d+).*)");
        std::smatch match;
        if (width < 0 && std::regex_match(line, match, header)) {
            width = std::stoi(match[1]);
            height = std::stoi(match[2]);
            continue;
        }
        runs += line;
    }
    int x = 0;
    int y = 0;
    int count = 0;
    for (const char c : runs) {
        if (c >= '0' && c <= '9') {
            count = count * 10 + (c - '0');
            continue;
        }
        const int n = count == 0 ? 1 : count;
        count = 0;
        if (c == 'o') {
            for (int i = 0; i < n; ++i) {
                board.set(x + i + 1, y + 1, true);
            }
            x += n;
        } else if (c == 'b') {
            x += n;
        } else if (c == '$') {
            y += n;
            x = 0;
        } else if (c == '!') {
            break;
        }
    }
    return board;
}

// z writes the board shown to a new RLE file in the current folder, never
// over one that is there, and the status line says so for a few seconds;
// the file is RLE of the whole board, and read back through the converter
// and the game it is that board, every cell in its place. A folder that
// cannot be written is said too, and the game goes on.
TEST(ViewerSave, WritesTheBoardShownAsRleThatReadsBackInPlace)
{
    SKIP_ON_WINDOWS();
    const std::string folder = testing::TempDir() + "gra-w-zycie-save-" + std::to_string(getpid());
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    Watched game(WatchCommand("zoladz.txt", "10", "cd " + ShellQuote(folder) + " && "));
    ASSERT_TRUE(game.terminal().started());
    ASSERT_TRUE(game.Until([&] { return game.Generation() >= 5; })) << game.screen().text();
    game.Press(" ");
    ASSERT_TRUE(game.Until([&] { return game.Pace() == "pauza"; })) << game.screen().text();
    const int g = game.Generation();
    const Board shown = game.screen().board();
    const std::string name = "gra-w-zycie-" + std::to_string(g) + ".rle";
    const std::string second = "gra-w-zycie-" + std::to_string(g) + "-2.rle";
    game.Press("z");
    ASSERT_TRUE(game.Until([&] { return game.screen().line(kRows).find("zapisano " + name) != std::string::npos; }))
        << game.screen().text();
    EXPECT_EQ(game.screen().line(kRows).rfind("pokolenie " + std::to_string(g) + "  zywe ", 0), 0U);
    game.Press("z");
    ASSERT_TRUE(game.Until([&] { return game.screen().line(kRows).find("zapisano " + second) != std::string::npos; }))
        << game.screen().text();
    // The keys come back in the message's place.
    ASSERT_TRUE(game.Until([&] { return game.screen().line(kRows).find("spacja: dalej") != std::string::npos; }))
        << game.screen().text();

    std::ifstream file(folder + "/" + name, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::ifstream copy(folder + "/" + second, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), std::istreambuf_iterator<char>()), text);
    std::istringstream lines(text);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 70U) << line;
        all.push_back(line);
    }
    ASSERT_GE(all.size(), 4U) << text;
    EXPECT_EQ(all[0].rfind("#N ", 0), 0U) << text;
    EXPECT_NE(text.find("#C Pokolenie " + std::to_string(g) + " "), std::string::npos) << text;
    EXPECT_NE(text.find("zywych komorek: " + std::to_string(shown.population())), std::string::npos) << text;
    EXPECT_NE(std::find(all.begin(), all.end(), "x = 70, y = 20, rule = B3/S23:P70,20"), all.end()) << text;
    EXPECT_EQ(all.back().back(), '!') << text;
    int width = 0;
    int height = 0;
    EXPECT_EQ(DecodedRle(text, width, height), shown) << text;
    EXPECT_EQ(width, 70);
    EXPECT_EQ(height, 20);

    // Read back: the same board, in the same place.
    Program converter(Output::Pipe, false, Input::Pipe, ConverterCommand({folder + "/" + name}));
    converter.Exchange("", true, [](const std::string&) { return false; }, seconds(20));
    ASSERT_EQ(converter.WaitForExit(seconds(10)), 0) << converter.errors();
    const Session session = Play(converter.output(), 1);
    ASSERT_TRUE(session.ok()) << session.error;
    ASSERT_FALSE(session.generations.empty());
    EXPECT_EQ(session.generations[0], shown);

    // A folder gone from under it: said, and the game goes on.
    for (const std::string& saved : std::vector<std::string>{name, second}) {
        ASSERT_EQ(std::remove(std::string(folder).append("/").append(saved).c_str()), 0);
    }
    ASSERT_EQ(rmdir(folder.c_str()), 0);
    game.Press("z");
    ASSERT_TRUE(game.Until([&] { return game.screen().line(kRows).find("nie zapisano: ") != std::string::npos; }))
        << game.screen().text();
    game.Press(" ");
    ASSERT_TRUE(game.Until([&] { return game.Generation() > g + 1; })) << game.screen().text();
    game.Press("q");
    EXPECT_EQ(game.terminal().WaitForExit(seconds(10)), 0);
}

// Golly, where it is installed, runs a board saved by the viewer or the
// editor for 10 generations as the game does: the file declares the
// board's own plane. The board has a blinker on the top row and a glider
// that runs into the right edge, which the edges change, and a block in
// two corners, which keeps Golly's box of the cells the whole board; the
// same file on a plane without end, as a plain B3/S23 has it, runs
// otherwise, which shows that the edges count.
TEST(AgainstGolly, BoardsSavedByTheViewerAndTheEditorRunAsInTheGame)
{
    SKIP_ON_WINDOWS();
    std::string bgolly;
    {
        const char* path = std::getenv("PATH");
        std::istringstream folders(path != nullptr ? path : "");
        for (std::string folder; bgolly.empty() && std::getline(folders, folder, ':');) {
            const std::string candidate = (folder.empty() ? "." : folder) + "/bgolly";
            bgolly = access(candidate.c_str(), X_OK) == 0 ? candidate : "";
        }
    }
    if (bgolly.empty()) {
        GTEST_SKIP() << "no bgolly on PATH";
    }
    const Board board = Board::With({{1, 1}, {2, 1}, {1, 2}, {2, 2}, {69, 19}, {70, 19}, {69, 20}, {70, 20}, {30, 1},
                                     {31, 1}, {32, 1}, {67, 8}, {68, 9}, {66, 10}, {67, 10}, {68, 10}});
    const Session game = Play(Pairs(board) + "0\n", 11);
    ASSERT_TRUE(game.ok()) << game.error;
    ASSERT_GE(game.generations.size(), 11U);
    const Board tenth = game.generations[10];

    // What bgolly runs `file` to in 10 generations, and whether that is a
    // box of the whole board.
    const auto golly = [&](const std::string& file, Board& ran) {
        const TemporaryFile out("golly-ran.rle");
        Program run(Output::Pipe, false, Input::Pipe, {bgolly, "-q", "-q", "-m", "10", "-o", out.path(), file});
        EXPECT_EQ(run.WaitForExit(seconds(30)), 0) << run.errors();
        std::ifstream in(out.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        static const std::regex whole(R"((^|\n)x = 70, y = 20, )");
        if (!std::regex_search(text, whole)) {
            return false;
        }
        int width = 0;
        int height = 0;
        ran = DecodedRle(text, width, height);
        return true;
    };
    struct Saver {
        const char* name;
        std::string command;  // run in the folder, on the board's dialogue, dialogue.txt
    };
    const std::string dialogue = Pairs(board) + "0\n";
    for (const Saver& saver :
         {Saver{"the viewer", ShellCommand() + " < dialogue.txt | " + ShellQuote(PacerCommand().back()) + " 0.1"},
          Saver{"the editor", "exec " + ShellWords(EditorCommand({"dialogue.txt"})) + " > /dev/null"}}) {
        SCOPED_TRACE(saver.name);
        std::string folder = testing::TempDir() + "gra-w-zycie-golly-XXXXXX";
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        std::ofstream(folder + "/dialogue.txt") << dialogue;
        OnTerminal terminal(Input::Terminal, {"sh", "-c", "cd " + ShellQuote(folder) + " && " + saver.command});
        ASSERT_TRUE(terminal.started());
        Emulator screen(OnTerminal::kColumns, OnTerminal::kRows, true);
        const auto deadline = steady_clock::now() + seconds(20);
        ASSERT_TRUE(ReadUntil(terminal, screen, [&] { return screen.board() == board && screen.Contains("zywe 16"); },
                              deadline))
            << screen.text();
        terminal.TypeAtTerminal("z");
        ASSERT_TRUE(ReadUntil(terminal, screen, [&] { return screen.Contains("zapisano gra-w-zycie-0.rle"); }, deadline))
            << screen.text();
        terminal.TypeAtTerminal("q");
        EXPECT_NE(terminal.WaitForExit(seconds(10)), -1);
        const std::string saved = folder + "/gra-w-zycie-0.rle";
        std::ifstream in(saved, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_NE(text.find("\nx = 70, y = 20, rule = B3/S23:P70,20\n"), std::string::npos) << text;

        Board ran;
        ASSERT_TRUE(golly(saved, ran)) << "Golly's box is not the whole board";
        EXPECT_EQ(ran, tenth) << "Golly, 10 generations on";
        // On a plane without end.
        const std::string unbounded = folder + "/unbounded.rle";
        std::ofstream(unbounded) << std::regex_replace(text, std::regex("B3/S23:P70,20"), "B3/S23");
        Board plane;
        EXPECT_FALSE(golly(unbounded, plane) && plane == tenth) << "the edges changed nothing";
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

// On a colour terminal, the live cells are bold and green, the dead ones
// not bold; k turns the colour off and on; NO_COLOR, set to anything, and
// TERM=dumb start without it. The characters are the game's either way.
TEST(ViewerColour, LiveCellsStandOutUnlessAskedNotTo)
{
    SKIP_ON_WINDOWS();
    const auto coloured = [](const Emulator& screen, const Board& board) {
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                const bool alive = board.lines[row][column] == '1';
                if (screen.bold(row, column) != alive || (screen.foreground(row, column) == 2) != alive) {
                    return false;
                }
            }
        }
        return true;
    };
    const auto plain = [](const Emulator& screen) {
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                if (screen.bold(row, column) || screen.foreground(row, column) != -1) {
                    return false;
                }
            }
        }
        return true;
    };
    {
        Watched game(WatchCommand("zoladz.txt", "10", "export TERM=xterm-256color; unset NO_COLOR; "));
        ASSERT_TRUE(game.terminal().started());
        ASSERT_TRUE(game.Until([&] { return game.Generation() >= 1; })) << game.screen().text();
        game.Press(" ");
        ASSERT_TRUE(game.Until([&] { return game.Pace() == "pauza"; })) << game.screen().text();
        const Board board = game.screen().board();
        EXPECT_EQ(board, Started("zoladz.txt", game.Generation()));
        EXPECT_TRUE(coloured(game.screen(), board));
        game.Press("k");
        ASSERT_TRUE(game.Until([&] { return plain(game.screen()); }, seconds(5))) << "k left the colour on";
        EXPECT_EQ(game.screen().board(), board);
        game.Press("k");
        ASSERT_TRUE(game.Until([&] { return coloured(game.screen(), board); }, seconds(5))) << "k did not bring it back";
        game.Press("q");
    }
    for (const char* environment : {"export NO_COLOR=; ", "export TERM=dumb; unset NO_COLOR; "}) {
        SCOPED_TRACE(environment);
        Watched game(WatchCommand("zoladz.txt", "10", environment));
        ASSERT_TRUE(game.terminal().started());
        ASSERT_TRUE(game.Until([&] { return game.Generation() >= 2; })) << game.screen().text();
        EXPECT_TRUE(plain(game.screen()));
        game.Press("q");
    }
}

// Resizes while the viewer writes to a terminal that is slow to read: each
// update is still one board, begun once and ended once, with nothing of a
// board written twice. (The resize is held back while it writes, so that it
// cannot cut a write short; were it to, the rest must follow.)
TEST(ViewerWindowResized, KeepsEachUpdateWholeOnASlowTerminal)
{
    SKIP_ON_WINDOWS();
    const std::vector<Board> boards = BoardsAtRandom(40, 7, 3);
    // Colour makes each board some 15 KB on the terminal, more than the
    // terminal takes at once while nobody reads it.
    OnTerminal pacer(Input::Pipe, {"sh", "-c", "export TERM=xterm-256color; unset NO_COLOR; exec " +
                                                   ShellWords(PacerCommand({"1000"}))});
    ASSERT_TRUE(pacer.started());
    Emulator screen(OnTerminal::kColumns, OnTerminal::kRows, true);
    // The input stays open until the last board has been shown and some
    // board drawn again for a resize: without more input the viewer waits,
    // and a resize then surely draws again, however the writes fell.
    pacer.Type(Stream(boards));
    const auto deadline = steady_clock::now() + seconds(60);
    std::string tail;
    bool updating = false;
    int updates = 0;
    int redrawn = 0;   // updates of the board that the one before showed
    int last = -1;     // the generation of the last whole update
    int strays = 0;    // ends of an update that never began
    const auto feed = [&](const std::string& bytes) {
        for (const char byte : bytes) {
            screen.Feed(byte);
            tail += byte;
            if (tail.size() > 16) {
                tail.erase(0, 1);
            }
            if (EndsWith(tail, kBeginUpdate)) {
                ASSERT_FALSE(updating) << "an update begun again inside itself, after " << updates << " updates";
                updating = true;
            }
            if (EndsWith(tail, kEndUpdate)) {
                if (!updating) {
                    ++strays;  // the way out ends any update, begun or not
                    continue;
                }
                updating = false;
                ++updates;
                if (screen.line(kRows).rfind("pokolenie ", 0) == 0) {
                    const int generation = std::stoi(screen.line(kRows).substr(10));
                    ASSERT_EQ(screen.board(), boards[static_cast<std::size_t>(generation)])
                        << "update " << updates << " shows no whole board:\n" << screen.text();
                    redrawn += generation == last ? 1 : 0;
                    last = generation;
                }
            }
        }
    };
    while (last < static_cast<int>(boards.size()) - 1 || redrawn == 0) {
        ASSERT_LT(steady_clock::now(), deadline)
            << "after " << updates << " updates, " << redrawn << " of them for a resize:\n" << screen.text();
        // Nobody reads for a while; then the window is resized, as it is.
        std::this_thread::sleep_for(milliseconds(20));
        pacer.Resize(OnTerminal::kColumns, OnTerminal::kRows);
        pacer.Signal(SIGWINCH);
        feed(pacer.Read(steady_clock::now() + milliseconds(200)));
        if (HasFatalFailure()) {
            return;
        }
    }
    // The end of the input ends the viewer; all it wrote is read, to the
    // terminal's close.
    pacer.CloseInput();
    for (std::string bytes; !(bytes = pacer.Read(deadline)).empty();) {
        feed(bytes);
        if (HasFatalFailure()) {
            return;
        }
    }
    ASSERT_NE(pacer.WaitForExit(seconds(10)), -1) << "the viewer did not end with its input";
    EXPECT_FALSE(updating) << "the last update never ended";
    EXPECT_LE(strays, 1) << "updates ended that never began";
}

// Boards whose live cells grow and shrink unevenly, from none to the whole
// board, each at random places, so that every height of a column shows.
std::vector<Board> UnevenBoards(int n)
{
    std::mt19937 random(35);
    std::vector<Board> boards(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int alive = i == 1 ? kRows * kColumns : static_cast<int>((i * 211L) % (kRows * kColumns + 1)) / (1 + i % 4);
        std::vector<int> cells(kRows * kColumns);
        for (int c = 0; c < kRows * kColumns; ++c) {
            cells[static_cast<std::size_t>(c)] = c;
        }
        std::shuffle(cells.begin(), cells.end(), random);
        for (int c = 0; c < alive; ++c) {
            const int cell = cells[static_cast<std::size_t>(c)];
            boards[static_cast<std::size_t>(i)].set(cell % kColumns + 1, cell / kColumns + 1, true);
        }
    }
    return boards;
}

// The graph that a window of `columns` x `rows` shows with generation
// `shown` of `boards` at its right: the axis, its largest count at the top
// and 0 at the bottom, then a column for each generation, as high as its
// live cells, rounded up to the next eighth of a row (`eighths`) or row,
// the largest filling the rows above the status line.
struct Graph {
    std::vector<std::string> axis;  // each row's first 4 columns
    std::vector<int> heights;       // in eighths or rows, oldest first
};

Graph Expected(const std::vector<Board>& boards, int shown, int columns, int rows, bool eighths)
{
    const int height = std::min(rows, kRows);
    const int n = std::max(0, columns - 5);
    std::vector<int> alive(static_cast<std::size_t>(n), 0);
    int most = 0;
    for (int x = 0; x < n; ++x) {
        const int generation = shown - (n - 1 - x);
        alive[static_cast<std::size_t>(x)] = generation >= 0 ? boards[static_cast<std::size_t>(generation)].population() : 0;
        most = std::max(most, alive[static_cast<std::size_t>(x)]);
    }
    Graph graph;
    for (int row = 0; row < height; ++row) {
        char label[16];
        (void)std::snprintf(label, sizeof label, "%4d", row == 0 ? most : 0);
        graph.axis.push_back(row == 0 || row == height - 1 ? std::string(label).substr(0, std::min(4, columns))
                                                            : std::string(static_cast<std::size_t>(std::min(4, columns)), ' '));
    }
    for (const int a : alive) {
        const long long full = static_cast<long long>(height) * (eighths ? 8 : 1);
        graph.heights.push_back(a == 0 ? 0 : static_cast<int>((a * full + most - 1) / most));
    }
    return graph;
}

// The graph on `screen`, read back: the axis, and each column's height from
// its blocks, ▁ to █ if `eighths`, else #; nothing if a column has a gap or
// a block that does not belong, or the axis has no line.
std::optional<Graph> GraphOn(const Emulator& screen, int columns, int rows, bool eighths)
{
    const int height = std::min(rows, kRows);
    Graph graph;
    for (int row = 0; row < height; ++row) {
        std::string label;
        for (int column = 0; column < std::min(4, columns); ++column) {
            label += static_cast<char>(screen.character(row, column));
        }
        graph.axis.push_back(label);
        if (columns >= 5 && screen.character(row, 4) != (eighths ? 0x2502U : '|')) {
            return std::nullopt;
        }
    }
    for (int column = 5; column < columns; ++column) {
        int h = 0;
        bool top = false;  // the column's top has been passed
        for (int row = height - 1; row >= 0; --row) {
            const uint32_t c = screen.character(row, column);
            const int part = c == ' ' ? 0 : eighths && c >= 0x2581 && c <= 0x2588 ? static_cast<int>(c - 0x2580)
                                                                                 : !eighths && c == '#' ? 1 : -1;
            const int whole = eighths ? 8 : 1;
            if (part < 0 || (top && part != 0)) {
                return std::nullopt;
            }
            h += part;
            top = top || part < whole;
        }
        graph.heights.push_back(h);
    }
    return graph;
}

bool operator==(const Graph& a, const Graph& b) { return a.axis == b.axis && a.heights == b.heights; }

struct GraphCase {
    const char* name;
    const char* environment;
    bool eighths;  // the locale is UTF-8
    int columns;
    int rows;
};

void PrintTo(const GraphCase& c, std::ostream* os) { *os << c.name; }

class ViewerGraph : public testing::TestWithParam<GraphCase> {};

// g shows, in place of the board, a column for each generation's live
// cells, read back from the screen against the boards' own counts, the
// generation shown at the right; it follows the game as it runs, b, n, r
// and > move it, and g gives the board back. It is in eighths of a row under a
// UTF-8 locale (LC_ALL first, then LC_CTYPE, then LANG), and in rows of #
// otherwise; the window cuts it and it never scrolls; every update of it
// is one synchronized update; the columns are in the live cells' colour,
// which k takes away.
TEST_P(ViewerGraph, ColumnsAreTheLiveCellsOfEachGeneration)
{
    if (WindowsBuild()) {
        GTEST_SKIP() << "a Windows console gets screen buffers, not escapes";
    }
    const GraphCase& c = GetParam();
    const int n = 240;
    const std::vector<Board> boards = UnevenBoards(n);
    OnTerminal pacer(Input::Pipe,
                     {"sh", "-c", std::string(c.environment) + "exec " + ShellWords(PacerCommand({"1000"}))}, c.columns,
                     c.rows);
    ASSERT_TRUE(pacer.started());
    Emulator screen(c.columns, c.rows, true);
    std::string received;
    // The stream, given as the viewer takes it, between reads of what it
    // draws, so that neither waits on the other.
    const std::string stream = Stream(boards);
    std::size_t given = 0;
    const auto deadline = steady_clock::now() + seconds(30);
    const auto read_until = [&](const auto& done) {
        while (!done()) {
            given += pacer.TypeSome(stream.substr(given));
            const std::string bytes = pacer.Read(std::min(deadline, steady_clock::now() + milliseconds(20)));
            if (bytes.empty() && steady_clock::now() < deadline) {
                continue;
            }
            if (bytes.empty()) {
                return false;
            }
            screen.Feed(bytes);
            received += bytes;
        }
        return true;
    };
    const bool status_line = c.rows > kRows;
    const auto shows = [&](int generation) {
        const std::optional<Graph> graph = GraphOn(screen, c.columns, c.rows, c.eighths);
        return graph && *graph == Expected(boards, generation, c.columns, c.rows, c.eighths) &&
               (!status_line || screen.line(kRows).rfind("pokolenie " + std::to_string(generation) + " ", 0) == 0);
    };
    const auto describe = [&](int generation) {
        std::ostringstream text;
        text << screen.text() << "expected heights:";
        for (const int h : Expected(boards, generation, c.columns, c.rows, c.eighths).heights) {
            text << " " << h;
        }
        return text.str();
    };
    // The first boards, then g while the rest come: the graph follows them
    // to the last, where the viewer waits for more.
    ASSERT_TRUE(read_until([&] { return screen.ShowsABoard() && screen.board() != Board(); })) << screen.text();
    const int scrolled = screen.scrolled();
    const std::size_t from = received.size();
    pacer.TypeAtTerminal("g");
    ASSERT_TRUE(read_until([&] { return shows(n - 1); })) << describe(n - 1);
    // Nothing drawn outside a synchronized update since g.
    for (std::size_t at = received.find(kEndUpdate, from); at != std::string::npos;
         at = received.find(kEndUpdate, at + 1)) {
        const std::size_t next = received.find(kBeginUpdate, at);
        const std::size_t after = at + kEndUpdate.size();
        EXPECT_TRUE(next == after || (next == std::string::npos && after == received.size()))
            << "drawn outside an update: " << testing::PrintToString(received.substr(after, next - after));
    }
    if (c.columns > 5 && std::string(c.environment).find("TERM=xterm") != std::string::npos) {
        const int right = c.columns - 1;  // the last generation's column, whose count is not 0
        EXPECT_TRUE(screen.bold(c.rows > kRows ? kRows - 1 : c.rows - 1, right));
        EXPECT_EQ(screen.foreground(std::min(kRows, c.rows) - 1, right), 2);
        EXPECT_FALSE(screen.bold(0, 0)) << "the axis is in the live cells' colour";
        pacer.TypeAtTerminal("k");
        ASSERT_TRUE(read_until([&] { return !screen.bold(std::min(kRows, c.rows) - 1, right); })) << "k left the colour on";
        EXPECT_EQ(screen.foreground(std::min(kRows, c.rows) - 1, right), -1);
        EXPECT_TRUE(shows(n - 1)) << describe(n - 1);
    }
    if (c.columns <= 5) {
        // No room for a column: the axis alone, cut, and g gives a board back.
        pacer.TypeAtTerminal("g");
        ASSERT_TRUE(read_until([&] { return screen.ShowsABoard(); })) << screen.text();
        EXPECT_EQ(screen.scrolled(), scrolled) << "the window scrolled";
        pacer.TypeAtTerminal("q");
        EXPECT_NE(pacer.WaitForExit(seconds(10)), -1);
        return;
    }
    pacer.TypeAtTerminal("bbb");
    ASSERT_TRUE(read_until([&] { return shows(n - 4); })) << describe(n - 4);
    pacer.TypeAtTerminal("n");
    ASSERT_TRUE(read_until([&] { return shows(n - 3); })) << describe(n - 3);
    pacer.TypeAtTerminal("r");
    ASSERT_TRUE(read_until([&] { return shows(0); })) << describe(0);
    // No game's stream, so no fate: > goes to the last board read.
    pacer.TypeAtTerminal(">");
    ASSERT_TRUE(read_until([&] { return shows(n - 1); })) << describe(n - 1);
    pacer.TypeAtTerminal("r");
    ASSERT_TRUE(read_until([&] { return shows(0); })) << describe(0);
    pacer.TypeAtTerminal("g");
    ASSERT_TRUE(read_until([&] { return screen.board() == Part(boards[0], c.columns, c.rows); })) << screen.text();
    EXPECT_EQ(screen.scrolled(), scrolled) << "the window scrolled";
    pacer.TypeAtTerminal("q");
    const int status = pacer.WaitForExit(seconds(10));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << DescribeStatus(status);
}

INSTANTIATE_TEST_SUITE_P(Locales, ViewerGraph, testing::Values(
    GraphCase{"Utf8InColour", "export LANG=C.UTF-8 TERM=xterm-256color; unset LC_ALL LC_CTYPE NO_COLOR; ", true, 80, 24},
    GraphCase{"Ascii", "export LANG=C; unset LC_ALL LC_CTYPE; ", false, 80, 24},
    GraphCase{"AsciiInColour", "export LANG=C TERM=xterm-256color; unset LC_ALL LC_CTYPE NO_COLOR; ", false, 80, 24},
    GraphCase{"LcAllBeforeLang", "export LANG=C.UTF-8 LC_ALL=C; unset LC_CTYPE; ", false, 80, 24},
    GraphCase{"LcCtypeBeforeLang", "export LANG=C LC_CTYPE=pl_PL.utf8; unset LC_ALL; ", true, 80, 24},
    GraphCase{"EmptyLcAllThenLang", "export LC_ALL= LANG=C.UTF-8; unset LC_CTYPE; ", true, 80, 24},
    GraphCase{"Wide", "export LANG=C.UTF-8; unset LC_ALL LC_CTYPE; ", true, 200, 30},
    GraphCase{"Small", "export LANG=C.UTF-8; unset LC_ALL LC_CTYPE; ", true, 30, 8},
    GraphCase{"OneLineBelow", "export LANG=C; unset LC_ALL LC_CTYPE; ", false, 75, 21},
    GraphCase{"NarrowerThanTheAxis", "export LANG=C.UTF-8; unset LC_ALL LC_CTYPE; ", true, 3, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The graph of the first boards only: of a stream of one board, two, or
// three, the last of which has ended, a column for each, drawn at once.
TEST(ViewerGraph, OfTheFirstBoardsAlone)
{
    if (WindowsBuild()) {
        GTEST_SKIP() << "a Windows console gets screen buffers, not escapes";
    }
    for (const int n : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << n << " boards");
        const std::vector<Board> uneven = UnevenBoards(n + 1);
        const std::vector<Board> boards(uneven.begin() + 1, uneven.end());  // the first has no live cell
        OnTerminal pacer(Input::Pipe,
                         {"sh", "-c", "export LANG=C; unset LC_ALL LC_CTYPE; exec " + ShellWords(PacerCommand({"1000"}))});
        ASSERT_TRUE(pacer.started());
        Emulator screen(OnTerminal::kColumns, OnTerminal::kRows, true);
        pacer.Type(Stream(boards));
        pacer.CloseInput();
        const auto deadline = steady_clock::now() + seconds(30);
        const auto read_until = [&](const auto& done) {
            while (!done()) {
                const std::string bytes = pacer.Read(deadline);
                if (bytes.empty()) {
                    return false;
                }
                screen.Feed(bytes);
            }
            return true;
        };
        ASSERT_TRUE(read_until([&] {
            return screen.line(kRows).rfind("pokolenie " + std::to_string(n - 1) + " ", 0) == 0;
        })) << screen.text();
        pacer.TypeAtTerminal("g");
        const Graph expected = Expected(boards, n - 1, OnTerminal::kColumns, OnTerminal::kRows, false);
        ASSERT_TRUE(read_until([&] {
            const std::optional<Graph> graph = GraphOn(screen, OnTerminal::kColumns, OnTerminal::kRows, false);
            return graph && *graph == expected;
        })) << screen.text();
        pacer.TypeAtTerminal("q");
        EXPECT_NE(pacer.WaitForExit(seconds(10)), -1);
    }
}

// ? shows every key in place of the board, each line whole in a window of
// 80 columns, with the way back in the status line; the game goes on
// behind it. The next key, whichever it is, only goes back: q does not
// end, space does not pause, an arrow is one key (its B does not go back a
// generation), and n steps nothing while paused; a second q ends.
TEST(ViewerHelp, ShowsEveryKeyAndAnyKeyGoesBack)
{
    if (WindowsBuild()) {
        GTEST_SKIP() << "the Windows build reads its keys from a console, not from a terminal";
    }
    Watched game(WatchCommand("zoladz.txt", "20"));
    ASSERT_TRUE(game.terminal().started());
    ASSERT_TRUE(game.Until([&] { return game.Generation() >= 1; })) << game.screen().text();
    const auto helping = [&] {
        const Emulator& screen = game.screen();
        if (screen.line(0) != "Klawisze w czasie gry" || screen.line(kRows).find("  dowolny klawisz: powrot") ==
                                                             std::string::npos) {
            return false;
        }
        for (const std::string key : {"spacja ", "n ", "b ", "r ", "> ", "g ", "z ", "k ", "+ / - ", "q ", "? "}) {
            bool named = false;
            for (int row = 1; row < kRows; ++row) {
                named = named || screen.line(row).rfind("  " + key, 0) == 0;
            }
            if (!named) {
                return false;
            }
        }
        return !screen.Contains("  e ");  // not started by gra-w-zycie-graj
    };
    const auto playing = [&] {
        const int generation = game.Generation();
        return generation >= 0 && game.screen().board() == Started("zoladz.txt", generation);
    };
    game.Press("?");
    ASSERT_TRUE(game.Until(helping)) << game.screen().text();
    for (int row = 0; row <= kRows; ++row) {
        EXPECT_LT(game.screen().line(row).size(), 80U) << "cut at the window's edge: " << game.screen().line(row);
    }
    const int behind = game.Generation();
    ASSERT_TRUE(game.Until([&] { return helping() && game.Generation() > behind + 2; })) << "the game stood still";
    for (const char* key : {"q", " ", "\x1b[B", "x"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(key)));
        game.Press(key);
        ASSERT_TRUE(game.Until(playing)) << game.screen().text();
        EXPECT_NE(game.Pace(), "pauza");
        game.Press("?");
        ASSERT_TRUE(game.Until(helping)) << game.screen().text();
    }
    // Paused, it stays paused behind the help, and stays where it was.
    game.Press("x ");
    ASSERT_TRUE(game.Until([&] { return playing() && game.Pace() == "pauza"; })) << game.screen().text();
    const int paused = game.Generation();
    game.Press("?");
    ASSERT_TRUE(game.Until(helping)) << game.screen().text();
    EXPECT_EQ(game.Pace(), "pauza");
    game.Press("n");
    ASSERT_TRUE(game.Until(playing)) << game.screen().text();
    EXPECT_EQ(game.Generation(), paused) << "n in the help stepped on";
    game.Press("?");
    ASSERT_TRUE(game.Until(helping)) << game.screen().text();
    game.Press("q");
    ASSERT_TRUE(game.Until(playing)) << game.screen().text();
    game.Press("q");
    const int status = game.terminal().WaitForExit(seconds(10));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << DescribeStatus(status);
}

}  // namespace

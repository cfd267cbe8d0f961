// The game on a terminal, byte by byte: the program runs on a
// pseudo-terminal, and everything it writes goes through libvterm, a real
// terminal emulator, whose screen is looked at after every single byte. A
// terminal may paint at any of those moments, so each of them must show a
// whole board and nothing else.
#include "emulator.h"
#include "helpers.h"
#include "program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The last key of those typed during a game: the game itself never writes
// it, so its echo shows that all the keys have reached the screen.
constexpr char kLastKey = 'Q';

struct ScreenCase {
    const char* name;
    std::string keys;  // typed at the prompt, Enter included
    Board start;       // generation 0, or empty for the random fill
    bool random = false;
    Input input = Input::Terminal;  // where the keys at the prompt come from
    std::string during = {};        // keys typed while the game runs, the last one kLastKey
    int columns = OnTerminal::kColumns;  // the size of the terminal
    int rows = OnTerminal::kRows;
    bool tells_no_size = false;  // the terminal says it is 0 x 0, as some consoles do
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class EveryByte : public testing::TestWithParam<ScreenCase> {};

// Whether `tail` ends a generation's update on the screen. The terminal
// path brackets every board in a synchronized update. A Windows console has
// its own way to a terminal (Wine's console draws its screen buffer with
// escapes of its own, and shows the cursor again when it is done, if the
// buffer shows one: the game's does), and may leave generations out, as a console that is painted less often than the
// game draws does.
bool EndsAnUpdate(const std::string& tail)
{
    return EndsWith(tail, WindowsBuild() ? "\x1b[?25h" : "\x1b[?2026l");
}

// Where a game stands with the keys typed into it: a terminal echoes them
// wherever its cursor is, so the screen is in disorder from the first of
// them until a whole generation has been drawn after the last.
enum class Keys { None, Typing, Echoed, Redrawing };

// A terminal that honours synchronized updates paints only outside them, so
// there every byte must leave exactly the generation that the last update
// ended on; one that does not may paint at any byte, so there every byte
// must leave a whole board.
TEST_P(EveryByte, ShowsAWholeBoardAndEachGenerationInTurn)
{
    const ScreenCase& c = GetParam();
    if (WindowsBuild() && (c.rows < OnTerminal::kRows || c.columns < kColumns || c.tells_no_size)) {
        // A Windows console draws on screen buffers of the console's own
        // size, wrapping what is wider; Wine's console makes them the size
        // of the terminal.
        GTEST_SKIP() << "a Windows console's buffers, not the game, fit the board to a small window";
    }
    Emulator screen(c.columns, c.rows);
    // The part of a board that the window shows.
    const auto part = [&c](const Board& board) {
        Board seen;
        const auto columns = static_cast<std::size_t>(std::min(c.columns, kColumns));
        for (int row = 0; row < std::min(c.rows, kRows); ++row) {
            seen.lines[row].replace(0, columns, board.lines[row], 0, columns);
        }
        return seen;
    };
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + seconds(60);

    // The greeting and the prompt, as the terminal shows them. Now and then,
    // as many start at once, Wine fails to start a program at all: its
    // terminal closes before a byte, which the game never does. Such a start
    // is made again, twice at most.
    std::optional<OnTerminal> started;
    for (int attempt = 1; !screen.Contains("ktora chcesz \"ozywic\":");) {
        if (!started) {
            started.emplace(c.input, ProgramCommand(), c.tells_no_size ? 0 : c.columns, c.tells_no_size ? 0 : c.rows);
            ASSERT_TRUE(started->started());
        }
        const std::string bytes = started->Read(deadline);
        if (bytes.empty() && WindowsBuild() && screen.text().find_first_not_of(" |\n") == std::string::npos &&
            attempt < 3 && steady_clock::now() < deadline) {
            started.reset();
            ++attempt;
            continue;
        }
        ASSERT_FALSE(bytes.empty()) << "no prompt on the screen:\n" << screen.text();
        for (const char byte : bytes) {
            screen.Feed(byte);
        }
    }
    OnTerminal& program = *started;
    ASSERT_TRUE(screen.Contains("Witaj w programie GAME OF LIFE!")) << screen.text();
    // Wine's console reads keys one by one, once it has taken the terminal
    // out of line mode; keys typed before then would be lost to it.
    while (WindowsBuild() && c.input == Input::Terminal && program.Cooked() && steady_clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(10));
    }
    program.Type(c.keys);

    // Synchronized updates are the terminal path's; Wine's console draws
    // without them, and echoes no keys, since the game reads none.
    const bool synchronized = !WindowsBuild();
    Keys keys = c.during.empty() || WindowsBuild() ? Keys::None : Keys::Typing;
    std::size_t typed = 0;  // of the keys in `c.during`

    const int wanted = WindowsBuild() ? 20 : 200;  // ends of updates to look at
    // The board that the next update must end on, where it is known, and the
    // one that the last update ended on.
    std::optional<Board> next;
    if (!c.random) {
        next = c.start;
    }
    std::optional<Board> last;
    std::string tail;       // the last bytes written, enough to hold an escape
    bool begun = false;     // the first board has been drawn whole
    bool updating = false;  // inside a synchronized update
    bool any_update = false;
    int unfinished = 0;  // updates that ended before any whole board
    int updates = 0;
    std::size_t bytes_seen = 0;
    while (updates < wanted || typed < c.during.size()) {
        const std::string bytes = program.Read(deadline);
        ASSERT_FALSE(bytes.empty()) << "the program stopped drawing after " << updates << " updates:\n"
                                    << screen.text();
        // The keys during the game, one at each read, so that their echoes
        // land at many places in the stream.
        if (begun && typed < c.during.size()) {
            program.Type(c.during.substr(typed++, 1));
        }
        for (const char byte : bytes) {
            screen.Feed(byte);
            tail += byte;
            if (tail.size() > 15) {
                tail.erase(0, 1);
            }
            ++bytes_seen;
            // Said only when a check fails: the loop sees every byte.
            const auto where = [bytes_seen] { return "after byte " + std::to_string(bytes_seen) + " of the game, "; };
            if (keys == Keys::Typing && byte == kLastKey && typed == c.during.size()) {
                keys = Keys::Echoed;
            }
            const bool ends = EndsAnUpdate(tail);
            if (synchronized && EndsWith(tail, kBeginUpdate)) {
                ASSERT_FALSE(updating) << where() << "an update begins inside another";
                updating = true;
                any_update = true;
                if (keys == Keys::Echoed) {
                    keys = Keys::Redrawing;
                }
            }
            if (synchronized && ends) {
                ASSERT_TRUE(updating) << where() << "an update ends that never began";
                updating = false;
            }
            begun = begun || screen.ShowsABoard();
            if (synchronized && begun) {
                ASSERT_TRUE(any_update) << where() << "a board was drawn outside a synchronized update:\n"
                                        << screen.text();
            }
            const bool settled = keys == Keys::None;
            if (begun && settled) {
                ASSERT_TRUE(screen.ShowsABoard()) << where() << "the screen is:\n" << screen.text();
                if (synchronized && !updating && !ends && last) {
                    ASSERT_EQ(screen.board(), *last) << where() << "outside an update the screen is:\n"
                                                     << screen.text();
                }
            }
            if (synchronized && ends && !begun) {
                ++unfinished;
                ASSERT_LT(unfinished, 20) << "20 updates, and none ended on a whole board:\n" << screen.text();
            }
            if (!ends || !begun) {
                continue;  // on Windows, the cursor shown again at the prompt
            }
            if (keys == Keys::Redrawing) {
                // The first whole generation since the last key's echo.
                keys = Keys::None;
                ASSERT_TRUE(screen.ShowsABoard()) << "the keys typed during the game left on the screen:\n"
                                                  << screen.text();
                next.reset();
                if (!c.random) {
                    const bool first = screen.board() == part(c.start);
                    ASSERT_TRUE(first || screen.board() == part(Step(c.start))) << screen.text();
                    next = first ? c.start : Step(c.start);
                }
            } else if (!settled) {
                continue;
            }
            const Board shown = screen.board();
            if (synchronized) {
                // Keys typed are echoed where the cursor waits: below the
                // board, or at the top left where there is no line below it,
                // so that no echo lands inside a row or scrolls the screen.
                ASSERT_EQ(screen.cursor_row(), c.rows > kRows ? kRows : 0) << "update " << updates;
                ASSERT_EQ(screen.cursor_column(), 0) << "update " << updates;
            }
            if (WindowsBuild()) {
                // A blinker has two phases; which of them is drawn depends
                // on how many generations the console left out.
                if (next) {
                    EXPECT_TRUE(shown == *next || shown == Step(*next))
                        << "update " << updates << " shows no phase of the blinker:\n" << screen.text();
                }
            } else {
                if (next) {
                    ASSERT_EQ(shown, part(*next)) << "update " << updates << " shows another board";
                }
                // A random board is known from what is shown, which is all of
                // it in the windows it is tried in.
                next = c.random ? Step(shown) : Step(*next);
            }
            last = shown;
            if (++updates >= wanted && typed == c.during.size()) {
                break;
            }
        }
    }
    EXPECT_EQ(program.errors(), "");
}

const Board kBlinker = Board::With({{34, 10}, {35, 10}, {36, 10}});
// One that a window of a few lines shows whole.
const Board kHighBlinker = Board::With({{34, 2}, {35, 2}, {36, 2}});
// Blinkers on row 15, the last line of a small window, and below it, so that
// rows drawn past the window's foot show.
const Board kLowBlinkers = Board::With({{10, 15}, {11, 15}, {12, 15}, {40, 18}, {40, 19}, {40, 20}, {50, 20},
                                        {51, 20}, {52, 20}});

INSTANTIATE_TEST_SUITE_P(Games, EveryByte, testing::Values(
    // A terminal's Enter key sends a carriage return.
    ScreenCase{"Blinker", "34 10 35 10 36 10 0\r", kBlinker},
    ScreenCase{"RandomFill", "-1\r", Board{}, true},
    // echo 34 10 ... | gra-w-zycie, typed at a terminal.
    ScreenCase{"AnswersFromAPipe", "34 10 35 10 36 10 0\n", kBlinker, false, Input::Pipe},
    // What people press to stop a program that has no way to stop: letters,
    // Enter, Escape, Backspace, Tab, an arrow key.
    ScreenCase{"KeysPressedDuringTheGame", "34 10 35 10 36 10 0\r", kBlinker, false, Input::Terminal,
               std::string("q\rkoniec\r\x1b" "ab\x7f\t\x1b[Bxyz\r\r\r") + kLastKey},
    ScreenCase{"KeysPressedDuringARandomGame", "-1\r", Board{}, true, Input::Terminal,
               std::string("stop\r\rquit\rexit\r\x1b\x1b") + kLastKey},
    // A window just as wide as the board: the cursor waits on column 70
    // after each row, where an erase would take the last digit too.
    ScreenCase{"TerminalAsWideAsTheBoard", "-1\r", Board{}, true, Input::Terminal, "", kColumns},
    ScreenCase{"KeysPressedAsWideAsTheBoard", "-1\r", Board{}, true, Input::Terminal,
               std::string("koniec\r\x1b") + kLastKey, kColumns},
    // Windows smaller than the board show the part of it that fits: nothing
    // wraps, nothing scrolls.
    ScreenCase{"WindowJustTheBoardsSize", "-1\r", Board{}, true, Input::Terminal, "", kColumns, kRows},
    ScreenCase{"KeysPressedInAWindowJustTheBoardsSize", "-1\r", Board{}, true, Input::Terminal,
               std::string("koniec\r\x1b") + kLastKey, kColumns, kRows},
    ScreenCase{"SmallWindow", "34 2 35 2 36 2 0\r", kHighBlinker, false, Input::Terminal, "", 60, 15},
    ScreenCase{"KeysPressedInASplitPane", "34 2 35 2 36 2 0\r", kHighBlinker, false, Input::Terminal,
               std::string("q\rstop\r\r\x1b") + kLastKey, 80, 11},
    // gra-w-zycie < pattern in a small window: the window's size is that of
    // standard output, whatever standard input is.
    ScreenCase{"SmallWindowAnswersFromAPipe", Pairs(kLowBlinkers) + "0\n", kLowBlinkers, false, Input::Pipe, "",
               60, 15},
    ScreenCase{"TerminalThatTellsNoSize", "34 10 35 10 36 10 0\r", kBlinker, false, Input::Terminal, "",
               OnTerminal::kColumns, OnTerminal::kRows, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A file here as a Windows program under Wine names it.
std::string WinePath(std::string path)
{
    for (char& c : path) {
        c = c == '/' ? '\\' : c;
    }
    return "Z:" + path;
}

// How many lines of the file at `path` are `line`.
int Lines(const std::string& path, const std::string& line)
{
    std::ifstream file(path);
    int n = 0;
    for (std::string text; std::getline(file, text);) {
        n += text == line ? 1 : 0;
    }
    return n;
}

// The lines of the file at `path`.
std::vector<std::string> AllLines(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string text; std::getline(file, text);) {
        lines.push_back(text);
    }
    return lines;
}

// The game, or the game's stream through gra-w-zycie-wolno, in a Windows
// console.
enum class InTheConsole { Game, Pacer };
// How the program is ended: Ctrl-C; or, for the viewer, q, or the end of
// its input.
enum class Ending { CtrlC, Q, EndOfInput };

struct ConsoleCase {
    const char* name;
    InTheConsole program;
    Ending ending;
};

void PrintTo(const ConsoleCase& c, std::ostream* os) { *os << c.name; }

class WindowsConsole : public testing::TestWithParam<ConsoleCase> {};

// A Windows console may take less of a write than it was given. The program
// must then write the rest before it shows the board, and it must draw on
// the same two screen buffers for the whole game, and never write an escape
// to a console, which an older one shows as text. Once it is stopped with
// Ctrl-C, the console's own buffer, which the console shows again, must be
// blank: nothing written to it since it was last blanked whole, and the
// console's input mode must be what it was. The viewer's colours keep the
// console's background (the shim gives every buffer a blue one), and the
// graph's axis and numbers are not in its columns' colour. The
// viewer shows no cursor on its buffers, on the board, the graph or the
// help, as on a terminal (Wine's console then draws with no escape around
// an update, which ends where the status line, below the board, changes).
// The viewer shows its status
// line under the board, pauses on space and steps on by one on n, keys
// that come through the console's own input (b goes back one), and drops
// the keys typed before its boards began (a q among them); it gives the
// console's input mode back on q and at the end of its input too. A shim
// loaded into the program halves every write to the console and logs each
// buffer made, each escape, and each write to and blanking of the
// console's own buffer.
TEST_P(WindowsConsole, ShowsWholeBoardsFromShortWritesOnTwoBuffersMadeOnceAndLeavesItBlank)
{
    if (!WindowsBuild()) {
        GTEST_SKIP() << "the console API is the Windows build's";
    }
    const bool pacer = GetParam().program == InTheConsole::Pacer;
    const Ending ending = GetParam().ending;
    const std::string program_path = pacer ? PacerCommand().back() : ProgramPath();
    const std::string folder = ProgramPath().substr(0, ProgramPath().rfind('/') + 1);
    const std::string launcher = folder + "with-console-shim.exe";
    const std::string shim = folder + "console-shim.dll";
    ASSERT_EQ(access(launcher.c_str(), R_OK), 0) << launcher << " is missing: it is built with the Windows build";
    ASSERT_EQ(access(shim.c_str(), R_OK), 0) << shim << " is missing: it is built with the Windows build";
    const TemporaryFile shim_log("shim.log");
    const std::string& log = shim_log.path();
    setenv("GRA_W_ZYCIE_SHIM_LOG", WinePath(log).c_str(), 1);
    const TemporaryFile keys("shim.keys");
    setenv("GRA_W_ZYCIE_SHIM_KEYS", WinePath(keys.path()).c_str(), 1);
    // The viewer's cells in colour, whose background the shim checks.
    unsetenv("NO_COLOR");
    std::vector<std::string> command = ProgramCommand();
    command.back() = launcher;
    command.push_back(WinePath(shim));
    command.push_back(WinePath(program_path));
    if (pacer) {
        command.emplace_back("200");
    }
    // The filter reads the game's stream from a pipe; the game, its keys
    // from the terminal.
    OnTerminal program(pacer ? Input::Pipe : Input::Terminal, command);
    ASSERT_TRUE(program.started());
    std::string stream;     // what the filter is yet to be given
    std::size_t given = 0;  // and how much of it it has been
    // The viewer's status line stands under its board.
    Emulator screen(OnTerminal::kColumns, OnTerminal::kRows, pacer);
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + seconds(60);
    if (pacer) {
        program.Type(Session::Dialogue(1));
    }

    while (!screen.Contains("ktora chcesz \"ozywic\":") || Lines(log, "loaded") == 0) {
        const std::string bytes = program.Read(std::min(deadline, steady_clock::now() + milliseconds(50)));
        for (const char byte : bytes) {
            screen.Feed(byte);
        }
        ASSERT_LT(steady_clock::now(), deadline) << "no prompt, or no shim in the program:\n"
                                                 << screen.text() << program.errors();
    }
    if (pacer) {
        // Typed before the boards: not keys for the viewer, which would end
        // on this one.
        std::ofstream(keys.path(), std::ios::app) << 'q';
        std::this_thread::sleep_for(milliseconds(300));
        // The game's stream on a pipe: a clear, then each board and a clear.
        stream = Stream(Game(kBlinker, 400), "", "\r\n");
        // Given as the filter takes it, at its pace, between reads.
        (void)std::signal(SIGPIPE, SIG_IGN);
    } else {
        while (program.Cooked() && steady_clock::now() < deadline) {
            std::this_thread::sleep_for(milliseconds(10));
        }
        program.Type("34 10 35 10 36 10 0\r");
    }

    bool begun = false;
    int redraws = 0;
    std::string tail;
    std::string last_status;  // the viewer's status line, as the last update left it
    for (int updates = 0; updates < 50;) {
        given += program.TypeSome(stream.substr(given));
        const std::string bytes = program.Read(deadline);
        ASSERT_FALSE(bytes.empty()) << "the program stopped drawing after " << updates << " updates:\n"
                                    << screen.text() << program.errors();
        for (const char byte : bytes) {
            screen.Feed(byte);
            tail += byte;
            if (tail.size() > 15) {
                tail.erase(0, 1);
            }
            begun = begun || screen.ShowsABoard();
            if (!begun) {
                redraws += EndsAnUpdate(tail) ? 1 : 0;
                ASSERT_LT(redraws, 1000) << "no whole board in 1000 redraws:\n" << screen.text();
                continue;
            }
            ASSERT_TRUE(screen.ShowsABoard()) << "after " << updates << " updates, the screen is:\n" << screen.text();
            ASSERT_FALSE(pacer && screen.cursor_visible()) << "a cursor on the board";
            if (pacer ? screen.line(kRows) != last_status : EndsAnUpdate(tail)) {
                last_status = screen.line(kRows);
                ASSERT_TRUE(screen.board() == kBlinker || screen.board() == Step(kBlinker)) << screen.text();
                ++updates;
            }
        }
    }
    if (pacer) {
        EXPECT_EQ(screen.line(kRows).rfind("pokolenie ", 0), 0u) << "no status line under the board:\n"
                                                                 << screen.text();
    }
    EXPECT_EQ(Lines(log, "CreateConsoleScreenBuffer"), 2) << "screen buffers made";
    EXPECT_EQ(Lines(log, "escape to the console"), 0) << "escapes written to the console";
    EXPECT_EQ(Lines(log, "a cell's colour without the console's background"), 0)
        << "the cells' colours wrote over the console's background";

    if (pacer) {
        // Space pauses, n shows the next generation and no more.
        const auto status = [&](const std::string& words) {
            const std::string line = screen.line(kRows);
            return line.find(words) != std::string::npos;
        };
        const auto read_until = [&](const auto& done) {
            while (!done() && steady_clock::now() < deadline) {
                for (const char byte : program.Read(std::min(deadline, steady_clock::now() + milliseconds(50)))) {
                    screen.Feed(byte);
                }
            }
            return done();
        };
        std::ofstream(keys.path(), std::ios::app) << ' ';
        ASSERT_TRUE(read_until([&] { return status("pauza  okres 2 od pokolenia 0  ?: pomoc  spacja: dalej"); }))
            << screen.text();
        const std::string paused = screen.line(kRows);
        const Board board = screen.board();
        const std::string generation = paused.substr(0, paused.find("  "));
        const std::string next = "pokolenie " + std::to_string(std::stoi(generation.substr(10)) + 1) + " ";
        std::ofstream(keys.path(), std::ios::app) << 'n';
        ASSERT_TRUE(read_until([&] { return status(next); })) << screen.text();
        EXPECT_EQ(screen.board(), Step(board));
        EXPECT_TRUE(status("pauza"));
        // b goes back to the board kept before it, and says its generation.
        std::ofstream(keys.path(), std::ios::app) << 'b';
        ASSERT_TRUE(read_until([&] { return status(generation + " "); })) << screen.text();
        EXPECT_EQ(screen.board(), board);
        // g draws the graph of the live cells in place of the board, in #,
        // whatever the console's code page: the blinker's 3 cells fill
        // every column; ? shows the help over it, and any key takes the
        // help away; g again gives the board back.
        const auto graph = [&] {
            const std::string top = screen.line(0);
            return top.rfind("   3|", 0) == 0 && top.back() == '#' && screen.line(kRows - 1).rfind("   0|", 0) == 0 &&
                   screen.line(kRows - 1).back() == '#';
        };
        std::ofstream(keys.path(), std::ios::app) << 'g';
        ASSERT_TRUE(read_until(graph)) << screen.text();
        EXPECT_TRUE(status(generation + " "));
        EXPECT_EQ(Lines(log, "the live cells' colour in the first five columns"), 0)
            << "the graph's axis and numbers in the colour of its columns";
        EXPECT_FALSE(screen.cursor_visible()) << "a cursor on the graph";
        std::ofstream(keys.path(), std::ios::app) << '?';
        ASSERT_TRUE(read_until([&] { return screen.line(0) == "Klawisze w czasie gry"; })) << screen.text();
        EXPECT_FALSE(screen.cursor_visible()) << "a cursor on the help";
        std::ofstream(keys.path(), std::ios::app) << 'x';
        ASSERT_TRUE(read_until(graph)) << screen.text();
        std::ofstream(keys.path(), std::ios::app) << 'g';
        ASSERT_TRUE(read_until([&] { return screen.board() == board; })) << screen.text();
    }

    switch (ending) {
    case Ending::CtrlC:
        program.TypeAtTerminal("\x03");
        break;
    case Ending::Q:
        std::ofstream(keys.path(), std::ios::app) << 'q';
        break;
    case Ending::EndOfInput:
        // On from the pause, which reads nothing from the pipe.
        std::ofstream(keys.path(), std::ios::app) << ' ';
        program.CloseInput();
        break;
    }
    while (Lines(log, "ended") == 0 && steady_clock::now() < deadline) {
        (void)program.Read(std::min(deadline, steady_clock::now() + milliseconds(50)));
    }
    ASSERT_EQ(Lines(log, "ended"), 1) << "the program did not end";
    const std::vector<std::string> lines = AllLines(log);
    const auto blanked = std::find(lines.rbegin(), lines.rend(), "blanked the console's own buffer");
    ASSERT_NE(blanked, lines.rend()) << "the console's own buffer was never blanked whole after the dialogue";
    EXPECT_EQ(std::count(lines.rbegin(), blanked, "write to the console's own buffer"), 0)
        << "writes to the console's own buffer after it was last blanked";
    EXPECT_EQ(Lines(log, "input mode as it was"), 1) << "the console's input mode was not given back";
}

INSTANTIATE_TEST_SUITE_P(Programs, WindowsConsole, testing::Values(
    ConsoleCase{"Game", InTheConsole::Game, Ending::CtrlC},
    ConsoleCase{"Pacer", InTheConsole::Pacer, Ending::CtrlC},
    ConsoleCase{"PacerQ", InTheConsole::Pacer, Ending::Q},
    ConsoleCase{"PacerEndOfInput", InTheConsole::Pacer, Ending::EndOfInput}),
    [](const auto& info) { return std::string(info.param.name); });


// The console's own buffer, the one that holds the shell's lines, as each
// program leaves it: the editor shows it again itself as it gives the
// console back, on q, Enter and Ctrl-C, and writes nothing to it but the
// dialogue, on Enter, to its standard output, here the console; the
// viewer, as gra-w-zycie-graj runs it (--bez-dialogu), never blanks it nor
// writes to it, and alone blanks it once, for the dialogue. Every buffer
// of a program's own is shown with no cursor. The shim is loaded before
// the program runs, and logs every buffer shown.
enum class Owner { Editor, Viewer, ViewerUnderPlay };

struct BufferCase {
    const char* name;
    Owner program;
    char end;  // the key that ends it, or Ctrl-C
};

void PrintTo(const BufferCase& c, std::ostream* os) { *os << c.name; }

class ConsoleBuffers : public testing::TestWithParam<BufferCase> {};

TEST_P(ConsoleBuffers, TheConsolesOwnAsEachProgramLeavesIt)
{
    if (!WindowsBuild()) {
        GTEST_SKIP() << "the console API is the Windows build's";
    }
    const BufferCase& c = GetParam();
    const bool editor = c.program == Owner::Editor;
    const std::string folder = ProgramPath().substr(0, ProgramPath().rfind('/') + 1);
    const TemporaryFile shim_log("buffers.log");
    const TemporaryFile keys("buffers.keys");
    setenv("GRA_W_ZYCIE_SHIM_LOG", WinePath(shim_log.path()).c_str(), 1);
    setenv("GRA_W_ZYCIE_SHIM_KEYS", WinePath(keys.path()).c_str(), 1);
    setenv("GRA_W_ZYCIE_SHIM_AT_START", "1", 1);
    std::vector<std::string> command = ProgramCommand();
    command.back() = folder + "with-console-shim.exe";
    command.push_back(WinePath(folder + "console-shim.dll"));
    command.push_back(WinePath(editor ? EditorCommand().back() : PacerCommand().back()));
    if (c.program == Owner::ViewerUnderPlay) {
        command.emplace_back("--bez-dialogu");
    }
    OnTerminal program(editor ? Input::Terminal : Input::Pipe, command);
    unsetenv("GRA_W_ZYCIE_SHIM_AT_START");
    ASSERT_TRUE(program.started());
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + seconds(60);
    const auto logged = [&](const std::string& line) {
        while (Lines(shim_log.path(), line) == 0 && steady_clock::now() < deadline) {
            (void)program.Read(std::min(deadline, steady_clock::now() + milliseconds(50)));
        }
        return Lines(shim_log.path(), line) > 0;
    };
    if (!editor) {
        (void)std::signal(SIGPIPE, SIG_IGN);
        program.Type(Stream(Game(kBlinker, 5), Session::Dialogue(1), "\r\n"));
    }
    ASSERT_TRUE(logged(editor ? "shown a buffer made, with no cursor" : "CreateConsoleScreenBuffer"))
        << AllLines(shim_log.path()).size() << " lines logged, " << program.errors();
    if (!editor) {
        // A board shown, and the keys taken.
        ASSERT_TRUE(logged("shown a buffer made, with no cursor")) << program.errors();
    }
    if (c.end == '\x03') {
        program.TypeAtTerminal("\x03");
    } else {
        std::ofstream(keys.path(), std::ios::app) << c.end;
    }
    ASSERT_TRUE(logged("ended")) << "the program did not end";
    const std::vector<std::string> lines = AllLines(shim_log.path());
    EXPECT_EQ(Lines(shim_log.path(), "shown a buffer made, with a cursor"), 0) << "a cursor on a buffer of its own";
    // The viewer alone writes the dialogue there before its blank; Enter,
    // the dialogue on standard output, here the console.
    if (c.program != Owner::Viewer && c.end != '\r') {
        EXPECT_EQ(Lines(shim_log.path(), "write to the console's own buffer"), 0);
    }
    EXPECT_EQ(Lines(shim_log.path(), "blanked the console's own buffer"), c.program == Owner::Viewer ? 1 : 0)
        << "blankings of the console's own buffer, which holds the shell's lines";
    std::string last_shown;
    for (const std::string& line : lines) {
        last_shown = line.rfind("shown ", 0) == 0 ? line : last_shown;
    }
    if (editor) {
        EXPECT_EQ(last_shown, "shown the console's own buffer") << "not shown again as the console was given back";
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ConsoleBuffers, testing::Values(
    BufferCase{"EditorQ", Owner::Editor, 'q'},
    BufferCase{"EditorEnter", Owner::Editor, '\r'},
    BufferCase{"EditorCtrlC", Owner::Editor, '\x03'},
    BufferCase{"ViewerQ", Owner::Viewer, 'q'},
    BufferCase{"ViewerUnderPlayQ", Owner::ViewerUnderPlay, 'q'},
    BufferCase{"ViewerUnderPlayCtrlC", Owner::ViewerUnderPlay, '\x03'}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

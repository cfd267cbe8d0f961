// gra-w-zycie-edytor on a terminal: the cells drawn with the keys and the
// mouse, shown as the game shows them with the cursor's cell in reverse
// video, and written as the game's dialogue on Enter; the files it opens
// and refuses; small windows; and the terminal given back on every way
// out. The terminal is a pseudo-terminal whose every byte goes through
// libvterm, and the keys and mouse reports are the bytes a terminal sends.
#include "emulator.h"
#include "helpers.h"
#include "program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <tuple>
#include <vector>
#include <unistd.h>

namespace {

using namespace std::chrono;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What a command prints on its standard output, once it has ended.
std::string PrintedBy(const std::vector<std::string>& command)
{
    Program program(Output::Pipe, false, Input::Pipe, command);
    program.Exchange("", true, [](const std::string&) { return false; }, seconds(20));
    return program.raw_output();
}

std::string SgrMouse(int button, int column, int row, bool press = true)
{
    return "\x1b[<" + std::to_string(button) + ";" + std::to_string(column) + ";" + std::to_string(row) +
           (press ? "M" : "m");
}

// The same report as older terminals send it, with no SGR reports (X10's
// form): ESC [ M and three bytes, each 32 above the button (3 a release),
// the column and the row.
std::string X10Mouse(int button, int column, int row, bool press = true)
{
    return std::string("\x1b[M") + static_cast<char>(32 + (press ? button : 3)) + static_cast<char>(32 + column) +
           static_cast<char>(32 + row);
}

// The pieces of a line of the editor's, two spaces apart.
std::vector<std::string> Pieces(const std::string& line)
{
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t end = std::min(line.find("  ", at), line.size());
        pieces.push_back(line.substr(at, end - at));
        at = line.find_first_not_of(' ', end);
    }
    return pieces;
}

// A hint: "key: what it does".
bool IsHint(const std::string& piece)
{
    const std::size_t colon = piece.find(": ");
    return colon != std::string::npos && colon > 0 && colon + 2 < piece.size() && piece.back() != ' ';
}

// Whether a line is made of whole hints only, none cut.
bool WholeHints(const std::string& line)
{
    const std::vector<std::string> pieces = Pieces(line);
    return !pieces.empty() && std::all_of(pieces.begin(), pieces.end(), IsHint);
}

// The hints of `hints`, the most needed first, as many as fit whole in
// `columns` after `before`.
std::string FitWhole(std::string before, const std::vector<std::string>& hints, std::size_t columns)
{
    for (const std::string& hint : hints) {
        const std::string next = (before.empty() ? "" : "  ") + hint;
        if (before.size() + next.size() > columns) {
            break;
        }
        before += next;
    }
    return before;
}

// The editor on a terminal of its own, its dialogue going to a file.
class Editing {
public:
    // `before` goes first in the shell's command: a folder to work in, or
    // the environment.
    explicit Editing(const std::vector<std::string>& arguments = {}, int columns = 80, int rows = 24,
                     const std::string& before = "")
        : output_("editor-output"),
          terminal_(Input::Terminal,
                    {"sh", "-c",
                     before + "exec " + ShellWords(EditorCommand(arguments)) + " > " + ShellQuote(output_.path())},
                    columns, rows),
          screen_(std::make_unique<Emulator>(columns, rows)),
          columns_(columns),
          rows_(rows)
    {
    }

    OnTerminal& terminal() { return terminal_; }
    const Emulator& screen() const { return *screen_; }
    // The window takes a new size. The screen is looked at afresh: a
    // terminal keeps or drops what it showed as it likes, and the editor
    // draws all of it again.
    void Resize(int columns, int rows)
    {
        screen_ = std::make_unique<Emulator>(columns, rows);
        columns_ = columns;
        rows_ = rows;
        terminal_.Resize(columns, rows);
    }
    std::string dialogue() const { return ReadFile(output_.path()); }

    template <typename Done>
    bool Until(const Done& done, milliseconds timeout = seconds(20))
    {
        return ReadUntil(terminal_, *screen_, done, steady_clock::now() + timeout, &received_);
    }
    void For(milliseconds time) { ReadFor(terminal_, *screen_, time, &received_); }
    const std::string& received() const { return received_; }
    // The wait status once the editor has ended, or -1 after `timeout`; what
    // it writes meanwhile is read, so that it never waits on a full terminal.
    int Finish(milliseconds timeout)
    {
        for (const auto deadline = steady_clock::now() + timeout;;) {
            const int status = terminal_.WaitForExit(milliseconds(0));
            if (status != -1 || steady_clock::now() > deadline) {
                For(milliseconds(50));
                return status;
            }
            For(milliseconds(20));
        }
    }

    // The rows of the board that the window shows, above the two lines.
    int board_rows() const { return std::max(1, std::min(kRows, rows_ - 2)); }
    // The status line: where the cursor is and the cells alive, cut to the
    // window, and the hint of the help if it fits whole.
    std::string Status(int column, int row, int alive) const
    {
        const std::string line =
            "kolumna " + std::to_string(column) + "  rzad " + std::to_string(row) + "  zywe " + std::to_string(alive);
        const std::string help = "  ?: pomoc";
        if (line.size() + help.size() <= static_cast<std::size_t>(columns_)) {
            return line + help;
        }
        const std::string shown = line.substr(0, static_cast<std::size_t>(columns_));
        return shown.substr(0, shown.find_last_not_of(' ') + 1);
    }
    // Types `keys` a piece at a time, reading the screen between, so that
    // neither the editor nor the test waits on a full terminal.
    void TypeMany(const std::string& keys)
    {
        for (std::size_t at = 0; at < keys.size(); at += 512) {
            terminal_.TypeAtTerminal(keys.substr(at, 512));
            For(milliseconds(1));
        }
    }
    // The editor shows `board` whole, with the cursor on `column`, `row`.
    bool Shows(const Board& board, int column, int row) const
    {
        return screen_->alternate_screen() && screen_->line(kRows) == Status(column, row, board.population()) &&
               screen_->board() == board &&
               screen_->reversed() == std::vector<std::pair<int, int>>{{row - 1, column - 1}};
    }
    bool Press(const std::string& keys, const Board& board, int column, int row)
    {
        terminal_.TypeAtTerminal(keys);
        return Until([&] { return Shows(board, column, row); });
    }

private:
    TemporaryFile output_;
    OnTerminal terminal_;
    std::unique_ptr<Emulator> screen_;
    int columns_;
    int rows_;
    std::string received_;
};

// Arrows (both forms a terminal sends) and h j k l move the cursor and stop
// at the edges; space and x turn a cell over; the screen shows each change,
// and Enter writes the dialogue of what was drawn and gives everything back.
TEST(EditorKeys, DrawWithTheKeysAndEnterWritesTheDialogue)
{
    SKIP_ON_WINDOWS();
    Editing editor;
    ASSERT_TRUE(editor.terminal().started());
    const termios before = editor.terminal().InitialSettings();
    Board board;
    ASSERT_TRUE(editor.Until([&] { return editor.Shows(board, 1, 1); })) << editor.screen().text();
    EXPECT_FALSE(editor.screen().cursor_visible());
    EXPECT_TRUE(editor.screen().mouse_reporting());
    EXPECT_FALSE(editor.terminal().Cooked());

    struct Step {
        const char* keys;
        int column;
        int row;
        bool turns;  // the cell under the cursor turns over
    };
    const Step steps[] = {
        {"l", 2, 1, false},     {"j", 2, 2, false},      {"\x1b[C", 3, 2, false}, {"\x1b[B", 3, 3, false},
        {"\x1bOD", 2, 3, false}, {" ", 2, 3, true},       {"x", 2, 3, true},       {"x", 2, 3, true},
        {"\x1b[A", 2, 2, false}, {" ", 2, 2, true},       {"hhhh", 1, 2, false},   {"kkkk", 1, 1, false},
        {"\x1bOB", 1, 2, false}, {"\x1bOC", 2, 2, false}, {"\x1bOA", 2, 1, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "keys " << testing::PrintToString(std::string(step.keys)));
        if (step.turns) {
            board.set(step.column, step.row, !board.alive(step.column, step.row));
        }
        ASSERT_TRUE(editor.Press(step.keys, board, step.column, step.row)) << editor.screen().text();
    }
    // To the far corner, and past it.
    ASSERT_TRUE(editor.Press(std::string(80, 'l') + std::string(30, 'j'), board, 70, 20)) << editor.screen().text();
    board.set(70, 20, true);
    ASSERT_TRUE(editor.Press(" ", board, 70, 20)) << editor.screen().text();

    editor.terminal().TypeAtTerminal("\r");
    const int status = editor.terminal().WaitForExit(seconds(10));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << DescribeStatus(status);
    EXPECT_EQ(editor.dialogue(), "2 2\n2 3\n70 20\n0\n");
    editor.For(milliseconds(100));
    ExpectTerminalGivenBack(editor.screen());
    EXPECT_TRUE(SameSettings(editor.terminal().Settings(), before));
    EXPECT_EQ(editor.terminal().errors(), "");
}

// The left button brings cells to life and its drag draws; the right one
// lets them die and its drag erases; reports off the board, of the middle
// button and of the wheel change nothing; a drag is undone as one change;
// a report split across two reads is still one.
TEST(EditorMouse, LeftDrawsRightErasesAndADragIsOneChange)
{
    SKIP_ON_WINDOWS();
    Editing editor;
    ASSERT_TRUE(editor.terminal().started());
    Board board;
    ASSERT_TRUE(editor.Until([&] { return editor.Shows(board, 1, 1); })) << editor.screen().text();

    const Board drawn = Board::With({{5, 3}, {6, 3}, {7, 4}});
    ASSERT_TRUE(editor.Press(SgrMouse(0, 5, 3) + SgrMouse(32, 6, 3) + SgrMouse(32, 7, 4) + SgrMouse(0, 7, 4, false),
                             drawn, 7, 4))
        << editor.screen().text();
    const Board erased = Board::With({{5, 3}});
    ASSERT_TRUE(editor.Press(SgrMouse(2, 6, 3) + SgrMouse(34, 7, 4) + SgrMouse(2, 7, 4, false), erased, 7, 4))
        << editor.screen().text();
    // Off the board (right of it, on the status line), the middle button,
    // the wheel, a motion with no button: nothing, and the cursor stays.
    ASSERT_TRUE(editor.Press(SgrMouse(0, 75, 3) + SgrMouse(0, 75, 3, false) + SgrMouse(0, 5, 21) +
                                 SgrMouse(0, 5, 21, false) + SgrMouse(1, 10, 10) + SgrMouse(64, 10, 10) +
                                 SgrMouse(35, 11, 11) + "l",
                             erased, 8, 4))
        << editor.screen().text();
    ASSERT_TRUE(editor.Press("u", drawn, 8, 4)) << editor.screen().text();
    ASSERT_TRUE(editor.Press("u", Board(), 8, 4)) << editor.screen().text();
    ASSERT_TRUE(editor.Press("u", Board(), 8, 4)) << editor.screen().text();

    editor.terminal().TypeAtTerminal("\x1b[<0;1");
    editor.For(milliseconds(20));
    const Board one = Board::With({{10, 10}});
    ASSERT_TRUE(editor.Press("0;10M\x1b[<0;10;10m", one, 10, 10)) << editor.screen().text();

    editor.terminal().TypeAtTerminal("\r");
    const int status = editor.terminal().WaitForExit(seconds(10));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << DescribeStatus(status);
    EXPECT_EQ(editor.dialogue(), "10 10\n0\n");
}

// A fast drag, which the terminal reports only every few cells, draws the
// whole line between two reports, across, down or diagonally, and erases
// so with the right button; each drag is still one change for u.
TEST(EditorMouse, AFastDragFillsTheLineBetweenReports)
{
    SKIP_ON_WINDOWS();
    Editing editor;
    ASSERT_TRUE(editor.terminal().started());
    ASSERT_TRUE(editor.Until([&] { return editor.Shows(Board(), 1, 1); })) << editor.screen().text();
    const Board drawn = Board::With({{5, 3}, {6, 3}, {7, 3}, {8, 3}, {9, 3}, {10, 3}, {11, 3}, {12, 4}, {13, 5},
                                     {14, 6}, {14, 7}, {14, 8}, {14, 9}, {13, 8}, {12, 7}});
    ASSERT_TRUE(editor.Press(SgrMouse(0, 5, 3) + SgrMouse(32, 8, 3) + SgrMouse(32, 11, 3) + SgrMouse(32, 14, 6) +
                                 SgrMouse(32, 14, 9) + SgrMouse(32, 12, 7) + SgrMouse(0, 12, 7, false),
                             drawn, 12, 7))
        << editor.screen().text();
    Board erased = drawn;
    for (const auto& [column, row] : {std::pair{6, 3}, {7, 3}, {8, 3}, {9, 3}, {10, 3}, {14, 9}, {14, 8}, {14, 7}}) {
        erased.set(column, row, false);
    }
    ASSERT_TRUE(editor.Press(SgrMouse(2, 6, 3) + SgrMouse(34, 10, 3) + SgrMouse(2, 10, 3, false) + SgrMouse(2, 14, 9) +
                                 SgrMouse(34, 14, 7) + SgrMouse(2, 14, 7, false),
                             erased, 14, 7))
        << editor.screen().text();
    Board one_erased = drawn;
    for (const int column : {6, 7, 8, 9, 10}) {
        one_erased.set(column, 3, false);
    }
    ASSERT_TRUE(editor.Press("u", one_erased, 14, 7)) << editor.screen().text();
    ASSERT_TRUE(editor.Press("u", drawn, 14, 7)) << editor.screen().text();
    ASSERT_TRUE(editor.Press("u", Board(), 14, 7)) << editor.screen().text();
    editor.terminal().TypeAtTerminal("q");
    EXPECT_NE(editor.terminal().WaitForExit(seconds(10)), -1);
}

// Keys or mouse reports, and the board and the cursor's cell they leave.
struct Drawing {
    const char* name;
    std::string keys;
    Board board;
    int column;
    int row;
};

// Each press of a button begins a change of its own for u, also where it
// changes nothing: a click on a cell already alive leaves u to undo the
// change before it, and a drag that begins on a cell already alive is
// undone alone, not with the change before.
TEST(EditorMouse, EachPressBeginsAChangeOfItsOwn)
{
    SKIP_ON_WINDOWS();
    Editing editor;
    ASSERT_TRUE(editor.terminal().started());
    ASSERT_TRUE(editor.Until([&] { return editor.Shows(Board(), 1, 1); })) << editor.screen().text();
    const Board corner = Board::With({{1, 1}});
    const Drawing steps[] = {
        {"a cell drawn with a key", " ", corner, 1, 1},
        {"a click on it", SgrMouse(0, 1, 1) + SgrMouse(0, 1, 1, false), corner, 1, 1},
        {"u after the click", "u", Board(), 1, 1},
        {"the cell again", " ", corner, 1, 1},
        {"a drag from it", SgrMouse(0, 1, 1) + SgrMouse(32, 2, 1) + SgrMouse(32, 3, 1) + SgrMouse(0, 3, 1, false),
         Board::With({{1, 1}, {2, 1}, {3, 1}}), 3, 1},
        {"u after the drag", "u", corner, 3, 1},
        {"u once more", "u", Board(), 3, 1},
    };
    for (const Drawing& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(editor.Press(step.keys, step.board, step.column, step.row)) << editor.screen().text();
    }
    editor.terminal().TypeAtTerminal("q");
    EXPECT_NE(editor.terminal().WaitForExit(seconds(10)), -1);
}

// With --no-mouse the terminal is not asked for mouse reports, and the
// keys work as ever.
TEST(EditorMouse, NoMouseLeavesTheTerminalsSelectionAlone)
{
    SKIP_ON_WINDOWS();
    Editing editor({"--no-mouse"});
    ASSERT_TRUE(editor.terminal().started());
    ASSERT_TRUE(editor.Until([&] { return editor.Shows(Board(), 1, 1); })) << editor.screen().text();
    EXPECT_FALSE(editor.screen().mouse_reporting());
    ASSERT_TRUE(editor.Press("x", Board::With({{1, 1}}), 1, 1)) << editor.screen().text();
    EXPECT_EQ(editor.received().find("\x1b[?1002h"), std::string::npos);
    editor.terminal().TypeAtTerminal("\r");
    EXPECT_EQ(editor.terminal().WaitForExit(seconds(10)), 0);
    EXPECT_EQ(editor.dialogue(), "1 1\n0\n");
}

// c clears, r fills about half the board, and u undoes each change in turn,
// back to the board as the file opened it and no further.
TEST(EditorChanges, ClearRandomAndUndoBackToTheBoardAsOpened)
{
    SKIP_ON_WINDOWS();
    Editing editor({PatternsFolder() + "/szybowiec.txt"});
    ASSERT_TRUE(editor.terminal().started());
    const Board glider = Board::With({{3, 2}, {4, 3}, {2, 4}, {3, 4}, {4, 4}});
    ASSERT_TRUE(editor.Until([&] { return editor.Shows(glider, 1, 1); })) << editor.screen().text();
    Board marked = glider;
    marked.set(1, 1, true);
    ASSERT_TRUE(editor.Press(" ", marked, 1, 1));
    ASSERT_TRUE(editor.Press("c", Board(), 1, 1));
    editor.terminal().TypeAtTerminal("r");
    ASSERT_TRUE(editor.Until([&] {
        const int alive = editor.screen().board().population();
        return alive > 0 && editor.screen().line(kRows) == editor.Status(1, 1, alive);
    }));
    const int alive = editor.screen().board().population();
    EXPECT_GT(alive, 550);
    EXPECT_LT(alive, 850);
    ASSERT_TRUE(editor.Press("u", Board(), 1, 1));
    ASSERT_TRUE(editor.Press("u", marked, 1, 1));
    ASSERT_TRUE(editor.Press("u", glider, 1, 1));
    ASSERT_TRUE(editor.Press("uu", glider, 1, 1));
    editor.terminal().TypeAtTerminal("\n");
    EXPECT_EQ(editor.terminal().WaitForExit(seconds(10)), 0);
    EXPECT_EQ(editor.dialogue(), "3 2\n4 3\n2 4\n3 4\n4 4\n0\n");
}

// A dialogue opens as the game would read it; a pattern file, or a
// dialogue with --at, --rotate or --flip, as the converter places it.
TEST(EditorFile, OpensDialoguesAndPatternFilesAsTheConverterPlacesThem)
{
    SKIP_ON_WINDOWS();
    const std::string files[] = {
        PatternsFolder() + "/dzialo-gospera.txt", PatternsFolder() + "/pulsar.txt",
        PatternFilesFolder() + "/proba.rle",      PatternFilesFolder() + "/proba.rle.gz",
        PatternFilesFolder() + "/proba.cells",    PatternFilesFolder() + "/proba.lif",
        PatternFilesFolder() + "/proba-105.lif",  PatternsFolder() + "/diehard.rle",
        // Runs with no header begin with a count, and are no dialogue.
        PatternFilesFolder() + "/runs-without-header.rle",
    };
    std::vector<std::vector<std::string>> opened;
    for (const std::string& file : files) {
        opened.push_back({file});
    }
    // --at, --rotate and --flip go to the converter with the file, a
    // dialogue too.
    opened.push_back({"--flip", PatternsFolder() + "/szybowiec.txt"});
    opened.push_back({PatternsFolder() + "/pulsar.txt", "--at", "50", "2"});
    opened.push_back({"--rotate", "--flip", "--at", "2", "3", PatternFilesFolder() + "/proba.cells"});
    for (const std::vector<std::string>& arguments : opened) {
        SCOPED_TRACE(ShellWords(arguments));
        const std::string& file = arguments.size() == 1 ? arguments[0] : std::string();
        const bool dialogue = file.size() > 4 && file.compare(file.size() - 4, 4, ".txt") == 0;
        const Board expected = FromDialogue(dialogue ? ReadFile(file) : PrintedBy(ConverterCommand(arguments)));
        ASSERT_GT(expected.population(), 0);
        Editing editor(arguments);
        ASSERT_TRUE(editor.Until([&] { return editor.Shows(expected, 1, 1); })) << editor.screen().text();
        editor.terminal().TypeAtTerminal("\r");
        EXPECT_EQ(editor.terminal().WaitForExit(seconds(10)), 0);
        EXPECT_EQ(FromDialogue(editor.dialogue()), expected);
    }
}

// A file that cannot be read, or holds a pattern that the board cannot
// take, is refused with one line on standard error in the editor's name,
// also where the converter says why, and status 1, and the terminal is not
// touched at all.
TEST(EditorFile, RefusesBeforeTouchingTheTerminal)
{
    SKIP_ON_WINDOWS();
    struct Refused {
        std::string file;
        std::string says;
    };
    const Refused cases[] = {
        {PatternFilesFolder() + "/no-such-file.rle", "gra-w-zycie-edytor: "},
        {PatternFilesFolder() + "/too-wide.rle", "gra-w-zycie-edytor: "},
        {PatternFilesFolder() + "/highlife.rle", "gra-w-zycie-edytor: "},
        {PatternFilesFolder() + "/garbage.txt", "gra-w-zycie-edytor: "},
        {PatternFilesFolder() + "/empty.rle", "gra-w-zycie-edytor: "},
        {PatternFilesFolder(), "gra-w-zycie-"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.file);
        Editing editor({c.file});
        ASSERT_TRUE(editor.terminal().started());
        const termios before = editor.terminal().InitialSettings();
        const int status = editor.terminal().WaitForExit(seconds(10));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << DescribeStatus(status);
        editor.For(milliseconds(50));
        EXPECT_EQ(editor.received(), "") << "the terminal was written to";
        EXPECT_TRUE(SameSettings(editor.terminal().Settings(), before));
        const std::string errors = editor.terminal().errors();
        EXPECT_EQ(errors.rfind(c.says, 0), 0U) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_EQ(editor.dialogue(), "");
    }
}

// With no terminal to draw on: one line on standard error, status 2.
TEST(EditorFile, NoTerminalIsSaidInOneLine)
{
    SKIP_ON_WINDOWS();
    std::vector<std::string> command = {"setsid", "-w"};
    for (const std::string& word : EditorCommand()) {
        command.push_back(word);
    }
    Program editor(Output::Pipe, false, Input::Pipe, command);
    const int status = editor.WaitForExit(seconds(10));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << DescribeStatus(status);
    const std::string errors = editor.errors();
    EXPECT_EQ(errors.rfind("gra-w-zycie-edytor: ", 0), 0U) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

// In a window smaller than the board and its two lines, the view shows the
// part around the cursor and follows it across the whole board, never
// wrapping or scrolling; a resize redraws it at once.
TEST(EditorWindow, SmallWindowFollowsTheCursorAndNeverScrolls)
{
    SKIP_ON_WINDOWS();
    // Cells everywhere, so that a part shown from the wrong place shows.
    std::mt19937 random(11);
    const Board board = BoardAtRandom(random, 3);
    TemporaryFile file("editor-board.txt");
    std::ofstream(file.path()) << Pairs(board) << "0\n";

    int columns = 40;
    int rows = 10;
    Editing editor({file.path()}, columns, rows);
    ASSERT_TRUE(editor.terminal().started());
    // The window shows the cursor's cell in reverse video, the board's part
    // around it, and the status line and the keys below, cut to the window.
    const auto shows = [&](int column, int row) {
        const Emulator& screen = editor.screen();
        const auto reversed = screen.reversed();
        if (reversed.size() != 1) {
            return false;
        }
        const int height = std::min(kRows, rows - 2);
        const int top = row - 1 - reversed[0].first;
        const int left = column - 1 - reversed[0].second;
        if (top < 0 || left < 0 || top + height > kRows || left + std::min(columns, kColumns) > kColumns) {
            return false;
        }
        for (int y = 0; y < height; ++y) {
            if (screen.line(y) != board.lines[top + y].substr(left, std::min(columns, kColumns))) {
                return false;
            }
        }
        const std::string keys = screen.line(height + 1);
        return screen.line(height) == editor.Status(column, row, board.population()) && !keys.empty() &&
               keys.size() <= static_cast<std::size_t>(columns) && WholeHints(keys) && screen.scrolled() == 0;
    };
    ASSERT_TRUE(editor.Until([&] { return shows(1, 1); })) << editor.screen().text();
    int column = 1;
    int row = 1;
    const auto walk = [&](const char* key, int dx, int dy, int steps) {
        for (int i = 0; i < steps; ++i) {
            column += dx;
            row += dy;
            editor.terminal().TypeAtTerminal(key);
            if (!editor.Until([&] { return shows(column, row); })) {
                return false;
            }
        }
        return true;
    };
    ASSERT_TRUE(walk("l", 1, 0, 69)) << "at " << column << ", " << row << ":\n" << editor.screen().text();
    ASSERT_TRUE(walk("j", 0, 1, 19)) << "at " << column << ", " << row << ":\n" << editor.screen().text();
    ASSERT_TRUE(walk("h", -1, 0, 69)) << "at " << column << ", " << row << ":\n" << editor.screen().text();
    ASSERT_TRUE(walk("k", 0, -1, 19)) << "at " << column << ", " << row << ":\n" << editor.screen().text();

    // Moved to the middle, then the window grows and shrinks.
    ASSERT_TRUE(walk("l", 1, 0, 50) && walk("j", 0, 1, 12)) << editor.screen().text();
    for (const auto& [w, h] : {std::pair{60, 15}, std::pair{30, 6}, std::pair{80, 24}, std::pair{70, 3}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        columns = w;
        rows = h;
        editor.Resize(w, h);
        ASSERT_TRUE(editor.Until([&] { return shows(column, row); }, seconds(5))) << editor.screen().text();
        ASSERT_TRUE(walk("l", 1, 0, 3) && walk("k", 0, -1, 2)) << editor.screen().text();
    }
    editor.terminal().TypeAtTerminal("q");
    const int status = editor.terminal().WaitForExit(seconds(10));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << DescribeStatus(status);
}

struct WayOut {
    const char* name;
    const char* keys;  // typed at the terminal, or
    int signal;        // sent to the editor, or neither: the terminal goes away
    int exit_status;   // or -1 for the signal's own end
    const char* dialogue;
};

void PrintTo(const WayOut& c, std::ostream* os) { *os << c.name; }

// A way out, and whether the help is shown when it is taken.
class EditorWayOut : public testing::TestWithParam<std::tuple<WayOut, bool>> {};

// Every way out leaves the terminal as it was: its settings, the main
// screen, the cursor shown and mouse reporting off; so it does while the
// help is shown, where a key the editor reads first only goes back to the
// board, and a second one ends. Only Enter writes the dialogue.
TEST_P(EditorWayOut, GivesTheTerminalBack)
{
    SKIP_ON_WINDOWS();
    const auto& [c, help] = GetParam();
    Editing editor;
    ASSERT_TRUE(editor.terminal().started());
    const termios before = editor.terminal().InitialSettings();
    const Board board = Board::With({{3, 2}});
    ASSERT_TRUE(editor.Press("llj ", board, 3, 2)) << editor.screen().text();
    if (help) {
        editor.terminal().TypeAtTerminal("?");
        ASSERT_TRUE(editor.Until([&] { return editor.screen().line(0) == "Klawisze edytora"; }))
            << editor.screen().text();
        if (*c.keys != '\0' && c.signal == 0) {
            ASSERT_TRUE(editor.Press(c.keys, board, 3, 2)) << editor.screen().text();
        }
    }
    if (*c.keys != '\0') {
        editor.terminal().TypeAtTerminal(c.keys);
    } else if (c.signal != 0) {
        editor.terminal().Signal(c.signal);
    } else {
        editor.terminal().HangUp();
    }
    const int status = editor.terminal().WaitForExit(seconds(10));
    if (c.exit_status >= 0) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exit_status) << DescribeStatus(status);
    } else {
        const int signal = c.signal != 0 ? c.signal : SIGHUP;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << DescribeStatus(status);
    }
    EXPECT_EQ(editor.dialogue(), c.dialogue);
    if (*c.keys == '\0' && c.signal == 0) {
        return;  // no terminal is left to look at
    }
    editor.For(milliseconds(100));
    ExpectTerminalGivenBack(editor.screen());
    EXPECT_TRUE(SameSettings(editor.terminal().Settings(), before));
}

INSTANTIATE_TEST_SUITE_P(Ways, EditorWayOut, testing::Combine(testing::Values(
    WayOut{"Enter", "\r", 0, 0, "3 2\n0\n"},
    WayOut{"Q", "q", 0, 1, ""},
    // A lone ESC, with nothing after it: the Esc key, not a sequence's start.
    WayOut{"Esc", "\x1b", 0, 1, ""},
    WayOut{"CtrlC", "\x03", SIGINT, -1, ""},
    WayOut{"Terminate", "", SIGTERM, -1, ""},
    WayOut{"HangUp", "", SIGHUP, -1, ""},
    // Its window closed: the terminal hangs up on it.
    WayOut{"TerminalGone", "", 0, -1, ""}), testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "FromTheHelp" : "");
    });

// Ctrl-Z gives the terminal back and stops, in a shell that puts back no
// settings of its own (dash); fg takes it again and draws it all anew, the
// help too if it was shown.
class EditorStop : public testing::TestWithParam<bool> {};

TEST_P(EditorStop, CtrlZGivesTheTerminalBackAndFgTakesItAgain)
{
    SKIP_ON_WINDOWS();
    const bool help = GetParam();
    const TemporaryFile output("editor-output-in-a-shell");
    // Its prompt and its word of the stop go to the terminal too.
    OnTerminal shell(Input::Terminal, {"sh", "-c", "PS1='$ ' exec dash -i 2>&1"});
    ASSERT_TRUE(shell.started());
    Emulator screen;
    const auto deadline = steady_clock::now() + seconds(20);
    const auto until = [&](const auto& done) { return ReadUntil(shell, screen, done, deadline); };
    ASSERT_TRUE(until([&] { return screen.line(0) == "$"; })) << screen.text();
    const termios before = shell.Settings();
    shell.TypeAtTerminal(ShellWords(EditorCommand()) + " > " + ShellQuote(output.path()) + "\r");
    const auto editing = [&] {
        return screen.alternate_screen() && screen.line(kRows) == "kolumna 2  rzad 1  zywe 1  ?: pomoc" &&
               screen.reversed() == std::vector<std::pair<int, int>>{{0, 1}};
    };
    ASSERT_TRUE(until([&] { return screen.alternate_screen() && screen.line(kRows).rfind("kolumna 1", 0) == 0; }))
        << screen.text();
    shell.TypeAtTerminal("l ");
    ASSERT_TRUE(until(editing)) << screen.text();

    const auto helping = [&] {
        return screen.alternate_screen() && screen.line(0) == "Klawisze edytora" && screen.reversed().empty();
    };
    if (help) {
        shell.TypeAtTerminal("?");
        ASSERT_TRUE(until(helping)) << screen.text();
    }

    shell.TypeAtTerminal("\x1a");
    ASSERT_TRUE(until([&] {
        return !screen.alternate_screen() && screen.cursor_visible() && !screen.mouse_reporting() &&
               screen.Contains("Stopped") && screen.line(screen.cursor_row()) == "$";
    })) << screen.text();
    EXPECT_TRUE(SameSettings(shell.Settings(), before));

    shell.TypeAtTerminal("fg\r");
    ASSERT_TRUE(until([&] {
        return (help ? helping() : editing()) && !screen.cursor_visible() && screen.mouse_reporting();
    })) << screen.text();
    EXPECT_FALSE(shell.Cooked());
    if (help) {
        shell.TypeAtTerminal("x");
        ASSERT_TRUE(until(editing)) << screen.text();
    }
    shell.TypeAtTerminal("\r");
    ASSERT_TRUE(until([&] { return !screen.alternate_screen() && screen.line(screen.cursor_row()) == "$"; }))
        << screen.text();
    EXPECT_TRUE(screen.cursor_visible());
    EXPECT_FALSE(screen.mouse_reporting());
    EXPECT_TRUE(SameSettings(shell.Settings(), before));
    EXPECT_EQ(ReadFile(output.path()), "2 1\n0\n");
}

INSTANTIATE_TEST_SUITE_P(Help, EditorStop, testing::Bool(),
                         [](const auto& info) { return info.param ? "HelpShown" : "BoardShown"; });

// A stop and a continue sent from elsewhere, with no Ctrl-Z: the editor
// takes the terminal again and draws it all anew.
TEST(EditorWayOut, ContinueFromElsewhereDrawsItAllAgain)
{
    SKIP_ON_WINDOWS();
    Editing editor;
    ASSERT_TRUE(editor.terminal().started());
    const Board board = Board::With({{2, 1}});
    ASSERT_TRUE(editor.Press("l ", board, 2, 1)) << editor.screen().text();
    editor.terminal().Signal(SIGSTOP);
    ASSERT_TRUE(editor.terminal().WaitForStop(seconds(10)));
    const std::size_t so_far = editor.received().size();
    editor.terminal().Signal(SIGCONT);
    ASSERT_TRUE(editor.Until([&] { return editor.received().find("\x1b[2J", so_far) != std::string::npos; }));
    ASSERT_TRUE(editor.Press("j", board, 2, 2)) << editor.screen().text();
    EXPECT_FALSE(editor.terminal().Cooked());
    editor.terminal().TypeAtTerminal("\r");
    EXPECT_EQ(editor.terminal().WaitForExit(seconds(10)), 0);
    EXPECT_EQ(editor.dialogue(), "2 1\n0\n");
}

// Random bytes as keys, and random mouse reports (in SGR's form and X10's)
// and escape sequences, on or off the board, whole or broken: the editor
// keeps drawing the board and its lines, and Enter still writes a dialogue
// of cells on the board.
TEST(EditorHostile, RandomKeysAndMouseReports)
{
    SKIP_ON_WINDOWS();
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        std::string keys;
        while (keys.size() < 20000) {
            switch (random() % 6) {
            case 3:
                // X10's form, whole or cut, with bytes of any value past
                // column and row 95.
                keys += X10Mouse(static_cast<int>(random() % 96), static_cast<int>(random() % 224),
                                 static_cast<int>(random() % 224), random() % 2 == 0)
                            .substr(0, 3 + random() % 4);
                break;
            case 0:
                keys += SgrMouse(static_cast<int>(random() % 100), static_cast<int>(random() % 90) - 5,
                                 static_cast<int>(random() % 30) - 5, random() % 2 == 0);
                break;
            case 1:
                keys += "\x1b[" + std::to_string(random() % 300) + (random() % 2 ? ";" : "") +
                        std::string(1, static_cast<char>(0x40 + random() % 0x3f));
                break;
            case 2:
                keys += SgrMouse(static_cast<int>(random()), static_cast<int>(random()), static_cast<int>(random()))
                            .substr(0, random() % 12);
                break;
            default:
                for (int i = 0; i < 8; ++i) {
                    keys += static_cast<char>(random() % 256);
                }
            }
        }
        // Not the keys that end the editor, nor those that make the
        // terminal signal it or stop its output.
        for (char& key : keys) {
            if (std::string("q\r\n\x03\x1a\x1c\x11\x13\x7f").find(key) != std::string::npos || key == '\0') {
                key = 'u';
            }
        }
        // z among the keys saves the board: into a folder of the test's own.
        const std::string folder = testing::TempDir() + "gra-w-zycie-hostile-" + std::to_string(getpid());
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        Editing editor({}, 80, 24, "cd " + ShellQuote(folder) + " && ");
        ASSERT_TRUE(editor.terminal().started());
        ASSERT_TRUE(editor.Until([&] { return editor.Shows(Board(), 1, 1); })) << editor.screen().text();
        for (std::size_t at = 0; at < keys.size(); at += 512) {
            editor.terminal().TypeAtTerminal(keys.substr(at, 512));
            editor.For(milliseconds(1));
        }
        // Whatever sequence was left open is broken off, then Enter.
        editor.terminal().TypeAtTerminal("\x1b[A\x1b[B\r");
        const int status = editor.Finish(seconds(20));
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << DescribeStatus(status) << "\n"
                                                                   << editor.terminal().errors();
        const std::string dialogue = editor.dialogue();
        std::istringstream in(dialogue);
        int column = 0;
        int row = 0;
        int pairs = 0;
        while (in >> column && column != 0 && in >> row) {
            EXPECT_TRUE(column >= 1 && column <= kColumns && row >= 1 && row <= kRows) << column << " " << row;
            ++pairs;
        }
        EXPECT_EQ(column, 0) << dialogue;
        EXPECT_EQ(FromDialogue(dialogue).population(), pairs) << "a cell written twice";
        EXPECT_EQ(editor.terminal().errors(), "");
        editor.For(milliseconds(50));
        ExpectTerminalGivenBack(editor.screen());
        Program remove(Output::Pipe, false, Input::Pipe, {"rm", "-r", folder});
        EXPECT_EQ(remove.WaitForExit(seconds(10)), 0);
    }
}

// z writes the board drawn as RLE to a new file in the current folder,
// never over one that is there, and the key line says so for a while; read
// back through the converter, it is the board drawn, in its place.
TEST(EditorSave, ZWritesTheBoardAsRleThatReadsBackInPlace)
{
    SKIP_ON_WINDOWS();
    const std::string folder = testing::TempDir() + "gra-w-zycie-editor-save-" + std::to_string(getpid());
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    Editing editor({}, 80, 24, "cd " + ShellQuote(folder) + " && ");
    ASSERT_TRUE(editor.terminal().started());
    ASSERT_TRUE(editor.Until([&] { return editor.Shows(Board(), 1, 1); })) << editor.screen().text();
    Board board = Board::With({{1, 1}, {70, 20}});
    editor.terminal().TypeAtTerminal(" " + std::string(69, 'l') + std::string(19, 'j') + " ");
    ASSERT_TRUE(editor.Until([&] { return editor.Shows(board, 70, 20); })) << editor.screen().text();
    for (const char* name : {"gra-w-zycie-0.rle", "gra-w-zycie-0-2.rle"}) {
        editor.terminal().TypeAtTerminal("z");
        ASSERT_TRUE(editor.Until([&] { return editor.screen().line(kRows + 1) == std::string("zapisano ") + name; }))
            << editor.screen().text();
        Program converter(Output::Pipe, false, Input::Pipe, ConverterCommand({folder + "/" + name}));
        converter.Exchange("", true, [](const std::string&) { return false; }, seconds(20));
        ASSERT_EQ(converter.WaitForExit(seconds(10)), 0) << converter.errors();
        EXPECT_EQ(FromDialogue(converter.output()), board) << name;
    }
    for (const char* name : {"gra-w-zycie-0.rle", "gra-w-zycie-0-2.rle"}) {
        EXPECT_EQ(std::remove((folder + "/" + name).c_str()), 0) << name;
    }
    ASSERT_TRUE(editor.Until([&] { return editor.screen().line(kRows + 1).rfind("spacja: zycie", 0) == 0; }))
        << "the keys did not come back:\n" << editor.screen().text();
    ASSERT_EQ(rmdir(folder.c_str()), 0);
    editor.terminal().TypeAtTerminal("z");
    ASSERT_TRUE(editor.Until([&] { return editor.screen().line(kRows + 1).rfind("nie zapisano: ", 0) == 0; }))
        << editor.screen().text();
    editor.terminal().TypeAtTerminal("\r");
    EXPECT_EQ(editor.terminal().WaitForExit(seconds(10)), 0);
    EXPECT_EQ(editor.dialogue(), "1 1\n70 20\n0\n");
}

// The live cells bold and green and the dead ones not, on a colour
// terminal, the cursor's still in reverse video; NO_COLOR and TERM=dumb
// draw them plain.
TEST(EditorColour, LiveCellsStandOutUnlessAskedNotTo)
{
    SKIP_ON_WINDOWS();
    struct Case {
        const char* environment;
        bool colour;
    };
    for (const Case& c : {Case{"export TERM=xterm-256color; unset NO_COLOR; ", true},
                          Case{"export NO_COLOR=1; ", false}, Case{"export TERM=dumb; unset NO_COLOR; ", false}}) {
        SCOPED_TRACE(c.environment);
        Editing editor({PatternsFolder() + "/szybowiec.txt"}, 80, 24, c.environment);
        ASSERT_TRUE(editor.terminal().started());
        const Board glider = Board::With({{3, 2}, {4, 3}, {2, 4}, {3, 4}, {4, 4}});
        ASSERT_TRUE(editor.Until([&] { return editor.Shows(glider, 1, 1); })) << editor.screen().text();
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                const bool alive = glider.lines[row][column] == '1';
                EXPECT_EQ(editor.screen().bold(row, column), c.colour && alive) << row << ", " << column;
                EXPECT_EQ(editor.screen().foreground(row, column), c.colour && alive ? 2 : -1) << row << ", " << column;
            }
        }
        editor.terminal().TypeAtTerminal("q");
        EXPECT_NE(editor.terminal().WaitForExit(seconds(10)), -1);
    }
}

// ? shows every key in place of the board, each line whole in a window of
// 80 columns and not in the board's colours, the status line with its
// "?: pomoc" still below it and the way back on the key line. Whatever key
// comes next only goes back, to the board and the cursor as they were
// (Enter starts nothing, z saves nothing, q and Esc leave nothing); a
// mouse report, in either form, draws nothing behind it. A small window
// cuts it, never scrolls it; q in the help and a second q ends.
TEST(EditorHelp, ShowsEveryKeyAndAnyKeyGoesBack)
{
    SKIP_ON_WINDOWS();
    const std::string folder = testing::TempDir() + "gra-w-zycie-editor-help-" + std::to_string(getpid());
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    Editing editor({PatternsFolder() + "/szybowiec.txt"}, 80, 24,
                   "cd " + ShellQuote(folder) + " && export TERM=xterm-256color; unset NO_COLOR; ");
    ASSERT_TRUE(editor.terminal().started());
    const Board glider = Board::With({{3, 2}, {4, 3}, {2, 4}, {3, 4}, {4, 4}});
    ASSERT_TRUE(editor.Until([&] { return editor.Shows(glider, 1, 1); })) << editor.screen().text();
    const auto helping = [&] {
        const Emulator& screen = editor.screen();
        if (screen.line(0) != "Klawisze edytora" || screen.line(kRows) != editor.Status(1, 1, 5) ||
            screen.line(kRows + 1) != "dowolny klawisz: powrot do planszy" || !screen.reversed().empty()) {
            return false;
        }
        for (const std::string key : {"strzalki, h j k l ", "spacja, x ", "lewy przycisk myszy ",
                                      "prawy przycisk myszy ", "c ", "r ", "u ", "z ", "Enter ", "q, Esc ", "? "}) {
            bool named = false;
            for (int row = 1; row < kRows; ++row) {
                named = named || screen.line(row).rfind("  " + key, 0) == 0;
            }
            if (!named) {
                return false;
            }
        }
        return true;
    };
    const char* keys[] = {"q", "\x1b", "\r", "z", " ", "x", "c", "r", "u", "l", "j",
                          "\x1b[B", "\x1bOA", "\x1b[15~", "\x1bx", "a", "?"};
    for (const char* key : keys) {
        SCOPED_TRACE(testing::Message() << "key " << testing::PrintToString(std::string(key)));
        editor.terminal().TypeAtTerminal("?");
        ASSERT_TRUE(editor.Until(helping)) << editor.screen().text();
        for (int row = 0; row < kRows + 2; ++row) {
            EXPECT_LT(editor.screen().line(row).size(), 80U) << "cut at the window's edge: " << editor.screen().line(row);
            for (int column = 0; column < 80; ++column) {
                EXPECT_FALSE(editor.screen().bold(row, column)) << row << ", " << column;
            }
        }
        ASSERT_TRUE(editor.Press(key, glider, 1, 1)) << editor.screen().text();
    }
    editor.terminal().TypeAtTerminal("?");
    ASSERT_TRUE(editor.Until(helping)) << editor.screen().text();
    ASSERT_TRUE(editor.Press(SgrMouse(0, 10, 10) + SgrMouse(32, 11, 10) + SgrMouse(0, 11, 10, false) +
                                 SgrMouse(2, 3, 2) + SgrMouse(2, 3, 2, false) + X10Mouse(0, 67, 3) + X10Mouse(32, 14, 10) +
                                 X10Mouse(0, 14, 10, false) + X10Mouse(2, 3, 2) + X10Mouse(2, 3, 2, false) + "x",
                             glider, 1, 1))
        << editor.screen().text();

    editor.terminal().TypeAtTerminal("?");
    ASSERT_TRUE(editor.Until(helping)) << editor.screen().text();
    editor.Resize(40, 8);
    ASSERT_TRUE(editor.Until([&] {
        const Emulator& screen = editor.screen();
        return screen.line(0) == "Klawisze edytora" && screen.line(6) == editor.Status(1, 1, 5) &&
               screen.line(7) == "dowolny klawisz: powrot do planszy";
    })) << editor.screen().text();
    EXPECT_EQ(editor.screen().scrolled(), 0);
    editor.Resize(80, 24);
    ASSERT_TRUE(editor.Until(helping)) << editor.screen().text();
    editor.terminal().TypeAtTerminal("qq");
    const int status = editor.terminal().WaitForExit(seconds(10));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << DescribeStatus(status);
    EXPECT_EQ(editor.dialogue(), "");
    EXPECT_EQ(rmdir(folder.c_str()), 0) << "z in the help wrote a file";
}

// --help and --version for the editor and the one command; a wrong argument
// is one line and status 2, before any terminal is looked at.
TEST(EditorArguments, HelpVersionAndWrongOnes)
{
    struct Asked {
        std::vector<std::string> command;
        int status;
        std::string starts;  // what standard output begins with, or standard error if nothing
    };
    for (const Asked& a : {Asked{EditorCommand({"--help"}), 0, "Uzycie: gra-w-zycie-edytor"},
                           Asked{EditorCommand({"--version"}), 0, "gra-w-zycie-edytor 1."},
                           Asked{EditorCommand({"--nie-ma-takiej"}), 2, "gra-w-zycie-edytor: nieznana opcja"},
                           Asked{EditorCommand({"a", "b"}), 2, "gra-w-zycie-edytor: podaj najwyzej jeden plik"},
                           Asked{PlayCommand({"--help"}), 0, "Uzycie: gra-w-zycie-graj"},
                           Asked{PlayCommand({"--version"}), 0, "gra-w-zycie-graj 1."},
                           Asked{PlayCommand({"--nie-ma-takiej"}), 2, "gra-w-zycie-graj: nieznana opcja"}}) {
        SCOPED_TRACE(ShellWords(a.command));
        Program program(Output::Pipe, false, Input::Pipe, a.command);
        program.Exchange("", true, [](const std::string&) { return false; }, seconds(30));
        const int status = program.WaitForExit(seconds(30));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == a.status) << DescribeStatus(status);
        const std::string said = program.output().empty() ? program.errors() : program.output();
        EXPECT_EQ(said.rfind(a.starts, 0), 0U) << said;
        if (a.status != 0) {
            EXPECT_EQ(program.output(), "");
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        }
    }
}

// The two lines under the board at each width: the status line, where the
// cursor is and the cells alive, then the hint of the help only if it
// fits whole; the line of the keys, as many hints as fit whole, the most
// needed first, never one cut; in the help, the way back, whole or not at
// all. The hints are read from a window wide enough for all of them, not
// copied here; at 80 columns the lines are the README's.
TEST(EditorLines, AHintThatDoesNotFitWholeIsLeftOut)
{
    SKIP_ON_WINDOWS();
    Editing editor({}, 250, 24);
    ASSERT_TRUE(editor.terminal().started());
    ASSERT_TRUE(editor.Until([&] { return editor.screen().line(kRows).rfind("kolumna 1  rzad 1  zywe 0", 0) == 0; }))
        << editor.screen().text();
    std::vector<std::string> where;  // of the status line, which are not hints
    std::vector<std::string> status_hints;
    for (const std::string& piece : Pieces(editor.screen().line(kRows))) {
        (IsHint(piece) ? status_hints : where).push_back(piece);
    }
    ASSERT_EQ(where.size(), 3U) << editor.screen().line(kRows);
    ASSERT_EQ(status_hints.size(), 1U) << editor.screen().line(kRows);
    const std::vector<std::string> hints = Pieces(editor.screen().line(kRows + 1));
    ASSERT_GE(hints.size(), 9U) << editor.screen().line(kRows + 1);
    ASSERT_TRUE(WholeHints(editor.screen().line(kRows + 1))) << editor.screen().line(kRows + 1);
    editor.terminal().TypeAtTerminal("?");
    ASSERT_TRUE(editor.Until([&] { return editor.screen().line(0) == "Klawisze edytora"; })) << editor.screen().text();
    const std::string back = editor.screen().line(kRows + 1);
    ASSERT_TRUE(IsHint(back)) << back;
    editor.terminal().TypeAtTerminal("x");

    const std::string readme = ReadFile(PatternsFolder() + "/../README.md");
    ASSERT_NE(readme, "");
    const std::string cells = where[0] + "  " + where[1] + "  " + where[2];
    for (const int columns : {8, 20, 24, 25, 26, 30, 34, 35, 36, 40, 47, 60, 70, 71, 72, 73, 79, 80, 81, 100, 120}) {
        SCOPED_TRACE(testing::Message() << columns << " columns");
        editor.Resize(columns, 24);
        const std::size_t width = static_cast<std::size_t>(columns);
        std::string status = FitWhole(cells, status_hints, width);
        if (status.size() > width) {
            status.erase(width);
            status.erase(status.find_last_not_of(' ') + 1);
        }
        const std::string keys = FitWhole("", hints, width);
        ASSERT_TRUE(editor.Until([&] {
            return editor.screen().line(kRows) == status && editor.screen().line(kRows + 1) == keys;
        })) << "want:\n  |" << status << "|\n  |" << keys << "|\n" << editor.screen().text();
        if (columns == 80) {
            std::string lines = "\n    ";
            lines += status;
            lines += "\n    ";
            lines += keys;
            lines += "\n";
            EXPECT_NE(readme.find(lines), std::string::npos)
                << "the README shows other lines at 80 columns:\n" << status << "\n" << keys;
        }
        editor.terminal().TypeAtTerminal("?");
        const std::string way_back = back.size() <= width ? back : "";
        ASSERT_TRUE(editor.Until([&] {
            return editor.screen().line(0) == std::string("Klawisze edytora").substr(0, width) &&
                   editor.screen().line(kRows + 1) == way_back;
        })) << editor.screen().text();
        editor.terminal().TypeAtTerminal("x");
        ASSERT_TRUE(editor.Until([&] { return editor.screen().line(kRows + 1) == keys; })) << editor.screen().text();
    }
    editor.terminal().TypeAtTerminal("q");
    EXPECT_NE(editor.terminal().WaitForExit(seconds(10)), -1);
}

// The keys as --help says them are the help's (?), line for line; every
// hint on the editor's two lines names a key of the help, and every key of
// the help has a hint: each read back from where the editor shows it.
TEST(EditorLines, TheHelpTheUsageAndTheHintsNameTheSameKeys)
{
    SKIP_ON_WINDOWS();
    const std::string usage = PrintedBy(EditorCommand({"--help"}));
    // Its lines of the keys: from the first that begins with two spaces
    // up to the blank line before the options.
    std::vector<std::string> from_usage;
    std::istringstream in(usage);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("  ", 0) == 0 && line.rfind("  --", 0) != 0) {
            from_usage.push_back(line);
        } else if (!from_usage.empty()) {
            break;
        }
    }
    ASSERT_GE(from_usage.size(), 10U) << usage;

    Editing editor({}, 250, 24);
    ASSERT_TRUE(editor.terminal().started());
    ASSERT_TRUE(editor.Until([&] { return !editor.screen().line(kRows + 1).empty(); })) << editor.screen().text();
    std::vector<std::string> hints = Pieces(editor.screen().line(kRows + 1));
    for (const std::string& piece : Pieces(editor.screen().line(kRows))) {
        if (IsHint(piece)) {
            hints.push_back(piece);
        }
    }
    editor.terminal().TypeAtTerminal("?");
    ASSERT_TRUE(editor.Until([&] { return editor.screen().line(0) == "Klawisze edytora"; })) << editor.screen().text();
    std::vector<std::string> from_help;
    for (int row = 2; row < kRows && !editor.screen().line(row).empty(); ++row) {
        from_help.push_back(editor.screen().line(row));
    }
    EXPECT_EQ(from_help, from_usage);

    // The keys' names, as the help's first column says them; a line that
    // begins with more spaces goes on the line before.
    std::vector<std::string> names;
    for (const std::string& line : from_help) {
        if (line.rfind("   ", 0) != 0) {
            names.push_back(line.substr(2, line.find("  ", 2) - 2));
        }
    }
    // A hint "spacja: zycie" names the key whose name has a word that
    // begins with the hint's first word ("spacja, x"; "mysz" the buttons'
    // "myszy").
    const auto names_it = [](const std::string& hint, const std::string& name) {
        const std::string first = hint.substr(0, hint.find_first_of(",: "));
        std::istringstream words(name);
        for (std::string word; words >> word;) {
            if (word.rfind(first, 0) == 0) {
                return true;
            }
        }
        return false;
    };
    for (const std::string& hint : hints) {
        EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const auto& n) { return names_it(hint, n); }))
            << "the hint " << hint << " names no key of the help";
    }
    for (const std::string& name : names) {
        EXPECT_TRUE(std::any_of(hints.begin(), hints.end(), [&](const auto& h) { return names_it(h, name); }))
            << "the key " << name << " has no hint";
    }
    editor.terminal().TypeAtTerminal("xq");
    EXPECT_NE(editor.terminal().WaitForExit(seconds(10)), -1);
}

// A window's size, and the form of the mouse's reports.
struct Clicks {
    const char* name;
    int columns;
    int rows;
    bool x10;  // X10's form, or SGR's
};

void PrintTo(const Clicks& c, std::ostream* os) { *os << c.name; }

class EditorEdges : public testing::TestWithParam<Clicks> {};

// A click at each edge of the part of the board that the window shows
// draws the cell under it: its first and last column (70, or the window's
// last) and row (20, or the last above the two lines), in wide windows
// and narrow ones, in both forms of report, with the view at the board's
// top left and then at its bottom right; one just past the board (the
// column after 70, the status line) draws nothing.
TEST_P(EditorEdges, AClickAtEachEdgeDraws)
{
    SKIP_ON_WINDOWS();
    const Clicks& c = GetParam();
    const auto mouse = [&](int button, int column, int row, bool press) {
        return c.x10 ? X10Mouse(button, column, row, press) : SgrMouse(button, column, row, press);
    };
    Editing editor({}, c.columns, c.rows);
    ASSERT_TRUE(editor.terminal().started());
    const int right = std::min(kColumns, c.columns);
    const int bottom = std::max(1, std::min(kRows, c.rows - 2));
    Board board;
    // The window shows the board from column `left` and row `top` on (from
    // 0), and the cursor on `column`, `row`.
    int left = 0;
    int top = 0;
    const auto shows = [&](int column, int row) {
        for (int y = 0; y < bottom; ++y) {
            if (editor.screen().line(y) !=
                board.lines[top + y].substr(static_cast<std::size_t>(left), static_cast<std::size_t>(right))) {
                return false;
            }
        }
        return editor.screen().reversed() == std::vector<std::pair<int, int>>{{row - 1 - top, column - 1 - left}};
    };
    ASSERT_TRUE(editor.Until([&] { return shows(1, 1); })) << editor.screen().text();
    const auto corners = [&] {
        for (const auto& corner : {std::pair{right, 1}, {1, bottom}, {right, bottom}, {1, 1}}) {
            const int column = corner.first;
            const int row = corner.second;
            SCOPED_TRACE(testing::Message() << "a click at " << column << ", " << row << " of the window");
            board.set(left + column, top + row, true);
            editor.terminal().TypeAtTerminal(mouse(0, column, row, true) + mouse(0, column, row, false));
            ASSERT_TRUE(editor.Until([&] { return shows(left + column, top + row); })) << editor.screen().text();
        }
    };
    corners();
    if (HasFatalFailure()) {
        return;
    }
    // Past the board, then a key that shows the clicks were taken.
    std::string past = mouse(0, 1, bottom + 1, true) + mouse(0, 1, bottom + 1, false);
    if (c.columns > kColumns) {
        past += mouse(0, kColumns + 1, 1, true) + mouse(0, kColumns + 1, 1, false);
    }
    editor.terminal().TypeAtTerminal(past + "l");
    ASSERT_TRUE(editor.Until([&] { return shows(2, 1); })) << editor.screen().text();
    // The view moved to the board's far corner: its edges are other cells.
    left = kColumns - right;
    top = kRows - bottom;
    editor.terminal().TypeAtTerminal(std::string(kColumns, 'l') + std::string(kRows, 'j'));
    ASSERT_TRUE(editor.Until([&] { return shows(kColumns, kRows); })) << editor.screen().text();
    corners();
    if (HasFatalFailure()) {
        return;
    }
    editor.terminal().TypeAtTerminal("\r");
    EXPECT_EQ(editor.terminal().WaitForExit(seconds(10)), 0);
    EXPECT_EQ(FromDialogue(editor.dialogue()), board);
}

INSTANTIATE_TEST_SUITE_P(Sizes, EditorEdges, testing::Values(
    Clicks{"Wide", 80, 24, false}, Clicks{"WideX10", 80, 24, true},
    Clicks{"Exact", 70, 22, false}, Clicks{"ExactX10", 70, 22, true},
    Clicks{"OneMore", 71, 23, false}, Clicks{"OneMoreX10", 71, 23, true},
    Clicks{"Narrow", 40, 10, false}, Clicks{"NarrowX10", 40, 10, true},
    Clicks{"Tiny", 12, 4, false}, Clicks{"TinyX10", 12, 4, true}),
    [](const auto& info) { return std::string(info.param.name); });

// X10's reports, from terminals with no SGR reports, are the mouse, never
// keys: not a byte of them acts as the key it would be alone (a button's
// 32 a space, a column of 81 a q, of 82 an r), whatever the column (past
// 95 its byte is 0x80 or more); a press draws, a drag draws its line, and
// a report split across reads is still one.
TEST(EditorMouse, X10ReportsAreTheMouseNotKeys)
{
    SKIP_ON_WINDOWS();
    Editing editor;
    ASSERT_TRUE(editor.terminal().started());
    ASSERT_TRUE(editor.Until([&] { return editor.Shows(Board(), 1, 1); })) << editor.screen().text();
    const Board one = Board::With({{67, 1}});
    const Board line = Board::With({{67, 1}, {5, 5}, {6, 5}, {7, 5}, {8, 5}});
    const Board split = Board::With({{67, 1}, {5, 5}, {6, 5}, {7, 5}, {8, 5}, {10, 10}});
    const Drawing steps[] = {
        {"column 81, a q", X10Mouse(0, 81, 1) + X10Mouse(0, 81, 1, false), Board(), 1, 1},
        {"column 82, an r", X10Mouse(0, 82, 1) + X10Mouse(0, 82, 1, false), Board(), 1, 1},
        {"column 85, a u", X10Mouse(0, 85, 3) + X10Mouse(0, 85, 3, false), Board(), 1, 1},
        {"row 81, a q", X10Mouse(0, 3, 81) + X10Mouse(0, 3, 81, false), Board(), 1, 1},
        {"column 67, a c, on the board", X10Mouse(0, 67, 1) + X10Mouse(0, 67, 1, false), one, 67, 1},
        {"the right button off the board", X10Mouse(2, 88, 1) + X10Mouse(2, 88, 1, false), one, 67, 1},
        {"columns past 95", X10Mouse(0, 96, 2) + X10Mouse(0, 100, 2) + X10Mouse(0, 200, 130) + X10Mouse(0, 223, 223) +
                                X10Mouse(0, 223, 223, false),
         one, 67, 1},
        {"the wheel", X10Mouse(64, 5, 5) + X10Mouse(65, 5, 5), one, 67, 1},
        {"a drag", X10Mouse(0, 5, 5) + X10Mouse(32, 8, 5) + X10Mouse(0, 8, 5, false), line, 8, 5},
        {"split across reads", X10Mouse(0, 10, 10) + X10Mouse(0, 10, 10, false), split, 10, 10},
    };
    for (const Drawing& step : steps) {
        SCOPED_TRACE(step.name);
        if (std::string(step.name) == "split across reads") {
            for (std::size_t at = 0; at < step.keys.size(); at += 2) {
                editor.terminal().TypeAtTerminal(step.keys.substr(at, 2));
                editor.For(milliseconds(10));
            }
            ASSERT_TRUE(editor.Until([&] { return editor.Shows(step.board, step.column, step.row); }))
                << editor.screen().text();
        } else {
            ASSERT_TRUE(editor.Press(step.keys, step.board, step.column, step.row)) << editor.screen().text();
        }
        EXPECT_EQ(editor.terminal().WaitForExit(milliseconds(0)), -1) << "ended by a report";
    }
    editor.terminal().TypeAtTerminal("\r");
    EXPECT_EQ(editor.terminal().WaitForExit(seconds(10)), 0);
    EXPECT_EQ(FromDialogue(editor.dialogue()), split);
}

// u undoes the last 1,000 changes, as the manual says, and lets the older
// ones go, so that a long paste of r's does not keep every board it made.
TEST(EditorChanges, UndoKeepsTheLastThousandChanges)
{
    SKIP_ON_WINDOWS();
    Editing editor;
    ASSERT_TRUE(editor.terminal().started());
    ASSERT_TRUE(editor.Until([&] { return editor.Shows(Board(), 1, 1); })) << editor.screen().text();
    // The first change, then 1,001 more on the next cell: u can undo the
    // last 1,000 of them, which leave the first two in place.
    const Board kept = Board::With({{1, 1}, {2, 1}});
    editor.TypeMany(" l" + std::string(1001, ' '));
    ASSERT_TRUE(editor.Until([&] { return editor.Shows(kept, 2, 1); })) << editor.screen().text();
    editor.TypeMany(std::string(1010, 'u') + "j");
    ASSERT_TRUE(editor.Until([&] { return editor.Shows(kept, 2, 2); })) << editor.screen().text();
    editor.terminal().TypeAtTerminal("\r");
    EXPECT_EQ(editor.terminal().WaitForExit(seconds(10)), 0);
    EXPECT_EQ(editor.dialogue(), "1 1\n2 1\n0\n");
}

}  // namespace

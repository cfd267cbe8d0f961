// gra-w-zycie-graj on a terminal, as a player starts it: draw the cells in
// the editor, watch them through the viewer, stop, change the board shown
// and watch again; start from a file at once; a refusal that stays to be
// read; and the terminal as it was however it all ends.
#include "emulator.h"
#include "program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <vector>

namespace {

using namespace std::chrono;

class Playing {
public:
    explicit Playing(const std::vector<std::string>& arguments = {}) : terminal_(Input::Terminal, PlayCommand(arguments))
    {
    }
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
    bool Until(const Done& done, milliseconds timeout = seconds(30))
    {
        return ReadUntil(terminal_, screen_, done, steady_clock::now() + timeout, &received_);
    }
    void For(milliseconds time) { ReadFor(terminal_, screen_, time, &received_); }
    // All that the terminal has shown so far, as it came.
    const std::string& received() const { return received_; }

    // In the editor, its status line showing `alive` cells.
    bool Editing(int alive) const
    {
        return screen_.alternate_screen() && screen_.line(kRows).rfind("kolumna ", 0) == 0 &&
               screen_.line(kRows).find("  zywe " + std::to_string(alive)) != std::string::npos;
    }
    // The generation that the viewer's status line shows, or -1; it offers
    // e, since the viewer was started by gra-w-zycie-graj.
    int Generation() const
    {
        static const std::regex status(R"(^pokolenie (\d+)  zywe (\d+)  (pauza|[0-9.]+/s)  .*  e: edycja  q: k.*)");
        std::smatch match;
        const std::string line = screen_.line(kRows);
        return !screen_.alternate_screen() && std::regex_match(line, match, status) ? std::stoi(match[1]) : -1;
    }
    bool Paused() const { return screen_.line(kRows).find("  pauza  ") != std::string::npos; }

private:
    OnTerminal terminal_;
    Emulator screen_{OnTerminal::kColumns, OnTerminal::kRows, true};
    std::string received_;
};

std::string Click(int column, int row)
{
    const std::string at = std::to_string(column) + ";" + std::to_string(row);
    return "\x1b[<0;" + at + "M\x1b[<0;" + at + "m";
}

Board Generation(Board board, int n)
{
    for (int i = 0; i < n; ++i) {
        board = Step(board);
    }
    return board;
}

void ExpectTerminalGivenBack(const Emulator& screen)
{
    EXPECT_FALSE(screen.alternate_screen()) << "left on the alternate screen";
    EXPECT_TRUE(screen.cursor_visible()) << "left with the cursor hidden";
    EXPECT_FALSE(screen.mouse_reporting()) << "left with mouse reporting on";
}

// The whole loop: a glider drawn with the mouse, started, watched, paused;
// e opens the editor on the generation shown; a cell added there, Enter
// starts a new game from that board, counted from generation 0, and each of
// its first boards is the rule's; q ends it all.
TEST(Play, DrawWatchChangeAndWatchAgain)
{
    SKIP_ON_WINDOWS();
    Playing play;
    ASSERT_TRUE(play.terminal().started());
    const termios before = play.terminal().Settings();
    ASSERT_TRUE(play.Until([&] { return play.Editing(0); })) << play.screen().text();
    const Board glider = Board::With({{3, 2}, {4, 3}, {2, 4}, {3, 4}, {4, 4}});
    play.terminal().TypeAtTerminal(Click(3, 2) + Click(4, 3) + Click(2, 4) + Click(3, 4) + Click(4, 4));
    ASSERT_TRUE(play.Until([&] { return play.Editing(5) && play.screen().board() == glider; })) << play.screen().text();

    play.terminal().TypeAtTerminal("\r");
    ASSERT_TRUE(play.Until([&] { return play.Generation() >= 0; })) << play.screen().text();
    ASSERT_TRUE(play.Until([&] { return play.Generation() >= 6; })) << play.screen().text();
    play.terminal().TypeAtTerminal(" ");
    ASSERT_TRUE(play.Until([&] { return play.Paused() && play.Generation() >= 6; })) << play.screen().text();
    const int shown_at = play.Generation();
    const Board shown = play.screen().board();
    ASSERT_EQ(shown, Generation(glider, shown_at));

    play.terminal().TypeAtTerminal("e");
    ASSERT_TRUE(play.Until([&] { return play.Editing(5) && play.screen().board() == shown; })) << play.screen().text();
    Board changed = shown;
    changed.set(60, 15, true);
    play.terminal().TypeAtTerminal(Click(60, 15));
    ASSERT_TRUE(play.Until([&] { return play.Editing(6) && play.screen().board() == changed; }))
        << play.screen().text();

    // Back on the main screen, the last board watched stands until the new
    // game's first one.
    play.terminal().TypeAtTerminal("\r");
    ASSERT_TRUE(play.Until([&] { return play.Generation() == 0; })) << play.screen().text();
    int seen = -1;
    ASSERT_TRUE(play.Until([&] {
        const int generation = play.Generation();
        if (generation >= 0 && generation != seen) {
            EXPECT_EQ(play.screen().board(), Generation(changed, generation)) << "generation " << generation;
            seen = generation;
        }
        return seen >= 4;
    })) << play.screen().text();

    play.terminal().TypeAtTerminal("q");
    const int status = play.terminal().WaitForExit(seconds(10));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << DescribeStatus(status);
    play.For(milliseconds(100));
    ExpectTerminalGivenBack(play.screen());
    EXPECT_TRUE(SameSettings(play.terminal().Settings(), before));
    EXPECT_EQ(play.terminal().errors(), "");
}

// With a file, the game starts from it at once: a dialogue as it is, a
// pattern file as the converter places it.
TEST(Play, StartsFromAFileAtOnce)
{
    SKIP_ON_WINDOWS();
    const Board glider = Board::With({{3, 2}, {4, 3}, {2, 4}, {3, 4}, {4, 4}});
    struct Start {
        std::string file;
        Board first;
    };
    // proba.rle, centred on the board as the converter places it.
    const Board centred = Board::With({{34, 9}, {35, 9}, {33, 10}, {34, 10}, {37, 12}});
    for (const Start& start : {Start{PatternsFolder() + "/szybowiec.txt", glider},
                               Start{PatternFilesFolder() + "/proba.rle", centred}}) {
        SCOPED_TRACE(start.file);
        Playing play({start.file});
        ASSERT_TRUE(play.terminal().started());
        int seen = -1;
        ASSERT_TRUE(play.Until([&] {
            const int generation = play.Generation();
            if (generation >= 0 && generation != seen) {
                EXPECT_EQ(play.screen().board(), Generation(start.first, generation)) << "generation " << generation;
                seen = generation;
            }
            return seen >= 2;
        })) << play.screen().text();
        play.terminal().TypeAtTerminal("q");
        EXPECT_EQ(play.terminal().WaitForExit(seconds(10)), 0);
    }
}

// A file refused is said in one line that stays on the terminal, before
// anything is drawn, with status 1.
TEST(Play, RefusesAFileInALineThatStays)
{
    SKIP_ON_WINDOWS();
    for (const std::string& file : {PatternFilesFolder() + "/too-wide.rle", PatternFilesFolder() + "/missing.rle"}) {
        SCOPED_TRACE(file);
        Playing play({file});
        ASSERT_TRUE(play.terminal().started());
        const int status = play.terminal().WaitForExit(seconds(10));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << DescribeStatus(status);
        play.For(milliseconds(50));
        EXPECT_EQ(play.screen().text().find_first_not_of(" |\n"), std::string::npos)
            << "drawn on:\n" << play.screen().text();
        const std::string errors = play.terminal().errors();
        EXPECT_NE(errors.find(".rle: "), std::string::npos) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
}

// q in the editor ends it all with status 0; Ctrl-C, in the editor or
// while watching, ends it all as Ctrl-C does, with the terminal as it was
// and the cursor at the start of a line of its own.
TEST(Play, QAndCtrlCEndItAll)
{
    SKIP_ON_WINDOWS();
    struct Way {
        const char* name;
        bool watching;
        const char* key;
        int exit_status;  // or -1 for Ctrl-C's own end
    };
    for (const Way& way : {Way{"q in the editor", false, "q", 0}, Way{"Esc in the editor", false, "\x1b", 0},
                           Way{"Ctrl-C in the editor", false, "\x03", -1},
                           Way{"Ctrl-C while watching", true, "\x03", -1}}) {
        SCOPED_TRACE(way.name);
        Playing play;
        ASSERT_TRUE(play.terminal().started());
        const termios before = play.terminal().Settings();
        ASSERT_TRUE(play.Until([&] { return play.Editing(0); })) << play.screen().text();
        if (way.watching) {
            play.terminal().TypeAtTerminal(Click(10, 10) + Click(11, 10) + Click(12, 10) + "\r");
            ASSERT_TRUE(play.Until([&] { return play.Generation() >= 2; })) << play.screen().text();
        }
        play.terminal().TypeAtTerminal(way.key);
        const int status = play.terminal().WaitForExit(seconds(10));
        if (way.exit_status >= 0) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == way.exit_status) << DescribeStatus(status);
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << DescribeStatus(status);
        }
        play.For(milliseconds(100));
        ExpectTerminalGivenBack(play.screen());
        EXPECT_EQ(play.screen().cursor_column(), 0);
        EXPECT_TRUE(SameSettings(play.terminal().Settings(), before));
    }
}

// Ctrl-Z and fg under a shell's job control, again and again, in the
// editor and while watching: each time the shell's prompt comes, and after
// fg the program is drawn again and takes keys. A stop that reached the
// program twice, the second after the continue, left it stopped for good.
TEST(Play, CtrlZThenFgComesBackEveryTime)
{
    SKIP_ON_WINDOWS();
    struct Where {
        const char* name;
        std::vector<std::string> arguments;
    };
    constexpr int kTries = 50;
    for (const Where& where : {Where{"the editor", {}}, Where{"the viewer", {PatternsFolder() + "/szybowiec.txt"}}}) {
        SCOPED_TRACE(where.name);
        const bool editor = where.arguments.empty();
        Playing play(Playing::InAShell{});
        ASSERT_TRUE(play.terminal().started());
        const auto prompt = [&] { return play.screen().line(play.screen().cursor_row()) == "$"; };
        ASSERT_TRUE(play.Until(prompt, seconds(10))) << play.screen().text();
        play.terminal().TypeAtTerminal(ShellWords(PlayCommand(where.arguments)) + "\r");
        ASSERT_TRUE(play.Until([&] { return editor ? play.Editing(0) : play.Generation() >= 0; }))
            << play.screen().text();
        int alive = 0;
        bool paused = false;
        for (int i = 1; i <= kTries; ++i) {
            SCOPED_TRACE(testing::Message() << "try " << i);
            const auto stopped = [&] {
                std::size_t n = 0;
                for (std::size_t at = 0; (at = play.received().find("Stopped", at)) != std::string::npos; ++at) {
                    ++n;
                }
                return n == static_cast<std::size_t>(i) && !play.screen().alternate_screen() && prompt();
            };
            play.terminal().TypeAtTerminal("\x1a");
            ASSERT_TRUE(play.Until(stopped, seconds(10))) << play.screen().text();
            const std::size_t before_fg = play.received().size();
            play.terminal().TypeAtTerminal("fg\r");
            const char* drawn = editor ? "kolumna " : "pokolenie ";
            ASSERT_TRUE(play.Until(
                [&] {
                    return play.received().find(drawn, before_fg) != std::string::npos &&
                           (editor ? play.Editing(alive) : play.Generation() >= 0);
                },
                seconds(10)))
                << "not drawn again after fg:\n" << play.screen().text();
            // A key takes effect: a cell comes to life or dies, the game
            // pauses or goes on.
            play.terminal().TypeAtTerminal(" ");
            alive = 1 - alive;
            paused = !paused;
            ASSERT_TRUE(play.Until([&] { return editor ? play.Editing(alive) : play.Paused() == paused; }, seconds(10)))
                << "the key was not taken after fg:\n" << play.screen().text();
        }
        play.terminal().TypeAtTerminal("q");
        ASSERT_TRUE(play.Until([&] { return !play.screen().alternate_screen() && prompt(); }, seconds(10)))
            << play.screen().text();
    }
}

}  // namespace

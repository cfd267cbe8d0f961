// gra-w-zycie-graj on a terminal, as a player starts it: draw the cells in
// the editor, watch them through the viewer, stop, change the board shown
// and watch again; start from a file at once; a refusal that stays to be
// read; and the terminal as it was however it all ends.
#include "emulator.h"
#include "helpers.h"
#include "program.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <vector>

namespace {

using namespace std::chrono;



Board Generation(const Board& board, int n)
{
    return Game(board, n + 1).back();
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
    const termios before = play.terminal().InitialSettings();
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
    // Its help names e, which gra-w-zycie-graj gives it, and e there only
    // goes back to the board.
    play.terminal().TypeAtTerminal("?");
    ASSERT_TRUE(play.Until([&] {
        return play.screen().line(0) == "Klawisze w czasie gry" &&
               play.screen().Contains("  e       powrot do edytora z pokazana plansza");
    })) << play.screen().text();
    play.terminal().TypeAtTerminal("e");
    ASSERT_TRUE(play.Until([&] { return play.screen().board() == shown && play.Generation() == shown_at; }))
        << play.screen().text();

    play.terminal().TypeAtTerminal("e");
    ASSERT_TRUE(play.Until([&] { return play.Editing(5) && play.screen().board() == shown; })) << play.screen().text();
    Board changed = shown;
    changed.set(60, 15, true);
    play.terminal().TypeAtTerminal(Click(60, 15));
    ASSERT_TRUE(play.Until([&] { return play.Editing(6) && play.screen().board() == changed; }))
        << play.screen().text();

    // The editor's last look stands until the new game's first board.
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

    ExpectEndsOnQ(play, before);
    EXPECT_EQ(play.terminal().errors(), "");
}

// With a file, the game starts from it at once: a dialogue as it is, a
// pattern file as the converter places it.
TEST(Play, StartsFromAFileAtOnce)
{
    SKIP_ON_WINDOWS();
    const Board glider = Board::With({{3, 2}, {4, 3}, {2, 4}, {3, 4}, {4, 4}});
    struct Start {
        std::vector<std::string> arguments;
        Board first;
    };
    // proba.rle, centred on the board as the converter places it.
    const Board centred = Board::With({{34, 9}, {35, 9}, {33, 10}, {34, 10}, {37, 12}});
    const std::string szybowiec = PatternsFolder() + "/szybowiec.txt";
    const std::string proba = PatternFilesFolder() + "/proba.rle";
    for (const Start& start : {
             Start{{szybowiec}, glider},
             Start{{proba}, centred},
             // Runs with no header begin with a count, and are no dialogue.
             Start{{PatternFilesFolder() + "/runs-without-header.rle"},
                   Board::With({{34, 10}, {35, 10}, {34, 11}, {36, 11}})},
             // --at, --rotate and --flip go to the converter, for a dialogue too:
             // mirrored on the whole board, its box, or its cells' box moved.
             Start{{"--flip", szybowiec}, Board::With({{68, 2}, {67, 3}, {69, 4}, {68, 4}, {67, 4}})},
             Start{{szybowiec, "--at", "60", "1"}, Board::With({{61, 1}, {62, 2}, {60, 3}, {61, 3}, {62, 3}})},
             Start{{"--rotate", "--at", "2", "3", proba}, Board::With({{4, 3}, {4, 4}, {5, 4}, {5, 5}, {2, 7}})},
         }) {
        SCOPED_TRACE(ShellWords(start.arguments));
        Playing play(start.arguments);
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

// A file refused is said in one line that stays on the terminal, in the
// one command's name, before anything is drawn, with status 1.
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
        EXPECT_EQ(errors.rfind("gra-w-zycie-graj: ", 0), 0u) << "not in the name of the program started:\n" << errors;
        EXPECT_NE(errors.find(".rle: "), std::string::npos) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
}

// Standard input that is no dialogue is refused, in one line and with
// status 1, before anything is drawn: the converter could not read it again.
TEST(Play, RefusesStandardInputThatIsNoDialogue)
{
    SKIP_ON_WINDOWS();
    OnTerminal terminal(Input::Pipe, PlayCommand({"-"}));
    ASSERT_TRUE(terminal.started());
    terminal.Type("hello\n");
    terminal.CloseInput();
    const int status = terminal.WaitForExit(seconds(10));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << DescribeStatus(status);
    EXPECT_EQ(terminal.Read(steady_clock::now() + milliseconds(50)), "") << "drawn on the terminal";
    EXPECT_EQ(terminal.errors(), "gra-w-zycie-graj: standardowe wejscie: to nie dialog gry\n");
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
        const termios before = play.terminal().InitialSettings();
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



// However it is ended, the one command ends as it was asked to, with
// nothing left behind: no program of its own still running, no folder in
// TMPDIR, the terminal as it was. q in an editor opened by e ends it with
// status 0, as q in the first one does; Ctrl-C, which reaches all the
// programs, ends it by SIGINT; SIGTERM and SIGHUP, sent to the one command
// alone, end what it runs and then it, by the same signal, also while the
// viewer is paused.
TEST(PlayWayOut, EndsAsItWasEndedAndLeavesNothingBehind)
{
    SKIP_ON_WINDOWS();
    struct Way {
        const char* name;
        bool watching;
        const char* keys;  // typed first: e to edit, space to pause
        const char* key;   // that ends it, or nothing
        int signal;        // sent to it alone, or 0
        int exit_status;   // or -1 for an end by `signal`, or by SIGINT for Ctrl-C
    };
    for (const Way& way : {Way{"q in the editor opened by e", true, "e", "q", 0, 0},
                           Way{"Ctrl-C while watching", true, "", "\x03", 0, -1},
                           Way{"SIGTERM while watching", true, "", "", SIGTERM, -1},
                           Way{"SIGTERM while paused", true, " ", "", SIGTERM, -1},
                           Way{"SIGHUP while watching", true, "", "", SIGHUP, -1},
                           Way{"SIGHUP while paused", true, " ", "", SIGHUP, -1},
                           Way{"SIGTERM in the editor", false, "", "", SIGTERM, -1},
                           Way{"SIGHUP in the editor", false, "", "", SIGHUP, -1}}) {
        SCOPED_TRACE(way.name);
        const Folder temporary;
        Playing play(way.watching ? std::vector<std::string>{PatternsFolder() + "/szybowiec.txt"}
                                  : std::vector<std::string>{},
                     {"TMPDIR=" + temporary.path()});
        ASSERT_TRUE(play.terminal().started());
        const termios before = play.terminal().InitialSettings();
        if (way.watching) {
            ASSERT_TRUE(play.Until([&] { return play.Generation() >= 1; })) << play.screen().text();
        } else {
            ASSERT_TRUE(play.Until([&] { return play.Editing(0); })) << play.screen().text();
        }
        play.terminal().TypeAtTerminal(way.keys);
        if (std::string(way.keys) == "e") {
            ASSERT_TRUE(play.Until([&] { return play.Editing(5); })) << play.screen().text();
        } else if (std::string(way.keys) == " ") {
            ASSERT_TRUE(play.Until([&] { return play.Paused(); })) << play.screen().text();
        }
        const std::vector<pid_t> running = ChildrenOf(play.terminal().pid());
        EXPECT_EQ(running.size(), way.watching && std::string(way.keys) != "e" ? 2U : 1U)
            << "the programs it runs";
        play.terminal().TypeAtTerminal(way.key);
        if (way.signal != 0) {
            play.terminal().Signal(way.signal);
        }
        const int status = play.terminal().WaitForExit(seconds(10));
        ASSERT_NE(status, -1) << "still running";
        if (way.exit_status >= 0) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == way.exit_status) << DescribeStatus(status);
        } else {
            const int signal = way.signal != 0 ? way.signal : SIGINT;
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << DescribeStatus(status);
        }
        for (const pid_t pid : running) {
            EXPECT_NE(kill(pid, 0), 0) << "process " << pid << " still there";
        }
        EXPECT_TRUE(temporary.empty()) << "left in TMPDIR: " << std::filesystem::directory_iterator(temporary.path())->path();
        play.For(milliseconds(100));
        ExpectTerminalGivenBack(play.screen());
        EXPECT_TRUE(SameSettings(play.terminal().Settings(), before));
    }
}

// A program that cannot be started, or that ends as none of them ends of
// its own accord (a status of its own, a crash, kill -9), ends it all with
// status 1 and one line that names it, after the terminal is given back
// as it was, whatever the program left on it. The one command runs from a
// folder of its own, with only the programs that each case puts beside it
// and none on PATH.
TEST(PlayWayOut, SaysWhichProgramFailedAndGivesTheTerminalBack)
{
    SKIP_ON_WINDOWS();
    const std::string glider = PatternsFolder() + "/szybowiec.txt";
    const std::string pattern = PatternFilesFolder() + "/proba.rle";
    // What stands beside it, by name: "" for the built program, else a
    // script for the shell.
    using Beside = std::map<std::string, std::string>;
    const Beside all = {{"gra-w-zycie", ""}, {"gra-w-zycie-wolno", ""}, {"gra-w-zycie-edytor", ""}, {"gra-w-zycie-wzor", ""}};
    const auto without = [&](const std::string& name) {
        Beside beside = all;
        beside.erase(name);
        return beside;
    };
    const auto with = [&](const std::string& name, const std::string& script) {
        Beside beside = all;
        beside[name] = script;
        return beside;
    };
    const std::string raw = "stty raw -echo < /dev/tty; printf '\\033[?1049h\\033[?1002h\\033[?1006h\\033[?25l' > /dev/tty; ";
    const std::string hidden_first =
        "stty raw -echo < /dev/tty; printf '\\033[?25l\\033[?1049h\\033[?1002h\\033[?1006h' > /dev/tty; ";
    struct Case {
        const char* name;
        Beside beside;
        std::vector<std::string> arguments;
        std::string said;
    };
    const Case cases[] = {
        {"no viewer", without("gra-w-zycie-wolno"), {glider}, "nie ma programu gra-w-zycie-wolno "},
        {"no game", without("gra-w-zycie"), {glider}, "nie ma programu gra-w-zycie "},
        {"no editor", without("gra-w-zycie-edytor"), {}, "nie ma programu gra-w-zycie-edytor "},
        {"no converter", without("gra-w-zycie-wzor"), {pattern}, "nie ma programu gra-w-zycie-wzor "},
        {"an editor that ends with 98", with("gra-w-zycie-edytor", "exit 98"), {},
         "gra-w-zycie-edytor zakonczyl sie ze stanem 98"},
        {"a viewer that ends with 216", with("gra-w-zycie-wolno", "exit 216"), {glider},
         "gra-w-zycie-wolno zakonczyl sie ze stanem 216"},
        {"an editor killed with -9 on a raw terminal", with("gra-w-zycie-edytor", raw + "kill -KILL $$"), {},
         "gra-w-zycie-edytor zakonczyl sie sygnalem 9"},
        // A terminal that keeps the cursor's look with its place when the
        // alternate screen is taken brings the hidden cursor back as it
        // leaves it.
        {"an editor killed with -9 that hid the cursor before it took the screen",
         with("gra-w-zycie-edytor", hidden_first + "kill -KILL $$"), {}, "gra-w-zycie-edytor zakonczyl sie sygnalem 9"},
        {"a viewer that crashes on a raw terminal", with("gra-w-zycie-wolno", raw + "kill -SEGV $$"), {glider},
         "gra-w-zycie-wolno zakonczyl sie sygnalem 11"},
        {"a game killed with -9", with("gra-w-zycie", "kill -KILL $$"), {glider},
         "gra-w-zycie zakonczyl sie sygnalem 9"},
    };
    const std::map<std::string, std::string> built = {{"gra-w-zycie", ProgramPath()},
                                                      {"gra-w-zycie-wolno", PacerCommand().back()},
                                                      {"gra-w-zycie-edytor", EditorCommand().back()},
                                                      {"gra-w-zycie-wzor", ConverterCommand().back()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Folder folder;
        const std::string play = folder.path() + "/gra-w-zycie-graj";
        std::filesystem::copy_file(PlayCommand().back(), play);
        std::filesystem::permissions(play, std::filesystem::perms::owner_all);
        for (const auto& [name, script] : c.beside) {
            const std::string path = folder.path() + "/" + name;
            if (script.empty()) {
                std::filesystem::create_symlink(built.at(name), path);
            } else {
                std::ofstream(path) << "#!/bin/sh\n" << script << "\n";
                std::filesystem::permissions(path, std::filesystem::perms::owner_all);
            }
        }
        std::vector<std::string> command = {"env", "PATH=/usr/bin:/bin", play};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        OnTerminal terminal(Input::Terminal, command);
        ASSERT_TRUE(terminal.started());
        const termios before = terminal.InitialSettings();
        Emulator screen(OnTerminal::kColumns, OnTerminal::kRows, true);
        const int status = terminal.WaitForExit(seconds(10));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << DescribeStatus(status);
        for (std::string bytes; !(bytes = terminal.Read(steady_clock::now() + milliseconds(100))).empty();) {
            screen.Feed(bytes);
        }
        const std::string errors = terminal.errors();
        EXPECT_EQ(errors.rfind("gra-w-zycie-graj: ", 0), 0U) << errors;
        EXPECT_NE(errors.find(c.said), std::string::npos) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        ExpectTerminalGivenBack(screen);
        EXPECT_TRUE(SameSettings(terminal.Settings(), before));
    }
}

// The whole session is on the alternate screen: after q the shell's screen
// is as it was, but for the command and the prompt after it, with nothing
// more scrolled off it and its scroll-back not erased; and no look ever
// shows the game's greeting or prompts, not between Enter in the editor
// and the first board either.
TEST(Play, TheShellsScreenAsItWasAfterQ)
{
    SKIP_ON_WINDOWS();
    Playing play(Playing::InAShell{});
    ASSERT_TRUE(play.terminal().started());
    const auto prompt = [&] { return play.screen().line(play.screen().cursor_row()) == "$"; };
    ASSERT_TRUE(play.Until(prompt, seconds(10))) << play.screen().text();
    const std::string command = PlayCommand().back();
    play.terminal().TypeAtTerminal("PATH=" + ShellQuote(command.substr(0, command.rfind('/'))) +
                                   ":$PATH; seq 1 60\r");
    ASSERT_TRUE(play.Until([&] { return play.screen().Contains("60") && prompt(); }, seconds(10)))
        << play.screen().text();
    ASSERT_EQ(play.screen().cursor_row(), OnTerminal::kRows - 1) << play.screen().text();
    std::vector<std::string> before;
    before.reserve(OnTerminal::kRows);
    for (int row = 0; row < OnTerminal::kRows; ++row) {
        before.push_back(play.screen().line(row));
    }
    const int scrolled = play.screen().scrolled();
    const std::size_t from = play.received().size();

    play.terminal().TypeAtTerminal("gra-w-zycie-graj\r");
    ASSERT_TRUE(play.Until([&] { return play.Editing(0); })) << play.screen().text();
    play.terminal().TypeAtTerminal(Click(10, 10) + Click(11, 10) + Click(12, 10));
    ASSERT_TRUE(play.Until([&] { return play.Editing(3); })) << play.screen().text();
    play.terminal().TypeAtTerminal("\r");
    ASSERT_TRUE(play.Until([&] { return play.Generation() >= 2; })) << play.screen().text();
    play.terminal().TypeAtTerminal("e");
    ASSERT_TRUE(play.Until([&] { return play.Editing(3); })) << play.screen().text();
    play.terminal().TypeAtTerminal("\r");
    ASSERT_TRUE(play.Until([&] { return play.Generation() >= 2; })) << play.screen().text();
    play.terminal().TypeAtTerminal("q");
    ASSERT_TRUE(play.Until([&] { return !play.screen().alternate_screen() && prompt(); }, seconds(10)))
        << play.screen().text();

    for (int row = 0; row < OnTerminal::kRows - 2; ++row) {
        EXPECT_EQ(play.screen().line(row), before[static_cast<std::size_t>(row) + 1]) << "line " << row;
    }
    EXPECT_EQ(play.screen().line(OnTerminal::kRows - 2), "$ gra-w-zycie-graj");
    EXPECT_EQ(play.screen().scrolled(), scrolled + 1) << "lines scrolled off the shell's screen";
    const std::string session = play.received().substr(from);
    for (const std::string& never : {std::string("Witaj"), std::string("Podaj"), std::string("\x1b[3J")}) {
        EXPECT_EQ(session.find(never), std::string::npos) << testing::PrintToString(never) << " shown";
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

// The shell's `kill %1` to a job stopped with Ctrl-Z sends SIGTERM and then
// SIGCONT: the job ends, under the one command or alone, and the terminal is
// as the shell had it. A program that took the terminal again before it saw
// the signal was stopped once more by the terminal, for being in the
// background, and stayed stopped until an fg.
TEST(Play, KillOfTheStoppedJobEndsIt)
{
    SKIP_ON_WINDOWS();
    struct Where {
        const char* name;
        std::string command;
        const char* drawn;
    };
    const std::string glider = PatternsFolder() + "/szybowiec.txt";
    for (const Where& where : {
             Where{"the editor under gra-w-zycie-graj", ShellWords(PlayCommand()), "kolumna "},
             Where{"the viewer under gra-w-zycie-graj", ShellWords(PlayCommand({glider})), "pokolenie "},
             Where{"the editor alone", ShellWords(EditorCommand()), "kolumna "},
             Where{"the viewer alone", ShellCommand() + " < " + ShellQuote(glider) + " | " + ShellWords(PacerCommand()),
                   "pokolenie "},
         }) {
        SCOPED_TRACE(where.name);
        Playing play(Playing::InAShell{});
        ASSERT_TRUE(play.terminal().started());
        const auto prompt = [&] { return play.screen().line(play.screen().cursor_row()) == "$"; };
        ASSERT_TRUE(play.Until(prompt, seconds(10))) << play.screen().text();
        const Folder folder;
        const std::string before = ShellQuote(folder.path() + "/before");
        // Not set -b, which has the shell tell of a job's end from its
        // signal handler, where it can hang for good (see ways_out_test):
        // the job's end is seen by its processes.
        play.terminal().TypeAtTerminal("stty -g > " + before + "\r");
        ASSERT_TRUE(play.Until(prompt, seconds(10))) << play.screen().text();
        std::size_t from = play.received().size();
        play.terminal().TypeAtTerminal(where.command + "\r");
        ASSERT_TRUE(play.Until([&] { return play.received().find(where.drawn, from) != std::string::npos; }))
            << play.screen().text();
        from = play.received().size();
        play.terminal().TypeAtTerminal("\x1a");
        ASSERT_TRUE(play.Until(
            [&] { return play.received().find("Stopped", from) != std::string::npos && prompt(); }, seconds(10)))
            << play.screen().text();
        // The job's process group, to see it end: the shell's own word for
        // it, "Terminated", does not always come, as the shell may tell of
        // the continue that kill %1 sends as one more stop.
        from = play.received().size();
        play.terminal().TypeAtTerminal("echo gr''oup $(jobs -p %1).\r");
        std::smatch group;
        const std::regex group_line("group ([0-9]+)\\.");
        ASSERT_TRUE(play.Until(
            [&] {
                const std::string said = play.received().substr(from);
                return std::regex_search(said, group, group_line) && prompt();
            },
            seconds(10)))
            << play.screen().text();
        const pid_t job = static_cast<pid_t>(std::stol(group[1].str()));
        from = play.received().size();
        play.terminal().TypeAtTerminal("kill %1\r");
        // Nothing need come on the screen as the job ends: the group is
        // looked at between short reads of the terminal. The shell may be
        // slow to collect what has ended, so the dead that are left count
        // as ended.
        const auto ended = [&] { return LiveProcessesIn(job) == 0; };
        for (const auto until = steady_clock::now() + seconds(10); !ended() && steady_clock::now() < until;) {
            play.For(milliseconds(20));
        }
        ASSERT_TRUE(ended()) << "still stopped after kill %1:\n" << play.screen().text();
        from = play.received().size();
        // The answers are not in the words typed. The shell's count of
        // stopped jobs, not its notes, which may still tell of the stop.
        play.terminal().TypeAtTerminal("stty -g | cmp -s - " + before +
                                       " && echo as be''fore; echo stopped $(jobs -s | wc -l) jobs.\r");
        const std::regex counted("stopped [0-9]+ jobs\\.");
        ASSERT_TRUE(play.Until([&] { return std::regex_search(play.received().substr(from), counted); }, seconds(10)))
            << play.screen().text();
        EXPECT_NE(play.received().find("as before", from), std::string::npos)
            << "the terminal's settings changed:\n" << play.screen().text();
        EXPECT_NE(play.received().find("stopped 0 jobs.", from), std::string::npos) << play.screen().text();
        ExpectTerminalGivenBack(play.screen());
    }
}

}  // namespace

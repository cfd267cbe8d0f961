// gra-w-zycie-graj ended or stopped at each moment of its session: while
// the editor runs, between Enter there and the game's start, while the
// game is watched, and between e in the viewer and the editor's start. The
// moments between two programs last a few milliseconds; the test holds
// the one command still there with SIGSTOP, from after the program before
// has ended until the signal has been sent, and then lets it go on.
#include "emulator.h"
#include "helpers.h"
#include "program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono;

// The state of process `pid` as /proc shows it: 'R' or 'S' running, 'T'
// stopped, 'Z' ended and not yet collected; 0 once it is gone.
char StateOf(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) {
        return 0;
    }
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    char state = 0;
    fields >> state;
    return state;
}

// The name of process `pid`, as much of it as /proc keeps (15 bytes).
std::string NameOf(pid_t pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// The child of `parent` whose name begins `name`, or -1.
pid_t ChildNamed(pid_t parent, const std::string& name)
{
    for (const pid_t child : ChildrenOf(parent)) {
        if (NameOf(child) == name.substr(0, 15)) {
            return child;
        }
    }
    return -1;
}

// Whether `done()` comes true within `timeout`, looked at every 5 ms, with
// what the terminal shows read meanwhile.
template <typename Done>
bool Within(Playing& play, milliseconds timeout, const Done& done)
{
    for (const auto until = steady_clock::now() + timeout; !done();) {
        if (steady_clock::now() >= until) {
            return false;
        }
        play.For(milliseconds(5));
    }
    return true;
}

// The moment of the session at which the end comes.
enum class Moment {
    Editing,     // the editor runs
    AfterEnter,  // the editor has ended on Enter, and the game is not yet started
    Watching,    // the game runs, shown by the viewer
    AfterE,      // the viewer has ended on e, and the editor is not yet started
};

// How the end comes.
enum class End {
    Terminate,  // SIGTERM, sent to the one command alone
    HangUpSignal,  // SIGHUP, sent to it alone
    CtrlC,      // typed, and so sent by the terminal to all its programs
    HangUp,     // the terminal goes, and no shell passes a SIGHUP on
};

struct Ending {
    const char* name;
    Moment moment;
    End end;
};

void PrintTo(const Ending& c, std::ostream* os) { *os << c.name; }

class PlayEnded : public testing::TestWithParam<Ending> {};

// However the end comes, and whenever, the one command ends by it (by
// SIGINT for Ctrl-C, by SIGHUP for a hang-up), with no program of its own
// left running, no folder left in TMPDIR, and the terminal, where it is
// still there, as it was. An end that came while none of its programs ran
// was seen by nobody: the next program started, and q there ended it all
// with 0. A hang-up seen only by the editor, which then ends as on q, ended
// it with 0 too.
TEST_P(PlayEnded, ByItWheneverItComes)
{
    SKIP_ON_WINDOWS();
    const Ending& c = GetParam();
    const Folder temporary;
    const bool watching = c.moment == Moment::Watching || c.moment == Moment::AfterE;
    const bool hang_up = c.end == End::HangUp;
    // For the hang-up, a shell that leads the terminal's session, ignores
    // SIGHUP and passes none on: the one command learns of the hang-up from
    // the terminal alone, as it does before its shell's SIGHUP has come.
    const std::vector<std::string> under =
        hang_up ? std::vector<std::string>{"sh", "-c", "trap '' HUP; \"$@\"; status=$?; exit $status", "sh"}
                : std::vector<std::string>{};
    Playing play(watching ? std::vector<std::string>{PatternsFolder() + "/szybowiec.txt"} : std::vector<std::string>{},
                 {"TMPDIR=" + temporary.path()}, under);
    ASSERT_TRUE(play.terminal().started());
    const termios before = play.terminal().InitialSettings();
    const pid_t group = play.terminal().pid();
    pid_t graj = group;
    if (hang_up) {
        ASSERT_TRUE(Within(play, seconds(10), [&] { return (graj = ChildNamed(group, "gra-w-zycie-graj")) > 0; }));
    }
    if (watching) {
        ASSERT_TRUE(play.Until([&] { return play.Generation() >= 1; })) << play.screen().text();
    } else {
        ASSERT_TRUE(play.Until([&] { return play.Editing(0); })) << play.screen().text();
        play.terminal().TypeAtTerminal(" ");
        ASSERT_TRUE(play.Until([&] { return play.Editing(1); })) << play.screen().text();
    }
    const bool between = c.moment == Moment::AfterEnter || c.moment == Moment::AfterE;
    if (between) {
        // Held still, then the program before ends: Enter in the editor, e
        // in the viewer.
        const pid_t before_it = ChildNamed(graj, watching ? "gra-w-zycie-wolno" : "gra-w-zycie-edytor");
        ASSERT_GT(before_it, 0);
        kill(graj, SIGSTOP);
        ASSERT_TRUE(Within(play, seconds(10), [&] { return StateOf(graj) == 'T'; }));
        play.terminal().TypeAtTerminal(watching ? "e" : "\r");
        ASSERT_TRUE(Within(play, seconds(10), [&] { return StateOf(before_it) == 'Z'; }))
            << "the program before did not end:\n" << play.screen().text();
    }
    switch (c.end) {
    case End::Terminate:
        kill(graj, SIGTERM);
        break;
    case End::HangUpSignal:
        kill(graj, SIGHUP);
        break;
    case End::CtrlC:
        play.terminal().TypeAtTerminal("\x03");
        break;
    case End::HangUp:
        play.terminal().HangUp();
        break;
    }
    if (between) {
        kill(graj, SIGCONT);
    }
    const int status = play.terminal().WaitForExit(seconds(10));
    ASSERT_NE(status, -1) << "still running, gone on to the next program:\n" << play.screen().text();
    if (hang_up) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGHUP)
            << "the shell says that it " << DescribeStatus(status) << ", not by SIGHUP (128 + " << SIGHUP << ")";
    } else {
        const int signal = c.end == End::Terminate ? SIGTERM : c.end == End::HangUpSignal ? SIGHUP : SIGINT;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << DescribeStatus(status);
    }
    EXPECT_EQ(LiveProcessesIn(group), 0) << "a program of its own still running";
    EXPECT_TRUE(temporary.empty()) << "left in TMPDIR: "
                                   << std::filesystem::directory_iterator(temporary.path())->path();
    if (!hang_up) {
        play.For(milliseconds(100));
        ExpectTerminalGivenBack(play.screen());
        EXPECT_TRUE(SameSettings(play.terminal().Settings(), before));
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, PlayEnded, testing::Values(
    Ending{"TerminateEditing", Moment::Editing, End::Terminate},
    Ending{"TerminateAfterEnter", Moment::AfterEnter, End::Terminate},
    Ending{"TerminateWatching", Moment::Watching, End::Terminate},
    Ending{"TerminateAfterE", Moment::AfterE, End::Terminate},
    Ending{"HangUpSignalEditing", Moment::Editing, End::HangUpSignal},
    Ending{"HangUpSignalAfterEnter", Moment::AfterEnter, End::HangUpSignal},
    Ending{"HangUpSignalWatching", Moment::Watching, End::HangUpSignal},
    Ending{"HangUpSignalAfterE", Moment::AfterE, End::HangUpSignal},
    Ending{"CtrlCEditing", Moment::Editing, End::CtrlC},
    Ending{"CtrlCAfterEnter", Moment::AfterEnter, End::CtrlC},
    Ending{"CtrlCWatching", Moment::Watching, End::CtrlC},
    Ending{"CtrlCAfterE", Moment::AfterE, End::CtrlC},
    Ending{"HangUpEditing", Moment::Editing, End::HangUp},
    Ending{"HangUpAfterEnter", Moment::AfterEnter, End::HangUp},
    Ending{"HangUpWatching", Moment::Watching, End::HangUp},
    Ending{"HangUpAfterE", Moment::AfterE, End::HangUp}),
    [](const auto& info) { return std::string(info.param.name); });

// SIGTERM or SIGHUP while the terminal's output is stopped (Ctrl-S) ends
// it all by that signal soon, in the editor and while watching, with the
// terminal's settings as they were: what cannot go out within half a
// second is given up on, as the viewer and the editor give it up. Its own
// give-back waited in its write until Ctrl-Q.
TEST(PlayEnded, WhileOutputIsStopped)
{
    SKIP_ON_WINDOWS();
    struct Way {
        const char* name;
        bool watching;
        int signal;
    };
    for (const Way& way : {Way{"SIGTERM in the editor", false, SIGTERM}, Way{"SIGHUP in the editor", false, SIGHUP},
                           Way{"SIGTERM while watching", true, SIGTERM}, Way{"SIGHUP while watching", true, SIGHUP}}) {
        SCOPED_TRACE(way.name);
        Playing play(way.watching ? std::vector<std::string>{PatternsFolder() + "/szybowiec.txt"}
                                  : std::vector<std::string>{});
        ASSERT_TRUE(play.terminal().started());
        const termios before = play.terminal().InitialSettings();
        if (way.watching) {
            ASSERT_TRUE(play.Until([&] { return play.Generation() >= 1; })) << play.screen().text();
        } else {
            ASSERT_TRUE(play.Until([&] { return play.Editing(0); })) << play.screen().text();
        }
        play.terminal().StopOutput(true);
        play.terminal().Signal(way.signal);
        const int status = play.terminal().WaitForExit(seconds(10));
        play.terminal().StopOutput(false);
        ASSERT_NE(status, -1) << "still running while the output is stopped";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == way.signal) << DescribeStatus(status);
        EXPECT_TRUE(SameSettings(play.terminal().Settings(), before)) << "the terminal's settings were not put back";
    }
}

// The system call that process `pid` waits in, or -1 if /proc does not
// say.
long SystemCallOf(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    return file >> number ? number : -1;
}

// Whether signal `signal` waits to be taken by process `pid`.
bool Pending(pid_t pid, int signal)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    bool pending = false;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0) {
            const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
            pending = pending || (mask >> (signal - 1) & 1U) != 0;
        }
    }
    return pending;
}

// Ends the session with q, and checks in the shell that it ended with 0
// and left the terminal's settings as they were saved, with stty -g, in
// the file `stty` (quoted for the shell).
template <typename Prompt>
void QuitAndExpectAsBefore(Playing& play, const Prompt& prompt, const std::string& stty)
{
    play.terminal().TypeAtTerminal("q");
    ASSERT_TRUE(play.Until([&] { return !play.screen().alternate_screen() && prompt(); }, seconds(10)))
        << play.screen().text();
    const std::size_t from = play.received().size();
    play.terminal().TypeAtTerminal("s=$?; stty -g | cmp -s - " + stty + " && echo as be''fore; echo st''atus $s.\r");
    const std::regex said("status [0-9]+\\.");
    ASSERT_TRUE(play.Until([&] { return std::regex_search(play.received().substr(from), said); }, seconds(10)))
        << play.screen().text();
    EXPECT_NE(play.received().find("status 0.", from), std::string::npos) << play.screen().text();
    EXPECT_NE(play.received().find("as before", from), std::string::npos)
        << "the terminal's settings changed:\n" << play.screen().text();
}

// In a process group that the system never stops for SIGTSTP (the one
// command leads its session, as under `xterm -e`, and no shell could
// continue it), Ctrl-Z and a SIGTSTP sent to the one command alone stop
// nothing, and the one command goes on at once: the game runs on, keys are
// taken, and q ends it all with 0. It waited in its handler for its
// children's stop, which never came.
TEST(PlayStopped, NothingStopsWhereNoShellWouldContinueIt)
{
    SKIP_ON_WINDOWS();
    struct Way {
        const char* name;
        bool watching;
        bool ctrl_z;  // or SIGTSTP to the one command alone
    };
    for (const Way& way : {Way{"Ctrl-Z in the editor", false, true}, Way{"SIGTSTP in the editor", false, false},
                           Way{"Ctrl-Z while watching", true, true}, Way{"SIGTSTP while watching", true, false}}) {
        SCOPED_TRACE(way.name);
        Playing play(way.watching ? std::vector<std::string>{PatternsFolder() + "/szybowiec.txt"}
                                  : std::vector<std::string>{});
        ASSERT_TRUE(play.terminal().started());
        const termios before = play.terminal().InitialSettings();
        const pid_t graj = play.terminal().pid();
        if (way.watching) {
            ASSERT_TRUE(play.Until([&] { return play.Generation() >= 1; })) << play.screen().text();
        } else {
            ASSERT_TRUE(play.Until([&] { return play.Editing(0); })) << play.screen().text();
        }
        // Where it waits while its programs run: for the editor's output,
        // or for the viewer's end.
        long waits = -1;
        ASSERT_TRUE(Within(play, seconds(10), [&] {
            waits = SystemCallOf(graj);
            return waits == (way.watching ? SYS_wait4 : SYS_read) || waits == -1;
        }));
        if (waits == -1) {
            GTEST_SKIP() << "/proc/PID/syscall cannot be read here, so the one command's wait cannot be seen";
        }
        if (way.ctrl_z) {
            play.terminal().TypeAtTerminal("\x1a");
        } else {
            kill(graj, SIGTSTP);
        }
        EXPECT_TRUE(Within(play, seconds(5), [&] { return !Pending(graj, SIGTSTP) && SystemCallOf(graj) == waits; }))
            << "waits in system call " << SystemCallOf(graj) << ", not in its own wait, " << waits;
        EXPECT_NE(StateOf(graj), 'T') << "stopped";
        if (way.watching) {
            const int shown = play.Generation();
            ASSERT_TRUE(play.Until([&] { return play.Generation() >= shown + 2; })) << play.screen().text();
        } else {
            play.terminal().TypeAtTerminal(" ");
            ASSERT_TRUE(play.Until([&] { return play.Editing(1); })) << play.screen().text();
        }
        ExpectEndsOnQ(play, before);
    }
}

// Ctrl-Z under bash stops it all, also when one of its programs never had
// the terminal's stop, as one started just after it does not (between the
// one command's holding the stop back and its fork): here the game, in a
// process group of its own, which the terminal's signals do not reach. The
// one command waited for that program's stop for ever, and the shell's
// prompt never came. After fg the viewer is drawn again, and q ends it all
// with 0.
TEST(PlayStopped, CtrlZStopsItAllWhenAProgramMissedTheStop)
{
    SKIP_ON_WINDOWS();
    const std::string perl = "/usr/bin/perl";
    if (access(perl.c_str(), X_OK) != 0) {
        GTEST_SKIP() << "no " << perl << " to start the game in a process group of its own";
    }
    const Folder folder;
    const std::string graj = folder.path() + "/gra-w-zycie-graj";
    std::filesystem::copy_file(PlayCommand().back(), graj);
    std::filesystem::permissions(graj, std::filesystem::perms::owner_all);
    std::filesystem::create_symlink(PacerCommand().back(), folder.path() + "/gra-w-zycie-wolno");
    const std::string game = folder.path() + "/gra-w-zycie";
    std::ofstream(game) << "#!/bin/sh\nexec " << perl << " -e 'setpgrp(0, 0); exec @ARGV or exit 127' "
                        << ShellQuote(ProgramPath()) << "\n";
    std::filesystem::permissions(game, std::filesystem::perms::owner_all);

    Playing play(Playing::InAShell{});
    ASSERT_TRUE(play.terminal().started());
    const auto prompt = [&] { return play.screen().line(play.screen().cursor_row()) == "$"; };
    ASSERT_TRUE(play.Until(prompt, seconds(10))) << play.screen().text();
    const std::string stty = ShellQuote(folder.path() + "/stty");
    play.terminal().TypeAtTerminal("stty -g > " + stty + "\r");
    ASSERT_TRUE(play.Until(prompt, seconds(10))) << play.screen().text();
    play.terminal().TypeAtTerminal(ShellQuote(graj) + " " + ShellQuote(PatternsFolder() + "/szybowiec.txt") + "\r");
    ASSERT_TRUE(play.Until([&] { return play.Generation() >= 1; })) << play.screen().text();
    std::size_t from = play.received().size();
    play.terminal().TypeAtTerminal("\x1a");
    ASSERT_TRUE(play.Until(
        [&] { return play.received().find("Stopped", from) != std::string::npos && prompt(); }, seconds(10)))
        << "not stopped:\n" << play.screen().text();
    from = play.received().size();
    play.terminal().TypeAtTerminal("fg\r");
    ASSERT_TRUE(play.Until(
        [&] { return play.received().find("pokolenie ", from) != std::string::npos && play.Generation() >= 0; },
        seconds(10)))
        << "not drawn again after fg:\n" << play.screen().text();
    ASSERT_NO_FATAL_FAILURE(QuitAndExpectAsBefore(play, prompt, stty));
    ExpectTerminalGivenBack(play.screen());
}

// Ctrl-Z under bash while the editor ends (Enter there just then) stops
// the one command all the same, once the editor has ended: none of its
// programs holds the terminal any more, and fg goes on to the game. It went
// on at once, as if no Ctrl-Z had come. The editor here is a script that
// ignores SIGTSTP and ends on a line typed after the Ctrl-Z, so that the
// one command is waiting for its stop when it ends.
TEST(PlayStopped, CtrlZWhileAProgramEndsStopsItAll)
{
    SKIP_ON_WINDOWS();
    const Folder folder;
    const std::string graj = folder.path() + "/gra-w-zycie-graj";
    std::filesystem::copy_file(PlayCommand().back(), graj);
    std::filesystem::permissions(graj, std::filesystem::perms::owner_all);
    std::filesystem::create_symlink(PacerCommand().back(), folder.path() + "/gra-w-zycie-wolno");
    std::filesystem::create_symlink(ProgramPath(), folder.path() + "/gra-w-zycie");
    const std::string editor = folder.path() + "/gra-w-zycie-edytor";
    std::ofstream(editor) << "#!/bin/sh\ntrap '' TSTP\necho re''ady > /dev/tty\nread line < /dev/tty\necho 3 3\necho 0\n";
    std::filesystem::permissions(editor, std::filesystem::perms::owner_all);

    Playing play(Playing::InAShell{});
    ASSERT_TRUE(play.terminal().started());
    const auto prompt = [&] { return EndsWith(play.received(), "$ "); };
    ASSERT_TRUE(play.Until(prompt, seconds(10))) << play.screen().text();
    std::size_t from = play.received().size();
    play.terminal().TypeAtTerminal(ShellQuote(graj) + "\r");
    ASSERT_TRUE(play.Until([&] { return play.received().find("ready", from) != std::string::npos; }, seconds(10)))
        << play.screen().text();
    const std::vector<pid_t> children = ChildrenOf(play.terminal().pid());
    ASSERT_EQ(children.size(), 1U);
    const pid_t one = children.front();
    play.terminal().TypeAtTerminal("\x1a");
    ASSERT_TRUE(Within(play, seconds(10), [&] { return SystemCallOf(one) == SYS_waitid || SystemCallOf(one) == -1; }))
        << "not waiting for the editor's stop";
    from = play.received().size();
    play.terminal().TypeAtTerminal("\r");
    ASSERT_TRUE(play.Until(
        [&] { return play.received().find("Stopped", from) != std::string::npos && prompt(); }, seconds(10)))
        << "not stopped:\n" << play.screen().text();
    play.terminal().TypeAtTerminal("fg\r");
    ASSERT_TRUE(play.Until([&] { return play.Generation() >= 1; })) << play.screen().text();
    play.terminal().TypeAtTerminal("q");
    ASSERT_TRUE(play.Until([&] { return !play.screen().alternate_screen() && prompt(); }, seconds(10)))
        << play.screen().text();
    ExpectTerminalGivenBack(play.screen());
}

// The moment of the session at which Ctrl-Z comes, under bash.
enum class StopMoment {
    Editing,         // the editor runs
    AfterEnter,      // the editor ends (Enter) while the one command waits for its stop
    ViewerStarting,  // the viewer has started and not yet taken the terminal
    Watching,        // the viewer shows the game
};

struct Stop {
    const char* name;
    StopMoment moment;
};

void PrintTo(const Stop& c, std::ostream* os) { *os << c.name; }

class PlayStoppedOnTheShellsScreen : public testing::TestWithParam<Stop> {};

// Ctrl-Z under bash, whenever it comes, shows the shell's own screen while
// the one command is stopped: the alternate screen left, the cursor shown,
// and the shell's word of the stop on it. After fg the session's screen is
// taken again and drawn on, and q ends it all with 0, the terminal's
// settings and the shell's screen as they were. Where none of its programs
// had the terminal, the one command stopped on the alternate screen, and
// the shell's prompt stood on it. The moments between two programs are
// held open by stand-ins: an editor that ignores SIGTSTP and ends on a line
// typed after the Ctrl-Z, and a viewer that waits for a line before it
// becomes the real one.
TEST_P(PlayStoppedOnTheShellsScreen, WheneverItComes)
{
    SKIP_ON_WINDOWS();
    const StopMoment moment = GetParam().moment;
    const Folder folder;
    const std::string graj = folder.path() + "/gra-w-zycie-graj";
    std::filesystem::copy_file(PlayCommand().back(), graj);
    std::filesystem::permissions(graj, std::filesystem::perms::owner_all);
    std::filesystem::create_symlink(ProgramPath(), folder.path() + "/gra-w-zycie");
    const std::string editor = folder.path() + "/gra-w-zycie-edytor";
    if (moment == StopMoment::AfterEnter) {
        std::ofstream(editor) << "#!/bin/sh\ntrap '' TSTP\necho re''ady > /dev/tty\nread line < /dev/tty\n"
                                 "echo 3 3\necho 0\n";
        std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
    } else {
        std::filesystem::create_symlink(EditorCommand().back(), editor);
    }
    const std::string viewer = folder.path() + "/gra-w-zycie-wolno";
    if (moment == StopMoment::ViewerStarting) {
        std::ofstream(viewer) << "#!/bin/sh\necho re''ady > /dev/tty\nread line < /dev/tty\nexec "
                              << ShellQuote(PacerCommand().back()) << " \"$@\"\n";
        std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
    } else {
        std::filesystem::create_symlink(PacerCommand().back(), viewer);
    }
    const bool watching = moment == StopMoment::ViewerStarting || moment == StopMoment::Watching;

    Playing play(Playing::InAShell{});
    ASSERT_TRUE(play.terminal().started());
    const auto prompt = [&] { return EndsWith(play.received(), "$ "); };
    ASSERT_TRUE(play.Until(prompt, seconds(10))) << play.screen().text();
    const std::string stty = ShellQuote(folder.path() + "/stty");
    play.terminal().TypeAtTerminal("stty -g > " + stty + "\r");
    ASSERT_TRUE(play.Until([&] { return prompt() && play.screen().text().find("stty -g") != std::string::npos; },
                           seconds(10)))
        << play.screen().text();
    std::size_t from = play.received().size();
    play.terminal().TypeAtTerminal(ShellQuote(graj) +
                                   (watching ? " " + ShellQuote(PatternsFolder() + "/szybowiec.txt") : "") + "\r");
    const auto ready = [&] { return play.received().find("ready", from) != std::string::npos; };
    switch (moment) {
    case StopMoment::Editing:
        ASSERT_TRUE(play.Until([&] { return play.Editing(0); })) << play.screen().text();
        break;
    case StopMoment::AfterEnter:
    case StopMoment::ViewerStarting:
        ASSERT_TRUE(play.Until(ready, seconds(10))) << play.screen().text();
        ASSERT_TRUE(play.screen().alternate_screen()) << "the session's screen not taken";
        break;
    case StopMoment::Watching:
        ASSERT_TRUE(play.Until([&] { return play.Generation() >= 1; })) << play.screen().text();
        break;
    }
    play.terminal().TypeAtTerminal("\x1a");
    if (moment == StopMoment::AfterEnter) {
        const std::vector<pid_t> children = ChildrenOf(play.terminal().pid());
        ASSERT_EQ(children.size(), 1U);
        const pid_t one = children.front();
        ASSERT_TRUE(
            Within(play, seconds(10), [&] { return SystemCallOf(one) == SYS_waitid || SystemCallOf(one) == -1; }))
            << "not waiting for the editor's stop";
        play.terminal().TypeAtTerminal("\r");
    }
    from = play.received().size();
    ASSERT_TRUE(play.Until(
        [&] { return play.received().find("Stopped", from) != std::string::npos && prompt(); }, seconds(10)))
        << "not stopped:\n" << play.screen().text();
    play.For(milliseconds(100));
    EXPECT_FALSE(play.screen().alternate_screen()) << "stopped on the alternate screen";
    EXPECT_TRUE(play.screen().cursor_visible()) << "stopped with the cursor hidden";
    EXPECT_NE(play.screen().text().find("stty -g"), std::string::npos)
        << "the shell's screen not shown:\n" << play.screen().text();

    play.terminal().TypeAtTerminal("fg\r");
    ASSERT_TRUE(play.Until([&] { return play.screen().alternate_screen(); }, seconds(10)))
        << "the session's screen not taken again:\n" << play.screen().text();
    if (moment == StopMoment::ViewerStarting) {
        play.terminal().TypeAtTerminal("\r");
    }
    if (moment == StopMoment::Editing) {
        ASSERT_TRUE(play.Until([&] { return play.Editing(0); })) << "not drawn again:\n" << play.screen().text();
    } else {
        ASSERT_TRUE(play.Until([&] { return play.Generation() >= 1; })) << "not drawn again:\n" << play.screen().text();
    }
    ASSERT_NO_FATAL_FAILURE(QuitAndExpectAsBefore(play, prompt, stty));
    EXPECT_NE(play.screen().text().find("stty -g > "), std::string::npos)
        << "the shell's screen not given back:\n" << play.screen().text();
    EXPECT_EQ(play.screen().text().find("ready"), std::string::npos)
        << "the session's screen left on the shell's:\n" << play.screen().text();
    ExpectTerminalGivenBack(play.screen());
}

INSTANTIATE_TEST_SUITE_P(Signals, PlayStoppedOnTheShellsScreen, testing::Values(
    Stop{"Editing", StopMoment::Editing},
    Stop{"AfterEnter", StopMoment::AfterEnter},
    Stop{"ViewerStarting", StopMoment::ViewerStarting},
    Stop{"Watching", StopMoment::Watching}),
    [](const auto& info) { return std::string(info.param.name); });

// A continue while it runs (kill -CONT, with no stop before it) has the
// editor take the screen again, the cursor hidden: after q the cursor is
// shown all the same, in the editor alone and under the one command. A
// terminal that keeps the cursor's look with its place, as libvterm does,
// brought the hidden cursor back as the alternate screen was left after
// the cursor had been shown.
TEST(PlayEnded, CursorShownAfterAContinueWhileRunning)
{
    SKIP_ON_WINDOWS();
    for (const bool alone : {true, false}) {
        SCOPED_TRACE(alone ? "the editor alone" : "the editor under the one command");
        Playing play(Playing::Command{},
                     alone ? std::vector<std::string>{"sh", "-c", ShellWords(EditorCommand()) + " > /dev/null"}
                           : PlayCommand());
        ASSERT_TRUE(play.terminal().started());
        ASSERT_TRUE(play.Until([&] { return play.screen().line(kRows).rfind("kolumna ", 0) == 0; }))
            << play.screen().text();
        const std::size_t from = play.received().size();
        kill(-play.terminal().pid(), SIGCONT);
        ASSERT_TRUE(play.Until([&] { return play.received().find("\x1b[?1049h", from) != std::string::npos; }))
            << "not taken again";
        play.terminal().TypeAtTerminal("q");
        const int status = play.terminal().WaitForExit(seconds(10));
        EXPECT_NE(status, -1) << "still running";
        play.For(milliseconds(100));
        ExpectTerminalGivenBack(play.screen());
    }
}

}  // namespace

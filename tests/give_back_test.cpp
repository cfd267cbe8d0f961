// The terminal given back by the viewer and the editor whatever arrives
// when: a signal while the output is stopped with Ctrl-S, a second signal
// while the first is giving the terminal back, and a signal in the middle
// of a frame that a slow terminal has taken only in part. The terminal is a
// pseudo-terminal whose every byte goes through libvterm.
#include "emulator.h"
#include "program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <vector>

namespace {

using namespace std::chrono;

const std::string kBeginUpdate = "\x1b[?2026h";
const std::string kEndUpdate = "\x1b[?2026l";

// `n` boards of the game's output through a pipe, each a checkerboard that
// the one before turned over, so that in colour every cell changes colour
// and each board takes some 15 KB on a terminal.
std::string Checkerboards(int n)
{
    std::string stream;
    for (int i = 0; i < n; ++i) {
        stream += "\x1b[H\x1b[2J\x1b[3J";
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                stream += (row + column + i) % 2 == 0 ? '1' : '0';
            }
            stream += '\n';
        }
    }
    return stream;
}

// Whether the process `pid` waits in a write to the terminal now: it has
// filled what the terminal takes while nobody reads it.
bool WritingBlocked(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    return static_cast<bool>(file >> number) && number == SYS_write;
}

// Whether the system tells what call a process of ours is in.
bool SeesSystemCalls(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
    std::string first;
    return static_cast<bool>(file >> first);
}

enum class Who { Viewer, Editor };
enum class What {
    StoppedThenTerminate,            // Ctrl-S, then SIGTERM
    StoppedThenTerminateAndInterrupt,  // Ctrl-S, then SIGTERM and at once SIGINT
    MidFrame,                        // SIGTERM while a frame is half written
};

struct GiveBack {
    const char* name;
    Who who;
    What what;
};

void PrintTo(const GiveBack& c, std::ostream* os) { *os << c.name; }

class TerminalGivenBack : public testing::TestWithParam<GiveBack> {};

// The program ends by the signal sent (or the first of two), soon, with
// line mode, echo and the rest of the settings as it found them; where the
// output can go, every synchronized update that it began is ended, and the
// screen's modes are given back too.
TEST_P(TerminalGivenBack, WhateverArrivesWhen)
{
    if (WindowsBuild()) {
        GTEST_SKIP() << "the Windows build has a console, not a terminal";
    }
    const GiveBack& c = GetParam();
    const std::string colour = "export TERM=xterm-256color; unset NO_COLOR; exec ";
    OnTerminal terminal(c.who == Who::Viewer ? Input::Pipe : Input::Terminal,
                        {"sh", "-c",
                         colour + (c.who == Who::Viewer ? ShellWords(PacerCommand({"1000"}))
                                                        : ShellWords(EditorCommand()) + " > /dev/null")});
    ASSERT_TRUE(terminal.started());
    const termios before = terminal.InitialSettings();
    Emulator screen;
    std::string received;
    const auto deadline = steady_clock::now() + seconds(30);
    const auto until = [&](const auto& done) { return ReadUntil(terminal, screen, done, deadline, &received); };
    std::string stream = Checkerboards(400);
    std::size_t typed = 0;
    const auto type_more = [&] {
        if (c.who == Who::Viewer && typed < stream.size()) {
            typed += terminal.TypeSome(stream.substr(typed));
        }
    };
    // The boards, or the editor's board, on the screen first.
    if (c.who == Who::Viewer) {
        ASSERT_TRUE(until([&] {
            type_more();
            return screen.line(kRows).rfind("pokolenie 1", 0) == 0;
        })) << screen.text();
    } else {
        ASSERT_TRUE(until([&] { return screen.alternate_screen() && screen.line(kRows).rfind("kolumna 1", 0) == 0; }))
            << screen.text();
        terminal.TypeAtTerminal("r");
        ASSERT_TRUE(until([&] { return screen.line(kRows).find("zywe 0") == std::string::npos; })) << screen.text();
    }
    ASSERT_FALSE(terminal.Cooked());

    if (c.what == What::MidFrame) {
        if (!SeesSystemCalls(terminal.pid())) {
            GTEST_SKIP() << "/proc/PID/syscall cannot be read here, so a write that waits cannot be seen";
        }
        // Nobody reads, while the program draws on: the viewer its boards,
        // the editor its whole screen after each resize, until a write
        // waits for room.
        for (int i = 0; !WritingBlocked(terminal.pid()); ++i) {
            ASSERT_LT(steady_clock::now(), deadline) << "the program never waited to write";
            type_more();
            if (c.who == Who::Editor) {
                terminal.Resize(OnTerminal::kColumns - i % 2, OnTerminal::kRows);
            }
        }
        terminal.Signal(SIGTERM);
    } else {
        terminal.StopOutput(true);
        terminal.Signal(SIGTERM);
        if (c.what == What::StoppedThenTerminateAndInterrupt) {
            terminal.Signal(SIGINT);
        }
    }
    int status = -1;
    ASSERT_TRUE(until([&] {
        // What it writes meanwhile is read, so that it never waits on a full
        // terminal; a stopped one takes nothing.
        return (status = terminal.WaitForExit(milliseconds(0))) != -1;
    }) || (status = terminal.WaitForExit(seconds(10))) != -1)
        << "the program did not end";
    EXPECT_TRUE(WIFSIGNALED(status) &&
                (WTERMSIG(status) == SIGTERM ||
                 (c.what == What::StoppedThenTerminateAndInterrupt && WTERMSIG(status) == SIGINT)))
        << DescribeStatus(status);
    EXPECT_TRUE(SameSettings(terminal.Settings(), before)) << "the terminal's settings were not put back";
    if (c.what != What::MidFrame) {
        terminal.StopOutput(false);
        return;  // what could not go out was given up on
    }
    ReadFor(terminal, screen, milliseconds(100), &received);
    const std::size_t begun = received.rfind(kBeginUpdate);
    ASSERT_NE(begun, std::string::npos);
    EXPECT_NE(received.find(kEndUpdate, begun), std::string::npos) << "a synchronized update was left open";
    EXPECT_TRUE(screen.cursor_visible()) << "left with the cursor hidden";
    EXPECT_FALSE(screen.alternate_screen()) << "left on the alternate screen";
    EXPECT_FALSE(screen.mouse_reporting()) << "left with mouse reporting on";
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalGivenBack, testing::Values(
    GiveBack{"ViewerStoppedThenTerminate", Who::Viewer, What::StoppedThenTerminate},
    GiveBack{"EditorStoppedThenTerminate", Who::Editor, What::StoppedThenTerminate},
    GiveBack{"ViewerStoppedThenTerminateAndInterrupt", Who::Viewer, What::StoppedThenTerminateAndInterrupt},
    GiveBack{"EditorStoppedThenTerminateAndInterrupt", Who::Editor, What::StoppedThenTerminateAndInterrupt},
    GiveBack{"ViewerMidFrame", Who::Viewer, What::MidFrame},
    GiveBack{"EditorMidFrame", Who::Editor, What::MidFrame}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

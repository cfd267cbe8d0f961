// Every way out of the editor and the viewer, alone and under
// gra-w-zycie-graj, in a shell with job control, in tmux with the alternate
// screen and without it (GNU screen's `altscreen off`, as Debian ships it,
// is tmux's `alternate-screen off`): q, Enter, Esc, Ctrl-C, and Ctrl-Z then
// fg, bg then fg, or a kill -CONT while the shell holds the terminal, then
// fg. While stopped and at the end, the terminal is as the shell had it:
// `stty -a`, and tmux's cursor, mouse reports and alternate screen; and
// where the alternate screen is missing, nothing that a program drew on it
// stays on the shell's screen.
#include "helpers.h"
#include "program.h"
#include "tmux.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

enum class Who { EditorAlone, ViewerAlone, EditorUnderPlay, ViewerUnderPlay };
enum class Way {
    Q,
    Enter,          // the editor alone: the dialogue written, and the end
    Esc,            // the editor
    CtrlC,
    CtrlZThenFg,
    CtrlZBgThenFg,  // continued in the background, where it waits for the foreground
    CtrlZContThenFg,  // a kill -CONT while the shell holds the terminal
};

struct WayOut {
    std::string name;
    Who who;
    Way way;
    bool alternate_screen;  // whether the terminal has one
};

void PrintTo(const WayOut& c, std::ostream* os) { *os << c.name; }

// Each program with each of its ways out, on each terminal.
std::vector<WayOut> EveryWayOut()
{
    const std::vector<std::pair<const char*, Who>> programs = {{"EditorAlone", Who::EditorAlone},
                                                               {"ViewerAlone", Who::ViewerAlone},
                                                               {"EditorUnderPlay", Who::EditorUnderPlay},
                                                               {"ViewerUnderPlay", Who::ViewerUnderPlay}};
    const std::vector<std::pair<const char*, Way>> ways = {
        {"Q", Way::Q},
        {"Enter", Way::Enter},
        {"Esc", Way::Esc},
        {"CtrlC", Way::CtrlC},
        {"CtrlZThenFg", Way::CtrlZThenFg},
        {"CtrlZBgThenFg", Way::CtrlZBgThenFg},
        {"CtrlZContThenFg", Way::CtrlZContThenFg}};
    std::vector<WayOut> cases;
    for (const bool alternate : {true, false}) {
        for (const auto& [program, who] : programs) {
            for (const auto& [name, way] : ways) {
                const bool editor = who == Who::EditorAlone || who == Who::EditorUnderPlay;
                // Enter under gra-w-zycie-graj starts the game; the viewer
                // has no Esc.
                if ((way == Way::Enter && who != Who::EditorAlone) || (way == Way::Esc && !editor)) {
                    continue;
                }
                cases.push_back({std::string(program) + name + (alternate ? "" : "WithoutAlternateScreen"), who, way,
                                 alternate});
            }
        }
    }
    return cases;
}

class WaysOut : public testing::TestWithParam<WayOut> {};

// Whether a line is any of what the programs draw: a row of the board, the
// editor's status line or its keys, the viewer's status line.
bool Drawn(const std::string& line)
{
    return line.find("0000000000") != std::string::npos || line.find("pokolenie ") != std::string::npos ||
           line.find("kolumna ") != std::string::npos || line.find("spacja: ") != std::string::npos;
}

std::string DrawnLines(const std::vector<std::string>& lines)
{
    std::string drawn;
    for (const std::string& line : lines) {
        if (Drawn(line)) {
            drawn += "  |" + line + "\n";
        }
    }
    return drawn;
}

TEST_P(WaysOut, LeaveTheTerminalAsTheShellHadIt)
{
    SKIP_ON_WINDOWS();
    ASSERT_TRUE(Tmux({"-V"})) << "tmux is not installed";
    const WayOut& c = GetParam();
    const bool editor = c.who == Who::EditorAlone || c.who == Who::EditorUnderPlay;
    // The viewer alone draws on the shell's screen, as the game does, and
    // leaves its last board there by design.
    const bool on_an_alternate_screen = c.who != Who::ViewerAlone;
    const TemporaryFile before("stty-before-way-out");
    const TemporaryFile during("stty-during-way-out");
    const TemporaryFile after("stty-after-way-out");
    Screen terminal("env PS1='$ ' bash --norc --noprofile", 80, 24);
    ASSERT_TRUE(terminal.started());
    if (!c.alternate_screen) {
        ASSERT_TRUE(terminal.SetWindowOption("alternate-screen", "off"));
    }
    const auto at_prompt = [&] {
        const std::vector<std::string> lines = terminal.Lines();
        const std::size_t row = static_cast<std::size_t>(std::stoi(terminal.Format("#{cursor_y}")));
        return row < lines.size() && lines[row] == "$";
    };
    const std::string kModes = "#{cursor_flag} #{mouse_any_flag} #{alternate_on}";
    ASSERT_TRUE(Eventually(at_prompt)) << Show(terminal.Lines());
    // Not set -b, which has the shell tell of a job's stop from its signal
    // handler, as soon as it comes: there it can hang for good, waiting
    // for the C library's lock on the locale that readline, which it has
    // cut short, holds. Without it, the shell tells of a stop before its
    // next prompt.
    terminal.Type("stty -a > " + ShellQuote(before.path()));
    ASSERT_TRUE(Eventually(at_prompt)) << Show(terminal.Lines());
    const std::string modes = terminal.Format(kModes);
    ASSERT_EQ(modes, "1 0 0");

    const std::string glider = PatternsFolder() + "/szybowiec.txt";
    switch (c.who) {
    case Who::EditorAlone:
        terminal.Type(ShellWords(EditorCommand()) + " > /dev/null");
        break;
    case Who::ViewerAlone:
        terminal.Type(ShellCommand() + " < " + ShellQuote(PatternsFolder() + "/zoladz.txt") + " | " +
                      ShellQuote(PacerCommand().back()));
        break;
    case Who::EditorUnderPlay:
        terminal.Type(ShellWords(PlayCommand()));
        break;
    case Who::ViewerUnderPlay:
        terminal.Type(ShellWords(PlayCommand({glider})));
        break;
    }
    const std::string status = editor ? "kolumna 1  rzad 1" : "pokolenie ";
    ASSERT_TRUE(terminal.Shows(status)) << Show(terminal.Lines());
    ASSERT_TRUE(Eventually([&] { return !terminal.Cooked(); })) << "the keys were not taken";

    const bool stop = c.way == Way::CtrlZThenFg || c.way == Way::CtrlZBgThenFg || c.way == Way::CtrlZContThenFg;
    if (stop) {
        const auto stopped = [&] {
            return Eventually([&] {
                const std::vector<std::string> lines = terminal.Lines();
                return std::any_of(lines.begin(), lines.end(),
                                   [](const std::string& line) { return line.find("Stopped") != std::string::npos; }) &&
                       at_prompt();
            });
        };
        terminal.Press("C-z");
        ASSERT_TRUE(stopped()) << Show(terminal.Lines());
        {
            SCOPED_TRACE("while stopped");
            EXPECT_EQ(terminal.Format(kModes), modes) << "cursor, mouse reports, alternate screen";
            if (!c.alternate_screen && on_an_alternate_screen) {
                EXPECT_EQ(DrawnLines(terminal.Lines()), "") << "left on the shell's screen";
            }
        }
        if (c.way == Way::CtrlZBgThenFg || c.way == Way::CtrlZContThenFg) {
            // Continued in the background, the job waits to be in the
            // foreground: the terminal stops it once more as it would take
            // the terminal. That stop is seen in the job's processes, not
            // in the shell's notes: kill -CONT changes nothing of the job
            // for the shell, which may never see it running, and so never
            // tell of the stop after.
            terminal.Type(std::string(c.way == Way::CtrlZBgThenFg ? "bg" : "kill -CONT %1") +
                          "; g=$(jobs -p %1); until ps -e -o pgid=,stat= | awk -v g=\"$g\" "
                          "'$1 == g && $2 ~ /^T/ { f = 1 } END { exit !f }'; do sleep 0.05; done; "
                          "echo sto''pped ag''ain");
            ASSERT_TRUE(Eventually([&] {
                const std::vector<std::string> lines = terminal.Lines();
                return std::find(lines.begin(), lines.end(), "stopped again") != lines.end() && at_prompt();
            })) << "the job did not wait in the background:\n"
                << Show(terminal.Lines());
            EXPECT_EQ(terminal.Format(kModes), modes) << "in the background";
        }
        EXPECT_EQ(SettingsChanged(terminal, before, during), "") << "while stopped";
        terminal.Type("clear; fg");
        ASSERT_TRUE(terminal.Shows(status)) << "not drawn again after fg:\n" << Show(terminal.Lines());
        ASSERT_TRUE(Eventually([&] { return !terminal.Cooked(); })) << "the keys were not taken again after fg";
        // A key takes effect: a cell comes to life, the game pauses.
        terminal.Press(editor ? "x" : "Space");
        ASSERT_TRUE(terminal.Shows(editor ? "zywe 1" : "  pauza  "))
            << "the key was not taken after fg:\n" << Show(terminal.Lines());
    }
    switch (c.way) {
    case Way::Enter:
        terminal.Press("Enter");
        break;
    case Way::Esc:
        terminal.Press("Escape");
        break;
    case Way::CtrlC:
        terminal.Press("C-c");
        break;
    default:
        terminal.Press("q");
        break;
    }
    ASSERT_TRUE(Eventually(at_prompt)) << Show(terminal.Lines());
    EXPECT_EQ(terminal.Format(kModes), modes) << "cursor, mouse reports, alternate screen, at the end";
    if (!c.alternate_screen && on_an_alternate_screen) {
        EXPECT_EQ(DrawnLines(terminal.Lines()), "") << "left on the shell's screen";
    }
    EXPECT_EQ(SettingsChanged(terminal, before, after), "") << "at the end";
}

INSTANTIATE_TEST_SUITE_P(InAShell, WaysOut, testing::ValuesIn(EveryWayOut()),
                         [](const auto& info) { return info.param.name; });

}  // namespace

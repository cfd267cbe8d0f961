// The one command, the editor alone and the viewer alone, each under an
// interactive bash on a pseudo-terminal, through schedules drawn at random:
// keys (arrows in both forms, function keys, Shift-Tab, mouse reports,
// pastes), Ctrl-Z with fg, bg and a continue sent while the shell holds the
// terminal, SIGTERM, SIGHUP, SIGINT and SIGTSTP sent to one of the
// programs or to all, and the output stopped with Ctrl-S and started again
// with Ctrl-Q, each at a moment drawn too. After each schedule the program
// has ended, or is ended by the shell's kill %1; the terminal's settings
// are as the shell had them before it, and the screen's modes (the main
// screen, the cursor shown, mouse reports off) are given back.
//
// A schedule is drawn from a seed, which a failure names, with what was
// done when; GRA_W_ZYCIE_SEED=N runs that schedule alone. The moments are
// the machine's, so a replay takes the same steps, not always at the same
// points of the programs' work.
#include "emulator.h"
#include "helpers.h"
#include "program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;

constexpr int kSchedules = 12;  // for each program, unless one seed is given
constexpr int kMostSteps = 14;

// The steps that a schedule draws from, each of which can be left out.
struct Steps {
    bool keys = true;         // keys, one to three, and pastes of many
    bool stops = true;        // Ctrl-Z, or SIGTSTP to the program alone, and fg after it
    bool ends = true;         // SIGTERM, SIGHUP and SIGINT, to the program alone or to the whole job
    bool output = true;       // Ctrl-S, and Ctrl-Q after it
    bool continues = true;    // SIGCONT to the job, running or stopped
    bool background = true;   // bg after a stop
};
const Steps kSteps;

enum class Who { Play, Editor, Viewer };

struct Program {
    const char* name;
    Who who;
};

void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

class Schedules : public testing::TestWithParam<Program> {};

// Keys as a terminal sends them, those that the programs take and those
// they must pass over, and how often each is drawn against the others. The
// keys that end a program come seldom, so that a schedule goes on for a
// while.
struct Key {
    const char* bytes;
    int weight;
    bool ends = false;  // it may end the program: typed alone, never in a paste
};
const Key kKeys[] = {
    {" ", 6}, {"x", 2}, {"h", 1}, {"j", 1}, {"k", 2}, {"l", 1}, {"c", 1}, {"r", 2}, {"u", 2}, {"n", 2},
    {"b", 2}, {"+", 2}, {"-", 2}, {"g", 2}, {"e", 3}, {">", 2}, {"?", 3}, {"\r", 3, true}, {"z", 1}, {"q", 1, true},
    {"\x1b", 1, true},                                      // Esc
    {"\x1b[A", 2}, {"\x1b[B", 2}, {"\x1b[C", 2}, {"\x1b[D", 2},  // the arrows
    {"\x1bOA", 1}, {"\x1bOB", 1}, {"\x1bOC", 1}, {"\x1bOD", 1},  // and in the keypad's form
    {"\x1b[1;5B", 1},                                       // Ctrl-Down
    {"\x1bOQ", 1, true}, {"\x1bOR", 1},                     // F2, F3
    {"\x1b[Z", 1},                                          // Shift-Tab
    {"\x1b[E", 1},                                          // keypad 5
    {"\x1b[<0;12;6M\x1b[<0;12;6m", 2},                      // a click
    {"\x1b[<0;5;5M\x1b[<32;20;9M\x1b[<0;20;9m", 1},         // a drag
    {"\x1b[M !!\x1b[M#!!", 1},                              // an X10 click
    {"\x1b[200~hello\x1b[201~", 1},                         // a bracketed paste
};

// A key drawn by its weight, among those that end a program too if
// `ends` says so.
std::string DrawKey(std::mt19937& random, bool ends)
{
    int total = 0;
    for (const Key& key : kKeys) {
        total += key.ends && !ends ? 0 : key.weight;
    }
    int at = static_cast<int>(random() % static_cast<unsigned>(total));
    for (const Key& key : kKeys) {
        if (!(key.ends && !ends) && (at -= key.weight) < 0) {
            return key.bytes;
        }
    }
    return " ";
}

// What a schedule did, as a failure tells it.
std::string Shown(const std::string& bytes)
{
    std::string shown;
    for (const char c : bytes) {
        if (c == '\x1b') {
            shown += "ESC";
        } else if (c == '\r') {
            shown += "Enter";
        } else if (static_cast<unsigned char>(c) < 32) {
            shown += "^" + std::string(1, static_cast<char>(c + 64));
        } else {
            shown += c;
        }
    }
    return shown;
}

// The schedules of one program, all under one shell.
class Scheduled {
public:
    explicit Scheduled(Who who) : who_(who) {}

    Playing& play() { return play_; }

    // The shell ready: in a folder of the test's own, where z saves; no
    // history, so that an arrow typed at its prompt brings no command back;
    // no PATH, so that keys typed there as a program ends run nothing; and
    // its settings kept to compare.
    bool Start()
    {
        if (!play_.terminal().started() || !play_.Until([&] { return Prompt(); }, seconds(10))) {
            return false;
        }
        settings_ = ShellQuote(folder_.path() + "/settings");
        Shell("set +o history -o ignoreeof; cd " + ShellQuote(folder_.path()) + " && stty -g > " + settings_ +
              "; PATH=/nonexistent");
        return play_.Until([&] { return Prompt() && play_.received().find("$ ", typed_at_) != std::string::npos; },
                           seconds(10));
    }

    // Runs the schedule drawn from `seed`; empty if all went as it must,
    // or else what did not.
    std::string Schedule(unsigned seed)
    {
        std::mt19937 random(seed);
        log_.clear();
        ended_ = false;
        stopped_output_ = false;
        lost_escapes_ = false;
        std::string started = Begin(random);
        if (!started.empty()) {
            return started;
        }
        const int steps = 3 + static_cast<int>(random() % (kMostSteps - 2));
        for (int step = 0; step < steps && !ended_; ++step) {
            std::string wrong = Step(random);
            if (!wrong.empty()) {
                return wrong;
            }
        }
        return End();
    }

    std::string Log()
    {
        std::string text;
        for (const std::string& line : log_) {
            text += "  " + line + "\n";
        }
        text += "the job's processes:\n";
        for (const pid_t child : ChildrenOf(play_.terminal().pid())) {
            text += "  " + Process(child) + "\n";
            for (const pid_t grandchild : ChildrenOf(child)) {
                text += "    " + Process(grandchild) + "\n";
            }
        }
        const std::string& all = play_.received();
        return text + "the screen:\n" + play_.screen().text() + "the first bytes of the schedule: " +
               testing::PrintToString(all.substr(from_, 300)) + "\nthe last bytes the terminal had: " +
               testing::PrintToString(all.substr(all.size() > 600 ? all.size() - 600 : 0));
    }

private:
    enum class Where { Foreground, Stopped, Background };

    // A process as /proc tells of it: its name, its state, and the system
    // call it waits in.
    static std::string Process(pid_t pid)
    {
        const std::string at = "/proc/" + std::to_string(pid);
        std::ifstream comm(at + "/comm");
        std::ifstream stat(at + "/stat");
        std::ifstream call(at + "/syscall");
        std::string name;
        std::string line;
        std::string number;
        std::getline(comm, name);
        std::getline(stat, line);
        call >> number;
        const std::size_t end = line.rfind(')');
        return std::to_string(pid) + " " + name + ", state " +
               (end != std::string::npos && end + 2 < line.size() ? line.substr(end + 2, 1) : "?") +
               ", in system call " + number;
    }

    // The shell's prompt is the last that the terminal has shown (the
    // viewer alone draws on the shell's screen, so what stands around it
    // may be anything).
    bool Prompt() const { return EndsWith(play_.received(), "$ "); }

    // A command typed at the shell's prompt, whatever keys stand there.
    void Shell(const std::string& command)
    {
        typed_at_ = play_.received().size();
        play_.terminal().TypeAtTerminal("\x15" + command + "\r");
    }

    void Note(const std::string& what)
    {
        log_.push_back(std::to_string(duration_cast<milliseconds>(steady_clock::now() - begun_).count()) + " ms: " +
                       what);
    }

    // Whether the job has ended, and with it every process of its group.
    bool Ended() const { return LiveProcessesIn(group_) == 0; }
    // Whether every process of the job that is still there has stopped.
    bool JobStopped() const
    {
        const std::vector<char> states = StatesIn(group_);
        bool any = false;
        for (const char state : states) {
            if (state == 'Z' || state == 'X') {
                continue;
            }
            if (state != 'T') {
                return false;
            }
            any = true;
        }
        return any;
    }

    // Waits for `done()`, reading the terminal meanwhile.
    template <typename Done>
    bool Wait(const Done& done, milliseconds timeout = seconds(10))
    {
        for (const auto until = steady_clock::now() + timeout; !done();) {
            if (steady_clock::now() >= until) {
                return false;
            }
            play_.For(milliseconds(2));
        }
        return true;
    }

    // The program started from the shell, and drawn.
    std::string Begin(std::mt19937& random)
    {
        begun_ = steady_clock::now();
        from_ = play_.received().size();
        const std::string glider = PatternsFolder() + "/szybowiec.txt";
        std::string command;
        switch (who_) {
        case Who::Play:
            command = ShellWords(random() % 2 == 0 ? PlayCommand() : PlayCommand({glider}));
            break;
        case Who::Editor:
            command = ShellWords(EditorCommand()) + " > /dev/null";
            break;
        case Who::Viewer:
            command = ShellCommand() + " < " + ShellQuote(glider) + " | " + ShellWords(PacerCommand());
            break;
        }
        Note("started " + command);
        const std::size_t from = play_.received().size();
        Shell(command);
        if (!Wait([&] {
                const std::vector<pid_t> children = ChildrenOf(play_.terminal().pid());
                group_ = children.empty() ? -1 : getpgid(children.front());
                return group_ > 0 && (play_.received().find("kolumna ", from) != std::string::npos ||
                                      play_.received().find("pokolenie ", from) != std::string::npos);
            })) {
            return "not drawn";
        }
        const char* name = who_ == Who::Play ? "gra-w-zycie-gra" : who_ == Who::Editor ? "gra-w-zycie-edy" : "gra-w-zycie-wol";
        for (const pid_t child : ChildrenOf(play_.terminal().pid())) {
            std::ifstream comm("/proc/" + std::to_string(child) + "/comm");
            std::string its;
            if (std::getline(comm, its) && its == name) {
                leader_ = child;
            }
        }
        if (leader_ <= 0) {
            return "its process not found";
        }
        where_ = Where::Foreground;
        return "";
    }

    enum class Kind { Keys, Paste, Stop, StopOutput, StartOutput, Continue, End, Foreground, Background };

    // One step of the schedule, drawn from those that kSteps has and that
    // can be taken where the job is now: while the shell holds the
    // terminal, only the shell's commands are typed.
    std::string Step(std::mt19937& random)
    {
        // A moment drawn: none, or up to 60 ms, while the terminal is read.
        const auto moment = milliseconds(random() % 3 == 0 ? 0 : random() % 60);
        play_.For(moment);
        if (Ended()) {
            Note("it has ended");
            ended_ = true;
            return "";
        }
        struct Weighted {
            Kind kind;
            int weight;
        };
        std::vector<Weighted> steps;
        if (where_ == Where::Foreground) {
            if (kSteps.keys) {
                steps.push_back({Kind::Keys, 45});
                steps.push_back({Kind::Paste, 7});
            }
            if (kSteps.stops) {
                steps.push_back({Kind::Stop, 18});
            }
            if (kSteps.output) {
                steps.push_back(stopped_output_ ? Weighted{Kind::StartOutput, 40} : Weighted{Kind::StopOutput, 8});
            }
            if (kSteps.continues) {
                steps.push_back({Kind::Continue, 4});
            }
            if (kSteps.ends) {
                steps.push_back({Kind::End, 18});
            }
        } else {
            steps.push_back({Kind::Foreground, 45});
            if (kSteps.background && where_ == Where::Stopped) {
                steps.push_back({Kind::Background, 20});
            }
            if (kSteps.continues) {
                steps.push_back({Kind::Continue, 20});
            }
            if (kSteps.ends) {
                steps.push_back({Kind::End, 15});
            }
        }
        int total = 0;
        for (const Weighted& step : steps) {
            total += step.weight;
        }
        int at = static_cast<int>(random() % static_cast<unsigned>(total));
        Kind kind = steps.front().kind;
        for (const Weighted& step : steps) {
            if ((at -= step.weight) < 0) {
                kind = step.kind;
                break;
            }
        }
        switch (kind) {
        case Kind::Keys:
        case Kind::Paste: {
            // A key that may end the program comes alone, and the end is
            // waited for a little, so that no key after it goes to the
            // shell, which would run it.
            std::string keys;
            const int n = kind == Kind::Keys ? 1 + static_cast<int>(random() % 3) : 10 + static_cast<int>(random() % 60);
            for (int i = 0; i < n; ++i) {
                keys += DrawKey(random, false);
            }
            const bool alone = kind == Kind::Keys && random() % 8 == 0;
            if (alone) {
                keys = DrawKey(random, true);
            }
            Note((kind == Kind::Keys ? "keys " : "pasted ") + Shown(keys));
            play_.terminal().TypeAtTerminal(keys);
            if (alone) {
                (void)Wait([&] { return Ended(); }, milliseconds(300));
            }
            return "";
        }
        case Kind::Stop:
            // A stop sent to the viewer alone stops it, not the game before
            // it in the pipe; the one command passes it on.
            return Suspend(who_ != Who::Viewer && random() % 4 == 0 ? "SIGTSTP to the program alone" : "Ctrl-Z");
        case Kind::StopOutput:
        case Kind::StartOutput:
            Note(kind == Kind::StopOutput ? "Ctrl-S" : "Ctrl-Q");
            stopped_output_ = kind == Kind::StopOutput;
            play_.terminal().StopOutput(stopped_output_);
            return "";
        case Kind::Continue:
            Note(where_ == Where::Foreground ? "SIGCONT to the job" : "SIGCONT to the job, the shell holding the terminal");
            kill(-group_, SIGCONT);
            if (where_ != Where::Foreground) {
                where_ = Where::Background;
            }
            return "";
        case Kind::End:
            return Signal(random);
        case Kind::Foreground:
            Note("fg");
            Shell("fg");
            where_ = Where::Foreground;
            return Wait([&] { return Ended() || !JobStopped(); }) ? "" : "still stopped after fg";
        case Kind::Background:
            Note("bg");
            Shell("bg");
            where_ = Where::Background;
            return "";
        }
        return "";
    }

    // Ctrl-Z typed, or SIGTSTP sent to the program alone alone: the
    // whole job stops, and the shell's prompt comes.
    std::string Suspend(const std::string& how)
    {
        if (stopped_output_) {
            Note("Ctrl-Q");
            play_.terminal().StopOutput(false);
            stopped_output_ = false;
        }
        Note(how);
        if (how == "Ctrl-Z") {
            play_.terminal().TypeAtTerminal("\x1a");
        } else {
            kill(leader_, SIGTSTP);
        }
        if (!Wait([&] { return Ended() || (JobStopped() && Prompt()); })) {
            return how + " did not stop the job";
        }
        where_ = Where::Stopped;
        return "";
    }

    // SIGTERM, SIGHUP or SIGINT, to the program alone or to the whole job:
    // the job ends. A stopped job takes it once it is continued: the shell's
    // kill %1 sends SIGTERM to the whole job and then a continue, and a
    // signal sent to the program alone is followed by fg.
    std::string Signal(std::mt19937& random)
    {
        const int signals[] = {SIGTERM, SIGHUP, SIGINT};
        const int signal = signals[random() % 3];
        const bool all = random() % 2 == 0;
        lost_escapes_ = lost_escapes_ || stopped_output_;
        if (where_ != Where::Foreground && all) {
            Note("kill %1");
            Shell("kill %1");
        } else {
            Note(std::string(sigabbrev_np(signal)) + (all ? " to the job" : " to the program alone"));
            kill(all ? -group_ : leader_, signal);
            if (where_ != Where::Foreground) {
                Note("fg");
                Shell("fg");
            }
        }
        if (!Wait([&] { return Ended(); })) {
            return std::string(sigabbrev_np(signal)) + " did not end the job";
        }
        ended_ = true;
        return "";
    }

    // The job ended, if it has not ended yet, by the shell's kill %1 (or, in
    // the foreground, by SIGTERM); then the shell's prompt, its settings as
    // before, and the screen's modes given back.
    std::string End()
    {
        if (stopped_output_) {
            Note("Ctrl-Q");
            play_.terminal().StopOutput(false);
            stopped_output_ = false;
        }
        if (!Ended()) {
            if (where_ == Where::Foreground) {
                Note("SIGTERM and SIGCONT to the job");
                kill(-group_, SIGTERM);
                kill(-group_, SIGCONT);
            } else {
                Note("kill %1");
                Shell("kill %1");
            }
            if (!Wait([&] { return Ended(); })) {
                return "not ended";
            }
        }
        // Typed at once: the shell reads it once it has told of the end.
        // After a continue sent from elsewhere the shell still took the job
        // for stopped, and its prompt may stand above what the job drew
        // since.
        Note("checked");
        const std::size_t from = play_.received().size();
        Shell("(PATH=/usr/bin:/bin; stty -g | cmp -s - " + settings_ +
              ") && echo as be''fore; echo look''ed");
        if (!Wait([&] { return play_.received().find("looked", from) != std::string::npos && Prompt(); })) {
            return "the shell did not answer";
        }
        if (play_.received().find("as before", from) == std::string::npos) {
            return "the terminal's settings are not as the shell had them";
        }
        if (lost_escapes_) {
            // What was given up on is given back here, for the next
            // schedule.
            const std::size_t given = play_.received().size();
            Shell("printf '\\033[?1006l\\033[?1002l\\033[?1049l\\033[?25hgiv''en\\n'");
            if (!Wait([&] { return play_.received().find("given", given) != std::string::npos && Prompt(); })) {
                return "the shell did not answer";
            }
        } else {
            const Emulator& screen = play_.screen();
            if (screen.alternate_screen() || !screen.cursor_visible() || screen.mouse_reporting()) {
                return std::string("left with") + (screen.alternate_screen() ? " the alternate screen" : "") +
                       (!screen.cursor_visible() ? " the cursor hidden" : "") +
                       (screen.mouse_reporting() ? " mouse reports on" : "");
            }
        }
        return "";
    }

    Who who_;
    Playing play_{Playing::InAShell{}};
    Folder folder_;
    std::string settings_;
    std::size_t typed_at_ = 0;
    std::size_t from_ = 0;  // where the schedule's bytes begin
    std::vector<std::string> log_;
    steady_clock::time_point begun_;
    pid_t group_ = -1;
    pid_t leader_ = -1;
    Where where_ = Where::Foreground;
    bool ended_ = false;
    bool stopped_output_ = false;
    // An end came while the output was stopped: the escapes that give the
    // modes back may have been given up on, as the programs do after half a
    // second, and only the settings are looked at.
    bool lost_escapes_ = false;
};

TEST_P(Schedules, EndAndGiveTheTerminalBack)
{
    SKIP_ON_WINDOWS();
    Scheduled run(GetParam().who);
    ASSERT_TRUE(run.Start()) << run.play().screen().text();
    const char* given = std::getenv("GRA_W_ZYCIE_SEED");
    std::random_device device;
    for (int i = 0; i < (given != nullptr ? 1 : kSchedules); ++i) {
        const unsigned seed = given != nullptr ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : device();
        const std::string wrong = run.Schedule(seed);
        ASSERT_EQ(wrong, "") << "seed " << seed << " (GRA_W_ZYCIE_SEED=" << seed << " replays it):\n" << run.Log();
    }
}

INSTANTIATE_TEST_SUITE_P(AtRandom, Schedules,
                         testing::Values(Program{"OfTheOneCommand", Who::Play}, Program{"OfTheEditor", Who::Editor},
                                         Program{"OfTheViewer", Who::Viewer}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

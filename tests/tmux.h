// The programs in a real terminal: a tmux server of the test's own, whose
// window runs a program or a shell, takes keys by tmux's names and shows
// its screen and its modes as tmux sees them.
#pragma once

#include "program.h"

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

// The socket of the test's own tmux server, in the temporary folder rather
// than tmux's own: tmux leaves it behind when its server ends.
inline std::string TmuxSocket()
{
    return testing::TempDir() + "gra-w-zycie-" + std::to_string(getpid()) + "-tmux";
}

// Runs tmux with `arguments` on the test's own server, and returns what it
// printed, or nothing if it could not be run or failed.
inline std::optional<std::string> Tmux(const std::vector<std::string>& arguments)
{
    std::vector<std::string> words = {"tmux", "-S", TmuxSocket()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const std::vector<char*> argv = Argv(words);
    int out[2];
    if (pipe(out) != 0) {
        return std::nullopt;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        Exec(argv);
    }
    close(out[1]);
    std::string output;
    std::array<char, 4096> buffer{};
    for (ssize_t n = 0; (n = read(out[0], buffer.data(), buffer.size())) > 0;) {
        output.append(buffer.data(), static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return output;
}

// Whether `ready()` comes true, asked every 20 ms for up to two minutes. A
// loaded machine can take long to start a pane, and Wine in it; a program
// that does not start at all fails the suite's Starts first, so a long wait
// here costs nothing unless something is wrong.
template <typename Ready>
bool Eventually(const Ready& ready)
{
    using namespace std::chrono;
    for (const auto deadline = steady_clock::now() + seconds(120); steady_clock::now() < deadline;) {
        if (ready()) {
            return true;
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
    return false;
}

// A tmux server of the test's own, with one window of 100 x 30 running the
// program, or the shell's `command`; it goes with the test, its socket
// too, however the test ends.
class Screen {
public:
    explicit Screen(const std::string& command = ShellCommand(), int columns = 100, int rows = 30)
        : started_(Tmux({"new-session", "-d", "-x", std::to_string(columns), "-y", std::to_string(rows), command})
                       .has_value())
    {
        // A test killed at its time limit runs no destructor: the server
        // then ends itself, and its socket goes, once the test has gone.
        // (The watch outlives the server's end, to remove the socket.)
        const std::string socket = ShellQuote(TmuxSocket());
        Tmux({"run-shell", "-b",
              "trap '' HUP INT TERM; while kill -0 " + std::to_string(getpid()) +
                  " 2>/dev/null; do sleep 1; done; tmux -S " + socket + " kill-server; rm -f " + socket});
    }
    ~Screen()
    {
        Tmux({"kill-server"});
        (void)std::remove(TmuxSocket().c_str());
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    bool started() const { return started_; }
    bool Resize(int columns, int rows) const
    {
        return Tmux({"resize-window", "-x", std::to_string(columns), "-y", std::to_string(rows)}).has_value();
    }
    // One of tmux's formats for the window's pane, "#{cursor_flag}" say, as
    // tmux sees it now.
    std::string Format(const std::string& format) const
    {
        std::string value = Tmux({"display-message", "-p", format}).value_or("?");
        if (!value.empty() && value.back() == '\n') {
            value.pop_back();
        }
        return value;
    }
    // Sets one of tmux's options for every window, "alternate-screen" say.
    bool SetWindowOption(const std::string& name, const std::string& value) const
    {
        return Tmux({"set-option", "-gw", name, value}).has_value();
    }
    // Whether the window still runs its command.
    bool Open() const { return Tmux({"has-session"}).has_value(); }
    void Type(const std::string& keys) const
    {
        Tmux({"send-keys", "-l", "--", keys});
        Tmux({"send-keys", "Enter"});
    }
    // What tmux keeps of lines that have scrolled off the top of the window.
    std::string History() const { return Tmux({"capture-pane", "-p", "-S", "-", "-E", "-1"}).value_or("?"); }
    int HistorySize() const
    {
        return std::stoi(Tmux({"display-message", "-p", "#{history_size}"}).value_or("-1"));
    }
    // Whether a line of the screen comes to hold `what`.
    bool Shows(const std::string& what) const
    {
        return Eventually([&] {
            const std::vector<std::string> lines = Lines();
            return std::any_of(lines.begin(), lines.end(),
                               [&](const std::string& line) { return line.find(what) != std::string::npos; });
        });
    }
    // Keys by tmux's names: Enter, Escape, BSpace, Up, a, ...
    void Press(const std::string& key) const { Tmux({"send-keys", key}); }
    // The screen as lines of text, trailing blanks dropped.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        std::istringstream text(Tmux({"capture-pane", "-p"}).value_or(""));
        for (std::string line; std::getline(text, line);) {
            lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
        }
        return lines;
    }

    // Whether the window's terminal reads whole lines, as it does until a
    // program asks for keys one at a time.
    bool Cooked() const
    {
        std::string tty = Tmux({"display-message", "-p", "#{pane_tty}"}).value_or("");
        if (const auto end = tty.find('\n'); end != std::string::npos) {
            tty.resize(end);
        }
        const int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
        termios mode{};
        const bool cooked = fd >= 0 && tcgetattr(fd, &mode) == 0 && (mode.c_lflag & ICANON) != 0;
        if (fd >= 0) {
            close(fd);
        }
        return cooked;
    }

private:
    const bool started_;
};

inline std::string Show(const std::vector<std::string>& screen)
{
    std::string text;
    for (const auto& line : screen) {
        text += "  |" + line + "\n";
    }
    return text;
}

// Has the shell in `terminal` write the terminal's settings (stty -a) to
// `after` and compare them with those in `before`, and waits for its
// answer, which is no text of the command typed: empty if they are the
// same, or else the lines that differ.
inline std::string SettingsChanged(const Screen& terminal, const TemporaryFile& before, const TemporaryFile& after)
{
    terminal.Type("clear; stty -a > " + ShellQuote(after.path()) + "; cmp -s " + ShellQuote(before.path()) + " " +
                  ShellQuote(after.path()) + "; echo \"settings $?\"");
    std::string answer;
    const bool answered = Eventually([&] {
        for (const std::string& line : terminal.Lines()) {
            if (line == "settings 0" || line == "settings 1") {
                answer = line;
                return true;
            }
        }
        return false;
    });
    if (!answered) {
        return "no answer from the shell:\n" + Show(terminal.Lines());
    }
    if (answer == "settings 0") {
        return "";
    }
    std::ifstream was(before.path());
    std::ifstream is(after.path());
    std::string changed;
    for (std::string a, b; std::getline(was, a) && std::getline(is, b);) {
        if (a != b) {
            changed.append("  before: ").append(a).append("\n  after:  ").append(b).append("\n");
        }
    }
    return changed.empty() ? "the settings differ" : changed;
}


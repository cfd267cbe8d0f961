/*
 * Runs the game and its companion programs as child processes for the tests, and holds a plain
 * model of the board to check them against. The command builders make a word list from environment
 * variables or built-in paths, and Argv and Exec turn it into the child. Program feeds a child
 * through a pipe or a terminal and gathers its output in one poll loop; Play drives a Program and
 * cuts that output at the clear sequences into the boards of a Session. OnTerminal instead gives
 * the child a pseudo-terminal for its output, with the test at the master end. Both classes keep
 * the child's wait status in status_, where -1 means that its end has not been collected yet.
 */
#include "program.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The command that runs a Windows build here, such as "wine", or null.
const char* Wine()
{
    // The environment comes before the built-in command, and a variable set to nothing turns Wine
    // off, because an empty name is returned as null.
    const char* wine = std::getenv("GRA_W_ZYCIE_WINE");
    if (wine == nullptr) {
        wine = GRA_W_ZYCIE_WINE_COMMAND;
    }
    return *wine != '\0' ? wine : nullptr;
}

// Whether the terminal behind `fd` reads whole lines.
bool LineMode(int fd)
{
    // A closed descriptor (-1) or a pipe counts as not in line mode: tcgetattr fails on what is no
    // terminal.
    termios mode{};
    return fd >= 0 && tcgetattr(fd, &mode) == 0 && (mode.c_lflag & ICANON) != 0;
}

// The message is made from errno, so call this straight after the call that failed, before another
// one can change it.
[[noreturn]] void Fail(const std::string& what)
{
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Counts occurrences that do not overlap. `what` must not be empty: the search would then step
// forward by 0 and never end.
int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) {
        ++n;
    }
    return n;
}

// Parses one generation as shown: 20 lines of 70 '0' or '1', each ended by
// a line break, nothing else.
bool ParseBoard(const std::string& text, Board& board)
{
    // 70 columns and the line break make 71 bytes, so a board is exactly 20 * 71 = 1420 bytes; the
    // length is checked first so that each substr below is a full line.
    constexpr std::size_t kLine = kColumns + 1;
    if (text.size() != kRows * kLine) {
        return false;
    }
    for (std::size_t row = 0; row < kRows; ++row) {
        const std::string line = text.substr(row * kLine, kLine);
        // The first character that is no digit of a cell must be the one at index 70, the line
        // break itself. A line broken early, say at index 40, fails here even though it also ends
        // in a break. On failure the board may be partly filled, and the caller drops it.
        if (line.back() != '\n' || line.find_first_not_of("01") != kColumns) {
            return false;
        }
        board.lines[row] = line.substr(0, kColumns);
    }
    return true;
}

}  // namespace

Board Board::With(std::initializer_list<std::pair<int, int>> cells)
{
    return With(std::vector<std::pair<int, int>>(cells));
}

Board Board::With(const std::vector<std::pair<int, int>>& cells)
{
    Board board;
    for (const auto& [column, row] : cells) {
        board.set(column, row, true);
    }
    return board;
}

int Board::population() const
{
    int n = 0;
    for (const auto& line : lines) {
        n += static_cast<int>(std::count(line.begin(), line.end(), '1'));
    }
    return n;
}

// GoogleTest finds this overload by the argument's type and uses it when a comparison fails, so
// the boards appear as rows that can be laid side by side.
void PrintTo(const Board& board, std::ostream* os)
{
    *os << "\n";
    for (const auto& line : board.lines) {
        *os << "  " << line << "\n";
    }
}

// One generation by the rule, written plainly as the reference for the programs. The result goes
// to a second board, as changing cells in place would spoil the counts of neighbours still to be
// visited.
Board Step(const Board& board)
{
    Board next;
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            int neighbours = 0;
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dc = -1; dc <= 1; ++dc) {
                    const int r = row + dr;
                    const int c = column + dc;
                    // The cell itself is left out, and places beyond the edge count as dead: the
                    // board does not wrap round, so a corner cell has only 3 neighbours.
                    if ((dr != 0 || dc != 0) && r >= 1 && r <= kRows && c >= 1 && c <= kColumns) {
                        neighbours += board.alive(c, r);
                    }
                }
            }
            // With 3 neighbours a cell lives whatever it was; with 2 it stays as it was; with any
            // other number it is dead.
            next.set(column, row, neighbours == 3 || (neighbours == 2 && board.alive(column, row)));
        }
    }
    return next;
}

// Lists the living cells as "column row" lines, row by row and counted from 1. No closing 0 is
// added; FromDialogue reads the text back all the same, since the end of the text stops it too.
std::string Pairs(const Board& board)
{
    std::string text;
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            if (board.alive(column, row)) {
                text += std::to_string(column) + " " + std::to_string(row) + "\n";
            }
        }
    }
    return text;
}

// Inside single quotes the shell takes everything literally except a single quote, so each one
// closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'. An empty
// text becomes '' and so stays a word.
std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::string ProgramPath()
{
    if (const char* path = std::getenv("GRA_W_ZYCIE")) {
        return path;
    }
    return GRA_W_ZYCIE_PATH;
}

// The order matters: Wine first, then the words of the wrapper, then the program. The program must
// stay last, because CompanionCommand replaces the last word. The wrapper is split at white space
// only, so quotes in it have no effect.
std::vector<std::string> ProgramCommand()
{
    std::vector<std::string> words;
    if (const char* wine = Wine()) {
        words.emplace_back(wine);
    }
    if (const char* under = std::getenv("GRA_W_ZYCIE_RUN_UNDER")) {
        std::istringstream split(under);
        for (std::string word; split >> word;) {
            words.push_back(word);
        }
    }
    words.push_back(ProgramPath());
    return words;
}

// The pointers lead into the strings of `words`, which must outlive the result and stay unchanged.
// The null at the end is what execvp needs to find the end of the list. The constructors call this
// before fork, so that the child need not allocate memory.
std::vector<char*> Argv(const std::vector<std::string>& words)
{
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (const auto& word : words) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    return argv;
}

// Returns to nobody: either the new program takes over or the child ends with 127, the shell's
// status for a command not found. _exit rather than exit keeps the child from running the test's
// exit handlers and flushing its copied buffers.
void Exec(const std::vector<char*>& argv)
{
    execvp(argv[0], argv.data());
    _exit(127);
}

std::vector<std::string> Wrapped(const std::vector<std::string>& wrapper)
{
    std::vector<std::string> words = wrapper;
    for (auto& word : ProgramCommand()) {
        words.push_back(std::move(word));
    }
    return words;
}

namespace {

// A program built beside the game, run as the game is: the built one, or
// the one that the environment variable `variable` names.
std::vector<std::string> CompanionCommand(const char* variable, const char* built,
                                          const std::vector<std::string>& arguments)
{
    // Starting from the game's own command keeps Wine and the wrapper in front; only the path at
    // the end is exchanged, and the arguments follow it.
    std::vector<std::string> words = ProgramCommand();
    const char* path = std::getenv(variable);
    words.back() = path != nullptr ? path : built;
    words.insert(words.end(), arguments.begin(), arguments.end());
    return words;
}

}  // namespace

std::vector<std::string> PacerCommand(const std::vector<std::string>& arguments)
{
    return CompanionCommand("GRA_W_ZYCIE_WOLNO", GRA_W_ZYCIE_WOLNO_PATH, arguments);
}

std::vector<std::string> ConverterCommand(const std::vector<std::string>& arguments)
{
    return CompanionCommand("GRA_W_ZYCIE_WZOR", GRA_W_ZYCIE_WZOR_PATH, arguments);
}

// Reads pairs until a column of 0, something that is no number, or the end of the text. A pair off
// the board is passed over and reading goes on: "1 1 71 5 2 2 0" gives the cells (1, 1) and (2,
// 2). The row is not read after a column of 0.
Board FromDialogue(const std::string& text)
{
    std::istringstream in(text);
    Board board;
    for (int column = 0, row = 0; in >> column && column != 0 && in >> row;) {
        if (column >= 1 && column <= kColumns && row >= 1 && row <= kRows) {
            board.set(column, row, true);
        }
    }
    return board;
}

std::vector<std::string> EditorCommand(const std::vector<std::string>& arguments)
{
    return CompanionCommand("GRA_W_ZYCIE_EDYTOR", GRA_W_ZYCIE_EDYTOR_PATH, arguments);
}

std::vector<std::string> PlayCommand(const std::vector<std::string>& arguments)
{
    return CompanionCommand("GRA_W_ZYCIE_GRAJ", GRA_W_ZYCIE_GRAJ_PATH, arguments);
}

std::vector<std::string> CensusCommand(const std::vector<std::string>& arguments)
{
    return CompanionCommand("GRA_W_ZYCIE_SPIS", GRA_W_ZYCIE_SPIS_PATH, arguments);
}

std::string PatternFilesFolder()
{
    return GRA_W_ZYCIE_PATTERN_FILES;
}

std::string PatternsFolder()
{
    return GRA_W_ZYCIE_PATTERNS;
}

std::string ShellWords(const std::vector<std::string>& words)
{
    std::string command;
    for (const auto& word : words) {
        command += (command.empty() ? "" : " ") + ShellQuote(word);
    }
    return command;
}

std::string ShellCommand()
{
    return ShellWords(ProgramCommand());
}

std::string PacedShellCommand(const std::vector<std::string>& arguments)
{
    return ShellCommand() + " | " + ShellWords(PacerCommand(arguments));
}

bool WindowsBuild()
{
    return Wine() != nullptr;
}

// Tells a failed start of Wine by its mark: status 1 with not a byte on either output. The -1 for
// a program that has not ended is ruled out before the wait macros see it.
bool WineDidNotStart(int status, const std::string& output, const std::string& errors)
{
    return WindowsBuild() && status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 1 && output.empty() &&
           errors.empty();
}

Board RandomFill(std::time_t second)
{
    // The Windows C library's rand is its documented linear congruential
    // generator; this one's is whatever it is, so it is asked.
    auto state = static_cast<std::uint32_t>(second);
    // One number is drawn per cell and its lowest bit decides, so both the count and the order of
    // the draws matter.
    const auto draw = [&state]() -> unsigned {
        if (!WindowsBuild()) {
            return static_cast<unsigned>(std::rand());
        }
        // Unsigned arithmetic wraps at 32 bits, as the generator needs. From second 1 the state
        // becomes 214013 + 2531011 = 2745024, whose bits from 16 up give 41; that is odd, so the
        // first cell lives.
        state = state * 214013u + 2531011u;
        return (state >> 16) & 0x7fffu;
    };
    // Seeds the process-wide generator, so each call starts its sequence afresh and anything else
    // here that uses std::rand is affected.
    std::srand(static_cast<unsigned>(second));
    Board board;
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            board.set(column, row, (draw() & 1) != 0);
        }
    }
    return board;
}

Board RandomFillDuring(std::time_t first, std::time_t last, const Board& shown)
{
    // The seconds that Wine gives its programs can be a little off the
    // system's, across a second's edge: under load, a second ahead has been
    // seen. One second of slack either way for a Windows build.
    const std::time_t slack = WindowsBuild() ? 1 : 0;
    // Both ends are included: seconds 100 to 101 are tried as 99 to 102 for a Windows build. If no
    // second gives the board shown, the fill of `first` is returned, so that the caller's
    // comparison fails with a real board to print.
    for (std::time_t t = first - slack; t <= last + slack; ++t) {
        Board fill = RandomFill(t);
        if (fill == shown) {
            return fill;
        }
    }
    return RandomFill(first);
}

int Session::prompts() const
{
    return Count(before, kPrompt);
}

std::string Session::Dialogue(int n)
{
    std::string text = kGreeting;
    for (int i = 0; i < n; ++i) {
        text += kPrompt;
    }
    return text;
}

Program::Program(Output output, bool ignore_sigpipe, Input input, const std::vector<std::string>& command)
{
    // A program that has gone must show up as a failed write here, not kill
    // the test.
    (void)std::signal(SIGPIPE, SIG_IGN);

    int in[2];
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        Fail("pipe");
    }
    // Either way in[0] becomes the child's end and in[1] the test's: openpty gives its master
    // first, so the arguments are swapped to match a pipe's read and write ends.
    if (input == Input::Pipe ? pipe2(in, O_CLOEXEC) != 0 : openpty(&in[1], &in[0], nullptr, nullptr, nullptr) != 0) {
        Fail("standard input");
    }
    // openpty does not set close-on-exec. A child that inherited the test's end would hold its own
    // input open and never see it end. The copies made by dup2 below do not carry the flag.
    fcntl(in[0], F_SETFD, FD_CLOEXEC);
    fcntl(in[1], F_SETFD, FD_CLOEXEC);
    // A file in memory takes whatever the child writes without anyone reading meanwhile, where a
    // pipe could fill up and block it.
    errors_ = memfd_create("stderr", MFD_CLOEXEC);
    if (errors_ < 0) {
        Fail("memfd_create");
    }
    const std::vector<char*> argv = Argv(command);
    pid_ = fork();
    if (pid_ < 0) {
        Fail("fork");
    }
    if (pid_ == 0) {
        (void)std::signal(SIGPIPE, ignore_sigpipe ? SIG_IGN : SIG_DFL);
        if (input == Input::Terminal) {
            // Only a session leader without a controlling terminal can take one, so setsid has to
            // come before TIOCSCTTY.
            setsid();
            ioctl(in[0], TIOCSCTTY, 0);
        }
        dup2(in[0], STDIN_FILENO);
        dup2(errors_, STDERR_FILENO);
        switch (output) {
        case Output::Pipe:
            dup2(out[1], STDOUT_FILENO);
            break;
        case Output::Closed:
            close(STDOUT_FILENO);
            break;
        // Every write to /dev/full fails with "no space left on device", which stands for a full
        // disk.
        case Output::Full: {
            const int full = open("/dev/full", O_WRONLY);
            dup2(full, STDOUT_FILENO);
            break;
        }
        }
        Exec(argv);
    }
    // The test must let go of the child's ends: while it held out[1] itself, reading out_ would
    // never come to an end of file.
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
    // Neither end may block: a child waiting for its output to be read while the test waits for
    // its input to be taken would hang them both.
    fcntl(in_, F_SETFL, O_NONBLOCK);
    fcntl(out_, F_SETFL, O_NONBLOCK);
}

// running() is asked first because it also collects a child that has ended; a collected pid may
// already belong to another process and must not be killed.
Program::~Program()
{
    if (running()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
    }
    CloseInput();
    CloseOutput();
    close(errors_);
}

std::string Program::errors() const
{
    return WholeFile(errors_);
}

// The process number keeps tests that run side by side apart. A file left under the same name is
// removed, and none is created here.
TemporaryFile::TemporaryFile(const std::string& name)
    : path_(testing::TempDir() + "gra-w-zycie-" + std::to_string(getpid()) + "-" + name)
{
    (void)std::remove(path_.c_str());
}

TemporaryFile::~TemporaryFile()
{
    (void)std::remove(path_.c_str());
}

// pread takes its own position and leaves the file's alone. The child writes through the same open
// file, so a plain read would move the place where its next bytes go.
std::string WholeFile(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    for (off_t at = 0; (n = pread(fd, buffer, sizeof buffer, at)) > 0; at += n) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

// True once `done` accepts the output gathered since the start, not just in this call; false at
// the timeout or when there is nothing left to wait for.
bool Program::Exchange(const std::string& input, bool close_input,
                       const std::function<bool(const std::string&)>& done, std::chrono::milliseconds timeout)
{
    return Pump(input, close_input, done, false, timeout);
}

// Waits only until the keys are written: `done` never agrees here, so what the program makes of
// them may still be on its way. Output that comes meanwhile is kept.
bool Program::Type(const std::string& input, std::chrono::milliseconds timeout)
{
    return Pump(input, false, [](const std::string&) { return false; }, true, timeout);
}

bool Program::Pump(const std::string& input, bool close_input,
                   const std::function<bool(const std::string&)>& done, bool until_written,
                   std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    std::size_t written = 0;
    char buffer[1 << 16];
    for (;;) {
        // Checked on each pass, so empty input is closed at once, before the first wait; closing
        // again does nothing.
        if (written == input.size() && close_input) {
            CloseInput();
        }
        if (done(output_) || (until_written && written == input.size())) {
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        // poll skips an entry whose descriptor is -1. The input is watched only while there is
        // something to write, since a writable pipe would otherwise wake poll at once, again and
        // again.
        pollfd fds[2] = {{out_, POLLIN, 0}, {-1, POLLOUT, 0}};
        if (written < input.size() && in_ >= 0) {
            fds[1].fd = in_;
        }
        if (out_ < 0 && fds[1].fd < 0) {
            return false;  // nothing left to wait for
        }
        // A timeout or an interrupting signal leaves both revents at 0, and the next pass checks
        // the deadline.
        const int ready = poll(fds, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) {
            Fail("poll");
        }
        if (fds[1].revents != 0) {
            const ssize_t n = write(in_, input.data() + written, input.size() - written);
            if (n > 0) {
                written += static_cast<std::size_t>(n);
            } else if (n < 0 && errno != EAGAIN) {
                // Counting the rest as written ends the writing, so Type returns true in this case
                // too.
                written = input.size();  // it stopped reading: the rest is lost
            }
        }
        if (fds[0].revents != 0) {
            const ssize_t n = read(out_, buffer, sizeof buffer);
            if (n > 0) {
                Take(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EAGAIN) {
                if (done(output_)) {
                    return true;
                }
                // Setting out_ to -1 takes it out of the poll; the loop goes on only while there
                // is still input to write.
                CloseOutput();  // the program closed its output
            }
        }
    }
}

// Keeps the bytes as they came in raw_output_ and the text to be judged in output_. after_cr_ is a
// member because a CR LF can be split between two reads: "1\r" and then "\n" must still give
// "1\n".
void Program::Take(const char* bytes, std::size_t size)
{
    raw_output_.append(bytes, size);
    if (!WindowsBuild()) {
        output_.append(bytes, size);
        return;
    }
    // A Windows program's standard output is in text mode: every line must
    // end in CR LF, and is kept as the LF it was written as.
    for (std::size_t i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (c == '\n' && !after_cr_) {
            bare_line_feed_ = true;
        }
        // The CR held back was not part of a line's end after all, so it is put back before this
        // character. A CR that is the very last byte stays in raw_output_ alone.
        if (after_cr_ && c != '\n') {
            output_ += '\r';
        }
        after_cr_ = c == '\r';
        if (!after_cr_) {
            output_ += c;
        }
    }
}

void Program::CloseInput()
{
    if (in_ >= 0) {
        close(in_);
        in_ = -1;
    }
}

void Program::CloseOutput()
{
    if (out_ >= 0) {
        close(out_);
        out_ = -1;
    }
}

bool Program::Cooked() const
{
    return LineMode(in_);
}

// Collects the child if it has ended. waitpid hands out a status only once, so it is stored, and
// later calls answer from status_ without asking again.
bool Program::running()
{
    if (status_ != -1) {
        return false;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        return false;
    }
    return true;
}

// The child is looked at before the clock, so a timeout of 0 still collects one that has already
// ended. The result is -1 if it is still running.
int Program::WaitForExit(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (running() && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status_;
}

Session Play(const std::string& input, int generations, bool close_input,
             std::chrono::system_clock::time_point type_at, Input from)
{
    // Each generation is closed by a clear, and one more clear comes before
    // the first of them.
    const auto enough = [generations](const std::string& output) {
        // Two generations need three clears: one before the first board and one after each. Hence
        // more than `generations`, not just as many.
        return Count(output, kClear) > generations;
    };
    const auto prompted = [](const std::string& output) { return output.size() >= Session::Dialogue(1).size(); };
    std::optional<Program> program;
    std::time_t typed = 0;
    for (int attempt = 1;; ++attempt) {
        program.emplace(Output::Pipe, false, from);
        // The keys wait for the first prompt if a moment is set or they are typed at a terminal.
        // Without a set moment type_at is the clock's epoch, long past, and the sleep returns at
        // once.
        if (type_at != std::chrono::system_clock::time_point{} || from == Input::Terminal) {
            program->Exchange("", false, prompted, std::chrono::seconds(30));
            std::this_thread::sleep_until(type_at);
        }
        // Wine's console takes keys from a terminal once it has the terminal
        // out of line mode; keys typed before then would be lost to it.
        for (int wait = 0; WindowsBuild() && from == Input::Terminal && program->Cooked() && wait < 3000; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Taken again on each attempt, right before the input goes in, so that it belongs to the
        // start whose output is kept.
        typed = std::time(nullptr);
        program->Exchange(input, close_input, enough, std::chrono::seconds(30));
        // Now and then, as many start at once, Wine fails to start a program
        // at all: it ends with status 1 before a byte of the greeting, which
        // the game itself never does on a pipe that is still being read.
        // Such a start may close the output a moment before it ends.
        const int status = program->WaitForExit(std::chrono::milliseconds(program->output().empty() ? 5000 : 0));
        const bool not_started = program->output().empty() && status != -1 && WIFEXITED(status) &&
                                 WEXITSTATUS(status) == 1;
        // Another start is made only for that failure of Wine, and there are three at most;
        // emplace then destroys the old Program before it makes the new one.
        if (!(WindowsBuild() && not_started && attempt < 3)) {
            break;
        }
    }
    Session run;
    run.typed = typed;
    const std::string& output = program->output();
    run.still_running = program->running();
    if (!run.still_running) {
        run.exit_status = program->WaitForExit(std::chrono::milliseconds(0));
    }
    if (program->bare_line_feed()) {
        run.error = "a Windows build ended a line in LF alone, not CR LF";
        return run;
    }
    // The program never writes to its standard error: anything there is a
    // crash or a sanitizer's report.
    if (const std::string errors = program->errors(); !errors.empty()) {
        run.error = "the program wrote to its standard error:\n" + errors;
        return run;
    }

    // Without any clear `at` is npos, so `before` takes the whole output and the loop below is not
    // entered.
    std::size_t at = output.find(kClear);
    run.before = output.substr(0, at);
    while (at != std::string::npos && static_cast<int>(run.generations.size()) < generations) {
        const std::size_t begin = at + kClear.size();
        // This clear closes the present board and opens the next. A board with no clear after it
        // may have come only in part, so it is not counted.
        at = output.find(kClear, begin);
        if (at == std::string::npos) {
            break;
        }
        Board board;
        if (!ParseBoard(output.substr(begin, at - begin), board)) {
            run.error = "generation " + std::to_string(run.generations.size()) +
                        " is not 20 lines of 70 digits:\n" + output.substr(begin, at - begin);
            break;
        }
        run.generations.push_back(board);
    }
    // Only when no earlier error was found, so that a malformed board is not reported as a mere
    // shortage.
    if (run.error.empty() && static_cast<int>(run.generations.size()) < generations) {
        run.error = "wanted " + std::to_string(generations) + " generations, got " +
                    std::to_string(run.generations.size()) + "; the program " +
                    (run.still_running ? "was still running" : DescribeStatus(run.exit_status)) +
                    "; its output began:\n" + output.substr(0, 2000);
    }
    return run;
}

std::string DescribeStatus(int status)
{
    std::ostringstream text;
    // -1 is the classes' own mark and no wait status, so it is dealt with before the wait macros.
    if (status == -1) {
        text << "had not ended";
    } else if (WIFEXITED(status)) {
        text << "exited with status " << WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        text << "was killed by signal " << WTERMSIG(status) << " (" << strsignal(WTERMSIG(status)) << ")";
    } else {
        text << "ended with wait status " << status;
    }
    return text.str();
}

OnTerminal::OnTerminal(Input input, const std::vector<std::string>& command, int columns, int rows)
{
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    int terminal = -1;
    int in[2] = {-1, -1};
    // The size is set as the terminal is made, so the program finds it right from its first look.
    // If this fails, the constructor returns before any fork.
    if (openpty(&master_, &terminal, nullptr, nullptr, &size) != 0 ||
        (input == Input::Pipe && pipe2(in, O_CLOEXEC) != 0)) {
        return;
    }
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(terminal, F_SETFD, FD_CLOEXEC);
    // Read before the fork, while no program can have changed them, so that tests can compare the
    // settings at the end with these.
    tcgetattr(master_, &initial_);
    errors_ = memfd_create("stderr", MFD_CLOEXEC);
    const std::vector<char*> argv = Argv(command);
    pid_ = fork();
    if (pid_ == 0) {
        setsid();
        ioctl(terminal, TIOCSCTTY, 0);
        dup2(input == Input::Pipe ? in[0] : terminal, STDIN_FILENO);
        dup2(terminal, STDOUT_FILENO);
        dup2(errors_, STDERR_FILENO);
        Exec(argv);
    }
    // With the child's side closed here, reading the master fails once the last program has let go
    // of the terminal, and Read then returns nothing.
    close(terminal);
    if (in[0] >= 0) {
        close(in[0]);
    }
    input_ = in[1];
    fcntl(master_, F_SETFL, O_NONBLOCK);
}

OnTerminal::~OnTerminal()
{
    // The check for a positive pid matters: kill with -1 would signal every process that the test
    // may signal.
    if (pid_ > 0 && status_ == -1) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    close(master_);
    if (input_ >= 0) {
        close(input_);
    }
    close(errors_);
}

bool OnTerminal::Cooked() const
{
    return LineMode(master_);
}

// Makes a single write that cannot block and returns how much was taken, 0 if there was no room.
// The old flags are put back because Write uses the same descriptor.
std::size_t OnTerminal::TypeSome(const std::string& keys) const
{
    const int to = input_ >= 0 ? input_ : master_;
    const int flags = fcntl(to, F_GETFL);
    fcntl(to, F_SETFL, flags | O_NONBLOCK);
    const ssize_t n = keys.empty() ? 0 : write(to, keys.data(), keys.size());
    fcntl(to, F_SETFL, flags);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

void OnTerminal::CloseInput()
{
    if (input_ >= 0) {
        close(input_);
        input_ = -1;
    }
}

// Goes through the terminal even when standard input is a pipe, so a Ctrl-C typed here can become
// a signal as the terminal's settings say.
void OnTerminal::TypeAtTerminal(const std::string& keys) const
{
    Write(master_, keys);
}

// Goes to what the program has as standard input: the pipe while it is open, else the terminal.
void OnTerminal::Type(const std::string& keys) const
{
    Write(input_ >= 0 ? input_ : master_, keys);
}

void OnTerminal::Write(int to, const std::string& keys)
{
    for (std::size_t done = 0; done < keys.size();) {
        const ssize_t n = write(to, keys.data() + done, keys.size() - done);
        if (n > 0) {
            // The master does not block, so a full terminal gives EAGAIN and the write is tried
            // again; any other error drops the remaining keys.
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return;
        }
    }
}

// Returns one piece of at most 16384 bytes, so callers must read on for more. An empty result
// means that the time ran out or that the terminal has no program left on it; once the deadline is
// past, bytes already waiting are not read either.
std::string OnTerminal::Read(std::chrono::steady_clock::time_point deadline) const
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready = {master_, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
        return {};
    }
    char buffer[1 << 14];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

termios OnTerminal::Settings() const
{
    termios settings{};
    tcgetattr(master_, &settings);
    return settings;
}

// Reaches the started process alone, unlike a Ctrl-C typed at the terminal, which goes to its
// whole foreground process group.
void OnTerminal::Signal(int signal) const
{
    kill(pid_, signal);
}

void OnTerminal::StopOutput(bool stop) const
{
    const char* name = ptsname(master_);
    // The programs' side is opened by name for a moment. O_NOCTTY keeps it from becoming the
    // test's own controlling terminal.
    const int terminal = name != nullptr ? open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (terminal >= 0) {
        tcflow(terminal, stop ? TCOOFF : TCOON);
        close(terminal);
    }
}

void OnTerminal::SetSettings(const termios& settings) const
{
    tcsetattr(master_, TCSANOW, &settings);
}

void OnTerminal::Resize(int columns, int rows) const
{
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &size);  // the terminal sends SIGWINCH to its programs
}

// Closing the master hangs the terminal up, and the kernel sends SIGHUP to the session leader, the
// child. The -1 keeps later calls off a number that may be given out again.
void OnTerminal::HangUp()
{
    close(master_);
    master_ = -1;
}

int OnTerminal::WaitForExit(std::chrono::milliseconds timeout)
{
    // waitpid comes before the clock, so even a timeout of 0 finds a child that has ended.
    for (const auto deadline = Clock::now() + timeout; status_ == -1;) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = status;
        } else if (Clock::now() >= deadline) {
            break;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    return status_;
}

bool OnTerminal::WaitForStop(std::chrono::milliseconds timeout)
{
    for (const auto deadline = Clock::now() + timeout; Clock::now() < deadline;) {
        int status = 0;
        // WUNTRACED has waitpid report a stop as well as an end.
        if (waitpid(pid_, &status, WNOHANG | WUNTRACED) == pid_) {
            if (WIFSTOPPED(status)) {
                return true;
            }
            // It ended instead of stopping. The status must be kept, as waitpid will not give it
            // again and WaitForExit and the destructor go by status_.
            status_ = status;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Compared field by field, since comparing the raw memory would also take in padding bytes, which
// carry no setting.
bool SameSettings(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc)) &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// Runs the built gra-w-zycie as its user would, through a pipe on each of
// standard input and standard output, and reads back what it showed.
#pragma once

#include <chrono>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <sys/types.h>
#include <termios.h>
#include <utility>
#include <vector>

inline constexpr int kColumns = 70;
inline constexpr int kRows = 20;

inline const std::string kGreeting =
    "Witaj w programie GAME OF LIFE!\n"
    "Plansza sklada sie z 70x20 komorek.\n"
    "Aby zakonczyc wprowadzanie danch wpisz 0. Aby \"ozywic\" losowe komorki wpisz -1.\n";
inline const std::string kPrompt = "Podaj kolumne i rzad, ktora chcesz \"ozywic\": ";
inline const std::string kClear = "\x1b[H\x1b[2J\x1b[3J";

// A board as the program shows it: 20 lines of 70 cells, row 1 first.
struct Board {
    std::vector<std::string> lines = std::vector<std::string>(kRows, std::string(kColumns, '0'));

    // Columns 1..70 and rows 1..20, as the user types them.
    static Board With(std::initializer_list<std::pair<int, int>> cells);
    static Board With(const std::vector<std::pair<int, int>>& cells);
    bool alive(int column, int row) const { return lines[row - 1][column - 1] == '1'; }
    void set(int column, int row, bool alive) { lines[row - 1][column - 1] = alive ? '1' : '0'; }
    int population() const;

    friend bool operator==(const Board& a, const Board& b) { return a.lines == b.lines; }
    friend bool operator!=(const Board& a, const Board& b) { return !(a == b); }
};

// gtest prints a board that differs as the 20 lines the program shows.
void PrintTo(const Board& board, std::ostream* os);

// Conway's rule on a 70 x 20 board whose edges do not wrap, written plainly
// in rows and columns as a reference for the program's own step.
Board Step(const Board& board);

// Whether the program under test is a Windows build, run through Wine
// (GRA_W_ZYCIE_WINE names the command, GRA_W_ZYCIE the .exe).
bool WindowsBuild();

// Whether a run of the Windows build ended as Wine ends when it cannot
// start a program at all (its server gone at that moment, say): with
// status 1 and not a byte written to standard output or standard error.
// For runs that always write something, the tests start such a run again,
// and say so on standard error; a run that Wine never starts is a failure.
bool WineDidNotStart(int status, const std::string& output, const std::string& errors);
constexpr int kWineStarts = 3;  // tries before it is a failure

// The program under test: the built one, or the one GRA_W_ZYCIE names.
std::string ProgramPath();
// The program under test as the words of a command: its path, after the
// command that runs a Windows build, if it is one, and after the words of
// GRA_W_ZYCIE_RUN_UNDER, if that is set (an emulator of another processor,
// say).
std::vector<std::string> ProgramCommand();
// The words of a command as execvp takes them; `words` must outlive it.
// Made before a fork: the child of a process with threads must not allocate.
std::vector<char*> Argv(const std::vector<std::string>& words);
// Runs `argv` in place of this process (searching PATH for its first word),
// or ends it with status 127. For the child of a fork.
[[noreturn]] void Exec(const std::vector<char*>& argv);
// The slow-motion filter under test, gra-w-zycie-wolno, with `arguments`:
// the built one or the one GRA_W_ZYCIE_WOLNO names, run as the game is.
std::vector<std::string> PacerCommand(const std::vector<std::string>& arguments = {});
// The pattern converter under test, gra-w-zycie-wzor, with `arguments`: the
// built one or the one GRA_W_ZYCIE_WZOR names, run as the game is.
std::vector<std::string> ConverterCommand(const std::vector<std::string>& arguments = {});
// The editor of the starting cells, gra-w-zycie-edytor, and the one command
// that plays, gra-w-zycie-graj, with `arguments`: the built ones or those
// that GRA_W_ZYCIE_EDYTOR and GRA_W_ZYCIE_GRAJ name, run as the game is.
std::vector<std::string> EditorCommand(const std::vector<std::string>& arguments = {});
std::vector<std::string> PlayCommand(const std::vector<std::string>& arguments = {});
// The census of the random boards, gra-w-zycie-spis, with `arguments`: the
// built one or the one GRA_W_ZYCIE_SPIS names, run as the game is.
std::vector<std::string> CensusCommand(const std::vector<std::string>& arguments = {});
// The folder of the converter's test files, tests/pattern-files/.
std::string PatternFilesFolder();
// The folder of the starting patterns, wzory/.
std::string PatternsFolder();
// The game's output through the filter, with `arguments`, as one command for
// the shell.
std::string PacedShellCommand(const std::vector<std::string>& arguments = {});
// The program's command, run by the command `wrapper` (strace, say), which
// may be empty.
std::vector<std::string> Wrapped(const std::vector<std::string>& wrapper);
// The program's command as one command for the shell.
std::string ShellCommand();
// The words of a command as one command for the shell.
std::string ShellWords(const std::vector<std::string>& words);
// `text` quoted as one word for the shell.
std::string ShellQuote(const std::string& text);

// What the random fill gives when it is seeded in second `second`: one draw
// of the C library's rand per cell, row by row, its lowest bit the cell; for
// a Windows build, the rand of the Windows C library.
Board RandomFill(std::time_t second);

// The program seeds its fill in some second of a run, and a run that
// crossed a second may have taken any of them: the fill of the second from
// `first` to `last` that gave `shown`, or if none did, that of `first`.
Board RandomFillDuring(std::time_t first, std::time_t last, const Board& shown);

// The cells that a dialogue brings to life, read as the game reads it:
// pairs up to the column 0, those off the board passed over.
Board FromDialogue(const std::string& text);

// The typed form of some cells: "column row" pairs, then nothing else.
std::string Pairs(const Board& board);

// One session with the program and what came out of it.
struct Session {
    std::string before;               // what came before the first clear
    std::vector<Board> generations;   // each generation that the next clear closed
    std::string error;                // empty, or what was wrong with the output or standard error
    bool still_running = false;       // the program had not ended when it was stopped
    int exit_status = -1;             // wait status, once it had ended
    std::time_t typed = 0;            // the second in which the input was typed

    bool ok() const { return error.empty(); }
    int prompts() const;
    // The greeting followed by exactly `n` prompts.
    static std::string Dialogue(int n);
};

// All that a file holds, read from its start whatever its offset.
std::string WholeFile(int fd);

// A file of the test's own in the temporary folder, removed with this.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& name);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

enum class Output { Pipe, Closed, Full };
// Where the program's standard input comes from: a pipe, or a terminal (a
// pseudo-terminal whose keys the test types), as when its output alone is
// sent to a file from a shell.
enum class Input { Pipe, Terminal };

// A started program. The destructor kills it if it is still running.
class Program {
public:
    // `command` runs it: the program's own, or one that runs it in turn.
    explicit Program(Output output = Output::Pipe, bool ignore_sigpipe = false, Input input = Input::Pipe,
                     const std::vector<std::string>& command = ProgramCommand());
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Writes `input` while reading what the program prints, ends the
    // program's standard input once it is all written if `close_input` says
    // so, and returns once `done` says the output so far is enough, or false
    // at the deadline or when the program has closed its output.
    bool Exchange(const std::string& input, bool close_input,
                  const std::function<bool(const std::string&)>& done, std::chrono::milliseconds timeout);
    // Writes all of `input`, reading what the program prints meanwhile.
    bool Type(const std::string& input, std::chrono::milliseconds timeout);
    void CloseInput();
    void CloseOutput();
    // The wait status once the program has ended, or -1 if it had not by then.
    int WaitForExit(std::chrono::milliseconds timeout);
    bool running();
    // Whether a terminal on standard input reads whole lines, as it does
    // until a program asks for keys one at a time.
    bool Cooked() const;
    const std::string& output() const { return output_; }
    // The output as it came, CR LF line ends and all.
    const std::string& raw_output() const { return raw_output_; }
    bool bare_line_feed() const { return bare_line_feed_; }
    // What the program wrote to its standard error so far.
    std::string errors() const;

private:
    void Take(const char* bytes, std::size_t size);
    bool Pump(const std::string& input, bool close_input, const std::function<bool(const std::string&)>& done,
              bool until_written, std::chrono::milliseconds timeout);

    pid_t pid_ = -1;
    int in_ = -1;   // the program's standard input, our end (a pipe, or a terminal's master side)
    int out_ = -1;  // the program's standard output, our end
    int errors_ = -1;  // a file in memory that takes its standard error
    int status_ = -1;
    std::string output_;
    std::string raw_output_;
    bool after_cr_ = false;        // a Windows build's output ended in CR so far
    bool bare_line_feed_ = false;  // a Windows build ended a line in LF alone
};

// Starts the program, types `input` (then ends its standard input, if asked),
// and reads until `generations` whole generations have been shown. Given a
// time `type_at`, it waits for the first prompt and then for that time
// before it types. Its output is a pipe; its input is one too, or a
// terminal.
Session Play(const std::string& input, int generations, bool close_input = true,
             std::chrono::system_clock::time_point type_at = {}, Input from = Input::Pipe);

// The program with its standard output on a pseudo-terminal of 80 x 24 (or
// another size), as in a terminal window, and its standard input on the same terminal or on a
// pipe; its standard error goes to a file in memory. It is killed when this
// goes. `command` runs it: the program's own, or one that runs it in turn.
class OnTerminal {
public:
    static constexpr int kRows = 24;
    static constexpr int kColumns = 80;

    explicit OnTerminal(Input input = Input::Terminal, const std::vector<std::string>& command = ProgramCommand(),
                        int columns = kColumns, int rows = kRows);
    ~OnTerminal();
    OnTerminal(const OnTerminal&) = delete;
    OnTerminal& operator=(const OnTerminal&) = delete;

    bool started() const { return pid_ > 0; }
    // Whether the terminal reads whole lines, as it does until a program
    // asks for keys one at a time.
    bool Cooked() const;
    // Keys typed at the terminal, or written to the pipe of standard input.
    void Type(const std::string& keys) const;
    // As much of `keys` as standard input takes now, without waiting; returns
    // how much that was.
    std::size_t TypeSome(const std::string& keys) const;
    // Keys typed at the terminal, wherever standard input comes from.
    void TypeAtTerminal(const std::string& keys) const;
    // Ends standard input, if it is a pipe.
    void CloseInput();
    // What the program wrote next, or nothing once `deadline` has passed or
    // the terminal has closed.
    std::string Read(std::chrono::steady_clock::time_point deadline) const;
    std::string errors() const { return WholeFile(errors_); }
    // The terminal's settings now, as `stty -a` would show them.
    termios Settings() const;
    // Its settings as it was made, before the program could change them:
    // those to compare with at the end, as a program may take the terminal
    // before the test has looked.
    const termios& InitialSettings() const { return initial_; }
    // Puts `settings` on the terminal, as a shell does when it takes the
    // terminal back from a stopped program.
    void SetSettings(const termios& settings) const;
    void Signal(int signal) const;
    // The terminal's output stopped, as Ctrl-S stops it, or started again,
    // as Ctrl-Q does; done when this returns.
    void StopOutput(bool stop) const;
    // The process on the terminal (the command, or what it has become).
    pid_t pid() const { return pid_; }
    // The window's new size, which the programs on it are told of.
    void Resize(int columns, int rows) const;
    // The terminal goes away, as when its window is closed.
    void HangUp();
    // The wait status once the program has ended, or -1 if it had not by
    // `timeout`.
    int WaitForExit(std::chrono::milliseconds timeout);
    // Whether the program has stopped (Ctrl-Z) by `timeout`.
    bool WaitForStop(std::chrono::milliseconds timeout);

private:
    static void Write(int to, const std::string& keys);

    int master_ = -1;
    termios initial_{};
    int input_ = -1;   // our end of the pipe of standard input, if it is one
    int errors_ = -1;
    pid_t pid_ = -1;
    int status_ = -1;
};

// Whether two sets of a terminal's settings are the same in all that
// `stty -a` shows: the modes, the special characters and the speed.
bool SameSettings(const termios& a, const termios& b);

// The wait status, said in words.
std::string DescribeStatus(int status);

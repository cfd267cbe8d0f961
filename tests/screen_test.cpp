// The game on a terminal, byte by byte: the program runs on a
// pseudo-terminal, and everything it writes goes through libvterm, a real
// terminal emulator, whose screen is looked at after every single byte. A
// terminal may paint at any of those moments, so each of them must show a
// whole board and nothing else.
#include "program.h"

#include <gtest/gtest.h>

extern "C" {
#include <vterm.h>
}

#include <cerrno>
#include <chrono>
#include <optional>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kScreenRows = 24;
constexpr int kScreenColumns = 80;

// The program with its standard input and output on a pseudo-terminal of
// 80 x 24, as in a terminal window; its standard error goes to a file in
// memory. It is killed when this goes.
class OnTerminal {
public:
    OnTerminal()
    {
        winsize size{};
        size.ws_row = kScreenRows;
        size.ws_col = kScreenColumns;
        int terminal = -1;
        if (openpty(&master_, &terminal, nullptr, nullptr, &size) != 0) {
            return;
        }
        errors_ = memfd_create("stderr", MFD_CLOEXEC);
        const std::vector<std::string> command = ProgramCommand();
        const std::vector<char*> argv = Argv(command);
        pid_ = fork();
        if (pid_ == 0) {
            setsid();
            ioctl(terminal, TIOCSCTTY, 0);
            dup2(terminal, STDIN_FILENO);
            dup2(terminal, STDOUT_FILENO);
            dup2(errors_, STDERR_FILENO);
            close(master_);
            close(terminal);
            Exec(argv);
        }
        close(terminal);
        fcntl(master_, F_SETFL, O_NONBLOCK);
    }
    ~OnTerminal()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(master_);
        close(errors_);
    }
    OnTerminal(const OnTerminal&) = delete;
    OnTerminal& operator=(const OnTerminal&) = delete;

    bool started() const { return pid_ > 0; }

    // Whether the terminal reads whole lines, as it does until a program
    // asks for keys one at a time.
    bool Cooked() const
    {
        termios mode{};
        return tcgetattr(master_, &mode) == 0 && (mode.c_lflag & ICANON) != 0;
    }

    // Keys typed at the terminal.
    void Type(const std::string& keys) const
    {
        for (std::size_t done = 0; done < keys.size();) {
            const ssize_t n = write(master_, keys.data() + done, keys.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                return;
            }
        }
    }

    // What the program wrote next, or nothing once `deadline` has passed or
    // the terminal has closed.
    std::string Read(std::chrono::steady_clock::time_point deadline) const
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready = {master_, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            return {};
        }
        char buffer[1 << 14];
        const ssize_t n = read(master_, buffer, sizeof buffer);
        return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
    }

    std::string errors() const { return WholeFile(errors_); }

private:
    int master_ = -1;
    int errors_ = -1;
    pid_t pid_ = -1;
};

// libvterm's screen, mirrored as text as it changes. It also keeps count
// of the cells that break the one shape the screen may have once the game
// has begun, a board at the top left and blanks elsewhere, so that the
// shape can be checked after every byte without looking at every cell.
class Emulator {
public:
    Emulator()
        : vt_(vterm_new(kScreenRows, kScreenColumns)),
          rows_(kScreenRows, std::string(kScreenColumns, ' '))
    {
        vterm_set_utf8(vt_, 1);
        VTermScreen* screen = vterm_obtain_screen(vt_);
        static const VTermScreenCallbacks callbacks = {
            [](VTermRect rect, void* self) { return static_cast<Emulator*>(self)->Damage(rect); },
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
        vterm_screen_set_callbacks(screen, &callbacks, this);
        vterm_screen_reset(screen, 1);
        for (int row = 0; row < kScreenRows; ++row) {
            for (int column = 0; column < kScreenColumns; ++column) {
                misplaced_ += Misplaced(row, column, ' ') ? 1 : 0;
            }
        }
    }
    ~Emulator() { vterm_free(vt_); }
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    void Feed(char byte) { vterm_input_write(vt_, &byte, 1); }

    // 20 lines of 70 digits at the top left, and nothing else anywhere.
    bool ShowsABoard() const { return misplaced_ == 0; }
    Board board() const
    {
        Board board;
        for (int row = 0; row < kRows; ++row) {
            board.lines[row] = rows_[row].substr(0, kColumns);
        }
        return board;
    }
    std::string text() const
    {
        std::string text;
        for (const auto& row : rows_) {
            text += "  |" + row + "|\n";
        }
        return text;
    }
    bool Contains(const std::string& what) const
    {
        for (const auto& row : rows_) {
            if (row.find(what) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

private:
    static bool Misplaced(int row, int column, char c)
    {
        const bool on_board = row < kRows && column < kColumns;
        return on_board ? (c != '0' && c != '1') : c != ' ';
    }

    int Damage(VTermRect rect)
    {
        VTermScreen* screen = vterm_obtain_screen(vt_);
        for (int row = rect.start_row; row < rect.end_row; ++row) {
            for (int column = rect.start_col; column < rect.end_col; ++column) {
                VTermScreenCell cell{};
                vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
                const uint32_t code = cell.chars[0];
                const char c = code == 0 ? ' ' : code < 128 ? static_cast<char>(code) : '?';
                char& shown = rows_[row][column];
                misplaced_ += (Misplaced(row, column, c) ? 1 : 0) - (Misplaced(row, column, shown) ? 1 : 0);
                shown = c;
            }
        }
        return 1;
    }

    VTerm* vt_;
    std::vector<std::string> rows_;
    int misplaced_ = 0;
};

struct ScreenCase {
    const char* name;
    std::string keys;  // typed at the prompt, Enter included
    Board start;       // generation 0, or empty for the random fill
    bool random = false;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class EveryByte : public testing::TestWithParam<ScreenCase> {};

// The end of each generation's update on the screen. The terminal path
// brackets every board in a synchronized update. A Windows console has its
// own way to a terminal (Wine's console draws its screen buffer with
// escapes of its own, and shows the cursor again when it is done), and may
// leave generations out, as a console that is painted less often than the
// game draws does.
const std::string& EndOfUpdate()
{
    static const std::string end = WindowsBuild() ? "\x1b[?25h" : "\x1b[?2026l";
    return end;
}

TEST_P(EveryByte, ShowsAWholeBoardAndEachGenerationInTurn)
{
    const ScreenCase& c = GetParam();
    OnTerminal program;
    ASSERT_TRUE(program.started());
    Emulator screen;
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + seconds(60);

    // The greeting and the prompt, as the terminal shows them.
    std::string stream;
    while (!screen.Contains("ktora chcesz \"ozywic\":")) {
        const std::string bytes = program.Read(deadline);
        ASSERT_FALSE(bytes.empty()) << "no prompt on the screen:\n" << screen.text();
        for (const char byte : bytes) {
            screen.Feed(byte);
        }
    }
    ASSERT_TRUE(screen.Contains("Witaj w programie GAME OF LIFE!")) << screen.text();
    // Wine's console reads keys one by one, once it has taken the terminal
    // out of line mode; keys typed before then would be lost to it.
    while (WindowsBuild() && program.Cooked() && steady_clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(10));
    }
    program.Type(c.keys);

    const int wanted = WindowsBuild() ? 20 : 200;  // ends of updates to look at
    // The board that the next update must end on, where it is known.
    std::optional<Board> next;
    if (!c.random) {
        next = c.start;
    }
    bool begun = false;  // the first board has been drawn whole
    int updates = 0;
    std::size_t bytes_seen = 0;
    while (updates < wanted) {
        const std::string bytes = program.Read(deadline);
        ASSERT_FALSE(bytes.empty()) << "the program stopped drawing after " << updates << " updates:\n"
                                    << screen.text();
        for (const char byte : bytes) {
            screen.Feed(byte);
            stream += byte;
            ++bytes_seen;
            begun = begun || screen.ShowsABoard();
            if (begun) {
                ASSERT_TRUE(screen.ShowsABoard()) << "after byte " << bytes_seen << " of the game, the screen is:\n"
                                                  << screen.text();
            }
            if (stream.size() < EndOfUpdate().size() ||
                stream.compare(stream.size() - EndOfUpdate().size(), EndOfUpdate().size(), EndOfUpdate()) != 0) {
                continue;
            }
            stream.clear();
            if (!begun) {
                continue;  // on Windows, the cursor shown again at the prompt
            }
            const Board shown = screen.board();
            if (WindowsBuild()) {
                // A blinker has two phases; which of them is drawn depends
                // on how many generations the console left out.
                if (next) {
                    EXPECT_TRUE(shown == *next || shown == Step(*next))
                        << "update " << updates << " shows no phase of the blinker:\n" << screen.text();
                }
            } else {
                if (next) {
                    ASSERT_EQ(shown, *next) << "update " << updates << " shows another board";
                }
                next = Step(shown);
            }
            if (++updates == wanted) {
                break;
            }
        }
    }
    EXPECT_EQ(program.errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Games, EveryByte, testing::Values(
    // A terminal's Enter key sends a carriage return.
    ScreenCase{"Blinker", "34 10 35 10 36 10 0\r", Board::With({{34, 10}, {35, 10}, {36, 10}})},
    ScreenCase{"RandomFill", "-1\r", Board{}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

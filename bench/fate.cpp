// How fast src/los.h finds the fate of a game, and how soon the viewer
// tells it.
//
//   gra-w-zycie-fate-bench [--boards N] [--game PATH] [--viewer PATH]
//
// It prints, for one thread of this machine:
//   - generations a second of the rule's step alone, and of the search
//     (the step, the compare with the anchor, the boards kept on the way);
//   - random boards a second, each drawn as the game's -1 draws it (one
//     rand() & 1 a cell, row by row) and its fate found, with and without
//     the drawing, and the median and 99th percentile of their S + P;
//   - for boards with far cycles, built from oscillators of different
//     periods side by side (their periods' least common multiple is P), the
//     time to their fate: by the search alone; through the game and
//     `gra-w-zycie-wolno --koniec`, which reads the stream up to S + P; and
//     on a terminal (a pseudo-terminal of 80 x 24), from the first board
//     drawn to the status line that tells the fate.
// From the generations a second it also says how long a fate whose S + P
// is 1,000,000 would take at most.

#include "../src/los.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pty.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Cells = std::vector<std::pair<int, int>>;  // row, column, from 0

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Oscillators found on this board by a search of random cells, each with
// its period. The first two need the board's edges: they stand in its
// corners, the period 46 at the bottom left, the period 14 at the top left
// (here turned to the top right), the period 5 at the top left (here the
// bottom right).
const Cells kPeriod46 = {{12, 0}, {12, 5}, {12, 6}, {13, 0}, {13, 2}, {13, 4}, {13, 5}, {13, 6}, {14, 1},
                         {14, 2}, {14, 4}, {14, 5}, {15, 0}, {15, 2}, {15, 4}, {15, 5}, {16, 0}, {16, 1},
                         {16, 2}, {16, 6}, {17, 3}, {17, 5}, {18, 0}, {18, 1}, {18, 2}, {18, 3}, {18, 4},
                         {18, 5}, {18, 6}, {19, 0}, {19, 1}, {19, 2}, {19, 6}};
const Cells kPeriod14 = {{0, 1}, {0, 2}, {0, 4}, {1, 1}, {1, 4}, {2, 0}, {2, 3}, {2, 4}};
const Cells kPeriod5 = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 0}, {1, 4}, {2, 0},
                        {2, 2}, {2, 4}, {3, 0}, {4, 0}, {4, 1}, {4, 2}};

void Put(Plansza& board, const Cells& cells, bool right, bool bottom)
{
    for (const auto& [row, column] : cells) {
        ozyw(board, bottom ? RZEDY - 1 - row : row, right ? KOLUMNY - 1 - column : column);
    }
}

// The pentadecathlon (period 15, a row of 10 cells) at columns 33-42, and
// the figure eight (period 8) at columns 50-55.
void PutPentadecathlonAndFigureEight(Plansza& board)
{
    for (int column = 33; column < 43; ++column) {
        ozyw(board, 9, column);
    }
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            ozyw(board, 7 + row, 50 + column);
            ozyw(board, 10 + row, 53 + column);
        }
    }
}

struct Fixture {
    const char* name;
    Plansza board;
};

std::vector<Fixture> Fixtures()
{
    Plansza p840;  // 15, 8, 14
    PutPentadecathlonAndFigureEight(p840);
    Put(p840, kPeriod14, true, false);
    Plansza p19320 = p840;  // and 46 and 5
    Put(p19320, kPeriod5, true, true);
    Put(p19320, kPeriod46, false, false);
    return {{"15, 8, 14 side by side", p840}, {"46, 15, 8, 14 and 5 side by side", p19320}};
}

std::string Dialogue(const Plansza& board)
{
    std::string text;
    for (int row = 0; row < RZEDY; ++row) {
        for (int column = 0; column < KOLUMNY; ++column) {
            if (zywa(board, row, column)) {
                text += std::to_string(column + 1) + " " + std::to_string(row + 1) + "\n";
            }
        }
    }
    return text + "0\n";
}

// Runs `game < dialogue | viewer ARGS` with standard output `out` (a file
// descriptor) or a new pseudo-terminal of its own; the caller reads what it
// needs and then ends the group.
struct Pipeline {
    pid_t pid = -1;
    int pty = -1;
};

Pipeline Start(const std::string& game, const std::string& viewer, const std::string& arguments,
               const std::string& dialogue_file, bool on_terminal, int out)
{
    const std::string command =
        "exec < '" + dialogue_file + "'; '" + game + "' | '" + viewer + "'" + (arguments.empty() ? "" : " " + arguments);
    Pipeline run;
    if (on_terminal) {
        winsize size{};
        size.ws_row = 24;
        size.ws_col = 80;
        run.pid = forkpty(&run.pty, nullptr, nullptr, &size);
    } else {
        run.pid = fork();
    }
    if (run.pid < 0) {
        std::perror("gra-w-zycie-fate-bench: fork");
        std::exit(2);
    }
    if (run.pid == 0) {
        (void)setpgid(0, 0);
        if (!on_terminal) {
            (void)dup2(out, STDOUT_FILENO);
        }
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return run;
}

void End(const Pipeline& run)
{
    (void)kill(-run.pid, SIGKILL);
    (void)kill(run.pid, SIGKILL);
    (void)waitpid(run.pid, nullptr, 0);
    if (run.pty >= 0) {
        (void)close(run.pty);
    }
}

// Seconds from the first board drawn on the terminal to the status line
// with the fate, or -1 after 60 s.
double OnTerminal(const std::string& game, const std::string& viewer, const std::string& file)
{
    const Pipeline run = Start(game, viewer, "", file, true, -1);
    std::string seen;
    Clock::time_point first{};
    bool drawn = false;
    const Clock::time_point start = Clock::now();
    double seconds = -1;
    char bytes[4096];
    while (Since(start) < 60) {
        const ssize_t n = read(run.pty, bytes, sizeof bytes);
        if (n <= 0) {
            break;
        }
        seen.append(bytes, static_cast<std::size_t>(n));
        if (!drawn && seen.find("pokolenie 0  ") != std::string::npos) {
            drawn = true;
            first = Clock::now();
        }
        if (drawn && (seen.find("okres ") != std::string::npos || seen.find("stale od") != std::string::npos)) {
            seconds = Since(first);
            break;
        }
        if (seen.size() > 1 << 20) {
            seen.erase(0, seen.size() - 4096);
        }
    }
    End(run);
    return seconds;
}

// Seconds to the fate through --koniec, and what it said.
std::pair<double, std::string> ThroughKoniec(const std::string& game, const std::string& viewer, const std::string& file)
{
    int ends[2];
    if (pipe(ends) != 0) {
        std::perror("gra-w-zycie-fate-bench: pipe");
        std::exit(2);
    }
    const Clock::time_point start = Clock::now();
    const Pipeline run = Start(game, viewer, "--koniec", file, false, ends[1]);
    (void)close(ends[1]);
    std::string said;
    char bytes[256];
    for (ssize_t n; (n = read(ends[0], bytes, sizeof bytes)) > 0;) {
        said.append(bytes, static_cast<std::size_t>(n));
        if (said.find('\n') != std::string::npos) {
            break;
        }
    }
    const double seconds = Since(start);
    (void)close(ends[0]);
    End(run);
    return {seconds, said.substr(0, said.find('\n'))};
}

Plansza Drawn()
{
    Plansza board;
    for (int row = 0; row < RZEDY; ++row) {
        for (int column = 0; column < KOLUMNY; ++column) {
            if ((std::rand() & 1) != 0) {
                ozyw(board, row, column);
            }
        }
    }
    return board;
}

}  // namespace

int main(int argc, char** argv)
{
    int boards = 100000;
    std::string game = GRA_W_ZYCIE_PATH;
    std::string viewer = GRA_W_ZYCIE_WOLNO_PATH;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--boards") {
            boards = static_cast<int>(std::max(1L, std::strtol(argv[i + 1], nullptr, 10)));
        } else if (option == "--game") {
            game = argv[i + 1];
        } else if (option == "--viewer") {
            viewer = argv[i + 1];
        } else {
            (void)std::fprintf(stderr, "usage: gra-w-zycie-fate-bench [--boards N] [--game PATH] [--viewer PATH]\n");
            return 2;
        }
    }

    // The step alone, on a random board, over and over.
    std::srand(1);
    Plansza board = Drawn();
    constexpr long long kSteps = 20000000;
    Clock::time_point start = Clock::now();
    for (long long i = 0; i < kSteps; ++i) {
        board = nastepne_pokolenie(board);
    }
    const double step_rate = static_cast<double>(kSteps) / Since(start);
    std::printf("the rule's step alone (plain copy): %6.1f million generations a second (%d alive)\n", step_rate / 1e6,
                zywych(board));

    // Random boards as the game's -1 draws them, from seeds 1, 2, ...
    std::vector<Plansza> drawn;
    drawn.reserve(static_cast<std::size_t>(boards));
    start = Clock::now();
    for (int i = 0; i < boards; ++i) {
        std::srand(static_cast<unsigned>(i + 1));
        drawn.push_back(Drawn());
    }
    const double drawing = Since(start);
    Los los;
    std::vector<long long> lengths;
    long long generations = 0;
    start = Clock::now();
    for (const Plansza& start_board : drawn) {
        los_znajdz(los, start_board);
        lengths.push_back(los.od + los.okres);
        generations += los.pokolenie;
    }
    const double finding = Since(start);
    std::sort(lengths.begin(), lengths.end());
    std::printf("random boards, fate alone:        %6.0f boards a second (%.1f million generations a second)\n",
                boards / finding, static_cast<double>(generations) / finding / 1e6);
    std::printf("random boards, drawn with rand(): %6.0f boards a second\n", boards / (finding + drawing));
    std::printf("  their S + P: median %lld, 99th percentile %lld, largest %lld\n",
                lengths[lengths.size() / 2], lengths[lengths.size() * 99 / 100], lengths.back());

    // Far cycles.
    double search_rate = 0;
    for (const Fixture& fixture : Fixtures()) {
        start = Clock::now();
        los_znajdz(los, fixture.board);
        const double alone = Since(start);
        const double rate = static_cast<double>(los.pokolenie) / alone;
        search_rate = rate;
        std::printf("periods %s: %s\n", fixture.name, los_slowami(los).c_str());
        std::printf("  the search alone:  %8.4f s (%lld generations, %.1f million a second)\n", alone, los.pokolenie,
                    rate / 1e6);
        char file[] = "/tmp/gra-w-zycie-fate-bench-XXXXXX";
        const int descriptor = mkstemp(file);
        const std::string dialogue = Dialogue(fixture.board);
        if (descriptor < 0 || write(descriptor, dialogue.data(), dialogue.size()) != static_cast<ssize_t>(dialogue.size())) {
            std::perror("gra-w-zycie-fate-bench: the dialogue");
            return 2;
        }
        (void)close(descriptor);
        const auto [koniec, said] = ThroughKoniec(game, viewer, file);
        std::printf("  through --koniec:  %8.4f s (\"%s\")\n", koniec, said.c_str());
        const double terminal = OnTerminal(game, viewer, file);
        std::printf("  on a terminal:     %8.4f s from the first board\n", terminal);
        (void)unlink(file);
    }
    // The most generations that the search runs for a fate whose S + P is
    // at most 1,000,000: S = 0 and P = 1,000,000, found with the second
    // anchor, of generation 524,288.
    std::printf("a fate whose S + P is 1,000,000: at most about %.3f s by the search (1,524,288 generations at %.1f "
                "million a second)\n",
                1524288 / search_rate, search_rate / 1e6);
    return 0;
}

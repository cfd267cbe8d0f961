// census-reference: the fates of the boards of seeds OD to DO, found in the
// plainest way there is, for bench/census to check gra-w-zycie-spis against
// and to time it by.
//
//   census-reference OD DO
//
// Each board is what the game's -1 draws for that second: srand(seed), then
// rand() & 1 for each cell, row by row, from this process's own C library.
// A cell is a byte, in a dead border; every board of the game is kept, each with a hash, and
// the first board whose hash was seen before and which is that board cell
// for cell gives S (the generation it was first seen) and P (the distance).
// It writes what gra-w-zycie-spis --kazda writes: a header, then
// "ziarno,od_pokolenia,okres,zywe" a board.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::size_t kRows = 20;
constexpr std::size_t kColumns = 70;
// The board with a dead border a cell wide all round, so that every cell
// has eight neighbours to read.
constexpr std::size_t kWidth = kColumns + 2;
using Cells = std::array<unsigned char, (kRows + 2) * kWidth>;

Cells Next(const Cells& cells)
{
    Cells next{};
    for (std::size_t y = 1; y <= kRows; ++y) {
        for (std::size_t x = 1; x <= kColumns; ++x) {
            const std::size_t i = y * kWidth + x;
            const int neighbours = cells[i - kWidth - 1] + cells[i - kWidth] + cells[i - kWidth + 1] + cells[i - 1] +
                                   cells[i + 1] + cells[i + kWidth - 1] + cells[i + kWidth] + cells[i + kWidth + 1];
            next[i] = neighbours == 3 || (cells[i] != 0 && neighbours == 2) ? 1 : 0;
        }
    }
    return next;
}

std::uint64_t Hash(const Cells& cells)
{
    std::uint64_t h = 1469598103934665603ULL;  // FNV-1a
    for (const unsigned char c : cells) {
        h = (h ^ c) * 1099511628211ULL;
    }
    return h;
}

unsigned long long Seed(const char* text)
{
    char* end = nullptr;
    const unsigned long long n = std::strtoull(text, &end, 10);
    if (*text == '\0' || *end != '\0' || n > 4294967295ULL) {
        (void)std::fprintf(stderr, "census-reference: %s is no seed\n", text);
        std::exit(2);
    }
    return n;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        (void)std::fprintf(stderr, "usage: census-reference OD DO\n");
        return 2;
    }
    const unsigned long long from = Seed(argv[1]);
    const unsigned long long to = Seed(argv[2]);
    (void)std::printf("ziarno,od_pokolenia,okres,zywe\n");
    std::vector<Cells> boards;
    std::unordered_multimap<std::uint64_t, std::size_t> seen;
    for (unsigned long long seed = from; seed <= to; ++seed) {
        std::srand(static_cast<unsigned>(seed));
        Cells cells{};
        for (std::size_t y = 1; y <= kRows; ++y) {
            for (std::size_t x = 1; x <= kColumns; ++x) {
                cells[y * kWidth + x] = static_cast<unsigned char>(std::rand() & 1);
            }
        }
        boards.clear();
        seen.clear();
        for (std::size_t generation = 0;; ++generation) {
            const std::uint64_t h = Hash(cells);
            const auto [first, last] = seen.equal_range(h);
            bool again = false;
            for (auto i = first; i != last && !again; ++i) {
                if (boards[i->second] == cells) {
                    int alive = 0;
                    for (const unsigned char c : cells) {
                        alive += c;
                    }
                    (void)std::printf("%llu,%zu,%zu,%d\n", seed, i->second, generation - i->second, alive);
                    again = true;
                }
            }
            if (again) {
                break;
            }
            seen.emplace(h, generation);
            boards.push_back(cells);
            cells = Next(cells);
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

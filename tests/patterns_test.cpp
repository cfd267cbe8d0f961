// The starting patterns in wzory/: each is a dialogue for the game's
// standard input, and must start what its name says and behave as that
// pattern is known to on this board.
#include "program.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string PatternFile(const std::string& name)
{
    std::ifstream file(PatternsFolder() + "/" + name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A picture of rows of '.' and 'O', with its top left cell at `column`, `row`.
Board Drawn(const std::vector<std::string>& picture, int column, int row)
{
    Board board;
    for (std::size_t y = 0; y < picture.size(); ++y) {
        for (std::size_t x = 0; x < picture[y].size(); ++x) {
            if (picture[y][x] == 'O') {
                board.set(column + static_cast<int>(x), row + static_cast<int>(y), true);
            }
        }
    }
    return board;
}

// The live cells of `board` moved by `dx` columns and `dy` rows; all of them
// must stay on the board.
Board Shifted(const Board& board, int dx, int dy)
{
    Board moved;
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            if (board.alive(column, row)) {
                moved.set(column + dx, row + dy, true);
            }
        }
    }
    return moved;
}

// Only the cells of `board` inside (or, with `inside` false, outside) the
// columns and rows given.
Board Part(const Board& board, int left, int right, int top, int bottom, bool inside = true)
{
    Board part;
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            const bool in = column >= left && column <= right && row >= top && row <= bottom;
            part.set(column, row, board.alive(column, row) && in == inside);
        }
    }
    return part;
}

void Moves(const std::vector<Board>& g, int dx, int dy, int periods)
{
    for (int k = 1; k <= periods; ++k) {
        EXPECT_EQ(g[4 * k], Shifted(g[0], k * dx, k * dy)) << "generation " << 4 * k;
    }
}

// It comes back every `period` generations, and not sooner.
void Oscillates(const std::vector<Board>& g, int period)
{
    for (int k = 1; k < period; ++k) {
        EXPECT_NE(g[k], g[0]) << "generation " << k << " is generation 0 again";
    }
    EXPECT_EQ(g[period], g[0]);
    EXPECT_EQ(g[2 * period], g[0]);
}

// From a few cells, it is still changing at generation 100, and has grown.
void LivesLong(const std::vector<Board>& g)
{
    EXPECT_LE(g[0].population(), 7);
    EXPECT_GT(g[100].population(), 3 * g[0].population());
    for (int k = 97; k < 100; ++k) {
        EXPECT_NE(g[100], g[k]) << "generation 100 is generation " << k << " again: it has settled";
    }
}

struct PatternCase {
    const char* file;
    std::vector<std::string> picture;  // what generation 0 must be
    int column;                        // where the picture's top left cell is
    int row;
    int generations;                   // how many of them to watch
    void (*behaves)(const std::vector<Board>&);
};

void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.file; }

class Pattern : public testing::TestWithParam<PatternCase> {};

TEST_P(Pattern, StartsItsPatternAndBehavesAsItIsKnownTo)
{
    const PatternCase& c = GetParam();
    const std::string file = PatternFile(c.file);
    ASSERT_FALSE(file.empty()) << "no wzory/" << c.file;

    // Its pairs end at a 0 of its own, read as the game reads them, and the
    // text after it is never read.
    std::istringstream answers(file);
    int pairs = 0;
    for (int column = 0, row = 0; answers >> column && column != 0 && answers >> row;) {
        ++pairs;
    }
    ASSERT_TRUE(answers) << c.file << " does not end its pairs with 0";

    // The input stays open: a dialogue that a 0 did not end would wait.
    const Session run = Play(file, c.generations, /*close_input=*/false);
    ASSERT_TRUE(run.ok()) << run.error;
    EXPECT_EQ(run.before, Session::Dialogue(pairs + 1));
    EXPECT_EQ(run.generations[0], Drawn(c.picture, c.column, c.row));
    c.behaves(run.generations);
}

INSTANTIATE_TEST_SUITE_P(Wzory, Pattern, testing::Values(
    // One cell right and one down every 4 generations, for 15 rows.
    PatternCase{"szybowiec.txt", {".O.", "..O", "OOO"}, 2, 2, 61,
                [](const std::vector<Board>& g) { Moves(g, 1, 1, 15); }},
    // Two cells right every 4 generations, for 60 of the 70 columns.
    PatternCase{"lekki-statek.txt", {"O..O.", "....O", "O...O", ".OOOO"}, 2, 9, 121,
                [](const std::vector<Board>& g) { Moves(g, 2, 0, 30); }},
    PatternCase{"pulsar.txt",
                {"..OOO...OOO..", ".............", "O....O.O....O", "O....O.O....O", "O....O.O....O",
                 "..OOO...OOO..", ".............", "..OOO...OOO..", "O....O.O....O", "O....O.O....O",
                 "O....O.O....O", ".............", "..OOO...OOO.."},
                29, 4, 7, [](const std::vector<Board>& g) { Oscillates(g, 3); }},
    PatternCase{"pentadekathlon.txt", {"..O....O..", "OO.OOOO.OO", "..O....O.."}, 31, 9, 31,
                [](const std::vector<Board>& g) { Oscillates(g, 15); }},
    // The gun, in columns 2 to 37 and rows 2 to 10, is itself again every 30
    // generations, and the glider it fired flies off right and down.
    PatternCase{"dzialo-gospera.txt",
                {"........................O...........", "......................O.O...........",
                 "............OO......OO............OO", "...........O...O....OO............OO",
                 "OO........O.....O...OO..............", "OO........O...O.OO....O.O...........",
                 "..........O.....O.......O...........", "...........O...O....................",
                 "............OO......................"},
                2, 2, 91,
                [](const std::vector<Board>& g) {
                    for (const int k : {30, 60, 90}) {
                        EXPECT_EQ(Part(g[k], 2, 37, 2, 10), g[0]) << "the gun at generation " << k;
                    }
                    const Board fired = Part(g[30], 2, 37, 2, 10, false);
                    EXPECT_EQ(fired.population(), 5) << "one glider out of the gun at generation 30";
                    EXPECT_EQ(Part(g[34], 2, 37, 2, 10, false), Shifted(fired, 1, 1));
                }},
    PatternCase{"r-pentomino.txt", {".OO", "OO.", ".O."}, 41, 6, 101, LivesLong},
    PatternCase{"zoladz.txt", {".O.....", "...O...", "OO..OOO"}, 32, 10, 101, LivesLong}),
    [](const auto& info) {
        std::string name = info.param.file;
        name = name.substr(0, name.find('.'));
        for (char& c : name) {
            c = c == '-' ? '_' : c;
        }
        return name;
    });

}  // namespace

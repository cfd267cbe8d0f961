// The rule of the game and the edges of the board, seen in the generations
// that the program shows.
#include "helpers.h"
#include "program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

struct Pattern {
    const char* name;
    Board start;
    std::vector<Board> next;  // the generations that follow, in order
};

void PrintTo(const Pattern& p, std::ostream* os) { *os << p.name; }

class Generations : public testing::TestWithParam<Pattern> {};

TEST_P(Generations, FollowTheRuleWithoutWrappingAround)
{
    const Pattern& p = GetParam();
    const int count = static_cast<int>(p.next.size()) + 1;
    const Session run = Play(Pairs(p.start) + "0\n", count, false);
    ASSERT_TRUE(run.ok()) << run.error;
    EXPECT_EQ(run.generations[0], p.start);
    for (std::size_t g = 0; g < p.next.size(); ++g) {
        SCOPED_TRACE("generation " + std::to_string(g + 1));
        EXPECT_EQ(run.generations[g + 1], p.next[g]);
    }
}

const Board kEmpty;
const Board kBlinkerAcross = Board::With({{34, 10}, {35, 10}, {36, 10}});
const Board kBlinkerDown = Board::With({{35, 9}, {35, 10}, {35, 11}});

Board Block(int column, int row)
{
    return Board::With({{column, row}, {column + 1, row}, {column, row + 1}, {column + 1, row + 1}});
}

// The expected generations are written out by hand, not taken from Step, so
// that a fault shared by the program and the reference cannot hide.
INSTANTIATE_TEST_SUITE_P(Patterns, Generations, testing::Values(
    Pattern{"AllDeadStaysDead", kEmpty, {kEmpty, kEmpty}},
    Pattern{"LoneCellInTheMiddleDies", Board::With({{35, 10}}), {kEmpty, kEmpty}},
    Pattern{"LoneCellInACornerDies", Board::With({{70, 20}}), {kEmpty}},
    Pattern{"LoneCellAtTheSeamDies", Board::With({{70, 1}}), {kEmpty}},
    Pattern{"PairDies", Board::With({{10, 10}, {11, 10}}), {kEmpty}},
    Pattern{"BlinkerTurnsAndTurnsBack", kBlinkerAcross, {kBlinkerDown, kBlinkerAcross, kBlinkerDown}},
    Pattern{"BlockTopLeft", Block(1, 1), {Block(1, 1), Block(1, 1)}},
    Pattern{"BlockTopRight", Block(69, 1), {Block(69, 1), Block(69, 1)}},
    Pattern{"BlockBottomLeft", Block(1, 19), {Block(1, 19), Block(1, 19)}},
    Pattern{"BlockBottomRight", Block(69, 19), {Block(69, 19), Block(69, 19)}},
    // Dense enough that every cell has four or more neighbours but the
    // corners: overcrowding kills, and the corners survive with three.
    Pattern{"OvercrowdedSquareKeepsItsCorners",
            Board::With({{10, 5}, {11, 5}, {12, 5}, {10, 6}, {11, 6}, {12, 6}, {10, 7}, {11, 7}, {12, 7}}),
            {Board::With({{10, 5}, {12, 5}, {11, 4}, {9, 6}, {13, 6}, {11, 8}, {10, 7}, {12, 7}})}},
    // Column 70 and column 1 of the next row lie side by side in memory.
    Pattern{"LastColumnDoesNotReachTheFirst", Board::With({{70, 4}, {70, 5}, {70, 6}}),
            {Board::With({{69, 5}, {70, 5}}), Board{}}},
    Pattern{"FirstColumnDoesNotReachTheLast", Board::With({{1, 4}, {1, 5}, {1, 6}}),
            {Board::With({{1, 5}, {2, 5}}), Board{}}},
    // If the board ran on in memory, column 70 of row 5 would see the three
    // cells of column 1 as its right-hand neighbours and come alive.
    Pattern{"SeamBetweenRowsIsAnEdge", Board::With({{1, 5}, {1, 6}, {1, 7}, {70, 2}, {70, 3}, {70, 4}}),
            {Board::With({{1, 6}, {2, 6}, {69, 3}, {70, 3}})}},
    Pattern{"TopRowHasNothingAbove", Board::With({{10, 1}, {11, 1}, {12, 1}}),
            {Board::With({{11, 1}, {11, 2}}), Board{}}},
    Pattern{"BottomRowHasNothingBelow", Board::With({{10, 20}, {11, 20}, {12, 20}}),
            {Board::With({{11, 19}, {11, 20}}), Board{}}},
    Pattern{"BirthInTheCorner", Board::With({{2, 1}, {1, 2}, {2, 2}}), {Block(1, 1)}},
    Pattern{"BirthInTheOppositeCorner", Board::With({{69, 20}, {70, 19}, {69, 19}}), {Block(69, 19)}}),
    [](const auto& info) { return std::string(info.param.name); });

// A glider heading down and right meets both far edges and breaks up
// there; nothing of it comes back at the top or the left.
TEST(Glider, BreaksUpAgainstTheEdges)
{
    const Board glider = Board::With({{61, 11}, {62, 12}, {60, 13}, {61, 13}, {62, 13}});
    const int count = 60;
    const Session run = Play(Pairs(glider) + "0\n", count, false);
    ASSERT_TRUE(run.ok()) << run.error;
    Board expected = glider;
    for (int g = 0; g < count; ++g) {
        SCOPED_TRACE("generation " + std::to_string(g));
        ASSERT_EQ(run.generations[g], expected);
        for (int row = 1; row <= kRows; ++row) {
            for (int column = 1; column <= kColumns; ++column) {
                if (row < 10 || column < 59) {
                    ASSERT_FALSE(expected.alive(column, row)) << column << " " << row;
                }
            }
        }
        expected = Step(expected);
    }
    // Four generations move it one cell down and right, until the edge.
    EXPECT_EQ(run.generations[4], Board::With({{62, 12}, {63, 13}, {61, 14}, {62, 14}, {63, 14}}));
    // It ends as a block by the corner.
    EXPECT_EQ(run.generations[count - 1], Block(68, 19));
}

// Random boards over many generations, against the plain reference rule.
class RandomBoards : public testing::TestWithParam<double> {};

TEST_P(RandomBoards, MatchTheReferenceGenerationByGeneration)
{
    const double density = GetParam();
    for (unsigned seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        std::bernoulli_distribution alive(density);
        Board board = BoardOf([&] { return alive(random); });
        const int count = 100;
        const Session run = Play(Pairs(board) + "0\n", count, false);
        ASSERT_TRUE(run.ok()) << run.error;
        for (int g = 0; g < count; ++g) {
            ASSERT_EQ(run.generations[g], board) << "generation " << g;
            board = Step(board);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Densities, RandomBoards, testing::Values(0.05, 0.2, 0.35, 0.5, 0.65, 0.9));

// A long game from the random fill, until it has long settled.
TEST(RandomBoards, LongGameFromTheRandomFillMatchesTheReference)
{
    const int count = 600;
    const Session run = Play("-1\n", count, false);
    ASSERT_TRUE(run.ok()) << run.error;
    for (int g = 1; g < count; ++g) {
        ASSERT_EQ(run.generations[g], Step(run.generations[g - 1])) << "generation " << g;
    }
}

}  // namespace

namespace {

// The step reads a row in strips of 8, 16 or 32 columns, as the processor
// allows: they meet at columns 8 and 9, 16 and 17, 32 and 33, 48 and 49,
// 64 and 65, the last one begins at column 55 or 63 and overlaps the one
// before, and the row ends at columns 1 and 70. At each of them: a blinker
// across the column, one down it, a block and a glider leaning on it, all
// against the plain reference rule; and the corners and the full board.
struct SeamCase {
    const char* name;
    Board start;
};

void PrintTo(const SeamCase& c, std::ostream* os) { *os << c.name; }

Board AtColumn(int column)
{
    const int left = std::max(1, std::min(column - 1, kColumns - 2));  // three columns from here
    Board board = Board::With({{left, 3}, {left + 1, 3}, {left + 2, 3}, {column, 6}, {column, 7}, {column, 8}});
    const int block = std::min(column, kColumns - 1);
    const std::vector<std::pair<int, int>> square = {{block, 11}, {block + 1, 11}, {block, 12}, {block + 1, 12}};
    for (const auto& [c, r] : square) {
        board.set(c, r, true);
    }
    // A glider heading for the column from the left, or from the right at
    // the right edge.
    const int g = std::max(1, std::min(column - 3, kColumns - 2));
    const std::vector<std::pair<int, int>> glider = {{g + 1, 15}, {g + 2, 16}, {g, 17}, {g + 1, 17}, {g + 2, 17}};
    for (const auto& [c, r] : glider) {
        board.set(c, r, true);
    }
    return board;
}

Board Full()
{
    Board board;
    for (auto& line : board.lines) {
        line.assign(kColumns, '1');
    }
    return board;
}

class Seams : public testing::TestWithParam<SeamCase> {};

TEST_P(Seams, FollowTheReferenceRule)
{
    const Board& start = GetParam().start;
    const int count = 12;
    const Session run = Play(Pairs(start) + "0\n", count, false);
    ASSERT_TRUE(run.ok()) << run.error;
    Board expected = start;
    for (int g = 0; g < count; ++g) {
        ASSERT_EQ(run.generations[g], expected) << "generation " << g;
        expected = Step(expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Columns, Seams, testing::Values(
    SeamCase{"Column1", AtColumn(1)},
    SeamCase{"Column7", AtColumn(7)},
    SeamCase{"Column8", AtColumn(8)},
    SeamCase{"Column16", AtColumn(16)},
    SeamCase{"Column32", AtColumn(32)},
    SeamCase{"Column48", AtColumn(48)},
    SeamCase{"Column55", AtColumn(55)},
    SeamCase{"Column63", AtColumn(63)},
    SeamCase{"Column64", AtColumn(64)},
    SeamCase{"Column65", AtColumn(65)},
    SeamCase{"Column70", AtColumn(70)},
    SeamCase{"Corners", Board::With({{1, 1}, {2, 1}, {1, 2}, {70, 1}, {69, 1}, {70, 2}, {1, 20}, {1, 19}, {2, 20},
                                     {70, 20}, {69, 20}, {70, 19}})},
    SeamCase{"FullBoard", Full()}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

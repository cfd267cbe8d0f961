// The fate engine of src/los.h, in-process: its cells and its step against
// the tests' plain rule, and the fate it finds against one found by keeping
// every board, with limits small enough that every way it takes is taken:
// the anchor met in the cycle, S sought by halves among the boards kept on
// the way and then step by step, the kept boards thinned as they grow many,
// and a cycle that begins on each side of a kept board. Then a stream fed
// to it board by board, as the viewer feeds it.
#include "../src/los.h"
#include "helpers.h"
#include "program.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

Plansza PlanszaOf(const Board& board)
{
    Plansza plansza;
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            if (board.alive(column, row)) {
                ozyw(plansza, row - 1, column - 1);
            }
        }
    }
    return plansza;
}

Board BoardOfPlansza(const Plansza& plansza)
{
    Board board;
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            board.set(column, row, zywa(plansza, row - 1, column - 1));
        }
    }
    return board;
}

// The fate by the plain rule, every board kept until one comes again.
struct Fate {
    long long from = -1;
    long long period = 0;
    Board board;  // of generation `from`
};

Fate KeptFate(const Board& start)
{
    std::map<std::vector<std::string>, long long> seen;
    std::vector<Board> boards;
    for (Board board = start;; board = Step(board)) {
        const auto [at, fresh] = seen.emplace(board.lines, static_cast<long long>(boards.size()));
        if (!fresh) {
            return {at->second, static_cast<long long>(boards.size()) - at->second,
                    boards[static_cast<std::size_t>(at->second)]};
        }
        boards.push_back(board);
    }
}

// The generation at which the search sees the board of an anchor again:
// anchors at 0, 1, 2, 4 ... each until the next, and at 0, 2, 8, 32 ...
// each for four times as long; the first in the cycle (from S on) whose
// time is at least P comes again after P.
long long SeenAgainAt(long long from, long long period)
{
    long long at = -1;
    const auto anchor = [&](long long kept, long long until) {
        if (kept >= from && kept + period <= until && (at < 0 || kept + period < at)) {
            at = kept + period;
        }
    };
    anchor(0, 1);
    anchor(0, 2);
    for (long long kept = 1; kept < (1LL << 40); kept *= 2) {
        anchor(kept, 2 * kept);
        if (kept % 3 == 2) {  // 2, 8, 32 ...
            anchor(kept, 4 * kept);
        }
    }
    return at;
}

void ExpectFate(const Los& los, const Fate& fate)
{
    ASSERT_EQ(los.stan, Los::znany);
    EXPECT_EQ(los.od, fate.from);
    EXPECT_EQ(los.okres, fate.period);
    EXPECT_EQ(BoardOfPlansza(los.plansza_od), fate.board);
    EXPECT_EQ(los.zywe, fate.board.population());
    EXPECT_EQ(los.martwe, fate.board.population() == 0);
    EXPECT_EQ(los.pokolenie, SeenAgainAt(fate.from, fate.period)) << "generations run";
}

// Boards with cells on every edge and seam of the words: rows 1 and 20,
// columns 1, 24 and 25, 48 and 49, 70, and a blinker across each seam.
std::vector<Board> EdgeBoards()
{
    std::vector<Board> boards;
    for (const int column : {1, 2, 23, 24, 25, 26, 47, 48, 49, 50, 69, 70}) {
        boards.push_back(Board::With({{column, 1}, {column, 2}, {column, 3}}));
        boards.push_back(Board::With({{column, 18}, {column, 19}, {column, 20}}));
        if (column > 1 && column < 70) {
            boards.push_back(Board::With({{column - 1, 10}, {column, 10}, {column + 1, 10}}));
            boards.push_back(Board::With({{column - 1, 1}, {column, 1}, {column + 1, 1}, {column, 2}}));
        }
    }
    Board full;
    for (auto& line : full.lines) {
        line.assign(static_cast<std::size_t>(kColumns), '1');
    }
    boards.push_back(full);
    return boards;
}

TEST(LosCells, EachSetAloneReadsBackAndCountsOne)
{
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
            Plansza plansza;
            ozyw(plansza, row, column);
            EXPECT_EQ(zywych(plansza), 1);
            EXPECT_TRUE(zywa(plansza, row, column));
            EXPECT_EQ(BoardOfPlansza(plansza), Board::With({{column + 1, row + 1}}));
        }
    }
}

TEST(LosStep, IsTheRuleOnRandomBoardsAndAtEveryEdgeAndSeam)
{
    std::vector<Board> boards = EdgeBoards();
    for (const unsigned one_in : {2U, 3U, 5U, 9U}) {
        for (const Board& board : BoardsAtRandom(50, one_in, one_in)) {
            boards.push_back(board);
        }
    }
    for (std::size_t i = 0; i < boards.size(); ++i) {
        SCOPED_TRACE("board " + std::to_string(i));
        Board board = boards[i];
        Plansza plansza = PlanszaOf(board);
        for (int generation = 1; generation <= 4; ++generation) {
            board = Step(board);
            plansza = nastepne_pokolenie(plansza);
            ASSERT_EQ(BoardOfPlansza(plansza), board) << "generation " << generation;
            ASSERT_EQ(PlanszaOf(board), plansza) << "generation " << generation << ": a dead cell set";
        }
    }
}

// The limits the fate is found with: boards kept every `co_ile` at first,
// at most `punktow` of them.
struct Limits {
    const char* name;
    Granice granice;
};

void PrintTo(const Limits& limits, std::ostream* os)
{
    *os << limits.name;
}

class LosFate : public testing::TestWithParam<Limits> {};

// Every board here, dying, standing still, or repeating, with small limits
// and with the census's: the fate exact, board S the rule's, the boards
// kept never more than the limit, and every board of the search the rule's.
TEST_P(LosFate, IsTheOneFoundByKeepingEveryBoard)
{
    std::vector<Board> boards = EdgeBoards();
    boards.push_back(Board());
    boards.push_back(Board::With({{1, 1}, {2, 1}, {1, 2}, {2, 2}}));
    for (const unsigned one_in : {2U, 3U, 4U, 6U}) {
        for (const Board& board : BoardsAtRandom(40, 100 + one_in, one_in)) {
            boards.push_back(board);
        }
    }
    Los los;
    los.granice = GetParam().granice;
    for (std::size_t i = 0; i < boards.size(); ++i) {
        SCOPED_TRACE("board " + std::to_string(i));
        const Fate fate = KeptFate(boards[i]);
        los_znajdz(los, PlanszaOf(boards[i]));
        ExpectFate(los, fate);
        EXPECT_LE(los.punkty.size(), std::max<std::size_t>(los.granice.punktow, 2));
        if (i % 16 == 0) {
            Board board = boards[i];
            for (long long g = 0; g <= los.pokolenie; ++g, board = Step(board)) {
                ASSERT_EQ(BoardOfPlansza(plansza_pokolenia(los, g)), board) << "generation " << g;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Limits, LosFate,
                         testing::Values(Limits{"EveryBoardTwoKept", {1, 2}}, Limits{"EveryOtherTwoKept", {2, 2}},
                                         Limits{"EveryThirdThreeKept", {3, 3}}, Limits{"EverySeventhFiveKept", {7, 5}},
                                         Limits{"EveryFourthFourKept", {4, 4}}, Limits{"TheCensus", Granice{}},
                                         Limits{"FarApart", {1024, 2048}}),
                         [](const testing::TestParamInfo<Limits>& info) { return std::string(info.param.name); });

// A cycle that begins one before a kept board, at it, or one after it, at
// the first kept board after generation 0 and at later ones, kept so from
// the start or after the kept boards have been thinned: told from its own
// generation, never the kept board's.
TEST(LosFate, BeginsWhereItDoesOnEitherSideOfAKeptBoard)
{
    std::vector<Board> boards;
    for (const Board& board : BoardsAtRandom(60, 7, 3)) {
        if (KeptFate(board).from >= 12) {
            boards.push_back(board);
        }
    }
    ASSERT_GE(boards.size(), 20U);
    boards.resize(20);
    for (std::size_t i = 0; i < boards.size(); ++i) {
        const Fate fate = KeptFate(boards[i]);
        const long long s = fate.from;
        for (const long long before : {-1LL, 0LL, 1LL}) {
            for (const long long k : {1LL, 2LL, 3LL}) {
                // Kept at k * co_ile = S + 1, S or S - 1: directly, or as
                // twice as far apart after the first thinning.
                if ((s - before) % k != 0) {
                    continue;
                }
                const long long co_ile = (s - before) / k;
                for (const Granice granice : {Granice{co_ile, 2048}, Granice{co_ile, 4}}) {
                    SCOPED_TRACE("board " + std::to_string(i) + ", S " + std::to_string(s) + ", kept every " +
                                 std::to_string(co_ile) + ", at most " + std::to_string(granice.punktow));
                    Los los;
                    los.granice = granice;
                    los_znajdz(los, PlanszaOf(boards[i]));
                    ExpectFate(los, fate);
                }
                if (co_ile % 2 == 0) {
                    SCOPED_TRACE("board " + std::to_string(i) + ", S " + std::to_string(s) + ", kept every " +
                                 std::to_string(co_ile) + " after thinning");
                    Los los;
                    los.granice = Granice{co_ile / 2, 2};
                    los_znajdz(los, PlanszaOf(boards[i]));
                    ExpectFate(los, fate);
                }
            }
        }
    }
}

// Patterns of wzory/ with far cycles, as the game places them: the search
// comes to them across many thinnings of two boards kept, and after the
// anchor has moved many times.
TEST(LosFate, OfFarCyclesWithTwoBoardsKept)
{
    const Board r_pentomino = Board::With({{42, 6}, {43, 6}, {41, 7}, {42, 7}, {42, 8}});
    Board pentadecathlon;
    for (int column = 31; column <= 40; ++column) {
        pentadecathlon.set(column, 10, true);
    }
    for (const Board& board : {r_pentomino, pentadecathlon}) {
        const Fate fate = KeptFate(board);
        for (const Granice granice : {Granice{1, 2}, Granice{1, 3}, Granice{5, 2}}) {
            SCOPED_TRACE("S " + std::to_string(fate.from) + " P " + std::to_string(fate.period) + ", kept every " +
                         std::to_string(granice.co_ile) + ", at most " + std::to_string(granice.punktow));
            Los los;
            los.granice = granice;
            los_znajdz(los, PlanszaOf(board));
            ExpectFate(los, fate);
            EXPECT_LE(los.punkty.size(), granice.punktow);
        }
    }
    Los los;
    los_znajdz(los, PlanszaOf(r_pentomino));
    EXPECT_EQ(los_slowami(los), "okres 2 od pokolenia 906");
}

// A stream fed board by board: the search starts from its first board and
// runs ahead of it; the fate is the stream's once board S + P has come; a
// board that is not the rule's step from the one before makes the stream
// no game's, whenever it comes, and is counted.
TEST(LosStream, KnownAheadShownAtTheRepeatAndNoGamesAtABoardOffTheRule)
{
    const Board start = Board::With({{42, 6}, {43, 6}, {41, 7}, {42, 7}, {42, 8}});
    const std::vector<Board> game = Game(start, 920);
    struct Case {
        const char* name;
        long long off;  // the board replaced by one off the rule, or -1
    };
    for (const Case& c : {Case{"TheGame", -1}, Case{"OffAtOne", 1}, Case{"OffBeforeTheCycle", 500},
                          Case{"OffAtTheRepeat", 908}, Case{"OffAfterIt", 915}}) {
        SCOPED_TRACE(c.name);
        Los los;
        los.granice = Granice{4, 8};
        for (long long g = 0; g < static_cast<long long>(game.size()); ++g) {
            Board board = game[static_cast<std::size_t>(g)];
            if (g == c.off) {
                board.set(1, 1, !board.alive(1, 1));
            }
            los_dalej(los, PlanszaOf(board));
            ASSERT_EQ(los.ile, g + 1);
            if (c.off >= 0 && g >= c.off) {
                ASSERT_EQ(los.stan, Los::obcy) << "generation " << g;
                EXPECT_FALSE(los_pokazany(los));
                EXPECT_EQ(los_slowami(los), "");
                continue;
            }
            if (g == 0) {
                EXPECT_EQ(los.stan, Los::szuka);
                EXPECT_EQ(los_slowami(los), "");
                EXPECT_TRUE(los_licz(los, 1 << 20));
            }
            ASSERT_EQ(los.stan, Los::znany) << "generation " << g;
            EXPECT_EQ(los_slowami(los), "okres 2 od pokolenia 906");
            EXPECT_EQ(los_pokazany(los), g >= 908) << "generation " << g;
        }
    }
}

TEST(LosWords, SayTheFateAsTheViewerDoes)
{
    struct Case {
        Board start;
        const char* told;
    };
    const Board block = Board::With({{10, 10}, {11, 10}, {10, 11}, {11, 11}});
    const Board blinker = Board::With({{10, 10}, {11, 10}, {12, 10}});
    const Board dies = Board::With({{10, 10}, {11, 10}});
    for (const Case& c : {Case{Board(), "martwe od pokolenia 0"}, Case{dies, "martwe od pokolenia 1"},
                          Case{block, "stale od pokolenia 0"}, Case{Step(Step(block)), "stale od pokolenia 0"},
                          Case{blinker, "okres 2 od pokolenia 0"}}) {
        SCOPED_TRACE(c.told);
        Los los;
        los_znajdz(los, PlanszaOf(c.start));
        EXPECT_EQ(los_slowami(los), c.told);
    }
}

}  // namespace

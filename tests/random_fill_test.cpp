// The answer -1: the whole board at random, seeded from the clock.
#include "program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <future>
#include <string>

namespace {

struct FillCase {
    const char* name;
    std::string input;
    int prompts;
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class RandomFillAnswer : public testing::TestWithParam<FillCase> {};

TEST_P(RandomFillAnswer, FillsTheBoardFromTheClockAndStartsAtOnce)
{
    const FillCase& c = GetParam();
    const std::time_t before = std::time(nullptr);
    const Session run = Play(c.input, 3, false);
    const std::time_t after = std::time(nullptr);
    ASSERT_TRUE(run.ok()) << run.error;
    EXPECT_EQ(run.before, Session::Dialogue(c.prompts));

    EXPECT_EQ(run.generations[0], RandomFillDuring(before, after, run.generations[0]));
    // About half the cells: a constant fill would not pass for random.
    EXPECT_GT(run.generations[0].population(), 500);
    EXPECT_LT(run.generations[0].population(), 900);
    EXPECT_EQ(run.generations[1], Step(run.generations[0]));
    EXPECT_EQ(run.generations[2], Step(run.generations[1]));
}

// Every cell of row 1 and of column 1, marked before the fill.
std::string MarkedEdges()
{
    std::string text;
    for (int column = 1; column <= kColumns; ++column) {
        text += std::to_string(column) + " 1 ";
    }
    for (int row = 2; row <= kRows; ++row) {
        text += "1 " + std::to_string(row) + " ";
    }
    return text;
}

INSTANTIATE_TEST_SUITE_P(Answers, RandomFillAnswer, testing::Values(
    FillCase{"AtTheFirstPrompt", "-1\n", 1},
    FillCase{"NumbersAfterItAreIgnored", "-1 5 5 0\n", 1},
    FillCase{"RestOfTheLineIsIgnored", "-1 3 x -1\n7 7\n", 1},
    FillCase{"AfterACell", "5 5 -1\n", 2},
    FillCase{"AfterAnOffBoardPair", "99 99 -1\n", 2},
    // Marked cells count for nothing: each takes its own draw.
    FillCase{"OverwritesEveryMark", MarkedEdges() + "-1\n", kColumns + kRows}),
    [](const auto& info) { return std::string(info.param.name); });

// The clock is read when -1 is, not when the program starts: typed two
// seconds after the start, the answer gives the fill of that later second.
TEST(RandomFillClock, IsReadWhenTheAnswerIsGiven)
{
    const std::time_t started = std::time(nullptr);
    const Session run = Play("-1\n", 1, false, std::chrono::system_clock::now() + std::chrono::seconds(2));
    const std::time_t after = std::time(nullptr);
    ASSERT_TRUE(run.ok()) << run.error;
    ASSERT_GE(run.typed, started + 2);
    EXPECT_EQ(run.generations[0], RandomFillDuring(run.typed, after, run.generations[0]));
}

// The last cell of the play area takes its own draw like every other. Two
// games answer -1 in the same second, one with that cell marked first: their
// boards must be the same, which a fill that stopped short of the last cell
// (leaving it as it was) could never give.
TEST(RandomFillClock, ReachesTheLastCell)
{
    using namespace std::chrono;
    Session marked;
    Session unmarked;
    for (int attempt = 0; attempt < 3 && (attempt == 0 || marked.typed != unmarked.typed); ++attempt) {
        // Just after the next second begins, so that both read -1 in it.
        const auto at = time_point_cast<seconds>(system_clock::now()) + seconds(1) + milliseconds(50);
        auto first = std::async(std::launch::async, [at] { return Play("70 20 -1\n", 1, false, at); });
        auto second = std::async(std::launch::async, [at] { return Play("-1\n", 1, false, at); });
        marked = first.get();
        unmarked = second.get();
        ASSERT_TRUE(marked.ok()) << marked.error;
        ASSERT_TRUE(unmarked.ok()) << unmarked.error;
    }
    ASSERT_EQ(marked.typed, unmarked.typed) << "the two games were never answered in the same second";
    EXPECT_EQ(marked.generations[0], unmarked.generations[0]);
    EXPECT_EQ(unmarked.generations[0], RandomFillDuring(unmarked.typed, unmarked.typed, unmarked.generations[0]));
}

}  // namespace

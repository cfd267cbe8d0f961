// The answer -1: the whole board at random, seeded from the clock.
#include "program.h"

#include <gtest/gtest.h>

#include <ctime>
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

}  // namespace

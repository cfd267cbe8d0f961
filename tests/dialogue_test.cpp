// The greeting, the prompts and what the setup dialogue makes of the answers.
#include "program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

// The first test of all: every other waits for it. A program that does not
// greet, or does not go on to the generations once answered, fails here
// alone, rather than in every test after a wait of its own.
TEST(Starts, GreetsAndShowsTheGenerationsOnceAnswered)
{
    const Session run = Play("0\n", 2, /*close_input=*/false);
    ASSERT_TRUE(run.ok()) << run.error;
    EXPECT_EQ(run.before, Session::Dialogue(1));
    EXPECT_EQ(run.generations[0], Board{});
}

struct DialogueCase {
    const char* name;
    std::string input;
    int prompts;     // how many times the program asked for a column
    Board start;     // generation 0
    bool ends_input = false;  // the dialogue ends only because the input does
};

void PrintTo(const DialogueCase& c, std::ostream* os) { *os << c.name; }

class Dialogue : public testing::TestWithParam<DialogueCase> {};

// Every case but the end-of-input ones leaves standard input open: the
// program must go on to the generations without waiting for more.
TEST_P(Dialogue, AsksForEachColumnAndStartsFromTheCellsEntered)
{
    const DialogueCase& c = GetParam();
    const Session run = Play(c.input, 2, c.ends_input);
    ASSERT_TRUE(run.ok()) << run.error;
    EXPECT_EQ(run.before, Session::Dialogue(c.prompts));
    EXPECT_EQ(run.generations[0], c.start);
    EXPECT_EQ(run.generations[1], Step(c.start));
    EXPECT_TRUE(run.still_running);
}

const Board kBlinker = Board::With({{34, 10}, {35, 10}, {36, 10}});

INSTANTIATE_TEST_SUITE_P(WellFormed, Dialogue, testing::Values(
    DialogueCase{"ZeroAtOnce", "0\n", 1, Board{}},
    DialogueCase{"OnePerLine", "3\n5\n0\n", 2, Board::With({{3, 5}})},
    DialogueCase{"SeveralOnALine", "34 10 35 10 36 10 0\n", 4, kBlinker},
    DialogueCase{"ColumnAndRowOnALine", "5 7\n0\n", 2, Board::With({{5, 7}})},
    DialogueCase{"BlankLinesAreSkipped", "\n\n3\n\n\n5\n\n0\n", 2, Board::With({{3, 5}})},
    DialogueCase{"TabsAndCarriageReturns", "3\t5\r\n0\r\n", 2, Board::With({{3, 5}})},
    DialogueCase{"PlusSigns", "+3 +5 +0\n", 2, Board::With({{3, 5}})},
    DialogueCase{"MinusZeroEnds", "3 5 -0 7 7\n", 2, Board::With({{3, 5}})},
    DialogueCase{"LeadingZeros", "007 0012 0\n", 2, Board::With({{7, 12}})},
    DialogueCase{"SameCellTwice", "3 5 3 5 0\n", 3, Board::With({{3, 5}})},
    DialogueCase{"FirstAndLastCell", "1 1 70 20 0\n", 3, Board::With({{1, 1}, {70, 20}})},
    DialogueCase{"EndOfOneRowAndStartOfTheNext", "70 1 1 2 0\n", 3, Board::With({{70, 1}, {1, 2}})},
    DialogueCase{"AllFourCorners", "1 1 70 1 1 20 70 20 0\n", 5,
                 Board::With({{1, 1}, {70, 1}, {1, 20}, {70, 20}})},
    DialogueCase{"NothingIsReadAfterZero", "3 5 0 7 7 -1\n", 2, Board::With({{3, 5}})}),
    [](const auto& info) { return std::string(info.param.name); });

// Off the board: both numbers are read, nothing is marked, and the dialogue
// goes on to the next pair.
INSTANTIATE_TEST_SUITE_P(OffTheBoard, Dialogue, testing::Values(
    DialogueCase{"ColumnPastTheRightEdge", "71 1 2 2 0\n", 3, Board::With({{2, 2}})},
    DialogueCase{"RowPastTheBottom", "1 22 2 2 0\n", 3, Board::With({{2, 2}})},
    // Three cells in the margin above or below would bring row 1 or row 20
    // to life in the next generation.
    DialogueCase{"RowZeroIsTheMarginAbove", "4 0 5 0 6 0 2 2 0\n", 5, Board::With({{2, 2}})},
    DialogueCase{"Row21IsTheMarginBelow", "4 21 5 21 6 21 2 2 0\n", 5, Board::With({{2, 2}})},
    DialogueCase{"RowMinusOneIsNoRandomFill", "5 -1 2 2 0\n", 3, Board::With({{2, 2}})},
    DialogueCase{"NegativeColumn", "-2 3 2 2 0\n", 3, Board::With({{2, 2}})},
    DialogueCase{"NegativeRow", "3 -2 2 2 0\n", 3, Board::With({{2, 2}})},
    DialogueCase{"LargeBoth", "1000 1000 2 2 0\n", 3, Board::With({{2, 2}})},
    DialogueCase{"LargestColumn", "2147483647 1 2 2 0\n", 3, Board::With({{2, 2}})},
    DialogueCase{"LargestRow", "1 2147483647 2 2 0\n", 3, Board::With({{2, 2}})},
    DialogueCase{"SmallestColumn", "-2147483648 1 2 2 0\n", 3, Board::With({{2, 2}})},
    DialogueCase{"SmallestRow", "1 -2147483648 2 2 0\n", 3, Board::With({{2, 2}})},
    // 70 * 30678338 is just past the largest int.
    DialogueCase{"RowWhoseIndexOverflows", "1 30678338 2 2 0\n", 3, Board::With({{2, 2}})},
    // 70 * 21 + 1 is in the board's memory, but in the margin below.
    DialogueCase{"ColumnThatLandsOnTheNextRow", "71 20 2 2 0\n", 3, Board::With({{2, 2}})},
    DialogueCase{"ManyInARow", "0071 1 1 21 -5 -5 99 99 2 2 0\n", 6, Board::With({{2, 2}})}),
    [](const auto& info) { return std::string(info.param.name); });

// A read that fails ends the dialogue with the cells entered so far, and the
// program reads nothing more.
INSTANTIATE_TEST_SUITE_P(FailedReads, Dialogue, testing::Values(
    DialogueCase{"ColumnIsAWord", "3 5 x 7 7 0\n", 2, Board::With({{3, 5}})},
    DialogueCase{"RowIsAWord", "3 5 7 x 8 8 0\n", 2, Board::With({{3, 5}})},
    DialogueCase{"ColumnTooLargeForInt", "3 5 99999999999 1 0\n", 2, Board::With({{3, 5}})},
    DialogueCase{"RowTooLargeForInt", "3 5 7 99999999999 0\n", 2, Board::With({{3, 5}})},
    DialogueCase{"ColumnTooSmallForInt", "3 5 -99999999999 1 0\n", 2, Board::With({{3, 5}})},
    DialogueCase{"SignAlone", "3 5 - 7 7 0\n", 2, Board::With({{3, 5}})},
    DialogueCase{"DoubledSign", "3 5 --7 7 0\n", 2, Board::With({{3, 5}})},
    DialogueCase{"DecimalPointEndsTheRow", "3 5 1.5 2 2 0\n", 2, Board::With({{3, 5}})},
    DialogueCase{"LettersAfterTheColumn", "3 5 12abc 2 2 0\n", 2, Board::With({{3, 5}})},
    DialogueCase{"HexadecimalReadsAsZero", "3 5 0x10 4 0\n", 2, Board::With({{3, 5}})},
    DialogueCase{"EndBeforeAnyColumn", "", 1, Board{}, true},
    DialogueCase{"EndBeforeAColumn", "3 5\n", 2, Board::With({{3, 5}}), true},
    DialogueCase{"EndBeforeARow", "3 5 7\n", 2, Board::With({{3, 5}}), true},
    DialogueCase{"EndInsideWhiteSpace", "3 5\n\n   \t", 2, Board::With({{3, 5}}), true}),
    [](const auto& info) { return std::string(info.param.name); });

// The prompt must reach the user before the program waits for the answer,
// also when the output is a pipe, and a row gets no prompt of its own.
TEST(Prompt, IsShownBeforeEachColumnIsAwaited)
{
    Program program;
    const auto wait = std::chrono::seconds(10);
    // Waits for the output to be exactly `text`, or for as long as `time`.
    const auto shows = [&](const std::string& text, std::chrono::milliseconds time) {
        program.Exchange("", false, [&](const std::string& output) { return output == text; }, time);
        return program.output();
    };
    // Given this long, a program that wrongly prompted would have done so.
    const auto little = std::chrono::milliseconds(300);

    ASSERT_EQ(shows(Session::Dialogue(1), wait), Session::Dialogue(1));
    ASSERT_TRUE(program.Type("3\n", wait));
    ASSERT_EQ(shows(Session::Dialogue(2), little), Session::Dialogue(1)) << "prompted for the row";
    ASSERT_TRUE(program.Type("5\n", wait));
    ASSERT_EQ(shows(Session::Dialogue(2), wait), Session::Dialogue(2));
    ASSERT_TRUE(program.Type("\n\n", wait));
    ASSERT_EQ(shows(Session::Dialogue(3), little), Session::Dialogue(2)) << "prompted after a blank line";
    const std::string cleared = Session::Dialogue(2) + kClear;
    ASSERT_TRUE(program.Exchange("0\n", false, [&](const std::string& output) {
        return output.size() >= cleared.size();
    }, wait));
    EXPECT_EQ(program.output().substr(0, cleared.size()), cleared);
}

}  // namespace

// Whatever bytes arrive on standard input, the program starts the game from
// exactly the cells that the well-formed pairs named, and keeps running.
#include "program.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

// What the dialogue should make of a stream: how many prompts it shows,
// and the cells it marks or whether it ends with the random fill. Numbers
// are read as the standard stream reads an int in the C locale: blanks
// skipped, an optional sign, decimal digits, and a failure for anything
// else or for a value that does not fit.
struct Expected {
    int prompts = 0;
    Board start;
    bool random = false;
};

class Reader {
public:
    explicit Reader(const std::string& text) : text_(text) {}

    bool Read(int& value)
    {
        while (at_ < text_.size() && IsBlank(text_[at_])) {
            ++at_;
        }
        bool negative = false;
        if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) {
            negative = text_[at_++] == '-';
        }
        long long magnitude = 0;
        std::size_t digits = 0;
        for (; at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9'; ++at_, ++digits) {
            magnitude = std::min(magnitude * 10 + (text_[at_] - '0'), 1LL << 40);
        }
        const long long number = negative ? -magnitude : magnitude;
        if (digits == 0 || number > INT_MAX || number < INT_MIN) {
            return false;
        }
        value = static_cast<int>(number);
        return true;
    }

private:
    static bool IsBlank(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }

    const std::string& text_;
    std::size_t at_ = 0;
};

Expected Expect(const std::string& input)
{
    Expected expected;
    Reader reader(input);
    for (;;) {
        ++expected.prompts;
        int column = 0;
        int row = 0;
        if (!reader.Read(column) || column == 0) {
            break;
        }
        if (column == -1) {
            expected.random = true;
            break;
        }
        if (!reader.Read(row)) {
            break;
        }
        if (column >= 1 && column <= kColumns && row >= 1 && row <= kRows) {
            expected.start.set(column, row, true);
        }
    }
    return expected;
}

// Runs the program on one stream and holds it to what Expect says.
void Check(const std::string& input)
{
    const Expected expected = Expect(input);
    const std::time_t before = std::time(nullptr);
    const Session run = Play(input, 2);
    const std::time_t after = std::time(nullptr);
    ASSERT_TRUE(run.ok()) << run.error;
    ASSERT_TRUE(run.still_running);
    ASSERT_EQ(run.prompts(), expected.prompts);
    ASSERT_EQ(run.before, Session::Dialogue(expected.prompts));
    if (expected.random) {
        ASSERT_EQ(run.generations[0], RandomFillDuring(before, after, run.generations[0]));
    } else {
        ASSERT_EQ(run.generations[0], expected.start);
    }
    ASSERT_EQ(run.generations[1], Step(run.generations[0]));
}

// Named streams, with what they must give written out by hand; the model
// above must agree, or it is no judge for the generated ones.
struct Named {
    const char* name;
    std::string input;
    int prompts;
    Board start;
};

void PrintTo(const Named& c, std::ostream* os) { *os << c.name; }

class NamedStream : public testing::TestWithParam<Named> {};

TEST_P(NamedStream, StartsFromTheWellFormedPairs)
{
    const Named& c = GetParam();
    const Expected model = Expect(c.input);
    EXPECT_EQ(model.prompts, c.prompts) << "the model disagrees";
    EXPECT_EQ(model.start, c.start) << "the model disagrees";
    Check(c.input);
}

std::string ManyPairs(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += std::to_string(i % 75 + 1) + " " + std::to_string(i % 23 + 1) + "\n";
    }
    return text;
}

Board ManyPairsBoard(int count)
{
    Board board;
    for (int i = 0; i < count; ++i) {
        if (i % 75 + 1 <= kColumns && i % 23 + 1 <= kRows) {
            board.set(i % 75 + 1, i % 23 + 1, true);
        }
    }
    return board;
}

using namespace std::string_literals;

const Board kCell = Board::With({{3, 5}});

INSTANTIATE_TEST_SUITE_P(Bytes, NamedStream, testing::Values(
    Named{"NulEnds", "3 5 \0 7 7 0"s, 2, kCell},
    Named{"NulInsideANumber", "3 5 7\0 8 0"s, 2, kCell},
    Named{"EscapeEnds", "3 5 \x1b[A 7 7 0", 2, kCell},
    Named{"DeleteEnds", "3 5 \x7f 7 7 0", 2, kCell},
    Named{"Utf8LetterEnds", "3 5 \xc5\xbc 7 7 0", 2, kCell},
    Named{"Utf8AfterANumber", "3 5 7\xc3\xb3 0", 2, kCell},
    Named{"FormFeedAndVerticalTabAreBlanks", "3\f5\v7\r7\r\n0", 3, Board::With({{3, 5}, {7, 7}})},
    Named{"LongRunOfBlanks", "3 " + std::string(100000, ' ') + "5 0", 2, kCell},
    Named{"LongRunOfLineBreaks", std::string(100000, '\n') + "3 5 0", 2, kCell},
    Named{"ManyPairs", ManyPairs(30000) + "0", 30001, ManyPairsBoard(30000)},
    Named{"ManyPairsThenTheStreamStops", ManyPairs(20000), 20001, ManyPairsBoard(20000)},
    Named{"LongNumberOfZeros", std::string(5000, '0') + "3 5 0", 2, kCell}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Numbers, NamedStream, testing::Values(
    Named{"SignThenBlank", "3 5 - 7 7 0", 2, kCell},
    Named{"PlusAlone", "3 5 + 0", 2, kCell},
    Named{"DoubledMinus", "3 5 --5 5 0", 2, kCell},
    Named{"PlusMinus", "3 5 +-5 5 0", 2, kCell},
    Named{"Hexadecimal", "3 5 0x10 7 0", 2, kCell},
    Named{"HexadecimalRow", "3 5 7 0x10 8 8 0", 3, kCell},
    Named{"Decimal", "3 5 1.5 0", 2, kCell},
    Named{"Exponent", "3 5 1e3 0", 2, kCell},
    Named{"TrailingLetters", "3 5 12abc 0", 2, kCell},
    Named{"LargestIntRow", "3 5 7 2147483647 0", 3, kCell},
    Named{"SmallestIntColumn", "3 5 -2147483648 7 0", 3, kCell},
    Named{"JustPastTheLargestInt", "3 5 2147483648 7 0", 2, kCell},
    Named{"JustPastTheSmallestInt", "3 5 7 -2147483649 0", 2, kCell},
    Named{"TwentyDigits", "3 5 99999999999999999999 7 0", 2, kCell},
    Named{"MinusOneAsRowIsOffTheBoard", "3 5 7 -1 0", 3, kCell},
    Named{"JustOutside", "71 1 1 21 -2 5 5 0 3 5 0", 6, kCell}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Generated streams ---------------------------------------------------

// One stream from one seed: pairs on and off the board mixed with hostile
// pieces, cut by blanks of every kind, ending in any way or not at all.
std::string Generate(unsigned seed)
{
    std::mt19937 random(seed);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    static const std::vector<std::string> kHostile = {
        "0", "-1", "-0", "+0", "71", "21", "-2", "0 5", "5 0", "5 -1", "5 21", "2147483647",
        "-2147483648", "2147483648", "-2147483649", "99999999999999999999", "+", "-", "--5",
        "+-5", "++5", "0x10", "1.5", ".5", "12abc", "1e3", "abc", "\0"s, "\x01", "\x1b", "\x7f",
        "\xc5\xbc", "\xc3\xb3", "\xff", "5\0"s "5", "7\xc5\xbc",
    };
    static const std::vector<std::string> kBlanks = {" ", " ", "\n", "\t", "\r\n", "\r", "\f", "\v", "  \n\n "};
    const double hostile = std::vector<double>{0.0, 0.02, 0.1, 0.3}[static_cast<std::size_t>(pick(4))];
    const int pieces = pick(20) == 0 ? 10000 + pick(20000) : 1 + pick(60);

    std::string text;
    for (int i = 0; i < pieces; ++i) {
        if (std::bernoulli_distribution(hostile)(random)) {
            text += kHostile[static_cast<std::size_t>(pick(static_cast<int>(kHostile.size())))];
        } else if (pick(8) == 0) {
            text += std::to_string(pick(200) - 100) + " " + std::to_string(pick(60) - 30);
        } else {
            text += std::to_string(1 + pick(kColumns)) + " " + std::to_string(1 + pick(kRows));
        }
        text += pick(200) == 0 ? std::string(100000, ' ') : kBlanks[static_cast<std::size_t>(pick(9))];
    }
    switch (pick(4)) {
    case 0: text += "0\n"; break;
    case 1: text += "-1\n"; break;
    case 2: text += "x"; break;
    default: break;  // the stream simply stops
    }
    return text;
}

// Batches of generated streams, so they run side by side. Set
// GRA_W_ZYCIE_SEED to replay the one stream that a failure names.
constexpr unsigned kBatches = 10;
constexpr unsigned kPerBatch = 30;

class GeneratedStreams : public testing::TestWithParam<unsigned> {};

TEST_P(GeneratedStreams, StartFromTheWellFormedPairs)
{
    std::vector<unsigned> seeds;
    if (const char* seed = std::getenv("GRA_W_ZYCIE_SEED")) {
        if (GetParam() != 0) {
            GTEST_SKIP() << "replaying seed " << seed << " in batch 0";
        }
        seeds.push_back(static_cast<unsigned>(std::strtoul(seed, nullptr, 10)));
    } else {
        for (unsigned i = 0; i < kPerBatch; ++i) {
            seeds.push_back(GetParam() * kPerBatch + i + 1);
        }
    }
    for (const unsigned seed : seeds) {
        SCOPED_TRACE("stream seed " + std::to_string(seed) + " (replay with GRA_W_ZYCIE_SEED=" +
                     std::to_string(seed) + ")");
        Check(Generate(seed));
        if (HasFatalFailure()) {
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeded, GeneratedStreams, testing::Range(0u, kBatches));

}  // namespace

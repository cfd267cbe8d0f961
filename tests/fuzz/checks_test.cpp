// The editor's fuzz harness checks what the editor promises; each check is
// shown here failing on a planted fault, a board or an output that is
// wrong at one cell, at each edge of the board, so that a check weakened
// (one that looks only at the first row, say) fails a test, not only the
// faults it lets through. Run in this process: the checks are pure.
#include "editor-checks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Cell {
    int column;  // from 1, as the dialogue says them
    int row;
};

// The cells where a fault hides best: each corner, and the middle.
const std::vector<Cell> kEdges = {{1, 1}, {70, 1}, {1, 20}, {70, 20}, {35, 10}, {70, 11}, {36, 20}};

std::string Line(const Cell& c) { return std::to_string(c.column) + " " + std::to_string(c.row) + "\n"; }

class Board {
public:
    Board() { std::memset(cells_, 0, sizeof cells_); }
    void Set(const Cell& c) { cells_[c.row - 1][c.column - 1] = true; }
    const sprawdz::Plansza& cells() const { return cells_; }

private:
    sprawdz::Plansza cells_;
};

TEST(FuzzChecks, TheDialogueOfTheBoardPasses)
{
    Board board;
    std::string dialogue;
    for (const Cell& c : kEdges) {
        board.Set(c);
    }
    for (const Cell& c : {Cell{1, 1}, Cell{70, 1}, Cell{35, 10}, Cell{70, 11}, Cell{1, 20}, Cell{36, 20}, Cell{70, 20}}) {
        dialogue += Line(c);
    }
    EXPECT_EQ(sprawdz::wyjscie(0, dialogue + "0\n", board.cells()), "");
    EXPECT_EQ(sprawdz::wyjscie(0, "0\n", Board().cells()), "");
    EXPECT_EQ(sprawdz::wyjscie(1, "", board.cells()), "");
    EXPECT_EQ(sprawdz::kursor(0, 0), "");
    EXPECT_EQ(sprawdz::kursor(69, 19), "");
    EXPECT_EQ(sprawdz::cofniete(Board().cells()), "");
}

// A cell of the board left out of the dialogue, a cell in it that the
// board does not hold, at each edge.
TEST(FuzzChecks, ADialogueThatIsNotTheBoardFails)
{
    for (const Cell& c : kEdges) {
        SCOPED_TRACE(testing::Message() << "cell " << c.column << ", " << c.row);
        Board board;
        board.Set(c);
        EXPECT_NE(sprawdz::wyjscie(0, "0\n", board.cells()), "") << "a live cell left out";
        EXPECT_NE(sprawdz::wyjscie(0, Line(c) + "0\n", Board().cells()), "") << "a dead cell written";
        EXPECT_NE(sprawdz::cofniete(board.cells()), "") << "a cell not undone";
    }
}

// The output's form: more after the dialogue, a cell twice, no end, no
// dialogue at all, something written on a way out other than Enter.
TEST(FuzzChecks, AnOutputThatIsNoDialogueFails)
{
    Board board;
    board.Set({70, 20});
    for (const std::string& output :
         {std::string("70 20\n0\n0\n"), std::string("70 20\n70 20\n0\n"), std::string("70 20\n"), std::string(""),
          std::string("70 20\n0\nx"), std::string("70 20 0\n"), std::string("71 20\n0\n")}) {
        SCOPED_TRACE(testing::PrintToString(output));
        EXPECT_NE(sprawdz::wyjscie(0, output, board.cells()), "");
    }
    EXPECT_NE(sprawdz::wyjscie(1, "70 20\n0\n", board.cells()), "");
}

TEST(FuzzChecks, ACursorOffTheBoardFails)
{
    for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {70, 0}, {0, 20}, {70, 20}}) {
        EXPECT_NE(sprawdz::kursor(x, y), "") << x << ", " << y;
    }
}

}  // namespace

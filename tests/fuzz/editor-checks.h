// What the editor's harness checks after each input, apart from the
// harness, so that a test can show each check failing on a planted fault:
// a check that passed everything would let every fault through. Each says
// what is wrong, or nothing.
#pragma once

#include "captured.h"

#include <set>
#include <string>
#include <utility>

namespace sprawdz {

constexpr int KOLUMNY = 70;
constexpr int RZEDY = 20;
using Plansza = bool[RZEDY][KOLUMNY];

// The cursor, from 0, on the board.
inline std::string kursor(int x, int y)
{
    return x < 0 || x >= KOLUMNY || y < 0 || y >= RZEDY ? "the cursor is off the board" : "";
}

// What the editor wrote on standard output, with the status it ended with,
// and the board it holds: after Enter (status 0), a dialogue of every cell
// of the board alive, each once, a line each, then 0, and nothing more; on
// any other way out, nothing.
inline std::string wyjscie(int status, const std::string& tekst, const Plansza& zywa)
{
    if (status != 0) {
        return tekst.empty() ? "" : "something written without Enter";
    }
    std::set<std::pair<int, int>> komorki;
    if (dialog(tekst, komorki) != tekst.size() || tekst.empty()) {
        return "not a dialogue, or more after it";
    }
    for (int y = 0; y < RZEDY; ++y) {
        for (int x = 0; x < KOLUMNY; ++x) {
            if (zywa[y][x] != (komorki.count({x + 1, y + 1}) == 1)) {
                return "the dialogue is not the board";
            }
        }
    }
    return "";
}

// The board once every change is undone: as it was opened, empty.
inline std::string cofniete(const Plansza& zywa)
{
    for (const auto& rzad : zywa) {
        for (const bool komorka : rzad) {
            if (komorka) {
                return "undoing every change does not give the board back as it was opened";
            }
        }
    }
    return "";
}

}  // namespace sprawdz

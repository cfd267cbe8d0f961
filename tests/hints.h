// The viewer's status line as its table of keys says it is to read, for the
// tests that check it: the hints, each whole, in the order of their places.
#pragma once

#include "../src/klawisze.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

// The viewer's hints in their order on the status line, from its table:
// while paused, "spacja: dalej" first and no "spacja: pauza"; under
// gra-w-zycie-graj (--edycja), e and q next; then the rest by their places.
// "?: pomoc" stands before them all, and is not among them.
inline std::vector<std::string> HintsInOrder(bool paused, bool editing)
{
    std::vector<std::pair<int, std::string>> placed;
    for (const Klawisz<Widz>& k : KLAWISZE_WIDZA) {
        const Widz does = k.co[0];
        if (k.podpowiedz == nullptr || does == Widz::pomoc || (does == Widz::dalej && !paused) ||
            (does == Widz::pauza && paused) || (does == Widz::edycja && !editing)) {
            continue;
        }
        const int place = does == Widz::dalej                 ? -3
                          : does == Widz::edycja              ? -2
                          : does == Widz::koniec && editing   ? -1
                                                              : k.miejsce;
        placed.emplace_back(place, k.podpowiedz);
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> hints;
    hints.reserve(placed.size());
    for (const auto& [place, hint] : placed) {
        hints.push_back(hint);
    }
    return hints;
}

// The status line in a window `columns` wide: `head` (the generation, the
// live cells, the pace and the fate, if known), "?: pomoc", then the hints
// in their order, as many as fit whole.
inline std::string StatusLineFor(const std::string& head, bool paused, bool editing, int columns)
{
    std::string line = head + "  ?: pomoc";
    for (const std::string& hint : HintsInOrder(paused, editing)) {
        if (line.size() + 2 + hint.size() > static_cast<std::size_t>(columns)) {
            break;
        }
        line += "  " + hint;
    }
    return line.substr(0, static_cast<std::size_t>(std::max(columns, 0)));
}

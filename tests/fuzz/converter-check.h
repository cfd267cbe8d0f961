// What gra-w-zycie-wzor promises of every run, whatever the file held,
// which its fuzz harness checks after each input, and the suite checks
// against real outputs and outputs with a fault planted in each:
//
// - status 0 means a dialogue on standard output: pairs on the board, each
//   once on a line of its own, then 0; then a blank line, the line that
//   says the pattern's size, cells and place, all true of the dialogue, and
//   its comments; no control byte but the line ends;
// - any other status means nothing on standard output and one line on
//   standard error.
#pragma once

#include "captured.h"

#include <charconv>
#include <cstring>
#include <set>
#include <string>
#include <utility>

// Whether `tekst` is what the converter writes: a dialogue, a blank line,
// the line that says the pattern's size, its cells and where it stands
// (which must hold every cell of the dialogue, and as many), and then its
// comments, if any; nothing but a line end under 0x20, or 0x7f.
inline bool wynik(const std::string& tekst)
{
    for (const char c : tekst) {
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7f) {
            return false;
        }
    }
    std::set<std::pair<int, int>> komorki;
    const std::size_t koniec = dialog(tekst, komorki);
    if (koniec == 0 || tekst.compare(koniec, 1, "\n") != 0) {
        return false;
    }
    const std::size_t od = koniec + 1;
    const std::size_t do_konca = tekst.find('\n', od);
    if (do_konca == std::string::npos) {
        return false;
    }
    // After the pattern's name, which may hold anything but a line end: its
    // size, live cells, column and row, each after its words and written as
    // the number it is, then a full stop.
    const std::string linia = tekst.substr(od, do_konca - od);
    std::size_t i = linia.rfind(": ");
    if (i == std::string::npos) {
        return false;
    }
    const char* const slowa[] = {": ", " x ", " komorek, ", " zywych, od kolumny ", ", rzedu "};
    long liczby[5] = {};
    for (std::size_t k = 0; k < 5; ++k) {
        const std::size_t dlugosc = std::strlen(slowa[k]);
        if (linia.compare(i, dlugosc, slowa[k]) != 0) {
            return false;
        }
        i += dlugosc;
        const char* const poczatek = linia.data() + i;
        const auto [za, blad] = std::from_chars(poczatek, linia.data() + linia.size(), liczby[k]);
        if (blad != std::errc() || std::to_string(liczby[k]) != std::string(poczatek, za)) {
            return false;
        }
        i += static_cast<std::size_t>(za - poczatek);
    }
    const auto [szerokosc, wysokosc, zywe, kolumna, rzad] = liczby;
    if (linia.compare(i, std::string::npos, ".") != 0 || zywe < 0 || static_cast<std::size_t>(zywe) != komorki.size()) {
        return false;
    }
    for (const auto& [x, y] : komorki) {
        if (x < kolumna || x >= kolumna + szerokosc || y < rzad || y >= rzad + wysokosc) {
            return false;
        }
    }
    // The comments, after a blank line.
    return do_konca + 1 == tekst.size() || tekst.compare(do_konca + 1, 1, "\n") == 0;
}

// What is wrong with a run that ended with `status`, wrote `out` on
// standard output and `err` on standard error; nothing if it kept its
// promise.
inline std::string co_nie_tak(int status, const std::string& out, const std::string& err)
{
    if (status == 0 && !wynik(out)) {
        return "status 0, but not a dialogue and its pattern on standard output:\n" + out.substr(0, 300);
    }
    if (status != 0 && (!out.empty() || err.empty() || err.find('\n') != err.size() - 1)) {
        return "status " + std::to_string(status) + ", with " + std::to_string(out.size()) +
               " bytes on standard output and this on standard error:\n" + err.substr(0, 300);
    }
    return {};
}

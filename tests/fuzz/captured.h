// What a harness's program wrote to a file in memory that stood for its
// standard output or error: all of it, read from the start, and the file
// then emptied for the next input.
#pragma once

#include <cstddef>
#include <cstdio>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>

// Standard output and error go to the files in memory `wyjscie` and
// `bledy` for as long as this lives, and back after, each flushed first.
struct Przechwycenie {
    int stare_wyjscie;
    int stare_bledy;
    Przechwycenie(int wyjscie, int bledy)
    {
        (void)std::fflush(stdout);
        (void)std::fflush(stderr);
        stare_wyjscie = dup(STDOUT_FILENO);
        stare_bledy = dup(STDERR_FILENO);
        (void)dup2(wyjscie, STDOUT_FILENO);
        (void)dup2(bledy, STDERR_FILENO);
    }
    Przechwycenie(const Przechwycenie&) = delete;
    Przechwycenie& operator=(const Przechwycenie&) = delete;
    ~Przechwycenie()
    {
        (void)std::fflush(stdout);
        (void)std::fflush(stderr);
        (void)dup2(stare_wyjscie, STDOUT_FILENO);
        (void)dup2(stare_bledy, STDERR_FILENO);
        (void)close(stare_wyjscie);
        (void)close(stare_bledy);
    }
};

inline std::string zabierz(int fd)
{
    std::string tekst;
    char porcja[4096];
    (void)lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = read(fd, porcja, sizeof porcja)) > 0;) {
        tekst.append(porcja, static_cast<std::size_t>(n));
    }
    (void)ftruncate(fd, 0);
    (void)lseek(fd, 0, SEEK_SET);
    return tekst;
}

// A number of the dialogue at `od` in `tekst`, as the programs write it: 1
// to 99, in digits with no leading zero; -1 if there is none. `od` moves
// past it.
inline int liczba(const std::string& tekst, std::size_t& od)
{
    int n = 0;
    std::size_t cyfry = 0;
    while (od < tekst.size() && tekst[od] >= '0' && tekst[od] <= '9' && cyfry < 3) {
        if (cyfry == 0 && tekst[od] == '0') {
            return -1;
        }
        n = n * 10 + (tekst[od] - '0');
        ++od;
        ++cyfry;
    }
    return cyfry == 0 || cyfry == 3 ? -1 : n;
}

// The dialogue at the start of `tekst`, as the editor and the converter
// write it: "column row" a line, on the board of 70 x 20, each cell once,
// then "0" on a line of its own. Its cells go into `komorki`; returns the
// length of the dialogue, or 0 if `tekst` does not begin with one.
inline std::size_t dialog(const std::string& tekst, std::set<std::pair<int, int>>& komorki)
{
    komorki.clear();
    for (std::size_t od = 0;;) {
        if (tekst.compare(od, 2, "0\n") == 0) {
            return od + 2;
        }
        const int kolumna = liczba(tekst, od);
        if (kolumna < 1 || kolumna > 70 || od >= tekst.size() || tekst[od++] != ' ') {
            return 0;
        }
        const int rzad = liczba(tekst, od);
        if (rzad < 1 || rzad > 20 || od >= tekst.size() || tekst[od++] != '\n' ||
            !komorki.insert({kolumna, rzad}).second) {
            return 0;
        }
    }
}

// gra-w-zycie-spis: a census of the boards that the game's -1 can make,
// each tallied by its fate.
//
//   gra-w-zycie-spis [OD DO | --dzien RRRR-MM-DD] [--czesc K/N] [--watki N] [--json | --kazda]
//   gra-w-zycie-spis --plansza S
//   gra-w-zycie-spis --scal PLIK... [--json]
//
// The game's -1 seeds the C library's rand with time(), and fills the board
// with one rand() & 1 a cell, row by row: each second of the clock gives one
// board, and a seed is that second. For every seed from OD to DO (or the
// seconds of one day in the local time zone, today unless told) this makes
// that board, exactly as the game would on this system, and finds its fate
// with the viewer's own code (los.h): the generation S from which it dies
// out, stands still or repeats with period P. It then says, in Polish, how
// many boards met each fate, where S lies (median, percentiles, the largest,
// a histogram), and the ten boards that take longest to settle, each with
// the command that plays it.
//
// The seeds are cut into blocks that threads take in turn, each thread with
// a fate engine and a tally of its own; the tallies are counts, not a
// record per board, so the memory stays the same whatever the range. A run
// can be one of N shards (--czesc K/N), on as many machines, whose --json
// results --scal puts together into the report of the whole range. Ctrl-C
// or SIGTERM ends it within a second with the report of the boards finished
// so far, said to be partial.
//
// Standard library only, but for POSIX signals, isatty and the processors
// it may run on, and on Windows the C library's threads. What it shares
// with the other programs around the game is in pliki.h (writing every
// byte, reading a file, refusals, the reader of the arguments, the columns
// of the viewer's graph) and los.h (the fate).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "los.h"
#include "pliki.h"

#ifdef _WIN32
#include <process.h>
#else
#include <sched.h>
#include <thread>
#include <time.h>
#ifndef __GLIBC__
#include <mutex>
#endif
#endif

constexpr char PROGRAM[] = "gra-w-zycie-spis";

// Bad input: one line, with where to learn more, and status 2.
[[noreturn]] void zle(const std::string& powod)
{
    zle_argumenty(PROGRAM, powod);
}

// === The seeds ===============================================================
//
// A seed is what time() gives, taken by srand as an unsigned int: 0 to
// 4294967295. Counts of seeds reach 2^32, one past the largest, so they are
// 64-bit.

constexpr std::uint64_t NAJWIEKSZE_ZIARNO = 4294967295U;

// The seeds from `od` to `ostatnie`, both included.
struct Przedzial {
    std::uint64_t od = 0;
    std::uint64_t ostatnie = 0;
    std::uint64_t ile() const { return ostatnie - od + 1; }
};

// A whole number written in decimal digits alone, at most `najwiecej`;
// false for anything else (a sign, a space, nothing, too large).
bool liczba(const std::string& tekst, std::uint64_t najwiecej, std::uint64_t& wynik)
{
    if (tekst.empty() || tekst.size() > 20) {
        return false;
    }
    std::uint64_t n = 0;
    for (const char c : tekst) {
        if (c < '0' || c > '9') {
            return false;
        }
        const auto cyfra = static_cast<std::uint64_t>(c - '0');
        if (n > (najwiecej - cyfra) / 10) {
            return false;
        }
        n = n * 10 + cyfra;
    }
    wynik = n;
    return true;
}

// Shard `k` of `n` of the seeds `z`: the k-th of n runs as even as can be,
// in order, so that the n together hold each seed once. With more shards
// than seeds, some are empty (false).
bool czesc_zakresu(const Przedzial& z, std::uint64_t k, std::uint64_t n, Przedzial& czesc)
{
    // ile * i / n, whose product may not fit in 64 bits: the remainder's
    // does, since it is less than n * n.
    const auto granica = [&](std::uint64_t i) {
        const std::uint64_t ile = z.ile();
        return ile / n * i + ile % n * i / n;
    };
    const std::uint64_t od = granica(k - 1);
    const std::uint64_t po = granica(k);
    if (po == od) {
        return false;
    }
    czesc = {z.od + od, z.od + po - 1};
    return true;
}

// Whether year `r`, month `m`, day `d` is a day of the calendar.
bool jest_taki_dzien(std::uint64_t r, std::uint64_t m, std::uint64_t d)
{
    static const std::uint64_t DNI[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1) {
        return false;
    }
    const bool przestepny = (r % 4 == 0 && r % 100 != 0) || r % 400 == 0;
    return d <= DNI[m - 1] + (m == 2 && przestepny ? 1 : 0);
}

// The second that begins day `d` of month `m` of year `r` in the local time
// zone (TZ as the C library reads it): mktime finds out itself whether
// summer time holds then.
std::time_t poczatek_dnia(int r, int m, int d)
{
    std::tm czas = {};
    czas.tm_year = r - 1900;
    czas.tm_mon = m - 1;
    czas.tm_mday = d;
    czas.tm_isdst = -1;
    return std::mktime(&czas);
}

// "RRRR-MM-DD" as the seconds of that day, from its midnight to the second
// before the next one: 86,400 of them, or 82,800 or 90,000 on a day the
// clock is put forward or back. Anything else is refused, status 2.
Przedzial dzien(const std::string& tekst)
{
    std::uint64_t r = 0;
    std::uint64_t m = 0;
    std::uint64_t d = 0;
    const bool ksztalt = tekst.size() == 10 && tekst[4] == '-' && tekst[7] == '-' &&
                         liczba(tekst.substr(0, 4), 9999, r) && liczba(tekst.substr(5, 2), 99, m) &&
                         liczba(tekst.substr(8, 2), 99, d);
    const std::string nazwa = bez_sterujacych(tekst);
    if (!ksztalt) {
        zle("--dzien " + nazwa + ": podaj dzien jako RRRR-MM-DD, na przyklad 2027-01-04");
    }
    if (!jest_taki_dzien(r, m, d)) {
        zle("--dzien " + nazwa + ": nie ma takiego dnia");
    }
    const std::time_t od = poczatek_dnia(static_cast<int>(r), static_cast<int>(m), static_cast<int>(d));
    const std::time_t po = poczatek_dnia(static_cast<int>(r), static_cast<int>(m), static_cast<int>(d) + 1);
    if (od < 0 || po <= od || static_cast<std::uint64_t>(po) - 1 > NAJWIEKSZE_ZIARNO) {
        zle("--dzien " + nazwa + ": sekundy tego dnia nie sa ziarnami od 0 do 4294967295");
    }
    return {static_cast<std::uint64_t>(od), static_cast<std::uint64_t>(po) - 1};
}

// Today, in the local time zone, as "RRRR-MM-DD".
std::string dzisiaj()
{
    const std::time_t teraz = std::time(nullptr);
    const std::tm* czas = std::localtime(&teraz);
    char tekst[32] = "";
    if (czas == nullptr || std::strftime(tekst, sizeof tekst, "%Y-%m-%d", czas) == 0) {
        odmowa(PROGRAM, "nie wiadomo, jaki jest dzisiaj dzien", 2);
    }
    return tekst;
}

// The seed as the local date and time of the second that gives it.
std::string czas_ziarna(std::uint64_t ziarno)
{
    const auto sekunda = static_cast<std::time_t>(ziarno);
    const std::tm* czas = std::localtime(&sekunda);
    char tekst[64] = "";
    if (czas == nullptr || std::strftime(tekst, sizeof tekst, "%Y-%m-%d %H:%M:%S", czas) == 0) {
        return "?";
    }
    return tekst;
}

// === The board of a seed =====================================================
//
// Exactly the board that the game's -1 draws when time() gives the seed:
// srand(seed), then the lowest bit of one rand() for each cell, from column
// 1 of row 1 to column 70 of row 20. rand itself keeps one state for the
// whole process, and the threads here each draw boards of their own, so the
// C library's generator is written out: the same numbers, with the state
// passed in.

constexpr int KOMOREK = KOLUMNY * RZEDY;

#ifdef _WIN32

// The Windows C library's rand, in its documented form: a linear
// congruential generator of 32 bits, whose bits 16 to 30 are the number.
Plansza plansza_ziarna(std::uint64_t ziarno)
{
    auto stan = static_cast<std::uint32_t>(ziarno);
    Plansza p;
    for (int i = 0; i < KOMOREK; ++i) {
        stan = stan * 214013U + 2531011U;
        if ((stan >> 16 & 1U) != 0) {
            ozyw(p, i / KOLUMNY, i % KOLUMNY);
        }
    }
    return p;
}

#elif defined(__GLIBC__)

// glibc's rand after srand: its additive feedback generator of 31 words.
// The seed (1 for a seed of 0, taken as a signed 32-bit word as glibc
// stores it) is the first word, and each of the next 30 the one before
// times 16807 modulo 2^31 - 1, by Schrage's method as glibc computes it;
// words 31 to 33 are words 0 to 2 again, and from there on each word is the
// sum, modulo 2^32, of the words 31 and 3 before it. The first 310 of those
// are thrown away, and each number is a word shifted right by one, so a
// cell is bit 1 of word 344 on.
Plansza plansza_ziarna(std::uint64_t ziarno)
{
    constexpr int ROZBIEG = 344;
    std::uint32_t r[ROZBIEG + KOMOREK];
    auto slowo = static_cast<std::int32_t>(static_cast<std::uint32_t>(ziarno == 0 ? 1 : ziarno));
    r[0] = static_cast<std::uint32_t>(slowo);
    for (int i = 1; i < 31; ++i) {
        const std::int64_t wyzej = slowo / 127773;
        const std::int64_t nizej = slowo % 127773;
        std::int64_t nowe = 16807 * nizej - 2836 * wyzej;
        if (nowe < 0) {
            nowe += 2147483647;
        }
        slowo = static_cast<std::int32_t>(nowe);
        r[i] = static_cast<std::uint32_t>(slowo);
    }
    for (int i = 31; i < 34; ++i) {
        r[i] = r[i - 31];
    }
    for (int i = 34; i < ROZBIEG + KOMOREK; ++i) {
        r[i] = r[i - 31] + r[i - 3];
    }
    Plansza p;
    for (int i = 0; i < KOMOREK; ++i) {
        if ((r[ROZBIEG + i] >> 1 & 1U) != 0) {
            ozyw(p, i / KOLUMNY, i % KOLUMNY);
        }
    }
    return p;
}

#else

// Another C library's rand, whose workings are its own: asked itself, one
// board at a time.
Plansza plansza_ziarna(std::uint64_t ziarno)
{
    static std::mutex zamek;
    const std::lock_guard<std::mutex> tylko_jeden(zamek);
    std::srand(static_cast<unsigned>(ziarno));
    Plansza p;
    for (int i = 0; i < KOMOREK; ++i) {
        if ((std::rand() & 1) != 0) {
            ozyw(p, i / KOLUMNY, i % KOLUMNY);
        }
    }
    return p;
}

#endif

// === The fate ================================================================
//
// Found by the viewer's own code, so that this and gra-w-zycie-wolno
// --koniec never disagree on a board.

// A board's fate: from generation `od` (S) on it repeats every `okres` (P)
// generations; a board that dies out has P 1 and no live cell at S.
struct Wynik {
    std::uint64_t ziarno = 0;
    std::uint64_t od = 0;
    std::uint64_t okres = 1;
    int zywe = 0;  // live cells at S
    bool martwe() const { return zywe == 0; }
};

Wynik los_ziarna(Los& los, std::uint64_t ziarno)
{
    los_znajdz(los, plansza_ziarna(ziarno));
    Wynik w;
    w.ziarno = ziarno;
    w.od = static_cast<std::uint64_t>(los.od);
    w.okres = static_cast<std::uint64_t>(los.okres);
    w.zywe = los.zywe;
    return w;
}

// === The tally ===============================================================
//
// What the report says, as counts: how many boards met each fate, how many
// began it at each generation S, and the ten longest. Each thread keeps one
// of its own, and they are added up at the end; the results of shards read
// back from their JSON are added up the same way. Nothing is kept for each
// board, so its size depends on how many different S there are, not on how
// many boards.

// Counts by a key, in its order. The keys met most (fates' periods, S of a
// few thousand) are places in a vector; the rare large ones go to a map.
struct Licznik {
    static constexpr std::uint64_t W_WEKTORZE = 1 << 16;
    std::vector<std::uint64_t> male;
    std::map<std::uint64_t, std::uint64_t> duze;

    void dodaj(std::uint64_t klucz, std::uint64_t ile)
    {
        if (klucz < W_WEKTORZE) {
            if (klucz >= male.size()) {
                male.resize(static_cast<std::size_t>(klucz) + 1);
            }
            male[static_cast<std::size_t>(klucz)] += ile;
        } else {
            duze[klucz] += ile;
        }
    }

    // Calls `f(klucz, ile)` for each key counted, smallest first.
    template <typename F>
    void kazdy(F f) const
    {
        for (std::size_t i = 0; i < male.size(); ++i) {
            if (male[i] != 0) {
                f(std::uint64_t{i}, male[i]);
            }
        }
        for (const auto& [klucz, ile] : duze) {
            f(klucz, ile);
        }
    }
};

constexpr std::size_t NAJDLUZSZYCH = 10;

// The longer lived of two boards: by S + P, and of two alike the smaller
// seed, so that any order of counting gives the same ten.
bool dluzej(const Wynik& a, const Wynik& b)
{
    const std::uint64_t da = a.od + a.okres;
    const std::uint64_t db = b.od + b.okres;
    return da != db ? da > db : a.ziarno < b.ziarno;
}

struct Spis {
    std::uint64_t plansze = 0;
    std::uint64_t martwe = 0;
    Licznik okresy;  // by P, of the boards that do not die out
    Licznik od_pokolenia;  // by S
    std::vector<Wynik> najdluzsze;  // the longest, longest first
};

void dolicz_najdluzszy(Spis& s, const Wynik& w)
{
    if (s.najdluzsze.size() == NAJDLUZSZYCH && !dluzej(w, s.najdluzsze.back())) {
        return;
    }
    s.najdluzsze.insert(std::upper_bound(s.najdluzsze.begin(), s.najdluzsze.end(), w, dluzej), w);
    if (s.najdluzsze.size() > NAJDLUZSZYCH) {
        s.najdluzsze.pop_back();
    }
}

void dolicz(Spis& s, const Wynik& w)
{
    ++s.plansze;
    if (w.martwe()) {
        ++s.martwe;
    } else {
        s.okresy.dodaj(w.okres, 1);
    }
    s.od_pokolenia.dodaj(w.od, 1);
    dolicz_najdluzszy(s, w);
}

void dodaj_spis(Spis& do_spisu, const Spis& z)
{
    do_spisu.plansze += z.plansze;
    do_spisu.martwe += z.martwe;
    z.okresy.kazdy([&](std::uint64_t p, std::uint64_t ile) { do_spisu.okresy.dodaj(p, ile); });
    z.od_pokolenia.kazdy([&](std::uint64_t s, std::uint64_t ile) { do_spisu.od_pokolenia.dodaj(s, ile); });
    for (const Wynik& w : z.najdluzsze) {
        dolicz_najdluzszy(do_spisu, w);
    }
}

// A fate's name, as the report, the JSON and the viewer say it.
std::string nazwa_losu(bool martwe, std::uint64_t okres)
{
    return martwe ? "martwe" : okres == 1 ? "stale" : "okres " + std::to_string(okres);
}

// === The run =================================================================
//
// The seeds are cut into blocks, and each thread takes the next block not
// taken, until none is left or a signal asks it to stop; it stops after the
// board it is on. With --kazda, each block's lines go to one of a few
// windows that the main thread writes out in seed order, and a thread waits
// for its window to be free before it starts a block: so at most that many
// blocks are held, however far the others are behind.

constexpr std::uint64_t NAJWIEKSZY_BLOK = 1024;
constexpr unsigned NAJWIECEJ_WATKOW = 1024;

// A thread's own, on a cache line of its own so that the counts that one
// thread changes make no other wait.
struct alignas(64) Watek {
    Spis spis;
    std::atomic<std::uint64_t> zrobione{0};  // boards finished, for the progress line
    std::uint64_t blok = UINT64_MAX;  // the last block it took, and how far it got
    std::uint64_t w_bloku = 0;
};

// A block's lines for --kazda, and whether they are all there.
struct Okno {
    std::string linie;
    std::atomic<bool> gotowe{false};
};

struct Praca {
    Przedzial ziarna;
    std::uint64_t blok = 1;  // seeds in a block
    std::uint64_t bloki = 0;
    std::atomic<std::uint64_t> nastepny{0};  // the next block to take
    std::unique_ptr<Watek[]> watki;
    unsigned ile_watkow = 0;
    std::atomic<unsigned> pracuja{0};
    bool kazda = false;
    std::unique_ptr<Okno[]> okna;
    std::uint64_t ile_okien = 0;
    std::atomic<std::uint64_t> wypisane{0};  // blocks written out, for --kazda
} R;

// The signal that asked for the end, or 0. A handler sets it, and every
// thread reads it between boards.
std::atomic<int> przerwij{0};

static_assert(decltype(przerwij)::is_always_lock_free, "a signal handler sets it");

Przedzial ziarna_bloku(std::uint64_t b)
{
    const std::uint64_t od = R.ziarna.od + b * R.blok;
    return {od, std::min(R.ziarna.ostatnie, od + R.blok - 1)};
}

void przespij_ms(int ms)
{
#ifdef _WIN32
    Sleep(static_cast<DWORD>(ms));
#else
    const timespec czas = {0, static_cast<long>(ms) * 1000000L};
    (void)nanosleep(&czas, nullptr);
#endif
}

// One thread's work: blocks, until there are none or the end is asked.
void pracuj(unsigned n)
{
    Watek& w = R.watki[n];
    Los los;
    while (przerwij.load(std::memory_order_relaxed) == 0) {
        const std::uint64_t b = R.nastepny.fetch_add(1);
        if (b >= R.bloki) {
            break;
        }
        w.blok = b;
        w.w_bloku = 0;
        Okno* okno = nullptr;
        if (R.kazda) {
            while (b >= R.wypisane.load(std::memory_order_acquire) + R.ile_okien &&
                   przerwij.load(std::memory_order_relaxed) == 0) {
                przespij_ms(1);
            }
            okno = &R.okna[b % R.ile_okien];
        }
        const Przedzial z = ziarna_bloku(b);
        for (std::uint64_t ziarno = z.od; ziarno <= z.ostatnie && przerwij.load(std::memory_order_relaxed) == 0;
             ++ziarno) {
            const Wynik wynik = los_ziarna(los, ziarno);
            dolicz(w.spis, wynik);
            if (okno != nullptr) {
                okno->linie += std::to_string(ziarno) + "," + std::to_string(wynik.od) + "," +
                               std::to_string(wynik.okres) + "," + std::to_string(wynik.zywe) + "\n";
            }
            ++w.w_bloku;
            w.zrobione.store(w.zrobione.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        }
        if (okno != nullptr && w.w_bloku == z.ile()) {
            okno->gotowe.store(true, std::memory_order_release);
        }
    }
    R.pracuja.fetch_sub(1);
}

// The threads themselves: the C++ library's where it has them, and the
// Windows C library's otherwise, since MinGW's win32 threads give C++ none.
struct Watki {
#ifdef _WIN32
    std::vector<HANDLE> uchwyty;
#else
    std::vector<std::thread> watki;
#endif
};

#ifdef _WIN32

unsigned __stdcall watek_windows(void* n)
{
    pracuj(static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(n)));
    return 0;
}

void uruchom(Watki& w, unsigned ile)
{
    for (unsigned n = 0; n < ile; ++n) {
        const std::uintptr_t uchwyt =
            _beginthreadex(nullptr, 0, watek_windows, reinterpret_cast<void*>(std::uintptr_t{n}), 0, nullptr);
        if (uchwyt == 0) {
            odmowa(PROGRAM, "nie da sie uruchomic watku", 1);
        }
        w.uchwyty.push_back(reinterpret_cast<HANDLE>(uchwyt));
    }
}

void zaczekaj(Watki& w)
{
    for (const HANDLE h : w.uchwyty) {
        (void)WaitForSingleObject(h, INFINITE);
        (void)CloseHandle(h);
    }
}

unsigned rdzenie()
{
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    return static_cast<unsigned>(system.dwNumberOfProcessors);
}

#else

void uruchom(Watki& w, unsigned ile)
{
    for (unsigned n = 0; n < ile; ++n) {
        w.watki.emplace_back(pracuj, n);
    }
}

void zaczekaj(Watki& w)
{
    for (std::thread& t : w.watki) {
        t.join();
    }
}

// The processors that this process may run on: under a batch system
// (Slurm, say) or taskset, fewer than the machine has.
unsigned rdzenie()
{
#ifdef __linux__
    cpu_set_t wolno = {};
    if (sched_getaffinity(0, sizeof wolno, &wolno) == 0) {
        return static_cast<unsigned>(CPU_COUNT(&wolno));
    }
#endif
    return std::thread::hardware_concurrency();
}

#endif

// The seeds that the run finished: every block taken, but for the rest of
// each thread's last one past the boards it finished there. Only once the
// threads have ended.
std::vector<Przedzial> ziarna_policzone()
{
    const std::uint64_t wziete = std::min(R.nastepny.load(), R.bloki);
    std::vector<Przedzial> dziury;
    for (unsigned n = 0; n < R.ile_watkow; ++n) {
        const Watek& w = R.watki[n];
        if (w.blok < wziete) {
            const Przedzial z = ziarna_bloku(w.blok);
            if (w.w_bloku < z.ile()) {
                dziury.push_back({z.od + w.w_bloku, z.ostatnie});
            }
        }
    }
    std::sort(dziury.begin(), dziury.end(), [](const Przedzial& a, const Przedzial& b) { return a.od < b.od; });
    std::vector<Przedzial> policzone;
    if (wziete == 0) {
        return policzone;
    }
    std::uint64_t od = R.ziarna.od;
    const std::uint64_t koniec = ziarna_bloku(wziete - 1).ostatnie;
    for (const Przedzial& d : dziury) {
        if (d.od > od) {
            policzone.push_back({od, d.od - 1});
        }
        od = d.ostatnie + 1;
    }
    if (od <= koniec && (dziury.empty() || dziury.back().ostatnie < koniec)) {
        policzone.push_back({od, koniec});
    }
    return policzone;
}

// === Signals and progress ====================================================

extern "C" void na_sygnal(int sygnal)
{
    przerwij.store(sygnal);
}

// Ctrl-C and SIGTERM ask for the end, once: a second one ends the program
// as it would without this.
void lap_sygnaly()
{
#ifdef _WIN32
    (void)std::signal(SIGINT, na_sygnal);
    (void)std::signal(SIGTERM, na_sygnal);
#else
    struct sigaction akcja = {};
    akcja.sa_handler = na_sygnal;
    akcja.sa_flags = SA_RESETHAND;
    (void)sigemptyset(&akcja.sa_mask);
    (void)sigaction(SIGINT, &akcja, nullptr);
    (void)sigaction(SIGTERM, &akcja, nullptr);
#endif
}

bool terminal(int fd)
{
#ifdef _WIN32
    return _isatty(fd) != 0;
#else
    return isatty(fd) != 0;
#endif
}

// A length of time, in seconds, as a person reads it.
std::string czas_slowami(double sekundy)
{
    char tekst[64];
    if (sekundy < 60) {
        (void)std::snprintf(tekst, sizeof tekst, "%.1f s", sekundy);
        std::replace(tekst, tekst + std::strlen(tekst), '.', ',');
        return tekst;
    }
    const auto s = static_cast<unsigned long long>(std::llround(sekundy));
    if (s < 3600) {
        (void)std::snprintf(tekst, sizeof tekst, "%llu min %02llu s", s / 60, s % 60);
    } else if (s < 86400 * 3) {
        (void)std::snprintf(tekst, sizeof tekst, "%llu h %02llu min", s / 3600, s / 60 % 60);
    } else {
        (void)std::snprintf(tekst, sizeof tekst, "%llu dni %llu h", s / 86400, s / 3600 % 24);
    }
    return tekst;
}

// The progress line on standard error, drawn over the one before: the
// share done, boards done of all, boards a second, and the time left.
void postep(std::uint64_t zrobione, std::uint64_t wszystkie, double sekundy, std::size_t& poprzednia)
{
    const double tempo = sekundy > 0 ? static_cast<double>(zrobione) / sekundy : 0;
    char tekst[256];
    (void)std::snprintf(tekst, sizeof tekst, "%5.1f%%  %" PRIu64 " z %" PRIu64 " plansz  %.0f/s",
                        wszystkie > 0 ? 100.0 * static_cast<double>(zrobione) / static_cast<double>(wszystkie) : 100.0,
                        zrobione, wszystkie, tempo);
    std::string linia = tekst;
    std::replace(linia.begin(), linia.end(), '.', ',');
    if (tempo > 0) {
        linia += "  zostalo " + czas_slowami(static_cast<double>(wszystkie - zrobione) / tempo);
    }
    const std::size_t dlugosc = linia.size();
    linia.append(poprzednia > dlugosc ? poprzednia - dlugosc : 0, ' ');
    poprzednia = dlugosc;
    linia = "\r" + linia;
    (void)pisz_wszystko(2, linia.data(), linia.size());
}

// The progress line taken away.
void bez_postepu(std::size_t poprzednia)
{
    if (poprzednia > 0) {
        const std::string linia = "\r" + std::string(poprzednia, ' ') + "\r";
        (void)pisz_wszystko(2, linia.data(), linia.size());
    }
}

// === The report ==============================================================
//
// The same report for one run and for the results of its shards put
// together, but for the lines of the time, the speed and the threads: it is
// made from what the JSON keeps.

struct Raport {
    Przedzial zakres;  // the range asked for
    std::string czesc;  // "K/N", for one shard
    Przedzial czesc_ziaren;  // its seeds
    bool pusta_czesc = false;  // a shard with no seeds at all
    std::vector<Przedzial> ziarna;  // the seeds counted
    std::uint64_t wszystkie = 0;  // the boards there were to count
    bool przerwano = false;
    Spis spis;
    unsigned watki = 0;  // for one run; 0 for a merge
    double sekundy = 0;
    std::size_t pliki = 0;  // for a merge: how many files
};

std::string u64(std::uint64_t n)
{
    return std::to_string(n);
}

std::string przedzial_slowami(const Przedzial& p)
{
    return p.od == p.ostatnie ? u64(p.od) : "od " + u64(p.od) + " do " + u64(p.ostatnie);
}

std::string ziarna_slowami(const std::vector<Przedzial>& ziarna)
{
    if (ziarna.empty()) {
        return "zadne";
    }
    std::string tekst;
    constexpr std::size_t NAJWYZEJ = 8;
    for (std::size_t i = 0; i < ziarna.size() && i < NAJWYZEJ; ++i) {
        tekst += (i > 0 ? ", " : "") + przedzial_slowami(ziarna[i]);
    }
    if (ziarna.size() > NAJWYZEJ) {
        tekst += " i " + std::to_string(ziarna.size() - NAJWYZEJ) + " dalszych";
    }
    return tekst;
}

// `czesc` of `cale` as a percentage with one decimal, written with a comma.
std::string udzial(std::uint64_t czesc, std::uint64_t cale)
{
    if (czesc > 0 && czesc * 2000 < cale) {
        return "<0,1%";
    }
    char tekst[32];
    (void)std::snprintf(tekst, sizeof tekst, "%.1f%%", 100.0 * static_cast<double>(czesc) / static_cast<double>(cale));
    std::string s = tekst;
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

std::string do_prawej(const std::string& tekst, std::size_t szerokosc)
{
    return std::string(szerokosc > tekst.size() ? szerokosc - tekst.size() : 0, ' ') + tekst;
}

std::string do_lewej(const std::string& tekst, std::size_t szerokosc)
{
    return tekst + std::string(szerokosc > tekst.size() ? szerokosc - tekst.size() : 0, ' ');
}

// The smallest S at or before which at least `promile` thousandths of the
// boards begin their fate: the percentile by the nearest rank.
std::uint64_t percentyl(const Licznik& od, std::uint64_t plansze, std::uint64_t promile)
{
    const std::uint64_t ranga = std::max<std::uint64_t>(1, (plansze * promile + 999) / 1000);
    std::uint64_t razem = 0;
    std::uint64_t wynik = 0;
    bool jest = false;
    od.kazdy([&](std::uint64_t s, std::uint64_t ile) {
        razem += ile;
        if (!jest && razem >= ranga) {
            wynik = s;
            jest = true;
        }
    });
    return wynik;
}

// The histogram of S, drawn as the viewer draws its graph: a column for
// each run of S of one width, as high as its count, the largest filling
// the rows, in eighths of a row under a UTF-8 locale and in whole rows of
// # otherwise; the count at the top of the axis, 0 at its foot, and S
// below.
constexpr int WYSOKOSC_WYKRESU = 10;
constexpr std::uint64_t SLUPKOW = 60;

std::string histogram(const Licznik& od, std::uint64_t najwieksze, bool utf8)
{
    std::uint64_t szerokosc = 1;
    for (std::uint64_t krok = 1; najwieksze / szerokosc + 1 > SLUPKOW; krok *= 10) {
        for (const std::uint64_t razy : {1, 2, 5, 10}) {
            szerokosc = krok * razy;
            if (najwieksze / szerokosc + 1 <= SLUPKOW) {
                break;
            }
        }
    }
    std::vector<std::uint64_t> slupki(static_cast<std::size_t>(najwieksze / szerokosc + 1));
    od.kazdy([&](std::uint64_t s, std::uint64_t ile) { slupki[static_cast<std::size_t>(s / szerokosc)] += ile; });
    const std::uint64_t najwiecej = *std::max_element(slupki.begin(), slupki.end());
    const std::string gora = u64(najwiecej);
    const std::size_t os = gora.size();
    std::string tekst;
    for (int y = 0; y < WYSOKOSC_WYKRESU; ++y) {
        tekst += do_prawej(y == 0 ? gora : y == WYSOKOSC_WYKRESU - 1 ? "0" : "", os);
        tekst += utf8 ? "\u2502" : "|";
        const int poziom = WYSOKOSC_WYKRESU - 1 - y;
        for (const std::uint64_t ile : slupki) {
            const int h = wysokosc_slupka(static_cast<long long>(ile), static_cast<long long>(najwiecej),
                                          WYSOKOSC_WYKRESU, utf8);
            tekst += kawalek_slupka(h, poziom, utf8);
        }
        const std::size_t koniec = tekst.find_last_not_of(' ');
        tekst.erase(koniec + 1);
        tekst += '\n';
    }
    // S under the columns: at the first, and at every tenth that leaves room.
    std::string pod(os + 1, ' ');
    for (std::size_t x = 0; x < slupki.size(); x += 10) {
        const std::string s = u64(x * szerokosc);
        if (pod.size() < os + 1 + x) {
            pod.append(os + 1 + x - pod.size(), ' ');
        }
        if (pod.size() == os + 1 + x) {
            pod += s;
        }
    }
    tekst += pod + "  (S; kolumna: " + (szerokosc == 1 ? "jedno pokolenie" : u64(szerokosc) + " pokolen") + ")\n";
    return tekst;
}

std::string raport(const Raport& r)
{
    const Spis& s = r.spis;
    std::string t;
    if (r.przerwano) {
        t += "przerwano: " + u64(s.plansze) + " z " + u64(r.wszystkie) + " plansz\n";
    }
    t += "spis plansz gry w zycie: " + u64(s.plansze) + " plansz, ziarna " + ziarna_slowami(r.ziarna) + "\n";
    if (!r.czesc.empty()) {
        t += "czesc " + r.czesc + " zakresu " + przedzial_slowami(r.zakres) + ": " +
             (r.pusta_czesc ? std::string("pusta") : "ziarna " + przedzial_slowami(r.czesc_ziaren)) + "\n";
    }
    if (r.pliki > 0) {
        t += "scalone pliki: " + std::to_string(r.pliki) + "\n";
    } else {
        char tempo[64];
        (void)std::snprintf(tempo, sizeof tempo, "%.0f", r.sekundy > 0 ? static_cast<double>(s.plansze) / r.sekundy : 0);
        t += "watki: " + std::to_string(r.watki) + ", czas: " + czas_slowami(r.sekundy) + ", " + tempo +
             " plansz na sekunde\n";
    }
    if (s.plansze == 0) {
        return t;
    }

    // The fates, each with its count and share.
    std::vector<std::pair<std::string, std::uint64_t>> losy;
    if (s.martwe > 0) {
        losy.emplace_back("martwe", s.martwe);
    }
    s.okresy.kazdy([&](std::uint64_t p, std::uint64_t ile) { losy.emplace_back(nazwa_losu(false, p), ile); });
    std::size_t nazwy = 3;
    std::size_t liczby = 6;
    for (const auto& [nazwa, ile] : losy) {
        nazwy = std::max(nazwy, nazwa.size());
        liczby = std::max(liczby, u64(ile).size());
    }
    t += "\n" + do_lewej("los", nazwy) + "  " + do_prawej("plansz", liczby) + "  udzial\n";
    for (const auto& [nazwa, ile] : losy) {
        t += do_lewej(nazwa, nazwy) + "  " + do_prawej(u64(ile), liczby) + "  " + do_prawej(udzial(ile, s.plansze), 6) +
             "\n";
    }

    // Where the fate begins.
    std::uint64_t najwieksze = 0;
    s.od_pokolenia.kazdy([&](std::uint64_t od, std::uint64_t /*ile*/) { najwieksze = od; });
    t += "\nlos od pokolenia S: mediana " + u64(percentyl(s.od_pokolenia, s.plansze, 500)) + ", 90. percentyl " +
         u64(percentyl(s.od_pokolenia, s.plansze, 900)) + ", 99. percentyl " +
         u64(percentyl(s.od_pokolenia, s.plansze, 990)) + ", najwiecej " + u64(najwieksze) + "\n";
    t += histogram(s.od_pokolenia, najwieksze, utf8_w_otoczeniu());

    // The longest lived, with the command that plays each.
    t += "\nnajdluzsze (S + P):\n";
    for (std::size_t i = 0; i < s.najdluzsze.size(); ++i) {
        const Wynik& w = s.najdluzsze[i];
        t += do_prawej(std::to_string(i + 1), 4) + ". ziarno " + u64(w.ziarno) + " (" + czas_ziarna(w.ziarno) +
             "): " + nazwa_losu(w.martwe(), w.okres) + " od pokolenia " + u64(w.od) + "\n";
        t += "      " + std::string(PROGRAM) + " --plansza " + u64(w.ziarno) + " | gra-w-zycie-graj -\n";
    }
    return t;
}

std::string json_przedzial(const Przedzial& p)
{
    return "[" + u64(p.od) + ", " + u64(p.ostatnie) + "]";
}

// The report for programs, as one JSON object: what --scal reads back.
std::string raport_json(const Raport& r)
{
    const Spis& s = r.spis;
    std::string t = "{\n  \"program\": \"" + std::string(PROGRAM) + " " GRA_W_ZYCIE_WERSJA "\",\n";
    t += "  \"zakres\": " + json_przedzial(r.zakres) + ",\n";
    if (!r.czesc.empty()) {
        t += "  \"czesc\": \"" + r.czesc + "\",\n";
    }
    t += "  \"ziarna\": [";
    for (std::size_t i = 0; i < r.ziarna.size(); ++i) {
        t += (i > 0 ? ", " : "") + json_przedzial(r.ziarna[i]);
    }
    t += "],\n  \"plansze\": " + u64(s.plansze) + ",\n";
    t += std::string("  \"przerwano\": ") + (r.przerwano ? "true" : "false") + ",\n";
    if (r.pliki == 0) {
        char sekundy[64];
        (void)std::snprintf(sekundy, sizeof sekundy, "%.3f", r.sekundy);
        t += "  \"watki\": " + std::to_string(r.watki) + ",\n  \"sekundy\": " + sekundy + ",\n";
    }
    t += "  \"losy\": {";
    std::string przecinek;
    if (s.martwe > 0) {
        t += "\"martwe\": " + u64(s.martwe);
        przecinek = ", ";
    }
    s.okresy.kazdy([&](std::uint64_t p, std::uint64_t ile) {
        t += przecinek + "\"" + nazwa_losu(false, p) + "\": " + u64(ile);
        przecinek = ", ";
    });
    t += "},\n  \"od_pokolenia\": {";
    przecinek.clear();
    s.od_pokolenia.kazdy([&](std::uint64_t od, std::uint64_t ile) {
        t += przecinek + "\"" + u64(od) + "\": " + u64(ile);
        przecinek = ", ";
    });
    t += "},\n  \"najdluzsze\": [";
    for (std::size_t i = 0; i < s.najdluzsze.size(); ++i) {
        const Wynik& w = s.najdluzsze[i];
        t += std::string(i > 0 ? "," : "") + "\n    {\"ziarno\": " + u64(w.ziarno) + ", \"od_pokolenia\": " + u64(w.od) +
             ", \"okres\": " + u64(w.okres) + ", \"los\": \"" + nazwa_losu(w.martwe(), w.okres) +
             "\", \"zywe\": " + std::to_string(w.zywe) + "}";
    }
    t += s.najdluzsze.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return t;
}

// Writes all of `tekst` to standard output, or ends with status 1 and why.
void na_wyjscie(const std::string& tekst)
{
    errno = 0;
    if (!pisz_wszystko(1, tekst.data(), tekst.size())) {
        odmowa(PROGRAM, "nie da sie pisac na standardowe wyjscie: " + dlaczego(errno, true), 1);
    }
}

// === Putting shards together =================================================
//
// --scal reads the JSON that --json wrote, in each file given, and makes
// the report of them all. The reader takes JSON in general, but each file
// must be this program's: the fields it writes, of the right kinds, whose
// counts add up. The seeds of the files must not overlap, and together
// must hold every seed from the first of their ranges to the last.

struct Json {
    enum Rodzaj { nic, prawda, falsz, liczba, napis, tablica, obiekt } rodzaj = nic;
    std::string tekst;  // a string, or a number as written
    std::vector<Json> elementy;
    std::vector<std::pair<std::string, Json>> pola;

    const Json* pole(const char* nazwa) const
    {
        for (const auto& [klucz, wartosc] : pola) {
            if (klucz == nazwa) {
                return &wartosc;
            }
        }
        return nullptr;
    }
};

// A reader of JSON by recursive descent; false at the first fault.
struct Czytnik {
    const std::string& t;
    std::size_t i = 0;
    int glebokosc = 0;

    void spacje()
    {
        while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) {
            ++i;
        }
    }

    bool slowo(const char* s)
    {
        const std::size_t n = std::strlen(s);
        if (t.compare(i, n, s) != 0) {
            return false;
        }
        i += n;
        return true;
    }

    bool napis(std::string& wynik)
    {
        if (i >= t.size() || t[i] != '"') {
            return false;
        }
        for (++i; i < t.size() && t[i] != '"'; ++i) {
            if (t[i] == '\\') {
                // This program writes no escapes; one in a name is kept as
                // it stands, and such a name is no field of its.
                if (++i >= t.size()) {
                    return false;
                }
                wynik += '\\';
            } else if (static_cast<unsigned char>(t[i]) < 0x20) {
                return false;
            }
            wynik += t[i];
        }
        return i++ < t.size();
    }

    bool wartosc(Json& w)
    {
        if (++glebokosc > 64) {
            return false;
        }
        spacje();
        bool dobrze = true;
        if (i >= t.size()) {
            dobrze = false;
        } else if (t[i] == '{') {
            w.rodzaj = Json::obiekt;
            ++i;
            spacje();
            if (i < t.size() && t[i] == '}') {
                ++i;
            } else {
                for (;;) {
                    spacje();
                    std::pair<std::string, Json> pole;
                    if (!napis(pole.first)) {
                        dobrze = false;
                        break;
                    }
                    spacje();
                    if (!slowo(":") || !wartosc(pole.second)) {
                        dobrze = false;
                        break;
                    }
                    w.pola.push_back(std::move(pole));
                    spacje();
                    if (slowo("}")) {
                        break;
                    }
                    if (!slowo(",")) {
                        dobrze = false;
                        break;
                    }
                }
            }
        } else if (t[i] == '[') {
            w.rodzaj = Json::tablica;
            ++i;
            spacje();
            if (i < t.size() && t[i] == ']') {
                ++i;
            } else {
                for (;;) {
                    Json e;
                    if (!wartosc(e)) {
                        dobrze = false;
                        break;
                    }
                    w.elementy.push_back(std::move(e));
                    spacje();
                    if (slowo("]")) {
                        break;
                    }
                    if (!slowo(",")) {
                        dobrze = false;
                        break;
                    }
                }
            }
        } else if (t[i] == '"') {
            w.rodzaj = Json::napis;
            dobrze = napis(w.tekst);
        } else if (slowo("true")) {
            w.rodzaj = Json::prawda;
        } else if (slowo("false")) {
            w.rodzaj = Json::falsz;
        } else if (slowo("null")) {
            w.rodzaj = Json::nic;
        } else {
            w.rodzaj = Json::liczba;
            const std::size_t od = i;
            while (i < t.size() && std::strchr("+-.0123456789eE", t[i]) != nullptr) {
                ++i;
            }
            w.tekst = t.substr(od, i - od);
            dobrze = i > od;
        }
        --glebokosc;
        return dobrze;
    }
};

// One file's results, as read back.
struct Plik {
    std::string nazwa;  // cleaned, as messages give it
    Przedzial zakres;
    std::vector<Przedzial> ziarna;
    Spis spis;
};

// A whole number of the JSON, at most `najwiecej`.
bool liczba_json(const Json* j, std::uint64_t najwiecej, std::uint64_t& n)
{
    return j != nullptr && j->rodzaj == Json::liczba && liczba(j->tekst, najwiecej, n);
}

bool przedzial_json(const Json* j, Przedzial& p)
{
    return j != nullptr && j->rodzaj == Json::tablica && j->elementy.size() == 2 &&
           liczba_json(&j->elementy[0], NAJWIEKSZE_ZIARNO, p.od) &&
           liczba_json(&j->elementy[1], NAJWIEKSZE_ZIARNO, p.ostatnie) && p.od <= p.ostatnie;
}

// The results in `j`, or why they are not this program's.
std::string z_json(const Json& j, Plik& p)
{
    const Json* program = j.pole("program");
    if (j.rodzaj != Json::obiekt || program == nullptr || program->rodzaj != Json::napis ||
        program->tekst.compare(0, sizeof PROGRAM, std::string(PROGRAM) + " ") != 0) {
        return "to nie wynik " + std::string(PROGRAM) + " --json";
    }
    if (!przedzial_json(j.pole("zakres"), p.zakres)) {
        return "zakres nie jest para ziaren [od, do]";
    }
    const Json* ziarna = j.pole("ziarna");
    if (ziarna == nullptr || ziarna->rodzaj != Json::tablica) {
        return "brak listy ziarna";
    }
    std::uint64_t ile = 0;
    for (const Json& e : ziarna->elementy) {
        Przedzial z;
        if (!przedzial_json(&e, z) || z.od < p.zakres.od || z.ostatnie > p.zakres.ostatnie ||
            (!p.ziarna.empty() && z.od <= p.ziarna.back().ostatnie)) {
            return "ziarna nie sa rosnacymi parami [od, do] w zakresie";
        }
        p.ziarna.push_back(z);
        ile += z.ile();
    }
    std::uint64_t plansze = 0;
    if (!liczba_json(j.pole("plansze"), UINT64_MAX, plansze) || plansze != ile) {
        return "plansze nie zgadzaja sie z ziarnami";
    }
    p.spis.plansze = plansze;
    const Json* losy = j.pole("losy");
    const Json* od = j.pole("od_pokolenia");
    const Json* najdluzsze = j.pole("najdluzsze");
    if (losy == nullptr || losy->rodzaj != Json::obiekt || od == nullptr || od->rodzaj != Json::obiekt ||
        najdluzsze == nullptr || najdluzsze->rodzaj != Json::tablica) {
        return "brak losy, od_pokolenia albo najdluzsze";
    }
    std::uint64_t razem = 0;
    for (const auto& [nazwa, wartosc] : losy->pola) {
        std::uint64_t n = 0;
        std::uint64_t okres = 0;
        if (!liczba_json(&wartosc, plansze, n)) {
            return "losy: zla liczba przy \"" + bez_sterujacych(nazwa) + "\"";
        }
        if (nazwa == "martwe") {
            p.spis.martwe += n;
        } else if (nazwa == "stale") {
            p.spis.okresy.dodaj(1, n);
        } else if (nazwa.compare(0, 6, "okres ") == 0 && liczba(nazwa.substr(6), UINT64_MAX, okres) && okres > 1) {
            p.spis.okresy.dodaj(okres, n);
        } else {
            return "losy: nieznany los \"" + bez_sterujacych(nazwa) + "\"";
        }
        razem += n;
    }
    if (razem != plansze) {
        return "losy nie sumuja sie do liczby plansz";
    }
    razem = 0;
    for (const auto& [nazwa, wartosc] : od->pola) {
        std::uint64_t s = 0;
        std::uint64_t n = 0;
        if (!liczba(nazwa, UINT64_MAX, s) || !liczba_json(&wartosc, plansze, n)) {
            return "od_pokolenia: zla para \"" + bez_sterujacych(nazwa) + "\"";
        }
        p.spis.od_pokolenia.dodaj(s, n);
        razem += n;
    }
    if (razem != plansze) {
        return "od_pokolenia nie sumuja sie do liczby plansz";
    }
    for (const Json& e : najdluzsze->elementy) {
        Wynik w;
        std::uint64_t zywe = 0;
        const Json* los = e.pole("los");
        if (!liczba_json(e.pole("ziarno"), NAJWIEKSZE_ZIARNO, w.ziarno) ||
            !liczba_json(e.pole("od_pokolenia"), UINT64_MAX, w.od) || !liczba_json(e.pole("okres"), UINT64_MAX, w.okres) ||
            !liczba_json(e.pole("zywe"), KOMOREK, zywe) || los == nullptr || los->rodzaj != Json::napis ||
            w.okres == 0 || (zywe == 0) != (los->tekst == "martwe") ||
            nazwa_losu(zywe == 0, w.okres) != los->tekst) {
            return "najdluzsze: zly wpis";
        }
        w.zywe = static_cast<int>(zywe);
        dolicz_najdluzszy(p.spis, w);
    }
    return "";
}

// The report of the files `nazwy` put together, or a refusal with status 1.
Raport scal(const std::vector<const char*>& nazwy)
{
    std::vector<Plik> pliki;
    for (const char* nazwa : nazwy) {
        Plik p;
        p.nazwa = bez_sterujacych(nazwa);
        std::string tekst;
        std::string powod = wczytaj_plik(nazwa, tekst);
        if (powod.empty()) {
            Json j;
            Czytnik c{tekst};
            if (!c.wartosc(j) || (c.spacje(), c.i != tekst.size())) {
                powod = "to nie wynik " + std::string(PROGRAM) + " --json (zly JSON)";
            } else {
                powod = z_json(j, p);
            }
        }
        if (!powod.empty()) {
            odmowa(PROGRAM, p.nazwa + ": " + powod, 1);
        }
        pliki.push_back(std::move(p));
    }

    // Every file's seeds in order: each must begin past the one before.
    std::vector<std::pair<Przedzial, std::size_t>> wszystkie;
    for (std::size_t n = 0; n < pliki.size(); ++n) {
        for (const Przedzial& z : pliki[n].ziarna) {
            wszystkie.emplace_back(z, n);
        }
    }
    std::sort(wszystkie.begin(), wszystkie.end(),
              [](const auto& a, const auto& b) { return a.first.od != b.first.od ? a.first.od < b.first.od : a.second < b.second; });
    for (std::size_t i = 1; i < wszystkie.size(); ++i) {
        const auto& [tamte, ktory] = wszystkie[i - 1];
        const auto& [te, ten] = wszystkie[i];
        if (te.od <= tamte.ostatnie) {
            odmowa(PROGRAM,
                   pliki[ten].nazwa + ": ziarno " + u64(te.od) + " policzone dwa razy, tez w " + pliki[ktory].nazwa, 1);
        }
    }

    // The range of them all, and the first seed of it that none counted.
    Raport r;
    r.zakres = pliki[0].zakres;
    for (const Plik& p : pliki) {
        r.zakres.od = std::min(r.zakres.od, p.zakres.od);
        r.zakres.ostatnie = std::max(r.zakres.ostatnie, p.zakres.ostatnie);
    }
    std::uint64_t nastepne = r.zakres.od;
    for (const auto& [z, n] : wszystkie) {
        if (z.od > nastepne) {
            break;
        }
        nastepne = z.ostatnie + 1;
    }
    if (nastepne <= r.zakres.ostatnie) {
        std::string gdzie;
        for (const Plik& p : pliki) {
            if (p.zakres.od <= nastepne && nastepne <= p.zakres.ostatnie) {
                gdzie = p.nazwa;
                break;
            }
        }
        odmowa(PROGRAM, (gdzie.empty() ? std::string() : gdzie + ": ") + "brak ziarna " + u64(nastepne) +
                            ": nie ma go w zadnym pliku, a zakres " + przedzial_slowami(r.zakres) + " je obejmuje",
               1);
    }
    r.ziarna = {r.zakres};
    for (const Plik& p : pliki) {
        dodaj_spis(r.spis, p.spis);
    }
    r.wszystkie = r.spis.plansze;
    r.pliki = pliki.size();
    return r;
}

// === Arguments ===============================================================

constexpr char UZYCIE[] =
    "Uzycie: gra-w-zycie-spis [OD DO | --dzien RRRR-MM-DD] [--czesc K/N] [--watki N]\n"
    "                         [--json | --kazda]\n"
    "       gra-w-zycie-spis --plansza S\n"
    "       gra-w-zycie-spis --scal PLIK... [--json]\n"
    "\n"
    "Spis plansz, ktore daje -1 gry w zycie: gra losuje plansze z zegara\n"
    "(srand(time), potem rand() & 1 dla kazdej komorki), wiec kazda sekunda,\n"
    "ziarno, daje jedna plansze. Dla kazdego ziarna od OD do DO (od 0 do\n"
    "4294967295) liczy, od ktorego pokolenia S plansza umiera, stoi albo\n"
    "powtarza sie co P pokolen, tak jak gra-w-zycie-wolno --koniec, i mowi, ile\n"
    "plansz spotkal kazdy los, gdzie lezy S, i ktore plansze zyja najdluzej.\n"
    "Bez OD DO: sekundy dzisiejszego dnia.\n"
    "\n"
    "  --dzien RRRR-MM-DD  sekundy tego dnia w miejscowej strefie czasu (TZ)\n"
    "  --plansza S         dialog gry dla planszy ziarna S:\n"
    "                      gra-w-zycie-spis --plansza S | gra-w-zycie-graj -\n"
    "  --watki N           N watkow (bez tego: wszystkie rdzenie)\n"
    "  --czesc K/N         tylko K-ta z N czesci zakresu, na przyklad dla maszyn\n"
    "                      klastra; N czesci razem to kazde ziarno raz\n"
    "  --json              wynik jako obiekt JSON, dla programow i dla --scal\n"
    "  --kazda             linia CSV dla kazdej planszy, po kolei:\n"
    "                      ziarno,od_pokolenia,okres,zywe\n"
    "  --scal PLIK...      jeden raport z wynikow --json czesci\n"
    "  -h, --help          ten opis\n"
    "  --version           wersja\n"
    "\n"
    "Na terminalu standardowy blad pokazuje postep. Ctrl-C konczy w ciagu\n"
    "sekundy raportem plansz policzonych do tej pory.\n";

struct Opcje {
    bool zakres = false;  // OD DO given
    Przedzial ziarna;
    const char* dzien = nullptr;
    const char* plansza = nullptr;
    unsigned watki = 0;
    bool czesc = false;
    std::uint64_t k = 0;
    std::uint64_t n = 0;
    bool json = false;
    bool kazda = false;
    bool scal = false;
    std::vector<const char*> pliki;
};

std::uint64_t ziarno_z(const char* tekst)
{
    std::uint64_t n = 0;
    if (!liczba(tekst, NAJWIEKSZE_ZIARNO, n)) {
        zle("ziarno " + bez_sterujacych(tekst) + ": to nie liczba od 0 do 4294967295");
    }
    return n;
}

Opcje opcje(int argc, char** argv)
{
    Opcje o;
    std::vector<const char*> slowa;
    const auto watki = [&](char** w) {
        std::uint64_t n = 0;
        if (!liczba(w[0], NAJWIECEJ_WATKOW, n) || n == 0) {
            zle("--watki " + bez_sterujacych(w[0]) + ": podaj liczbe watkow od 1 do " + std::to_string(NAJWIECEJ_WATKOW));
        }
        o.watki = static_cast<unsigned>(n);
    };
    const auto czesc = [&](char** w) {
        const std::string k_n = w[0];
        const std::size_t kreska = k_n.find('/');
        if (kreska == std::string::npos || !liczba(k_n.substr(0, kreska), NAJWIEKSZE_ZIARNO + 1, o.k) ||
            !liczba(k_n.substr(kreska + 1), NAJWIEKSZE_ZIARNO + 1, o.n) || o.k < 1 || o.k > o.n) {
            zle("--czesc " + bez_sterujacych(k_n) + ": podaj K/N, czesc K z N, K od 1 do N");
        }
        o.czesc = true;
    };
    czytaj_argumenty(argc, argv,
                     {PROGRAM,
                      UZYCIE,
                      {{"--dzien", [&](char** w) { o.dzien = w[0]; }, 1, "--dzien chce dnia RRRR-MM-DD"},
                       {"--plansza", [&](char** w) { o.plansza = w[0]; }, 1, "--plansza chce ziarna"},
                       {"--watki", watki, 1, "--watki chce liczby watkow"},
                       {"--czesc", czesc, 1, "--czesc chce K/N"},
                       {"--json", [&](char** /*w*/) { o.json = true; }},
                       {"--kazda", [&](char** /*w*/) { o.kazda = true; }},
                       {"--scal", [&](char** /*w*/) { o.scal = true; }}},
                      [&](const char* slowo) { slowa.push_back(slowo); },
                      true});

    // What goes with what.
    if (o.json && o.kazda) {
        zle("--json i --kazda razem nie: oba pisza na standardowe wyjscie");
    }
    if (o.scal) {
        if (slowa.empty()) {
            zle("--scal: podaj pliki z wynikami --json");
        }
        if (o.dzien != nullptr || o.plansza != nullptr || o.czesc || o.kazda) {
            zle("--scal bierze tylko pliki i --json");
        }
        o.pliki = slowa;
        return o;
    }
    if (o.plansza != nullptr) {
        if (!slowa.empty() || o.dzien != nullptr || o.czesc || o.json || o.kazda) {
            zle("--plansza S bierze tylko ziarno");
        }
        ziarno_z(o.plansza);
        return o;
    }
    if (slowa.size() == 1 || slowa.size() > 2) {
        zle("podaj dwa ziarna, OD i DO, albo zadnego");
    }
    if (slowa.size() == 2) {
        if (o.dzien != nullptr) {
            zle("podaj OD DO albo --dzien, nie oba");
        }
        o.zakres = true;
        o.ziarna = {ziarno_z(slowa[0]), ziarno_z(slowa[1])};
        if (o.ziarna.od > o.ziarna.ostatnie) {
            zle("OD wieksze niz DO: " + u64(o.ziarna.od) + " > " + u64(o.ziarna.ostatnie));
        }
    }
    return o;
}

// === main ====================================================================

// The census of `r.czesc_ziaren` on `watki` threads, into `r`; returns the
// signal that ended it early, or 0.
int policz(Raport& r, unsigned watki, bool kazda)
{
    const Przedzial z = r.czesc_ziaren;
    const std::uint64_t ile = r.pusta_czesc ? 0 : z.ile();
    R.ziarna = z;
    // Blocks small enough that every thread has many, so that they end
    // together, and a thousand boards at most, so that --kazda holds little.
    R.blok = std::max<std::uint64_t>(1, std::min<std::uint64_t>(NAJWIEKSZY_BLOK, ile / (std::uint64_t{watki} * 16)));
    R.bloki = (ile + R.blok - 1) / R.blok;
    R.ile_watkow = watki;
    R.watki = std::make_unique<Watek[]>(watki);
    R.kazda = kazda;
    if (kazda) {
        R.ile_okien = std::uint64_t{watki} * 4;
        R.okna = std::make_unique<Okno[]>(static_cast<std::size_t>(R.ile_okien));
        na_wyjscie("ziarno,od_pokolenia,okres,zywe\n");
    }
    lap_sygnaly();
    const auto start = std::chrono::steady_clock::now();
    const bool pokazuj = terminal(2);
    auto pokazane = start;
    std::size_t linia = 0;
    R.pracuja = watki;
    Watki w;
    uruchom(w, watki);

    // Lines out in seed order, as blocks are done.
    const auto wypisz_gotowe = [&] {
        for (;;) {
            const std::uint64_t b = R.wypisane.load();
            Okno& okno = R.okna[b % R.ile_okien];
            if (b >= R.bloki || !okno.gotowe.load(std::memory_order_acquire)) {
                return;
            }
            na_wyjscie(okno.linie);
            okno.linie.clear();
            okno.gotowe.store(false);
            R.wypisane.store(b + 1, std::memory_order_release);
        }
    };
    while (R.pracuja.load() > 0) {
        przespij_ms(kazda ? 2 : 20);
        if (kazda) {
            wypisz_gotowe();
        }
        const auto teraz = std::chrono::steady_clock::now();
        if (pokazuj && teraz - pokazane >= std::chrono::milliseconds(100)) {
            std::uint64_t zrobione = 0;
            for (unsigned n = 0; n < watki; ++n) {
                zrobione += R.watki[n].zrobione.load(std::memory_order_relaxed);
            }
            postep(zrobione, ile, std::chrono::duration<double>(teraz - start).count(), linia);
            pokazane = teraz;
        }
    }
    zaczekaj(w);
    r.sekundy = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bez_postepu(linia);
    if (kazda) {
        wypisz_gotowe();
        // What the threads that were stopped finished of their blocks.
        const std::uint64_t wziete = std::min(R.nastepny.load(), R.bloki);
        for (std::uint64_t b = R.wypisane.load(); b < wziete; ++b) {
            na_wyjscie(R.okna[b % R.ile_okien].linie);
        }
    }
    for (unsigned n = 0; n < watki; ++n) {
        dodaj_spis(r.spis, R.watki[n].spis);
    }
    r.ziarna = ziarna_policzone();
    r.wszystkie = ile;
    r.watki = watki;
    const int sygnal = przerwij.load();
    r.przerwano = sygnal != 0 && r.spis.plansze < ile;
    return r.przerwano ? sygnal : 0;
}

int main(int argc, char** argv)
{
    const Opcje o = opcje(argc, argv);

    if (o.plansza != nullptr) {
        const Plansza plansza = plansza_ziarna(ziarno_z(o.plansza));
        na_wyjscie(dialog_planszy([&](int y, int x) { return zywa(plansza, y, x); }));
        return 0;
    }
    if (o.scal) {
        const Raport r = scal(o.pliki);
        na_wyjscie(o.json ? raport_json(r) : raport(r));
        return 0;
    }

    Raport r;
    r.zakres = o.zakres ? o.ziarna : dzien(o.dzien != nullptr ? o.dzien : dzisiaj());
    r.czesc_ziaren = r.zakres;
    if (o.czesc) {
        r.czesc = u64(o.k) + "/" + u64(o.n);
        r.pusta_czesc = !czesc_zakresu(r.zakres, o.k, o.n, r.czesc_ziaren);
    }
    const unsigned watki = o.watki != 0 ? o.watki : std::max(1U, std::min(rdzenie(), NAJWIECEJ_WATKOW));
    const int sygnal = policz(r, watki, o.kazda);
    if (o.kazda) {
        if (sygnal != 0) {
            (void)std::fputs(("przerwano: " + u64(r.spis.plansze) + " z " + u64(r.wszystkie) + " plansz\n").c_str(),
                             stderr);
        }
    } else {
        na_wyjscie(o.json ? raport_json(r) : raport(r));
        if (sygnal != 0 && o.json) {
            (void)std::fputs(("przerwano: " + u64(r.spis.plansze) + " z " + u64(r.wszystkie) + " plansz\n").c_str(),
                             stderr);
        }
    }
    return sygnal != 0 ? 128 + sygnal : 0;
}

// los.h: the fate of a game on the board of 70 x 20, whose edges are dead.
//
// Every such game ends in a cycle: it dies out, stands still, or repeats
// itself. Its fate is the first generation S whose board comes again, and
// P, the fewest generations after which it does. The viewer tells it for
// the game's stream, and the census for every board that the game's -1 can
// draw; both find it here, with the same code, so that they never disagree.
//
// The caller holds the state, a `Los`, and passes it to every function; it
// keeps nothing of its own. Its limits (`Granice`) say how often boards are
// kept on the way, and how many, so that a test can make them small.
//
// Two ways in:
//   - the census: `los_znajdz(los, plansza)`, with the board of generation
//     0, runs the rule from it until the fate is known;
//   - the viewer: `los_dalej(los, plansza)` with each board of the stream in
//     turn. The first one starts the search from it, which `los_licz` then
//     runs, so many generations at a time, ahead of the stream; every board
//     after it must be the rule's step from the one before, or the stream is
//     no game's, and has no fate (`obcy`).
//
// Standard library only, and the board's size from pliki.h. The boards are packed a cell to a bit, so that one
// generation is a few hundred operations on 64-bit words, and every fate is
// found exactly: a cycle is claimed only once its boards are the same cell
// for cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pliki.h"

// === What a caller uses ======================================================

// A board: cell (rzad, kolumna), both from 0, live or dead. Made empty with
// `Plansza{}`, its cells set one by one with `ozyw`; its words are the
// insides' (see below).
constexpr int LOS_SLOW = 24;
constexpr int LOS_POLE = 21;
static_assert(RZEDY < LOS_POLE && KOLUMNY <= 3 * LOS_SLOW, "the board fits in the words, a dead bit between its columns");
constexpr std::uint64_t LOS_RZAD = (std::uint64_t{1} << RZEDY) - 1;
constexpr std::uint64_t LOS_DWA_POLA = LOS_RZAD | LOS_RZAD << LOS_POLE;
constexpr std::uint64_t LOS_TRZY_POLA = LOS_DWA_POLA | LOS_RZAD << (2 * LOS_POLE);

struct Plansza {
    std::uint64_t slowa[LOS_SLOW] = {};
};

inline void ozyw(Plansza& plansza, int rzad, int kolumna);
inline bool zywa(const Plansza& plansza, int rzad, int kolumna);
inline int zywych(const Plansza& plansza);
inline bool operator==(const Plansza& a, const Plansza& b);
inline bool operator!=(const Plansza& a, const Plansza& b);

// One generation of the rule: born with 3 live neighbours, alive with 2 or
// 3, every neighbour past the edge dead.
inline Plansza nastepne_pokolenie(const Plansza& plansza);

// How often boards are kept on the way, to find S once P is known: every
// `co_ile` generations at first, at most `punktow` of them; when they are
// that many, every other one goes, and they are kept twice as far apart. So
// the memory is bounded whatever S + P, and finding S costs a few times
// `co_ile` generations.
struct Granice {
    long long co_ile = 16;
    std::size_t punktow = 2048;
};

// The state of one search, made by the caller, with its limits. The caller
// reads the fate from it: `stan` (`znany` once the rule has proved it,
// `obcy` for a stream with a board that is not the rule's step from the one
// before), and once it is known, S (`od`), P
// (`okres`), whether board S has no live cell (`martwe`), its live cells
// (`zywe`) and board S itself; and `ile`, the boards that a stream has
// brought. The rest is the search's own.
struct Los {
    Granice granice;
    enum Stan { szuka, znany, obcy } stan = szuka;
    // The fate, once it is known: S, P, whether board S has no live cell,
    // and the live cells and board of S.
    long long od = -1;
    long long okres = 0;
    bool martwe = false;
    int zywe = 0;
    Plansza plansza_od;
    // The stream: how many boards have come, and the last of them.
    long long ile = 0;
    Plansza ostatnia;
    // The search: its board and generation, and the boards it compares each
    // new one with: the anchor, kept at generation 0, 1, 2, 4, 8 ... (the
    // first of them in the cycle comes again after P, once the distance to
    // the next one is at least P), and a second one, kept at 2, 8, 32 ...,
    // each for four times as long, which comes again sooner where P is a
    // little more than a power of 2.
    Plansza biezaca;
    long long pokolenie = -1;
    Plansza kotwica;
    long long przy_kotwicy = -1;
    long long nastepna_kotwica = 1;
    Plansza druga_kotwica;
    long long przy_drugiej = 0;
    // The boards kept on the way: generations 0, co_ile, 2 co_ile ...; the
    // next is kept `do_punktu` generations on.
    std::vector<Plansza> punkty;
    long long co_ile = 0;
    long long do_punktu = 0;
};

// The fate of the game that starts from `zero`, found by running the rule.
inline void los_znajdz(Los& los, const Plansza& zero);

// The next board of a stream, from generation 0 on.
inline void los_dalej(Los& los, const Plansza& plansza);

// Runs the search at most `najwiecej` generations further; returns whether
// the fate is known.
inline bool los_licz(Los& los, long long najwiecej);

// Whether the stream has come to the board that comes again (S + P), so
// that the fate is the stream's own as well as the rule's.
inline bool los_pokazany(const Los& los);

// The board of generation `g` of the search, for any `g` up to as far as it
// has gone (`los.pokolenie`).
inline Plansza plansza_pokolenia(const Los& los, long long g);

// The fate in words, as the viewer says it ("okres 2 od pokolenia 906",
// "stale od pokolenia 3", "martwe od pokolenia 80"), or "" while it is not
// known.
inline std::string los_slowami(const Los& los);

// === The insides =============================================================
//
// On x86-64 under Linux the search runs in a copy made for AVX2 too, chosen
// when the program starts where the processor has it: its words then go
// four at a time rather than two, with the step made within each copy.
// Elsewhere it is the one plain copy; so it is with clang, whose chooser of
// the copies would be defined again in every file that includes this one.
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && !defined(__clang__)
#define LOS_KOPIE __attribute__((target_clones("avx2", "default")))
#define LOS_W_MIEJSCU __attribute__((always_inline))
#else
#define LOS_KOPIE
#define LOS_W_MIEJSCU
#endif
//
// A board is 24 words of 64 bits. Word w holds columns w, w + 24 and w + 48
// in three fields of 21 bits, row y at bit y of its field, with the 21st bit
// dead between them; columns 70 and 71 (the third field of words 22 and 23)
// are always dead. So a column's neighbours above and below are its field
// shifted by a bit, and the columns beside it are the same fields of the
// words beside it, but at the seams (column 23 beside 24, 47 beside 48),
// which are a field over in the word at the other end.

inline void ozyw(Plansza& plansza, int rzad, int kolumna)
{
    plansza.slowa[kolumna % LOS_SLOW] |= std::uint64_t{1} << (kolumna / LOS_SLOW * LOS_POLE + rzad);
}

inline bool zywa(const Plansza& plansza, int rzad, int kolumna)
{
    return (plansza.slowa[kolumna % LOS_SLOW] >> (kolumna / LOS_SLOW * LOS_POLE + rzad) & 1U) != 0;
}

inline int zywych(const Plansza& plansza)
{
    int ile = 0;
    for (std::uint64_t slowo : plansza.slowa) {
        for (; slowo != 0; slowo &= slowo - 1) {
            ++ile;
        }
    }
    return ile;
}

inline bool operator==(const Plansza& a, const Plansza& b)
{
    std::uint64_t rozne = 0;
    for (int i = 0; i < LOS_SLOW; ++i) {
        rozne |= a.slowa[i] ^ b.slowa[i];
    }
    return rozne == 0;
}

inline bool operator!=(const Plansza& a, const Plansza& b)
{
    return !(a == b);
}

// The neighbours are counted bit by bit, every cell of the board at once:
// first each cell with the ones above and below it (0 to 3, in two bits),
// then those sums of three columns side by side (0 to 9). A cell lives on
// with 3 in its nine, or 4 if it is alive itself.
LOS_W_MIEJSCU inline Plansza nastepne_pokolenie(const Plansza& plansza)
{
    const std::uint64_t* const k = plansza.slowa;
    // The sums of three in a column, with one word more at each end for the
    // seams: before word 0 stands word 23 a field on, after word 23 word 0
    // a field back.
    std::uint64_t jedynki[LOS_SLOW + 2];
    std::uint64_t dwojki[LOS_SLOW + 2];
    for (int i = 0; i < LOS_SLOW; ++i) {
        const std::uint64_t gora = k[i] << 1;
        const std::uint64_t dol = k[i] >> 1;
        const std::uint64_t pol = gora ^ k[i];
        jedynki[i + 1] = pol ^ dol;
        dwojki[i + 1] = (gora & k[i]) | (pol & dol);
    }
    jedynki[0] = jedynki[LOS_SLOW] << LOS_POLE;
    dwojki[0] = dwojki[LOS_SLOW] << LOS_POLE;
    jedynki[LOS_SLOW + 1] = jedynki[1] >> LOS_POLE;
    dwojki[LOS_SLOW + 1] = dwojki[1] >> LOS_POLE;
    Plansza nowa;
    for (int i = 0; i < LOS_SLOW; ++i) {
        const std::uint64_t a0 = jedynki[i];
        const std::uint64_t b0 = jedynki[i + 1];
        const std::uint64_t c0 = jedynki[i + 2];
        const std::uint64_t ab = a0 ^ b0;
        const std::uint64_t jeden = ab ^ c0;                     // the sum's ones
        const std::uint64_t przeniesienie = (a0 & b0) | (ab & c0);  // into the twos
        // The twos: four bits, of which the count t is wanted as 1 or 2.
        const std::uint64_t u = dwojki[i] ^ dwojki[i + 1];
        const std::uint64_t uu = dwojki[i] & dwojki[i + 1];
        const std::uint64_t w = dwojki[i + 2] ^ przeniesienie;
        const std::uint64_t ww = dwojki[i + 2] & przeniesienie;
        const std::uint64_t nieparzyste = u ^ w;
        const std::uint64_t t1 = nieparzyste & ~(uu | ww);
        const std::uint64_t t2 = ~nieparzyste & ((u & w) | (uu ^ ww));
        const std::uint64_t zyje = (jeden & t1) | (~jeden & t2 & k[i]);
        nowa.slowa[i] = zyje & (i < LOS_SLOW - 2 ? LOS_TRZY_POLA : LOS_DWA_POLA);
    }
    return nowa;
}

inline void los_znany(Los& los, long long od, long long okres, const Plansza& plansza)
{
    if (los.stan == Los::szuka) {
        los.stan = Los::znany;
    }
    los.od = od;
    los.okres = okres;
    los.plansza_od = plansza;
    los.zywe = zywych(plansza);
    los.martwe = los.zywe == 0;
}

// A search from board `zero`, in the same memory as the one before, so that
// the census makes nothing anew for each board.
inline void los_od_nowa(Los& los, const Plansza& zero)
{
    los.stan = Los::szuka;
    los.od = -1;
    los.okres = 0;
    los.martwe = false;
    los.zywe = 0;
    los.ile = 0;
    los.biezaca = zero;
    los.pokolenie = 0;
    los.kotwica = zero;
    los.przy_kotwicy = 0;
    los.nastepna_kotwica = 1;
    los.druga_kotwica = zero;
    los.przy_drugiej = 0;
    los.co_ile = los.granice.co_ile < 1 ? 1 : los.granice.co_ile;
    los.do_punktu = los.co_ile;
    los.punkty.clear();
    los.punkty.push_back(zero);
}

inline Plansza plansza_pokolenia(const Los& los, long long g)
{
    const long long i = g / los.co_ile;
    Plansza plansza = los.punkty[static_cast<std::size_t>(i)];
    for (long long n = i * los.co_ile; n < g; ++n) {
        plansza = nastepne_pokolenie(plansza);
    }
    return plansza;
}

// Once the board of generation `g` is the one kept at generation A, the
// period is P = g - A, and S is the first generation whose board is that of
// P generations later: not one of those kept on the way up to some point,
// and all after it. So it is sought by halves among them, each tried with
// the board P on, made from the one kept nearest before that; then step by
// step from the last kept before S.
inline void szukaj_od(Los& los)
{
    const long long okres = los.pokolenie - los.przy_kotwicy;
    const long long co = los.co_ile;
    const auto w_cyklu = [&](long long i) {
        return los.punkty[static_cast<std::size_t>(i)] == plansza_pokolenia(los, i * co + okres);
    };
    long long nie = -1;  // the last kept before S, as far as is known
    long long tak = los.przy_kotwicy / co + 1;  // kept at S or after it (or the anchor)
    while (tak - nie > 1) {
        const long long srodek = nie + (tak - nie) / 2;
        (w_cyklu(srodek) ? tak : nie) = srodek;
    }
    if (nie < 0) {
        los_znany(los, 0, okres, los.punkty[0]);
        return;
    }
    long long od = nie * co;
    Plansza a = los.punkty[static_cast<std::size_t>(nie)];
    Plansza b = plansza_pokolenia(los, od + okres);
    while (a != b) {
        a = nastepne_pokolenie(a);
        b = nastepne_pokolenie(b);
        ++od;
    }
    los_znany(los, od, okres, a);
}

// Keeps the board of the search's generation, which is one to keep.
inline void zachowaj_punkt(Los& los)
{
    los.do_punktu = los.co_ile;
    const std::size_t najwiecej = los.granice.punktow < 2 ? 2 : los.granice.punktow;
    if (los.punkty.size() == najwiecej) {
        for (std::size_t i = 0; 2 * i < najwiecej; ++i) {
            los.punkty[i] = los.punkty[2 * i];
        }
        los.punkty.resize((najwiecej + 1) / 2);
        los.co_ile *= 2;
        los.do_punktu = los.co_ile - los.pokolenie % los.co_ile;
        if (los.do_punktu != los.co_ile) {
            return;
        }
    }
    los.punkty.push_back(los.biezaca);
}

LOS_KOPIE inline bool los_licz(Los& los, long long najwiecej)
{
    if (los.stan != Los::szuka || los.pokolenie < 0) {
        return los.stan == Los::znany;
    }
    Plansza plansza = los.biezaca;
    for (long long n = 0; n < najwiecej; ++n) {
        plansza = nastepne_pokolenie(plansza);
        ++los.pokolenie;
        if (--los.do_punktu == 0) {
            los.biezaca = plansza;
            zachowaj_punkt(los);
        }
        if (plansza == los.kotwica || plansza == los.druga_kotwica) {
            los.biezaca = plansza;
            if (plansza != los.kotwica) {
                los.przy_kotwicy = los.przy_drugiej;
            }
            szukaj_od(los);
            return true;
        }
        if (los.pokolenie == los.nastepna_kotwica) {
            if ((los.pokolenie & 0x5555555555555555LL) == 0) {
                los.druga_kotwica = plansza;
                los.przy_drugiej = los.pokolenie;
            }
            los.kotwica = plansza;
            los.przy_kotwicy = los.pokolenie;
            los.nastepna_kotwica = 2 * los.pokolenie;
        }
    }
    los.biezaca = plansza;
    return false;
}

inline void los_znajdz(Los& los, const Plansza& zero)
{
    los_od_nowa(los, zero);
    while (!los_licz(los, 1 << 20)) {
    }
}

inline void los_dalej(Los& los, const Plansza& plansza)
{
    if (los.stan == Los::obcy) {
        ++los.ile;
        return;
    }
    if (los.pokolenie < 0) {
        los_od_nowa(los, plansza);
    } else if (plansza != nastepne_pokolenie(los.ostatnia)) {
        los.stan = Los::obcy;
    }
    los.ostatnia = plansza;
    ++los.ile;
}

inline bool los_pokazany(const Los& los)
{
    return los.stan == Los::znany && los.ile > los.od + los.okres;
}

inline std::string los_slowami(const Los& los)
{
    if (los.stan != Los::znany) {
        return "";
    }
    const std::string od = " od pokolenia " + std::to_string(los.od);
    if (los.martwe) {
        return "martwe" + od;
    }
    return los.okres == 1 ? "stale" + od : "okres " + std::to_string(los.okres) + od;
}

// gra-w-zycie-wolno: the game of life in slow motion, with keys.
//
//   gra-w-zycie | gra-w-zycie-wolno [N]
//   gra-w-zycie | gra-w-zycie-wolno --koniec
//
// A filter for the game's output through a pipe. The game shows thousands
// of generations a second; this shows N a second (10 unless told), so that
// a person can watch them. Everything up to the first full clear (the
// greeting and the prompts) passes on as it arrives, so the dialogue is
// typed through it as without it. From there on each board is held until
// its time.
//
// To a pipe or a file, the bytes pass on unchanged. On a terminal, each
// board is drawn as the game draws it there: over the one before, each row
// at its own line, cut to the window, in one synchronized update. Below it
// stands a status line, and keys typed at the terminal pause the game, step
// it on and back, save the board, change the pace, show the graph of the
// live cells or every key, and end it: each key, its hint and its help are
// said once, in klawisze.h's KLAWISZE_WIDZA, and see "The keys".
//
// The live cells are bold and in colour on a terminal that has it, unless
// NO_COLOR is set or TERM is dumb. The boards shown are kept for b and r;
// see "The kept boards".
//
// On a terminal it also reads the boards ahead of the one shown, as fast as
// the game writes them, until it knows the board's fate: the generation
// from which the game dies out, stands still or repeats itself, and the
// period. The status line then says it, and > goes there; see "The fate".
// With --koniec it shows nothing, and writes that alone, in one line.
//
// Started by gra-w-zycie-graj, with --edycja FILE, e also ends it, once
// the board shown is in FILE as the game's dialogue, with status 3; the
// player then changes it in the editor and starts again. It also gives
// --drugi-ekran, for the boards on the alternate screen that it holds for
// its whole session, and --bez-dialogu, for none of the dialogue shown.
// Alone in a pipe, the viewer draws on the main screen, as the game does,
// since the dialogue is typed on that screen through it.
//
// For the keys it turns off the terminal's line mode and echo while the
// boards are shown, and puts them back on every way out; see "The keys".
// Once the fate is known, or to a pipe, it reads only as the boards are
// due: while it waits it reads nothing, so the game waits on the full
// pipe, and both sleep. When its own output goes away it ends, and the
// game with it.
//
// Standard library only, but for POSIX read, write, poll and termios, and
// on Windows the console API. What it shares with the editor, the one
// command and the converter is in two headers: terminal.h (taking the
// terminal for the keys and giving it back, the signals, the wait with
// them let in, writing to it, colour) and pliki.h (saving as RLE, the
// reader of the arguments). This file holds the viewer's own:
// the stream, the kept boards, the pace, its screen and its keys.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

#include "los.h"
#include "klawisze.h"
#include "pliki.h"
#include "terminal.h"

constexpr char PROGRAM[] = "gra-w-zycie-wolno";

// === What the viewer keeps ================================================
//
// All of the viewer's state is one object, `wolno`, of a part for each
// job, each changed in the section that its comment names; a new run
// begins with a new one.

using Zegar = std::chrono::steady_clock;

// Room for the board that is due and the one arriving. A board of the game
// is 1,431 bytes (1,451 with the CR LF line ends of its Windows build); text
// that grows past this without a clear is no board, and passes on as it
// comes.
constexpr std::size_t POJEMNOSC = 1 << 16;
constexpr std::size_t PORCJA = 1 << 12;  // read at most this much at a time

// What has come from the game and is not yet shown or passed on; see "The
// stream".
struct Strumien {
    char bufor[POJEMNOSC];
    std::size_t zajete = 0;  // bytes held at the start of `bufor`
    // A clear stands at the start of `bufor`, and boards are paced from it;
    // until then, and after text too long for a board, bytes pass on as
    // they come.
    bool plansze = false;
    bool koniec = false;  // the input has ended
    // Its first byte has been looked at; it began with a board, with no
    // dialogue and no clear before it (see plansza_na_poczatku).
    bool poczatek_obejrzany = false;
    bool od_planszy = false;
};

// The board last shown on a terminal, row by row, and what the status line
// says of it.
struct Pokazana {
    char plansza[RZEDY][KOLUMNY] = {};
    long long pokolenie = -1;  // the first board after the dialogue is generation 0
    int zywe = 0;
};

constexpr std::size_t BAJTY_PLANSZY = (RZEDY * KOLUMNY + 7) / 8;

// The boards kept for b and r, and those read ahead; see "The kept boards".
struct Zachowane {
    unsigned char zero[BAJTY_PLANSZY] = {};  // generation 0
    std::vector<std::unique_ptr<unsigned char[]>> kawalki;
    long long najnowsze = -1;    // the newest generation shown
    long long przeczytane = -1;  // the newest one read, shown or ahead
    // The first generation of the fate, kept apart once it is known, for >
    // to show even when the ring has let it go.
    long long osobna = -1;
    unsigned char osobno[BAJTY_PLANSZY] = {};
    // The live cells of each generation kept, in the places of the ring
    // that hold their boards, and of the one kept apart, so that the graph
    // needs no board to draw a column (see "The graph").
    int zywe_zero = 0;
    int zywe_osobnej = 0;
    std::vector<unsigned short> zywe;
};

// When the next board is shown: at its time, unless paused, and then once
// for each n; see "The pace".
struct Tempo {
    double na_sekunde = 10;
    Zegar::duration odstep = std::chrono::milliseconds(100);  // 1 / na_sekunde
    Zegar::time_point termin;  // when the next board is due
    bool pauza = false;
    int kroki = 0;  // boards to show on, while paused: one for each n
    bool pierwsza = true;  // no board shown yet
};

// A message that stands in place of the keys in the status line until
// `do_kiedy`; see "Saving".
struct Komunikat {
    char tekst[128] = "";
    Zegar::time_point do_kiedy;
};

// The terminal's keys, as the viewer reads them; see "The keys".
struct Klawiatura {
    bool wziety = false;  // the terminal was asked for its keys, once
    bool klawisze = false;  // keys are read, and the status line shown
    // The bytes typed and not yet taken: an escape sequence cut short, which
    // may come whole until `zalegle_do`.
    std::string zalegle;
    Zegar::time_point zalegle_do;
};

// Where the boards go: standard output, and whether it is a terminal; see
// "Output and waiting".
struct Ekran {
#ifdef _WIN32
    HANDLE konsola = INVALID_HANDLE_VALUE;  // standard output, if it is a console
    HANDLE bufory[2] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE};  // the two drawn on in turn
    int ukryty = 0;  // the one of them not shown
#endif
    bool terminal = false;  // standard output is a terminal, or a console
};

// What is drawn with the board, or in its place; see "The screen", "The
// graph" and "The help".
struct Widok {
    // The live cells bold and in colour, the dead ones dim, on a terminal
    // that has colour; the characters stay the game's. k turns it off and on.
    bool kolor = false;
    // In place of the board, the graph of the live cells (g), and over it
    // or the board every key (?).
    bool wykres = false;
    bool pomoc = false;
    bool utf8 = false;  // the graph's columns in eighths of a row, under a UTF-8 locale
};

// What the arguments asked for, besides the pace; see "Arguments".
struct Opcje {
    bool koniec = false;  // --koniec: the fate alone, for scripts
    // Where e hands the board shown back, as a dialogue, for the editor:
    // given by gra-w-zycie-graj, which runs this one. Without it, e is no key.
    const char* do_edycji = nullptr;
    // Asked for by gra-w-zycie-graj too: the boards on the alternate
    // screen that it has taken for its whole session, and the dialogue,
    // which nobody types there, not shown.
    bool drugi_ekran = false;
    bool bez_dialogu = false;
};

// The viewer's state, whole, but for the terminal's, which terminal.h
// keeps in its `terminal`.
struct Wolno {
    Strumien strumien;
    Pokazana pokazana;
    Zachowane zachowane;
    Tempo tempo;
    Komunikat komunikat;
    Klawiatura klawiatura;
    Ekran ekran;
    Widok widok;
    Opcje opcje;
    Los los;  // the fate of the stream, found by los.h; see "The fate"
} wolno;

// === The stream ============================================================

// What the game writes after its dialogue and after every board, on a pipe:
// cursor home, erase the screen, erase the scroll-back.
constexpr char CZYSC[] = "\x1b[H\x1b[2J\x1b[3J";
constexpr std::size_t DLUGOSC_CZYSC = sizeof CZYSC - 1;


// Where `CZYSC` first stands in the bytes held from `od` on, or `zajete`.
std::size_t znajdz_czysc(std::size_t od)
{
    for (std::size_t i = od; i + DLUGOSC_CZYSC <= wolno.strumien.zajete; ++i) {
        if (std::memcmp(wolno.strumien.bufor + i, CZYSC, DLUGOSC_CZYSC) == 0) {
            return i;
        }
    }
    return wolno.strumien.zajete;
}

// How many of the last bytes held could begin a clear still arriving.
std::size_t poczatek_czysc()
{
    for (std::size_t n = DLUGOSC_CZYSC - 1; n > 0; --n) {
        if (n <= wolno.strumien.zajete &&
            std::memcmp(wolno.strumien.bufor + wolno.strumien.zajete - n, CZYSC, n) == 0) {
            return n;
        }
    }
    return 0;
}

// Drops the first `n` bytes held.
void odrzuc(std::size_t n)
{
    std::memmove(wolno.strumien.bufor, wolno.strumien.bufor + n, wolno.strumien.zajete - n);
    wolno.strumien.zajete -= n;
}

// A stream that begins with a board, with no dialogue and no clear before
// it, is taken as if a clear stood there, so that its first board is
// generation 0; the game's own begins with its greeting. On a terminal and
// for --koniec only: to a pipe the bytes pass on as they came.
void plansza_na_poczatku()
{
    Strumien& s = wolno.strumien;
    if (s.poczatek_obejrzany || s.zajete == 0) {
        return;
    }
    s.poczatek_obejrzany = true;
    if ((s.bufor[0] == '0' || s.bufor[0] == '1') && s.zajete + DLUGOSC_CZYSC <= POJEMNOSC) {
        std::memmove(s.bufor + DLUGOSC_CZYSC, s.bufor, s.zajete);
        std::memcpy(s.bufor, CZYSC, DLUGOSC_CZYSC);
        s.zajete += DLUGOSC_CZYSC;
        s.od_planszy = true;
    }
}


// Whether `tekst` is one of the game's boards, 20 lines of 70 digits ended
// by LF or CR LF and nothing else; if it is, it becomes `dokad`.
bool rozpoznaj(const char* tekst, std::size_t dlugosc, Pokazana& dokad)
{
    char rzedy[RZEDY][KOLUMNY];
    int ile_zywych = 0;
    std::size_t i = 0;
    for (auto& rzad : rzedy) {
        if (dlugosc - i < KOLUMNY + 1) {
            return false;
        }
        for (char& komorka : rzad) {
            komorka = tekst[i++];
            if (komorka != '0' && komorka != '1') {
                return false;
            }
            ile_zywych += komorka - '0';
        }
        if (tekst[i] == '\r' && i + 1 < dlugosc) {
            ++i;
        }
        if (tekst[i++] != '\n') {
            return false;
        }
    }
    if (i != dlugosc) {
        return false;
    }
    std::memcpy(dokad.plansza, rzedy, sizeof dokad.plansza);
    dokad.zywe = ile_zywych;
    return true;
}

// === The kept boards =======================================================
//
// Every board shown on a terminal is kept, packed a cell to a bit, for b to
// go back to and r to start again from: generation 0 always, and the last
// ones in a ring of chunks, made as they are needed, up to 100,352 boards
// behind the newest one shown; past that the oldest give way. The ring
// also holds the boards read ahead of the newest one shown, up to 100,000
// of them (see "The fate"), so that it has room for 200,704 boards in
// 33.5 MiB, and the memory stays flat.

constexpr std::size_t NA_KAWALEK = 1024;  // boards to a chunk
constexpr std::size_t KAWALKI = 98;
constexpr long long ZACHOWANYCH = static_cast<long long>(NA_KAWALEK) * static_cast<long long>(KAWALKI);
constexpr long long NAPRZOD = 100000;  // the most boards read ahead
constexpr long long W_PIERSCIENIU = 2 * ZACHOWANYCH;


unsigned char* miejsce(long long generacja)
{
    if (generacja == 0) {
        return wolno.zachowane.zero;
    }
    if (generacja == wolno.zachowane.osobna) {
        return wolno.zachowane.osobno;
    }
    const auto i = static_cast<std::size_t>(generacja % W_PIERSCIENIU);
    if (wolno.zachowane.kawalki.size() <= i / NA_KAWALEK) {
        wolno.zachowane.kawalki.resize(i / NA_KAWALEK + 1);
    }
    auto& kawalek = wolno.zachowane.kawalki[i / NA_KAWALEK];
    if (!kawalek) {
        kawalek = std::make_unique<unsigned char[]>(NA_KAWALEK * BAJTY_PLANSZY);
    }
    return kawalek.get() + i % NA_KAWALEK * BAJTY_PLANSZY;
}

// `plansza` packed into `bity`, cell y * 70 + x at that bit.
void spakuj(const char (&plansza)[RZEDY][KOLUMNY], unsigned char* bity)
{
    std::memset(bity, 0, BAJTY_PLANSZY);
    for (int i = 0; i < RZEDY * KOLUMNY; ++i) {
        if (plansza[i / KOLUMNY][i % KOLUMNY] == '1') {
            bity[i / 8] = static_cast<unsigned char>(bity[i / 8] | (1U << (i % 8)));
        }
    }
}

// Keeps `ile`, the live cells of generation `g`, with its board in the ring.
void zachowaj_zywe(long long g, int ile)
{
    if (g == 0) {
        wolno.zachowane.zywe_zero = ile;
        return;
    }
    const auto i = static_cast<std::size_t>(g % W_PIERSCIENIU);
    if (wolno.zachowane.zywe.size() <= i) {
        wolno.zachowane.zywe.resize((i / NA_KAWALEK + 1) * NA_KAWALEK);
    }
    wolno.zachowane.zywe[i] = static_cast<unsigned short>(ile);
}

// Keeps the board shown as the newest generation, which it becomes.
void zachowaj()
{
    wolno.pokazana.pokolenie = ++wolno.zachowane.najnowsze;
    wolno.zachowane.przeczytane = wolno.zachowane.najnowsze;
    spakuj(wolno.pokazana.plansza, miejsce(wolno.pokazana.pokolenie));
    zachowaj_zywe(wolno.pokazana.pokolenie, wolno.pokazana.zywe);
}

// Makes kept generation `g` the board shown.
void przywroc(long long g)
{
    const unsigned char* bity = miejsce(g);
    wolno.pokazana.zywe = 0;
    for (int i = 0; i < RZEDY * KOLUMNY; ++i) {
        const bool zywa = (bity[i / 8] >> (i % 8) & 1U) != 0;
        wolno.pokazana.plansza[i / KOLUMNY][i % KOLUMNY] = zywa ? '1' : '0';
        wolno.pokazana.zywe += zywa ? 1 : 0;
    }
    wolno.pokazana.pokolenie = g;
}

// The oldest generation kept after generation 0.
long long najstarsza()
{
    return std::max(1LL, wolno.zachowane.najnowsze - ZACHOWANYCH + 1);
}

// The live cells of generation `g`, or -1 if it is not kept.
int zywe_w(long long g)
{
    if (g < 0) {
        return -1;
    }
    if (g == 0 && wolno.zachowane.przeczytane >= 0) {
        return wolno.zachowane.zywe_zero;
    }
    if (g == wolno.zachowane.osobna) {
        return wolno.zachowane.zywe_osobnej;
    }
    if (g < najstarsza() || g > wolno.zachowane.przeczytane) {
        return -1;
    }
    return wolno.zachowane.zywe[static_cast<std::size_t>(g % W_PIERSCIENIU)];
}

// The generation kept just before `g`: the one before it, or, where the
// ring has let that one go, generation 0, which is always kept.
long long poprzednia(long long g)
{
    if (g <= 1) {
        return 0;
    }
    return g - 1 >= najstarsza() ? g - 1 : 0;
}

// The generation kept just after `g`: the one that follows it, or, past a
// gap the ring has left after generation 0, the oldest that it holds.
long long nastepna(long long g)
{
    return std::max(g + 1, najstarsza());
}

// === The fate ==============================================================
//
// On a board of 70 x 20 whose edges are dead, every game ends in a cycle:
// it dies out, stands still, or repeats itself. On a terminal the viewer
// tells the first generation S whose board comes again P generations
// later, P the smallest, in the status line, and > goes there. With
// --koniec it does only that.
//
// The fate is found by los.h, with the rule's own step, from the first
// board of the stream, ahead of the stream: on a terminal, 131,072
// generations at a time (a few milliseconds) between looks at the keys and
// the stream, so that a fate whose S + P is a million generations is known
// within a tenth of a second of the first board, and a further one as soon
// as it is proved. Every board of the stream after the first must be the
// rule's step from the one before, and a board must follow every clear: a
// stream where one is not is no game's, and has no fate. On a terminal the
// boards are also read ahead of the one shown, as fast as the game writes
// them, up to 100,000 of them, until the stream has come to board S + P;
// --koniec tells the fate then, so that it is the stream's own.
//
// The memory of the search is bounded whatever S + P: los.h keeps at most
// 2,048 of its boards (384 KiB) on the way.

constexpr long long NA_RAZ = 1 << 17;  // generations of the search at a time

// A board of the stream, for the fate.
Plansza do_losu(const char (&plansza)[RZEDY][KOLUMNY])
{
    Plansza k;
    for (int y = 0; y < RZEDY; ++y) {
        for (int x = 0; x < KOLUMNY; ++x) {
            if (plansza[y][x] == '1') {
                ozyw(k, y, x);
            }
        }
    }
    return k;
}

// A board of the fate packed as the kept boards are, into `bity`; returns
// its live cells.
int z_losu(const Plansza& k, unsigned char* bity)
{
    std::memset(bity, 0, BAJTY_PLANSZY);
    int ile = 0;
    for (int i = 0; i < RZEDY * KOLUMNY; ++i) {
        if (zywa(k, i / KOLUMNY, i % KOLUMNY)) {
            bity[i / 8] = static_cast<unsigned char>(bity[i / 8] | (1U << (i % 8)));
            ++ile;
        }
    }
    return ile;
}

// Takes the next board of the stream: the first starts the search, each
// after it is checked against the rule.
void los_dalej(const char (&plansza)[RZEDY][KOLUMNY])
{
    los_dalej(wolno.los, do_losu(plansza));
}

// Text where a board should be: the stream is no game's.
void nie_plansza()
{
    wolno.los.stan = Los::obcy;
}

// Whether the search has begun and not yet ended.
bool los_liczy()
{
    return wolno.los.stan == Los::szuka && wolno.los.pokolenie >= 0;
}

// Whether the fate is known, of a stream that is the game's so far.
bool los_znany()
{
    return wolno.los.stan == Los::znany;
}

// The fate in words, or "" while it is not known.
std::string los_slowami()
{
    return los_znany() ? los_slowami(wolno.los) : "";
}

// Whether the stream is behind the boards kept: after > to a generation
// that it had not yet brought, whose boards were made here with the rule.
bool strumien_w_tyle()
{
    return wolno.los.ile <= wolno.zachowane.przeczytane;
}

// > : the first generation of the fate, once it is known, or else the last
// board read so far. Newer than any shown, it becomes the newest shown, and
// the boards read before it are kept behind it for b. Where the stream has
// not yet brought it, the boards up to it, as many as are kept behind it,
// are made with the rule from the search's own; the stream's boards up to
// it are then read as they come, and checked, but not shown.
void do_konca()
{
    Zachowane& z = wolno.zachowane;
    const long long g = los_znany() ? wolno.los.od : z.przeczytane;
    if (los_znany() && g > z.przeczytane) {
        const long long od = std::max(z.przeczytane + 1, g - ZACHOWANYCH + 1);
        Plansza k = plansza_pokolenia(wolno.los, od);
        for (long long i = od;; ++i) {
            zachowaj_zywe(i, z_losu(k, miejsce(i)));
            if (i == g) {
                break;
            }
            k = nastepne_pokolenie(k);
        }
        z.przeczytane = g;
    }
    if (los_znany() && z.osobna != g) {
        z.zywe_osobnej = z_losu(wolno.los.plansza_od, z.osobno);
        z.osobna = g;
    }
    przywroc(g);
    z.najnowsze = std::max(z.najnowsze, g);
}

// === The pace ==============================================================

constexpr double NAJWOLNIEJ = 0.1;
constexpr double NAJSZYBCIEJ = 1000;

// The number of generations a second: a plain decimal number from 0.1 to
// 1000, with a point or a comma. Returns 0 for anything else.
double tempo(const char* tekst)
{
    double liczba = 0;
    double skala = 1;
    bool cyfry = false;
    bool ulamek = false;
    for (const char* c = tekst; *c != '\0'; ++c) {
        if (*c >= '0' && *c <= '9') {
            if (ulamek) {
                skala /= 10;
                liczba += skala * (*c - '0');
            } else {
                liczba = liczba * 10 + (*c - '0');
            }
            cyfry = true;
        } else if ((*c == '.' || *c == ',') && !ulamek && cyfry) {
            ulamek = true;
        } else {
            return 0;
        }
        if (liczba > NAJSZYBCIEJ) {
            return 0;
        }
    }
    if (!cyfry || tekst[std::strlen(tekst) - 1] == '.' || tekst[std::strlen(tekst) - 1] == ',' ||
        liczba < NAJWOLNIEJ) {
        return 0;
    }
    return liczba;
}

// The paces that + and - move along. A pace given on the command line that
// is none of them stands as given until the first + or -, which go to the
// next one above or below it.
constexpr double STOPNIE[] = {0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};

double szybciej(double teraz)
{
    for (const double stopien : STOPNIE) {
        if (stopien > teraz * (1 + 1e-9)) {
            return stopien;
        }
    }
    return NAJSZYBCIEJ;
}

double wolniej(double teraz)
{
    for (auto i = std::size(STOPNIE); i > 0; --i) {
        if (STOPNIE[i - 1] < teraz * (1 - 1e-9)) {
            return STOPNIE[i - 1];
        }
    }
    return NAJWOLNIEJ;
}

Zegar::duration odstep_dla(double na_sekunde)
{
    return std::chrono::duration_cast<Zegar::duration>(std::chrono::duration<double>(1 / na_sekunde));
}


void ustaw_tempo(double na_sekunde)
{
    wolno.tempo.na_sekunde = na_sekunde;
    // The next board is due a new interval after the last one.
    const Zegar::duration przed = wolno.tempo.odstep;
    wolno.tempo.odstep = odstep_dla(na_sekunde);
    wolno.tempo.termin += wolno.tempo.odstep - przed;
}

// Space: paused, or on from where it stood.
void pauza_albo_dalej()
{
    wolno.tempo.pauza = !wolno.tempo.pauza;
    wolno.tempo.kroki = 0;
    if (!wolno.tempo.pauza) {
        wolno.tempo.termin = Zegar::now();
    }
}

// n: one board on, while paused.
void krok_dalej()
{
    wolno.tempo.kroki += wolno.tempo.pauza ? 1 : 0;
}

// b: paused where it goes back to.
void stoj()
{
    wolno.tempo.pauza = true;
    wolno.tempo.kroki = 0;
}

// r: running or paused as before, and the next board an interval after
// the one shown now.
void od_nowa()
{
    wolno.tempo.kroki = 0;
    wolno.tempo.termin = Zegar::now() + wolno.tempo.odstep;
}

// Whether the next board is due now. Pace from a deadline, so that the
// boards keep time over minutes; after a stall (a slow game, a stopped
// one), start afresh rather than show the boards missed in a burst. If it
// is not yet due, `kiedy` says until when to wait, or nothing, while paused.
bool pora(bool& czas, Zegar::time_point& kiedy)
{
    czas = false;
    if (wolno.tempo.pauza && wolno.tempo.kroki == 0) {
        return false;
    }
    const auto teraz = Zegar::now();
    if (wolno.tempo.pierwsza || wolno.tempo.kroki > 0 || wolno.tempo.termin + wolno.tempo.odstep < teraz) {
        wolno.tempo.termin = teraz;
    }
    if (teraz < wolno.tempo.termin) {
        czas = true;
        kiedy = wolno.tempo.termin;
        return false;
    }
    return true;
}

// A board has been shown: the next is due an interval after it.
void po_planszy()
{
    wolno.tempo.pierwsza = false;
    wolno.tempo.kroki = std::max(0, wolno.tempo.kroki - 1);
    wolno.tempo.termin += wolno.tempo.odstep;
}

// Whether the game's input is wanted now, once the boards have begun: on a
// terminal, to read ahead until the fate is known, and else, as to a pipe,
// only for the next board to show, unless paused. Never while the bytes
// held begin with something whole that is not yet taken.
bool wejscie_potrzebne()
{
    if (wolno.strumien.koniec || wolno.strumien.zajete == POJEMNOSC ||
        znajdz_czysc(DLUGOSC_CZYSC) < wolno.strumien.zajete) {
        return false;
    }
    if (wolno.ekran.terminal && (strumien_w_tyle() || (!los_pokazany(wolno.los) &&
                                                        wolno.zachowane.przeczytane - wolno.zachowane.najnowsze < NAPRZOD))) {
        return true;
    }
    return wolno.pokazana.pokolenie >= wolno.zachowane.przeczytane && (!wolno.tempo.pauza || wolno.tempo.kroki > 0);
}

// === Saving ================================================================
//
// z writes the board shown as RLE to a new file in the current folder,
// gra-w-zycie-<generation>.rle, or with -2, -3 and so on after the
// generation, never over a file, as pliki.h does it. The status line says
// so, or why not, for a few seconds, and the game goes on either way.


constexpr auto JAK_DLUGO = std::chrono::seconds(3);

void powiedz(const std::string& tekst)
{
    (void)std::snprintf(wolno.komunikat.tekst, sizeof wolno.komunikat.tekst, "%s", tekst.c_str());
    wolno.komunikat.do_kiedy = Zegar::now() + JAK_DLUGO;
}

void zapisz()
{
    powiedz(zapisz_rle(wolno.pokazana.plansza, wolno.pokazana.pokolenie, "", ""));
}

// === The screen ============================================================

// Around a board on a terminal, a synchronized update (KLATKA_PRZED and
// KLATKA_PO, in terminal.h).
constexpr char RESZTA_RZEDU[] = "\x1b[K";
constexpr char RESZTA_EKRANU[] = "\x1b[J";


// Where the hint of key `k` stands on the status line now, or 0 if it is
// not there: while paused, the way on first; under gra-w-zycie-graj, e and
// q, which lead on from there, and e is a key only there; then the rest in
// the places of their table. ?'s stands before them all.
int miejsce_podpowiedzi(const Klawisz<Widz>& k)
{
    const bool pauza = wolno.tempo.pauza;
    const bool z_edycja = wolno.opcje.do_edycji != nullptr;
    switch (k.co[0]) {
    case Widz::dalej:
        return pauza ? 1 : 0;
    case Widz::pauza:
        return pauza ? 0 : k.miejsce + 3;
    case Widz::edycja:
        return z_edycja ? 2 : 0;
    case Widz::koniec:
        return z_edycja ? 3 : k.miejsce + 3;
    case Widz::pomoc:
        return 0;
    default:
        return k.miejsce + 3;
    }
}

// The hint of the key that does `co`.
const char* podpowiedz(Widz co)
{
    for (const Klawisz<Widz>& k : KLAWISZE_WIDZA) {
        if (k.co[0] == co) {
            return k.podpowiedz;
        }
    }
    return "";
}

// The status line in a window `kolumny` wide: the generation, the live
// cells, the pace, the fate once it is known, "?: pomoc", and the keys.
// The words "pokolenie N", the pace as "N/s" and the fate stand as they
// are, for a person and for a script, and are never cut, nor is "?: pomoc"
// in a window of 80 columns. After them, the keys' hints, the most needed
// first (see miejsce_podpowiedzi), each only if it fits whole. For a few
// seconds a message stands in place of the fate and the keys, so that it
// is read whole. While the help is shown, the way back stands in place of
// "?: pomoc" and the keys.
int status(char* dokad, std::size_t miejsce, int kolumny)
{
    char tempo_tekst[32];
    (void)std::snprintf(tempo_tekst, sizeof tempo_tekst, "%.4g/s", wolno.tempo.na_sekunde);
    std::string linia = "pokolenie " + std::to_string(wolno.pokazana.pokolenie) + "  zywe " +
                        std::to_string(wolno.pokazana.zywe) + "  " + (wolno.tempo.pauza ? "pauza" : tempo_tekst);
    if (wolno.komunikat.tekst[0] != '\0' && !wolno.widok.pomoc) {
        linia.append("  ").append(podpowiedz(Widz::pomoc)).append("  ").append(wolno.komunikat.tekst);
    } else {
        const std::string los = los_slowami();
        if (!los.empty()) {
            linia += "  " + los;
        }
        if (wolno.widok.pomoc) {
            linia += "  dowolny klawisz: powrot";
        } else {
            linia.append("  ").append(podpowiedz(Widz::pomoc));
            const std::size_t zostalo = static_cast<std::size_t>(std::max(kolumny, 0));
            const std::string klawisze = zostalo > linia.size() + 2
                                             ? podpowiedzi(KLAWISZE_WIDZA, zostalo - linia.size() - 2, miejsce_podpowiedzi)
                                             : std::string();
            if (!klawisze.empty()) {
                linia += "  " + klawisze;
            }
        }
    }
    return std::snprintf(dokad, miejsce, "%s", linia.c_str());
}

template <std::size_t N>
char* wstaw(char* gdzie, const char (&tekst)[N])
{
    std::memcpy(gdzie, tekst, N - 1);
    return gdzie + (N - 1);
}

// ESC [<line>H: column 1 of line `linia`.
char* na_linie(char* gdzie, int linia)
{
    return gdzie + std::sprintf(gdzie, "\x1b[%dH", linia);
}

// The colours of `wolno.widok.kolor` are terminal.h's ZYWA, MARTWA and ZWYKLE.

// The first `szerokosc` cells of `rzad`, with the colours changed only
// where the cells do.
char* rzad_w_kolorze(char* gdzie, const char* rzad, int szerokosc)
{
    if (!wolno.widok.kolor) {
        std::memcpy(gdzie, rzad, static_cast<std::size_t>(szerokosc));
        return gdzie + szerokosc;
    }
    for (int x = 0; x < szerokosc; ++x) {
        if (x == 0 || rzad[x] != rzad[x - 1]) {
            gdzie = rzad[x] == '1' ? wstaw(gdzie, ZYWA) : wstaw(gdzie, MARTWA);
        }
        *gdzie++ = rzad[x];
    }
    return wstaw(gdzie, ZWYKLE);
}

// The most that a board takes on a terminal, every cell's colour changed,
// or the graph in its place (see "The graph").
constexpr std::size_t DLUGOSC_KLATKI = 1 << 16;

// The graph or the help, in place of the board's `widac` rows; see "The
// graph" and "The help".
char* w_miejsce_planszy(char* gdzie, int widac, int kolumny);

// Puts into `klatka` the board last recognised, as the game draws it on a
// terminal of `rzedy` x `kolumny`: each row at its line, cut to the window,
// the rest of a line erased only where the window is wider than the board,
// then the status line, if there is one and room for it, and everything
// below erased. The screen and its scroll-back are cleared first only for
// the first board. Returns where the frame ends, and makes `na_wyjscie`,
// the cursor's way below all of it for the shell's prompt.
char* klatka_terminala(char* klatka, int rzedy, int kolumny, bool pierwsza)
{
    char* gdzie = wstaw(klatka, KLATKA_PRZED);
    // The terminal's cursor would stand as a block on the board or below
    // it; it is shown again on every way out.
    gdzie = wstaw(gdzie, "\x1b[?25l");
    // The first board clears the screen as the game does; on the alternate
    // screen, without the erase of the scroll-back, which some terminals
    // take for the shell's.
    if (pierwsza && wolno.opcje.drugi_ekran) {
        gdzie = wstaw(gdzie, "\x1b[H\x1b[2J");
    } else if (pierwsza) {
        gdzie = wstaw(gdzie, CZYSC);
    }
    const int widac = std::min(RZEDY, rzedy);
    const int szerokosc = std::min(KOLUMNY, kolumny);
    for (int y = 0; y < widac && !wolno.widok.wykres && !wolno.widok.pomoc; ++y) {
        gdzie = na_linie(gdzie, y + 1);
        gdzie = rzad_w_kolorze(gdzie, wolno.pokazana.plansza[y], szerokosc);
        if (kolumny > KOLUMNY) {
            gdzie = wstaw(gdzie, RESZTA_RZEDU);
        }
    }
    gdzie = w_miejsce_planszy(gdzie, widac, kolumny);
    int ostatnia = widac;  // the last line drawn on
    if (wolno.klawiatura.klawisze && rzedy > RZEDY) {
        ostatnia = RZEDY + 1;
        gdzie = na_linie(gdzie, ostatnia);
        char tekst[256];
        const int dlugosc = std::min(std::max(status(tekst, sizeof tekst, kolumny), 0), std::min(kolumny, 255));
        std::memcpy(gdzie, tekst, static_cast<std::size_t>(dlugosc));
        gdzie += dlugosc;
        // In a line just filled, the cursor waits on its last column, where
        // an erase would take the last character.
        if (dlugosc < kolumny) {
            gdzie = wstaw(gdzie, RESZTA_RZEDU);
        }
    }
    // The cursor waits below all of it, where everything is erased, or, in
    // a window with no line below, at the top left, where nothing scrolls.
    if (rzedy > ostatnia) {
        gdzie = na_linie(gdzie, ostatnia + 1);
        gdzie = wstaw(gdzie, RESZTA_EKRANU);
    } else {
        gdzie = wstaw(gdzie, "\x1b[H");
    }
    gdzie = wstaw(gdzie, KLATKA_PO);
    // At the end, a line of its own for the prompt: the one below, or a new
    // one at the foot of a window with no room.
    char wyjscie[64];
    const int dlugosc = std::snprintf(wyjscie, sizeof wyjscie, "%s\x1b[0m\x1b[?25h\x1b[%dH\r\n", KLATKA_PO, ostatnia);
    na_wyjscie(wyjscie, static_cast<std::size_t>(std::max(dlugosc, 0)));
    return gdzie;
}

// === The graph =============================================================
//
// g shows, in place of the board, the live cells of each generation as a
// column: the generation shown at the right, and before it as many as the
// window has room for after the axis; g again gives the board back. The
// keys, the status line and the pace go on as ever, so the graph moves
// left as the game runs, and b, r and > move it with the generation shown.
// The largest count among the columns shown fills the rows of the board's
// place (20, or as many as the window has), and the axis at the left gives
// it at the top and 0 at the bottom. A column is as high as its count,
// rounded up to the next eighth of a row under a UTF-8 locale, drawn with
// UTF-8's blocks, and otherwise to the next whole row, drawn with #: so a
// live cell always shows, and the largest count fills the rows exactly
// (pliki.h draws the columns, as the census draws its histogram).
// Each count is kept with its board (see "The kept boards"): drawing a
// column needs no board.

constexpr int OS = 5;                     // the axis: a count in 4 columns, and its line
constexpr int NAJWIECEJ_SLUPKOW = 1000;   // the widest graph that a frame has room for

// The columns of a frame: the live cells of each generation shown, or -1
// for one not kept, oldest first, and the largest of them.
struct Slupki {
    int zywe[NAJWIECEJ_SLUPKOW] = {};
    int ile = 0;
    int najwiecej = 0;
};

Slupki slupki(int kolumny)
{
    Slupki s;
    s.ile = std::max(0, std::min(kolumny - OS, NAJWIECEJ_SLUPKOW));
    for (int x = 0; x < s.ile; ++x) {
        s.zywe[x] = zywe_w(wolno.pokazana.pokolenie - (s.ile - 1 - x));
        s.najwiecej = std::max(s.najwiecej, s.zywe[x]);
    }
    return s;
}

// Row `y` of the graph, from the top, as text: the axis cut to `kolumny`,
// then, from `*slupki_od` on (where it sets it), the columns. UTF-8's
// blocks and line only if `utf8`.
std::string rzad_wykresu(const Slupki& s, int y, int wysokosc, int kolumny, bool utf8, std::size_t* slupki_od)
{
    char liczba[16] = "";
    if (y == 0) {
        (void)std::snprintf(liczba, sizeof liczba, "%4d", s.najwiecej);
    } else if (y == wysokosc - 1) {
        (void)std::snprintf(liczba, sizeof liczba, "%4d", 0);
    } else {
        (void)std::snprintf(liczba, sizeof liczba, "%4s", "");
    }
    std::string tekst(liczba, static_cast<std::size_t>(std::min(4, kolumny)));
    if (kolumny >= OS) {
        tekst += utf8 ? "\u2502" : "|";
    }
    *slupki_od = tekst.size();
    const int poziom = wysokosc - 1 - y;  // rows below this one
    for (int x = 0; x < s.ile; ++x) {
        tekst += kawalek_slupka(wysokosc_slupka(s.zywe[x], s.najwiecej, wysokosc, utf8), poziom, utf8);
    }
    return tekst;
}

// === The help ==============================================================
//
// ? shows every key and what it does in place of the board or the graph,
// no line wider than 80 columns, while the game goes on behind it unless
// it was paused. The next key, whichever it is, only takes it away, so
// that q pressed to leave the help does not end the game too.

std::vector<std::string> ekran_pomocy()
{
    std::vector<std::string> linie = {"Klawisze w czasie gry", ""};
    for (std::string& linia : linie_pomocy(KLAWISZE_WIDZA, NAZWY_WIDZA, [](const Klawisz<Widz>& k) {
             return k.co[0] != Widz::edycja || wolno.opcje.do_edycji != nullptr;
         })) {
        linie.push_back(std::move(linia));
    }
    return linie;
}

// Row `y` of the help `linie`, cut to `kolumny`.
std::string rzad_pomocy(const std::vector<std::string>& linie, int y, int kolumny)
{
    if (static_cast<std::size_t>(y) >= linie.size()) {
        return "";
    }
    return linie[static_cast<std::size_t>(y)].substr(0, static_cast<std::size_t>(kolumny));
}

// The graph or the help on a terminal, each row at its line, the columns
// in the colour of the live cells, the rest of a row erased where it is
// narrower than the window.
char* w_miejsce_planszy(char* gdzie, int widac, int kolumny)
{
    if (!wolno.widok.wykres && !wolno.widok.pomoc) {
        return gdzie;
    }
    const Slupki s = wolno.widok.pomoc ? Slupki() : slupki(kolumny);
    const std::vector<std::string> pomoc = wolno.widok.pomoc ? ekran_pomocy() : std::vector<std::string>();
    for (int y = 0; y < widac; ++y) {
        gdzie = na_linie(gdzie, y + 1);
        std::size_t od = 0;
        const std::string tekst = wolno.widok.pomoc ? rzad_pomocy(pomoc, y, kolumny)
                                                    : rzad_wykresu(s, y, widac, kolumny, wolno.widok.utf8, &od);
        const bool w_kolorze = wolno.widok.kolor && !wolno.widok.pomoc && od < tekst.size();
        std::memcpy(gdzie, tekst.data(), od);
        gdzie += od;
        if (w_kolorze) {
            gdzie = wstaw(gdzie, ZYWA);
        }
        std::memcpy(gdzie, tekst.data() + od, tekst.size() - od);
        gdzie += tekst.size() - od;
        if (w_kolorze) {
            gdzie = wstaw(gdzie, ZWYKLE);
        }
        const int szerokosc =
            wolno.widok.pomoc ? static_cast<int>(tekst.size()) : std::min(kolumny, 4) + (kolumny >= OS ? 1 : 0) + s.ile;
        if (szerokosc < kolumny) {
            gdzie = wstaw(gdzie, RESZTA_RZEDU);
        }
    }
    return gdzie;
}

// === Output and waiting ====================================================

// Writes all of `tekst`, in one call unless the system takes less; to a
// console, with WriteConsoleA. Once the output cannot be written, there is
// nobody left to show boards to.
void wypisz(const char* tekst, std::size_t dlugosc)
{
    if (!pisz_na_terminal(tekst, dlugosc)) {
        std::exit(EXIT_FAILURE);
    }
}

#ifdef _WIN32

// A Windows console takes no escapes, or shows them as text if it is old.
// There each board is drawn on one of two screen buffers of this program's
// own while the other is shown, and then shown in one go; the clear is the
// blanking of the hidden buffer. When the program ends, its buffers go with
// it, and the console shows its own buffer again.

bool przygotuj()
{
    // The bytes pass on as they are: no CR LF added, none taken away, and
    // no Ctrl-Z taken for the end of the input.
    (void)_setmode(_fileno(stdin), _O_BINARY);
    (void)_setmode(_fileno(stdout), _O_BINARY);
    DWORD tryb = 0;
    const HANDLE wyjscie = GetStdHandle(STD_OUTPUT_HANDLE);
    if (wyjscie != INVALID_HANDLE_VALUE && GetConsoleMode(wyjscie, &tryb) != 0) {
        wolno.ekran.konsola = wyjscie;
    }
    wolno.ekran.terminal = wolno.ekran.konsola != INVALID_HANDLE_VALUE;
    return wolno.ekran.terminal;
}

// Reads what has come, up to `PORCJA` bytes, after the bytes held; returns
// how much, 0 at the end of the input.
std::size_t czytaj()
{
    const int n = _read(0, wolno.strumien.bufor + wolno.strumien.zajete,
                        static_cast<unsigned>(std::min(PORCJA, POJEMNOSC - wolno.strumien.zajete)));
    const std::size_t przeczytane = n > 0 ? static_cast<std::size_t>(n) : 0;
    wolno.strumien.zajete += przeczytane;
    return przeczytane;
}

// Writes all of `tekst` to the console buffer `dokad`; a console that takes
// nothing has gone.
void do_konsoli(HANDLE dokad, const char* tekst, std::size_t dlugosc)
{
    while (dlugosc > 0) {
        DWORD teraz = 0;
        if (WriteConsoleA(dokad, tekst, static_cast<DWORD>(dlugosc), &teraz, nullptr) == 0 || teraz == 0) {
            std::exit(EXIT_FAILURE);
        }
        tekst += teraz;
        dlugosc -= teraz;
    }
}

// Blanks a whole screen buffer and puts its cursor top left.
void wyczysc_bufor(HANDLE dokad)
{
    CONSOLE_SCREEN_BUFFER_INFO stan;
    if (GetConsoleScreenBufferInfo(dokad, &stan) == 0) {
        std::exit(EXIT_FAILURE);
    }
    const DWORD komorki = static_cast<DWORD>(stan.dwSize.X) * static_cast<DWORD>(stan.dwSize.Y);
    const COORD poczatek = {0, 0};
    DWORD zapisane = 0;
    if (FillConsoleOutputCharacterA(dokad, ' ', komorki, poczatek, &zapisane) == 0 ||
        FillConsoleOutputAttribute(dokad, stan.wAttributes, komorki, poczatek, &zapisane) == 0 ||
        SetConsoleCursorPosition(dokad, poczatek) == 0) {
        std::exit(EXIT_FAILURE);
    }
}

// The graph or the help in place of the board, on the console buffer
// `dokad`: each row written in its place and cut to the window, so that
// nothing wraps or scrolls; the graph's columns of # in the live cells'
// bright green, whatever the console's code page and font.
void w_miejsce_planszy_w_konsoli(HANDLE dokad)
{
    CONSOLE_SCREEN_BUFFER_INFO stan;
    if (GetConsoleScreenBufferInfo(dokad, &stan) == 0) {
        return;
    }
    const int kolumny = stan.srWindow.Right - stan.srWindow.Left + 1;
    const int widac = std::min(RZEDY, stan.srWindow.Bottom - stan.srWindow.Top + 1);
    const Slupki s = wolno.widok.pomoc ? Slupki() : slupki(kolumny);
    const std::vector<std::string> pomoc = wolno.widok.pomoc ? ekran_pomocy() : std::vector<std::string>();
    for (int y = 0; y < widac; ++y) {
        std::size_t od = 0;
        const std::string tekst =
            wolno.widok.pomoc ? rzad_pomocy(pomoc, y, kolumny) : rzad_wykresu(s, y, widac, kolumny, false, &od);
        const COORD poczatek = {stan.srWindow.Left, static_cast<SHORT>(stan.srWindow.Top + y)};
        DWORD zapisane = 0;
        (void)WriteConsoleOutputCharacterA(dokad, tekst.data(), static_cast<DWORD>(tekst.size()), poczatek, &zapisane);
        if (wolno.widok.kolor && !wolno.widok.pomoc && od < tekst.size()) {
            const std::vector<WORD> barwy(tekst.size() - od, barwa_konsoli(true, stan.wAttributes));
            const COORD slupki_od = {static_cast<SHORT>(poczatek.X + static_cast<SHORT>(od)), poczatek.Y};
            (void)WriteConsoleOutputAttribute(dokad, barwy.data(), static_cast<DWORD>(barwy.size()), slupki_od,
                                              &zapisane);
        }
    }
}

// Shows on the hidden buffer the 20 lines of `plansza`, or any other text,
// or the graph or the help in place of the board, and the status line
// under them where the window has a line there, and then shows that
// buffer.
void pokaz_w_konsoli(const char* tekst, std::size_t dlugosc, bool jest_plansza)
{
    if (wolno.ekran.bufory[0] == INVALID_HANDLE_VALUE) {
        // The dialogue goes from the console's own buffer, so that it is
        // blank when the program has ended; with none shown, the buffer
        // keeps the shell's lines, which show again then.
        if (!wolno.opcje.bez_dialogu) {
            wyczysc_bufor(wolno.ekran.konsola);
        }
        for (HANDLE& nowy : wolno.ekran.bufory) {
            nowy = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                             nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
            if (nowy == INVALID_HANDLE_VALUE) {
                std::exit(EXIT_FAILURE);
            }
            // No cursor blinking on the board, the graph, the help or the
            // status line, as on a terminal.
            CONSOLE_CURSOR_INFO kursor = {1, FALSE};
            (void)SetConsoleCursorInfo(nowy, &kursor);
        }
    }
    const HANDLE dokad = wolno.ekran.bufory[wolno.ekran.ukryty];
    wyczysc_bufor(dokad);
    char linie[RZEDY * (KOLUMNY + 1)];
    if (jest_plansza) {
        for (int y = 0; y < RZEDY; ++y) {
            std::memcpy(linie + y * (KOLUMNY + 1), wolno.pokazana.plansza[y], KOLUMNY);
            linie[y * (KOLUMNY + 1) + KOLUMNY] = '\n';
        }
        tekst = linie;
        dlugosc = sizeof linie;
    }
    const bool w_miejsce = jest_plansza && (wolno.widok.wykres || wolno.widok.pomoc);
    if (w_miejsce) {
        w_miejsce_planszy_w_konsoli(dokad);
    } else {
        do_konsoli(dokad, tekst, dlugosc);
    }
    CONSOLE_SCREEN_BUFFER_INFO barwy_bufora;
    const WORD zwykle = GetConsoleScreenBufferInfo(dokad, &barwy_bufora) != 0
                            ? barwy_bufora.wAttributes
                            : static_cast<WORD>(FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE);
    if (jest_plansza && wolno.widok.kolor && !w_miejsce) {
        // The live cells bright green, the dead ones the console's grey, on
        // the console's background.
        for (int y = 0; y < RZEDY; ++y) {
            WORD barwy[KOLUMNY];
            for (int x = 0; x < KOLUMNY; ++x) {
                barwy[x] = barwa_konsoli(wolno.pokazana.plansza[y][x] == '1', zwykle);
            }
            DWORD zapisane = 0;
            (void)WriteConsoleOutputAttribute(dokad, barwy, KOLUMNY, COORD{0, static_cast<SHORT>(y)}, &zapisane);
        }
    }
    CONSOLE_SCREEN_BUFFER_INFO stan;
    if (jest_plansza && wolno.klawiatura.klawisze && GetConsoleScreenBufferInfo(dokad, &stan) != 0 &&
        stan.srWindow.Bottom - stan.srWindow.Top + 1 > RZEDY) {
        char linia[256];
        const int szerokosc = stan.srWindow.Right - stan.srWindow.Left + 1;
        const int ile = std::min(std::max(status(linia, sizeof linia, szerokosc), 0), std::min(szerokosc, 255));
        const COORD pod = {0, static_cast<SHORT>(stan.srWindow.Top + RZEDY)};
        DWORD zapisane = 0;
        (void)WriteConsoleOutputCharacterA(dokad, linia, static_cast<DWORD>(ile), pod, &zapisane);
    }
    if (SetConsoleActiveScreenBuffer(dokad) == 0) {
        std::exit(EXIT_FAILURE);
    }
    wolno.ekran.ukryty = 1 - wolno.ekran.ukryty;
}

// Draws the board shown, read ahead or kept.
void narysuj(bool /*pierwsza*/)
{
    pokaz_w_konsoli(nullptr, 0, true);
}

// Draws `plansza` once more, after a key or a resize.
void narysuj_jeszcze_raz()
{
    if (wolno.ekran.konsola != INVALID_HANDLE_VALUE && wolno.pokazana.pokolenie >= 0) {
        narysuj(false);
    }
}

// Shows the clear and the text after it, `dlugosc` bytes in all, at the
// start of `bufor`.
void pokaz(std::size_t dlugosc, bool /*pierwsza*/)
{
    // To a pipe the bytes pass on, and nothing is kept.
    if (wolno.ekran.konsola == INVALID_HANDLE_VALUE) {
        wypisz(wolno.strumien.bufor, dlugosc);
        return;
    }
    const bool jest_plansza = dlugosc > DLUGOSC_CZYSC &&
                              rozpoznaj(wolno.strumien.bufor + DLUGOSC_CZYSC, dlugosc - DLUGOSC_CZYSC, wolno.pokazana);
    if (jest_plansza) {
        zachowaj();
    }
    if (dlugosc == DLUGOSC_CZYSC) {
        return;  // a clear with nothing after it: the last board stays
    }
    if (jest_plansza) {
        los_dalej(wolno.pokazana.plansza);
    } else {
        nie_plansza();
    }
    pokaz_w_konsoli(wolno.strumien.bufor + DLUGOSC_CZYSC, dlugosc - DLUGOSC_CZYSC, jest_plansza);
}

#else

bool przygotuj()
{
    wolno.ekran.terminal = isatty(STDOUT_FILENO) != 0;
    return wolno.ekran.terminal;
}

std::size_t czytaj()
{
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, wolno.strumien.bufor + wolno.strumien.zajete,
                               std::min(PORCJA, POJEMNOSC - wolno.strumien.zajete));
        if (n >= 0 || errno != EINTR) {
            const std::size_t przeczytane = n > 0 ? static_cast<std::size_t>(n) : 0;
            wolno.strumien.zajete += przeczytane;
            return przeczytane;
        }
    }
}

// Draws `plansza` on the terminal, in a window of the size that it has now.
// A window that cannot tell its size, or says 0 x 0 as some consoles do,
// gets the whole board.
void narysuj(bool pierwsza)
{
    const Okno okno = rozmiar_okna();
    char klatka[DLUGOSC_KLATKI];
    const char* koniec = klatka_terminala(klatka, okno.rzedy, okno.kolumny, pierwsza);
    wypisz(klatka, static_cast<std::size_t>(koniec - klatka));
}

void narysuj_jeszcze_raz()
{
    if (wolno.ekran.terminal && wolno.pokazana.pokolenie >= 0) {
        narysuj(false);
    }
}

// Shows the clear and the text after it, `dlugosc` bytes in all, at the
// start of `bufor`: to a pipe as they are; to a terminal, a board drawn as
// above, and anything else in one synchronized update.
void pokaz(std::size_t dlugosc, bool pierwsza)
{
    if (!wolno.ekran.terminal) {
        wypisz(wolno.strumien.bufor, dlugosc);
        return;
    }
    // A clear with nothing after it, as the game's last words: the last
    // board stays.
    if (dlugosc == DLUGOSC_CZYSC) {
        return;
    }
    if (dlugosc > DLUGOSC_CZYSC &&
        rozpoznaj(wolno.strumien.bufor + DLUGOSC_CZYSC, dlugosc - DLUGOSC_CZYSC, wolno.pokazana)) {
        zachowaj();
        los_dalej(wolno.pokazana.plansza);
        narysuj(pierwsza);
        return;
    }
    nie_plansza();
    wypisz(KLATKA_PRZED, sizeof KLATKA_PRZED - 1);
    wypisz(wolno.strumien.bufor, dlugosc);
    wypisz(KLATKA_PO, sizeof KLATKA_PO - 1);
}

#endif

// Waits for input, if `wejscie` asks for it, until `kiedy`, if `czas` says
// there is such a time, or for a key or a signal; returns whether input has
// come. It ends the program at once if its output goes away meanwhile (the
// reader of its pipe, or its terminal): the game, held on its pipe, ends
// with it.
bool czekaj(bool wejscie, bool czas, Zegar::time_point kiedy)
{
    if (wolno.komunikat.tekst[0] != '\0' && (!czas || wolno.komunikat.do_kiedy < kiedy)) {
        czas = true;  // until the message goes
        kiedy = wolno.komunikat.do_kiedy;
    }
    if (!wolno.klawiatura.zalegle.empty() && (!czas || wolno.klawiatura.zalegle_do < kiedy)) {
        czas = true;  // until a sequence cut short is taken as it is
        kiedy = wolno.klawiatura.zalegle_do;
    }
    const Czekanie wynik = czekaj_na_klawisz(czas ? &kiedy : nullptr, wejscie, true);
    if (wynik.bez_wyjscia) {
        std::exit(EXIT_FAILURE);
    }
    return wynik.wejscie;
}

// === Handing the board back ==================================================

// The status with which the viewer ends on e, once the board shown is in
// the file `wolno.opcje.do_edycji`.
constexpr int EDYCJA = 3;

// Writes the board shown to `do_edycji` as the game's dialogue. Returns
// whether all of it was written.
bool oddaj_plansze()
{
    std::FILE* plik = std::fopen(wolno.opcje.do_edycji, "wb");
    if (plik == nullptr) {
        return false;
    }
    const std::string tekst = dialog_planszy([](int y, int x) { return wolno.pokazana.plansza[y][x] == '1'; });
    const bool dobrze = std::fwrite(tekst.data(), 1, tekst.size(), plik) == tekst.size();
    return std::fclose(plik) == 0 && dobrze;
}

// === The keys ==============================================================
//
// Read from the terminal itself, not from standard input, which is the
// game's pipe, and only once the boards have begun: while the cells are
// being typed, the terminal is left as it is. For them the terminal's line
// mode and echo go off, and nothing else, so Ctrl-C still stops both
// programs and Ctrl-Z suspends them. The settings found are put back on
// every way out: at exit (q, the end of the input, the output gone) and in
// the handlers of the signals that end or stop the program. After a stop
// the keys are taken again and the board drawn once more.

// terminal.h takes the terminal and gives it back, and holds its state;
// the viewer asks it for the keys alone, read between boards, and draws on
// standard output.

// Takes the controlling terminal for keys, if there is one, and with it the
// alternate screen that the caller has taken, if `drugi_ekran` says so, for
// a stop.
bool wez_klawisze(bool drugi_ekran)
{
    Prosba prosba;
    prosba.bez_czekania = true;
    prosba.drugi_ekran = drugi_ekran;
    prosba.na_wyjsciu = true;
    return wez_terminal(prosba);
}

// How long an escape sequence cut short may take to come whole; then what
// came of it is taken as it is.
constexpr auto RESZTA_SEKWENCJI = std::chrono::milliseconds(50);

// Does what key `co` does, and says in `zmiana` whether the board is to be
// drawn again. Returns the status to end with, on q or e, or -1 to go on.
int zrob(Widz co, bool& zmiana)
{
    switch (co) {
    case Widz::pauza:
        pauza_albo_dalej();
        break;
    case Widz::krok:
        krok_dalej();
        break;
    case Widz::wstecz:
        // Back a generation, paused, as far as they are kept.
        if (wolno.pokazana.pokolenie > 0) {
            stoj();
            przywroc(poprzednia(wolno.pokazana.pokolenie));
        }
        break;
    case Widz::od_nowa:
        if (wolno.pokazana.pokolenie > 0) {
            przywroc(0);
            od_nowa();
        }
        break;
    case Widz::do_konca:
        if (wolno.pokazana.pokolenie >= 0) {
            stoj();
            do_konca();
        }
        break;
    case Widz::zapisz:
        if (wolno.pokazana.pokolenie >= 0) {
            zapisz();
        }
        break;
    case Widz::kolor:
        wolno.widok.kolor = !wolno.widok.kolor;
        break;
    case Widz::wykres:
        wolno.widok.wykres = !wolno.widok.wykres;
        break;
    case Widz::pomoc:
        wolno.widok.pomoc = true;
        break;
    case Widz::szybciej:
        ustaw_tempo(szybciej(wolno.tempo.na_sekunde));
        break;
    case Widz::wolniej:
        ustaw_tempo(wolniej(wolno.tempo.na_sekunde));
        break;
    case Widz::koniec:
        return EXIT_SUCCESS;
    case Widz::edycja:
        // Only a board shown can be handed back; if it cannot be written,
        // the game goes on.
        if (wolno.opcje.do_edycji != nullptr && wolno.pokazana.pokolenie >= 0 && oddaj_plansze()) {
            return EDYCJA;
        }
        return -1;
    case Widz::dalej:
    case Widz::nic:
        return -1;
    }
    zmiana = true;
    return -1;
}

// The keys typed since the last look, each a byte or an escape sequence
// taken whole (see klawisze.h), and the board drawn again after them. The
// viewer has no use for a sequence, an arrow, a function key or Alt with a
// key, and passes it over whole, but for the help: while it is shown, any
// key only takes it away. Returns the status to end with, on q or e, or -1
// to go on.
int klawisze()
{
    Klawiatura& k = wolno.klawiatura;
    char porcja[256];
    for (int n = 0; (n = czytaj_klawisze(porcja, sizeof porcja)) > 0;) {
        k.zalegle.append(porcja, static_cast<std::size_t>(n));
        k.zalegle_do = Zegar::now() + RESZTA_SEKWENCJI;
    }
    const bool koniec = Zegar::now() >= k.zalegle_do;
    bool zmiana = false;
    int wyjscie = -1;
    std::size_t i = 0;
    while (i < k.zalegle.size() && wyjscie < 0) {
        const Sekwencja s = pierwsza_sekwencja(std::string_view(k.zalegle).substr(i), koniec);
        if (s.rodzaj == Sekwencja::brak) {
            break;
        }
        i += s.dlugosc;
        if (wolno.widok.pomoc) {
            wolno.widok.pomoc = false;
            zmiana = true;
        } else if (s.rodzaj == Sekwencja::zwykly) {
            wyjscie = zrob(z_litery(KLAWISZE_WIDZA, static_cast<unsigned char>(s.znak)), zmiana);
        }
    }
    k.zalegle.erase(0, i);
    if (wyjscie >= 0) {
        return wyjscie;
    }
    if (zmiana) {
        narysuj_jeszcze_raz();
    }
    return -1;
}

// === Arguments ===============================================================

// The usage text, with every key from its table.
std::string uzycie()
{
    return "Uzycie: gra-w-zycie | gra-w-zycie-wolno [--edycja PLIK] [POKOLENIA_NA_SEKUNDE]\n"
           "       gra-w-zycie | gra-w-zycie-wolno --koniec\n"
           "\n"
           "Pokazuje pokolenia gry w zycie tak wolno, by dalo sie je ogladac: 10 na\n"
           "sekunde albo tyle, ile podasz (od 0.1 do 1000). Na terminalu pod plansza\n"
           "stoi linia stanu, a klawisze dzialaja tak:\n" +
           tekst_pomocy(KLAWISZE_WIDZA, NAZWY_WIDZA, kazdy<Widz>) +
           "NO_COLOR albo TERM=dumb: bez kolorow.\n"
           "Gdy tylko wiadomo, jak gra sie skonczy, linia stanu mowi to po tempie:\n"
           "martwe, stale albo okres P od pokolenia S.\n"
           "Do potoku albo pliku wszystko idzie bez zmian.\n"
           "\n"
           "  --edycja PLIK  e konczy ogladanie i zapisuje pokazana plansze do PLIKU\n"
           "                 jako dialog gry, ze stanem wyjscia 3 (tak robi gra-w-zycie-graj)\n"
           "  --drugi-ekran  plansze na drugim ekranie terminala, ktory wzial ten, kto\n"
           "                 uruchomil ten program, i ktory na koniec zostaje; Ctrl-Z\n"
           "                 pokazuje na ten czas ekran powloki (tak robi gra-w-zycie-graj)\n"
           "  --bez-dialogu  powitanie i pytania gry nie sa pokazywane\n"
           "  --koniec       tylko jedna linia: jak gra sie skonczy; bez plansz i tempa,\n"
           "                 ze stanem 1, gdy wejscie urwie sie wczesniej albo nie jest gra\n"
           "  -h, --help     ten opis\n"
           "  --version      wersja\n";
}

// Whether standard input is a terminal, or a console: typed alone at one,
// the viewer would wait for a game that nobody types, so it says how it is
// used instead.
bool wejscie_z_terminala()
{
#ifdef _WIN32
    DWORD tryb = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &tryb) != 0;
#else
    return isatty(STDIN_FILENO) != 0;
#endif
}

// The pace is one number at most. Anything else is told in one line,
// which does not repeat the argument: it may hold anything, a line break or
// an escape among them.
[[noreturn]] void zle_tempo()
{
    zle_argumenty(PROGRAM, "zla liczba pokolen na sekunde; podaj jedna liczbe od 0.1 do 1000, "
                           "na przyklad: gra-w-zycie | gra-w-zycie-wolno 5");
}

// === main ==================================================================
//
// One loop: what the signals asked for, the keys typed, the next step of
// the stream, and then the wait that the step asks for, after which the
// game's input, if it has come, is read. No step waits itself.

// What the loop does after a step: the next one at once, the wait, or the
// end, once the input has ended and everything is shown. The wait is for
// the game's input if `wejscie` (the read that follows takes it), until
// `kiedy` if `czas`, and for a key or a signal always.
struct Krok {
    enum { dalej, czekaj, koniec } co = dalej;
    bool wejscie = false;
    bool czas = false;
    Zegar::time_point kiedy;
};

Krok czekaj_na(bool wejscie)
{
    return {Krok::czekaj, wejscie, false, {}};
}

const Krok KONIEC = {Krok::koniec, false, false, {}};

// A resize or a continue asks for the board again, and a message whose
// time is up gives the keys their place back.
void po_sygnalach()
{
    if (rysuj_od_nowa()) {
        narysuj_jeszcze_raz();
    }
    if (wolno.komunikat.tekst[0] != '\0' && Zegar::now() >= wolno.komunikat.do_kiedy) {
        wolno.komunikat.tekst[0] = '\0';
        narysuj_jeszcze_raz();
    }
}

// The boards read ahead of the one shown, as far as they go; see naprzod.
void czytaj_naprzod()
{
    Zachowane& z = wolno.zachowane;
    while (strumien_w_tyle() || z.przeczytane - z.najnowsze < NAPRZOD) {
        const std::size_t koniec = znajdz_czysc(DLUGOSC_CZYSC);
        const bool cale = koniec < wolno.strumien.zajete;  // the next clear has begun
        if (!cale && !wolno.strumien.koniec) {
            return;  // not whole yet
        }
        Pokazana nowa;
        if (koniec <= DLUGOSC_CZYSC || !rozpoznaj(wolno.strumien.bufor + DLUGOSC_CZYSC, koniec - DLUGOSC_CZYSC, nowa)) {
            if (cale) {
                nie_plansza();
            }
            return;
        }
        if (!strumien_w_tyle()) {
            spakuj(nowa.plansza, miejsce(++z.przeczytane));
            zachowaj_zywe(z.przeczytane, nowa.zywe);
        }
        los_dalej(nowa.plansza);
        odrzuc(koniec);
    }
}

// Reading ahead, on a terminal: each whole board held goes to the kept
// boards, ahead of the one shown, and to the fate, up to `NAPRZOD` of them.
// Anything else stops it, and passes on in its turn, as it came; if it is
// whole, the stream is no game's. The search runs on meanwhile, a slice at
// a time. Once the fate is known, or no longer is, the status line says so
// at once, whether the board shown changes or not.
void naprzod()
{
    const bool znany = los_znany();
    czytaj_naprzod();
    if (los_liczy()) {
        (void)los_licz(wolno.los, NA_RAZ);
    }
    if (znany != los_znany()) {
        narysuj_jeszcze_raz();
    }
}

// A board kept, after b or r, or read ahead: it comes at the pace, as it
// would from the game.
Krok z_zachowanych()
{
    Krok krok = czekaj_na(wejscie_potrzebne());
    if (!pora(krok.czas, krok.kiedy)) {
        return krok;
    }
    const long long g = wolno.pokazana.pokolenie < 0 ? 0 : nastepna(wolno.pokazana.pokolenie);
    przywroc(g);
    wolno.zachowane.najnowsze = std::max(wolno.zachowane.najnowsze, g);
    narysuj(wolno.tempo.pierwsza);
    po_planszy();
    return {};
}

// The terminal is taken once, whatever the stream holds: text too long for
// a board sends the viewer back to the dialogue, and a second take would
// keep the settings of the first as the ones to give back.
void wez_klawiature()
{
    if (wolno.ekran.terminal && !wolno.klawiatura.wziety) {
        wolno.klawiatura.wziety = true;
        wolno.klawiatura.klawisze = wez_klawisze(wolno.opcje.drugi_ekran);
    }
}

// The dialogue, before the first clear: passed on as it comes, but for
// what could begin a clear. At the first clear the boards begin, and the
// terminal is taken for the keys (under --bez-dialogu, at the start).
Krok dialog()
{
    if (wolno.ekran.terminal) {
        plansza_na_poczatku();
    }
    const std::size_t czysc = znajdz_czysc(0);
    const std::size_t gotowe =
        czysc < wolno.strumien.zajete ? czysc : wolno.strumien.zajete - (wolno.strumien.koniec ? 0 : poczatek_czysc());
    // Whether a clear was found, told before the bytes passed on are
    // dropped and `wolno.strumien.zajete` with them.
    wolno.strumien.plansze = czysc < wolno.strumien.zajete;
    if (gotowe > 0) {
        if (!wolno.opcje.bez_dialogu) {
            wypisz(wolno.strumien.bufor, gotowe);
        }
        odrzuc(gotowe);
    }
    if (wolno.strumien.plansze) {
        wez_klawiature();
        return {};
    }
    return wolno.strumien.koniec ? KONIEC : czekaj_na(true);
}

// What comes next from the stream, once it is whole and its time has come:
// to a pipe, each board's bytes; to a terminal, what is no board.
Krok ze_strumienia()
{
    // A board is whole once the next clear has begun; at the end of the
    // input, whatever follows the last clear is the last board.
    const std::size_t koniec = znajdz_czysc(DLUGOSC_CZYSC);
    if (koniec == wolno.strumien.zajete && !wolno.strumien.koniec) {
        if (wolno.strumien.zajete == POJEMNOSC) {
            // No board is this long: pass it on, and what follows up to the
            // next clear.
            const std::size_t gotowe = wolno.strumien.zajete - poczatek_czysc();
            wypisz(wolno.strumien.bufor, gotowe);
            odrzuc(gotowe);
            wolno.strumien.plansze = false;
            nie_plansza();
            return {};
        }
        // Read on, unless paused: then the game waits on the full pipe.
        return czekaj_na(wejscie_potrzebne());
    }
    if (wolno.strumien.zajete == 0) {
        return KONIEC;  // the input has ended after a clear
    }
    Krok krok = czekaj_na(false);
    if (!pora(krok.czas, krok.kiedy)) {
        return krok;
    }
    pokaz(koniec, wolno.tempo.pierwsza);
    odrzuc(koniec);
    po_planszy();
    return {};
}

Krok krok_strumienia()
{
    if (wolno.ekran.terminal && wolno.strumien.plansze) {
        naprzod();
    }
    if (wolno.ekran.terminal && wolno.pokazana.pokolenie < wolno.zachowane.przeczytane) {
        return z_zachowanych();
    }
    if (!wolno.strumien.plansze) {
        return dialog();
    }
    return ze_strumienia();
}

// While the search for the fate runs, a wait only looks at the keys and the
// stream, and the next slice follows at once.
Krok nastepny()
{
    Krok krok = krok_strumienia();
    if (krok.co == Krok::czekaj && wolno.ekran.terminal && los_liczy()) {
        krok.czas = true;
        krok.kiedy = Zegar::now();
    }
    return krok;
}

// === The fate for scripts ==================================================
//
// --koniec: the fate alone, in one line, read as fast as the game writes,
// whatever the pace, with no terminal touched. The game ends with this
// program, on its closed pipe.

[[noreturn]] void nie_wiadomo(const std::string& dlaczego)
{
    (void)std::fputs(("gra-w-zycie-wolno: " + dlaczego + "\n").c_str(), stderr);
    std::exit(EXIT_FAILURE);
}

// Whatever stands where the next board should.
[[noreturn]] void nie_ta_plansza()
{
    nie_wiadomo("to nie jest wyjscie gry w zycie: " +
                (wolno.los.ile > 0                ? "po pokoleniu " + std::to_string(wolno.los.ile - 1)
                 : wolno.strumien.od_planszy ? std::string("na poczatku")
                                             : std::string("po dialogu")) +
                " nie ma planszy 70 x 20");
}

// Reads the stream to its fate, and writes that; or says why it cannot.
int tylko_los()
{
    // The dialogue, to the first clear, is nobody's to see.
    for (;;) {
        plansza_na_poczatku();
        const std::size_t czysc = znajdz_czysc(0);
        wolno.strumien.plansze = czysc < wolno.strumien.zajete;
        odrzuc(wolno.strumien.plansze ? czysc : wolno.strumien.zajete - poczatek_czysc());
        if (wolno.strumien.plansze) {
            break;
        }
        if (wolno.strumien.koniec) {
            nie_wiadomo("to nie jest wyjscie gry w zycie: nie ma w nim planszy");
        }
        wolno.strumien.koniec = czytaj() == 0;
    }
    for (;;) {
        const std::size_t koniec = znajdz_czysc(DLUGOSC_CZYSC);
        if (koniec == wolno.strumien.zajete && !wolno.strumien.koniec) {
            if (wolno.strumien.zajete == POJEMNOSC) {
                nie_ta_plansza();
            }
            wolno.strumien.koniec = czytaj() == 0;
            continue;
        }
        Pokazana nowa;
        if (koniec <= DLUGOSC_CZYSC || !rozpoznaj(wolno.strumien.bufor + DLUGOSC_CZYSC, koniec - DLUGOSC_CZYSC, nowa)) {
            if (koniec == wolno.strumien.zajete) {
                // The input has ended: after a clear, or in the middle of a board.
                nie_wiadomo(wolno.los.ile == 0 ? "to nie jest wyjscie gry w zycie: nie ma w nim planszy"
                                       : "wejscie skonczylo sie na pokoleniu " + std::to_string(wolno.los.ile - 1) +
                                             ", zanim bylo wiadomo, jak sie skonczy gra");
            }
            nie_ta_plansza();
        }
        los_dalej(nowa.plansza);
        if (wolno.los.stan == Los::obcy) {
            nie_wiadomo("to nie jest wyjscie gry w zycie: pokolenie " + std::to_string(wolno.los.ile - 1) +
                        " nie wynika z poprzedniego");
        }
        if (los_liczy()) {
            (void)los_licz(wolno.los, NA_RAZ);
        }
        if (los_pokazany(wolno.los)) {
            if (std::puts(los_slowami().c_str()) < 0 || std::fflush(stdout) != 0) {
                nie_wiadomo("nie da sie pisac na standardowe wyjscie: " + dlaczego(errno, true));
            }
            return EXIT_SUCCESS;
        }
        odrzuc(koniec);
    }
}

int main(int argc, char** argv)
{
    int ile_liczb = 0;  // the pace, if given: one number
    const std::string tekst_uzycia = uzycie();
    czytaj_argumenty(
        argc, argv,
        {PROGRAM,
         tekst_uzycia.c_str(),
         {{"--koniec", [](char** /*slowa*/) { wolno.opcje.koniec = true; }},
          {"--edycja", [](char** slowa) { wolno.opcje.do_edycji = slowa[0]; }, 1, "--edycja chce nazwy pliku"},
          {"--drugi-ekran", [](char** /*slowa*/) { wolno.opcje.drugi_ekran = true; }},
          {"--bez-dialogu", [](char** /*slowa*/) { wolno.opcje.bez_dialogu = true; }}},
         [&](const char* slowo) { wolno.tempo.na_sekunde = ++ile_liczb == 1 ? tempo(slowo) : 0; },
         true});
    if (wolno.tempo.na_sekunde == 0) {
        zle_tempo();
    }
    if (wejscie_z_terminala()) {
        zle_argumenty(PROGRAM, "gre czyta z potoku; uzycie: gra-w-zycie | gra-w-zycie-wolno [POKOLENIA_NA_SEKUNDE]");
    }
    wolno.tempo.odstep = odstep_dla(wolno.tempo.na_sekunde);
    (void)przygotuj();
    if (wolno.opcje.koniec) {
        return tylko_los();
    }
    // Colour where the terminal has it and nobody asked for none.
    wolno.widok.kolor = kolor_wolno();
#ifndef _WIN32
    wolno.widok.utf8 = utf8_w_otoczeniu();
#endif
#ifndef _WIN32
    // With no dialogue to be typed through it (under gra-w-zycie-graj), the
    // keys are taken at once rather than at the first board, and with them
    // the handler of Ctrl-Z, which leaves the caller's alternate screen for
    // the stop: one that came before would stop the viewer as the system
    // does, with that screen left on.
    if (wolno.opcje.bez_dialogu) {
        wez_klawiature();
    }
#endif
    for (;;) {
        po_sygnalach();
        const int wyjscie = klawisze();
        if (wyjscie >= 0) {
            return wyjscie;
        }
        const Krok krok = nastepny();
        if (krok.co == Krok::koniec) {
            return EXIT_SUCCESS;
        }
        if (krok.co == Krok::czekaj && czekaj(krok.wejscie, krok.czas, krok.kiedy)) {
            wolno.strumien.koniec = czytaj() == 0;
        }
    }
}

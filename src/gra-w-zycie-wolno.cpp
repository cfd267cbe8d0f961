// gra-w-zycie-wolno: the game of life in slow motion, with keys.
//
//   gra-w-zycie | gra-w-zycie-wolno [N]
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
// it on and back, save the board, change the pace and end it:
//
//   space  pause, and go on          z  the board shown saved as RLE
//   n      one generation on         k  colour off and on
//   b      one generation back       +  faster, to the next round pace
//   r      back to generation 0      -  slower
//   q      end
//
// The live cells are bold and in colour on a terminal that has it, unless
// NO_COLOR is set or TERM is dumb. The boards shown are kept for b and r;
// see "The kept boards".
//
// Started by gra-w-zycie-graj, with --edycja FILE, e also ends it, once
// the board shown is in FILE as the game's dialogue, with status 3; the
// player then changes it in the editor and starts again.
//
// For the keys it turns off the terminal's line mode and echo while the
// boards are shown, and puts them back on every way out; see "The keys".
// While it waits it reads nothing, so the game waits on the full pipe, and
// both sleep. When its own output goes away it ends, and the game with it.
//
// Standard library only, but for POSIX read, write, poll and termios, and
// on Windows the console API. What it shares with the editor, the one
// command and the converter is in two headers: terminal.h (taking the
// terminal for the keys and giving it back, the signals, the wait with
// them let in, writing to it, colour) and pliki.h (saving as RLE, --help
// and --version, the unknown option). This file holds the viewer's own:
// the stream, the kept boards, the pace, its screen and its keys.

#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>
#include <string>

#include "pliki.h"
#include "terminal.h"

#ifndef _WIN32
#include <sys/ioctl.h>
#endif

constexpr char PROGRAM[] = "gra-w-zycie-wolno";

// === The stream ============================================================

// What the game writes after its dialogue and after every board, on a pipe:
// cursor home, erase the screen, erase the scroll-back.
constexpr char CZYSC[] = "\x1b[H\x1b[2J\x1b[3J";
constexpr std::size_t DLUGOSC_CZYSC = sizeof CZYSC - 1;

constexpr int KOLUMNY = 70;
constexpr int RZEDY = 20;

// Room for the board that is due and the one arriving. A board of the game
// is 1,431 bytes (1,451 with the CR LF line ends of its Windows build); text
// that grows past this without a clear is no board, and passes on as it
// comes.
constexpr std::size_t POJEMNOSC = 1 << 16;
constexpr std::size_t PORCJA = 1 << 12;  // read at most this much at a time

// What has come from the game and is not yet shown or passed on.
struct Strumien {
    char bufor[POJEMNOSC];
    std::size_t zajete = 0;  // bytes held at the start of `bufor`
    // A clear stands at the start of `bufor`, and boards are paced from it;
    // until then, and after text too long for a board, bytes pass on as
    // they come.
    bool plansze = false;
    bool koniec = false;  // the input has ended
} S;

// Where `CZYSC` first stands in the bytes held from `od` on, or `zajete`.
std::size_t znajdz_czysc(std::size_t od)
{
    for (std::size_t i = od; i + DLUGOSC_CZYSC <= S.zajete; ++i) {
        if (std::memcmp(S.bufor + i, CZYSC, DLUGOSC_CZYSC) == 0) {
            return i;
        }
    }
    return S.zajete;
}

// How many of the last bytes held could begin a clear still arriving.
std::size_t poczatek_czysc()
{
    for (std::size_t n = DLUGOSC_CZYSC - 1; n > 0; --n) {
        if (n <= S.zajete && std::memcmp(S.bufor + S.zajete - n, CZYSC, n) == 0) {
            return n;
        }
    }
    return 0;
}

// Drops the first `n` bytes held.
void odrzuc(std::size_t n)
{
    std::memmove(S.bufor, S.bufor + n, S.zajete - n);
    S.zajete -= n;
}

// The board last shown on a terminal, row by row, and what the status line
// says of it.
struct Pokazana {
    char plansza[RZEDY][KOLUMNY] = {};
    long long pokolenie = -1;  // the first board after the dialogue is generation 0
    int zywe = 0;
} P;

// Whether `tekst` is one of the game's boards, 20 lines of 70 digits ended
// by LF or CR LF and nothing else; if it is, it becomes the board shown.
bool rozpoznaj(const char* tekst, std::size_t dlugosc)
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
    std::memcpy(P.plansza, rzedy, sizeof P.plansza);
    P.zywe = ile_zywych;
    return true;
}

// === The kept boards =======================================================
//
// Every board shown on a terminal is kept, packed a cell to a bit, for b to
// go back to and r to start again from: generation 0 always, and the last
// ones in a ring of chunks, made as they are needed, up to 100,352 boards
// in 17.2 MiB; past that the oldest give way, and the memory stays flat.

constexpr std::size_t BAJTY_PLANSZY = (RZEDY * KOLUMNY + 7) / 8;
constexpr std::size_t NA_KAWALEK = 1024;  // boards to a chunk
constexpr std::size_t KAWALKI = 98;
constexpr long long ZACHOWANYCH = static_cast<long long>(NA_KAWALEK) * static_cast<long long>(KAWALKI);

struct Zachowane {
    unsigned char zero[BAJTY_PLANSZY] = {};  // generation 0
    std::vector<std::unique_ptr<unsigned char[]>> kawalki;
    long long najnowsze = -1;  // the newest generation kept
} Z;

unsigned char* miejsce(long long generacja)
{
    if (generacja == 0) {
        return Z.zero;
    }
    const auto i = static_cast<std::size_t>(generacja % ZACHOWANYCH);
    if (Z.kawalki.size() <= i / NA_KAWALEK) {
        Z.kawalki.resize(i / NA_KAWALEK + 1);
    }
    auto& kawalek = Z.kawalki[i / NA_KAWALEK];
    if (!kawalek) {
        kawalek = std::make_unique<unsigned char[]>(NA_KAWALEK * BAJTY_PLANSZY);
    }
    return kawalek.get() + i % NA_KAWALEK * BAJTY_PLANSZY;
}

// Keeps the board shown as the newest generation, which it becomes.
void zachowaj()
{
    P.pokolenie = ++Z.najnowsze;
    unsigned char* bity = miejsce(P.pokolenie);
    std::memset(bity, 0, BAJTY_PLANSZY);
    for (int i = 0; i < RZEDY * KOLUMNY; ++i) {
        if (P.plansza[i / KOLUMNY][i % KOLUMNY] == '1') {
            bity[i / 8] = static_cast<unsigned char>(bity[i / 8] | (1U << (i % 8)));
        }
    }
}

// Makes kept generation `g` the board shown.
void przywroc(long long g)
{
    const unsigned char* bity = miejsce(g);
    P.zywe = 0;
    for (int i = 0; i < RZEDY * KOLUMNY; ++i) {
        const bool zywa = (bity[i / 8] >> (i % 8) & 1U) != 0;
        P.plansza[i / KOLUMNY][i % KOLUMNY] = zywa ? '1' : '0';
        P.zywe += zywa ? 1 : 0;
    }
    P.pokolenie = g;
}

// The oldest generation kept after generation 0.
long long najstarsza()
{
    return std::max(1LL, Z.najnowsze - ZACHOWANYCH + 1);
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

// === The pace ==============================================================

using Zegar = std::chrono::steady_clock;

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

// When the next board is shown: at its time, unless paused, and then once
// for each n.
struct Tempo {
    double na_sekunde = 10;
    Zegar::duration odstep = odstep_dla(10);
    Zegar::time_point termin;  // when the next board is due
    bool pauza = false;
    int kroki = 0;  // boards to show on, while paused: one for each n
    bool pierwsza = true;  // no board shown yet
} T;

void ustaw_tempo(double na_sekunde)
{
    T.na_sekunde = na_sekunde;
    // The next board is due a new interval after the last one.
    const Zegar::duration przed = T.odstep;
    T.odstep = odstep_dla(na_sekunde);
    T.termin += T.odstep - przed;
}

// Space: paused, or on from where it stood.
void pauza_albo_dalej()
{
    T.pauza = !T.pauza;
    T.kroki = 0;
    if (!T.pauza) {
        T.termin = Zegar::now();
    }
}

// n: one board on, while paused.
void krok_dalej()
{
    T.kroki += T.pauza ? 1 : 0;
}

// b: paused where it goes back to.
void stoj()
{
    T.pauza = true;
    T.kroki = 0;
}

// r: running or paused as before, and the next board an interval after
// the one shown now.
void od_nowa()
{
    T.kroki = 0;
    T.termin = Zegar::now() + T.odstep;
}

// Whether the next board is due now. Pace from a deadline, so that the
// boards keep time over minutes; after a stall (a slow game, a stopped
// one), start afresh rather than show the boards missed in a burst. If it
// is not yet due, `kiedy` says until when to wait, or nothing, while paused.
bool pora(bool& czas, Zegar::time_point& kiedy)
{
    czas = false;
    if (T.pauza && T.kroki == 0) {
        return false;
    }
    const auto teraz = Zegar::now();
    if (T.pierwsza || T.kroki > 0 || T.termin + T.odstep < teraz) {
        T.termin = teraz;
    }
    if (teraz < T.termin) {
        czas = true;
        kiedy = T.termin;
        return false;
    }
    return true;
}

// A board has been shown: the next is due an interval after it.
void po_planszy()
{
    T.pierwsza = false;
    T.kroki = std::max(0, T.kroki - 1);
    T.termin += T.odstep;
}

// === Saving ================================================================
//
// z writes the board shown as RLE to a new file in the current folder,
// gra-w-zycie-<generation>.rle, or with -2, -3 and so on after the
// generation, never over a file, as pliki.h does it. The status line says
// so, or why not, for a few seconds, and the game goes on either way.

// A message that stands in place of the keys in the status line until
// `do_kiedy`.
struct Komunikat {
    char komunikat[128] = "";
    Zegar::time_point do_kiedy;
} K;

constexpr auto JAK_DLUGO = std::chrono::seconds(3);

void powiedz(const std::string& tekst)
{
    (void)std::snprintf(K.komunikat, sizeof K.komunikat, "%s", tekst.c_str());
    K.do_kiedy = Zegar::now() + JAK_DLUGO;
}

void zapisz()
{
    powiedz(zapisz_rle(P.plansza, P.pokolenie, "", ""));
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
// the viewer asks it for the keys alone, read without ever waiting, and
// draws on standard output.

#ifdef _WIN32

bool wez_klawisze()
{
    Prosba prosba;
    prosba.bez_czekania = true;
    return wez_terminal(prosba);
}

// The next key typed, or 0 if none is waiting.
char klawisz()
{
    DWORD ile = 0;
    while (terminal.klawiatura != INVALID_HANDLE_VALUE &&
           GetNumberOfConsoleInputEvents(terminal.klawiatura, &ile) != 0 && ile > 0) {
        INPUT_RECORD zdarzenie;
        DWORD przeczytane = 0;
        if (ReadConsoleInputA(terminal.klawiatura, &zdarzenie, 1, &przeczytane) == 0 || przeczytane == 0) {
            return 0;
        }
        if (zdarzenie.EventType == KEY_EVENT && zdarzenie.Event.KeyEvent.bKeyDown &&
            zdarzenie.Event.KeyEvent.uChar.AsciiChar != 0) {
            return zdarzenie.Event.KeyEvent.uChar.AsciiChar;
        }
        if (zdarzenie.EventType == WINDOW_BUFFER_SIZE_EVENT) {
            terminal.narysuj_znowu = 1;
        }
    }
    return 0;
}

#else

// The terminal's keys, as the viewer reads them.
struct Klawiatura {
    int terminal = -1;  // the controlling terminal, until it goes
    bool czekaja_klawisze = false;  // the last wait ended on keys typed
} KL;

// Takes the controlling terminal for keys, if there is one.
bool wez_klawisze()
{
    Prosba prosba;
    prosba.bez_czekania = true;
    if (!wez_terminal(prosba, STDOUT_FILENO)) {
        return false;
    }
    KL.terminal = terminal.tty;
    return true;
}

char klawisz()
{
    char c = 0;
    if (!KL.czekaja_klawisze || KL.terminal < 0 || read(KL.terminal, &c, 1) != 1) {
        KL.czekaja_klawisze = false;
        return 0;
    }
    return c;
}

#endif

// === The screen ============================================================

// Around a board on a terminal, a synchronized update (KLATKA_PRZED and
// KLATKA_PO, in terminal.h).
constexpr char RESZTA_RZEDU[] = "\x1b[K";
constexpr char RESZTA_EKRANU[] = "\x1b[J";

// Where the boards go, and what is drawn with them.
struct Ekran {
#ifdef _WIN32
    HANDLE konsola = INVALID_HANDLE_VALUE;  // standard output, if it is a console
    HANDLE bufory[2] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE};  // see "Output and waiting"
    int ukryty = 0;  // the one of them not shown
#else
#endif
    bool ekran = false;  // standard output is a terminal, or a console
    bool terminal_wziety = false;  // the terminal was asked for its keys, once
    bool klawisze = false;  // keys are read, and the status line shown
    // The live cells bold and in colour, the dead ones dim, on a terminal
    // that has colour; the characters stay the game's. k turns it off and on.
    bool kolor = false;
    // Where e hands the board shown back, as a dialogue, for the editor:
    // given by gra-w-zycie-graj, which runs this one. Without it, e is no key.
    const char* do_edycji = nullptr;
} E;

// The status line: the generation, the live cells, the pace and the keys.
// The words "pokolenie N" and the pace as "N/s" stand as they are, for a
// person and for a script.
// After them, the keys, the most needed first, as far as the window has
// room; or, for a few seconds, a message in their place.
int status(char* dokad, std::size_t miejsce)
{
    char tempo_tekst[32];
    (void)std::snprintf(tempo_tekst, sizeof tempo_tekst, "%.4g/s", T.na_sekunde);
    char klawisze_tekst[160];
    (void)std::snprintf(klawisze_tekst, sizeof klawisze_tekst,
                        "spacja: %s  n: krok  b: wstecz  %sq: koniec  r: od nowa  z: zapisz  +/-: tempo  k: kolor",
                        T.pauza ? "dalej" : "pauza", E.do_edycji != nullptr ? "e: edycja  " : "");
    return std::snprintf(dokad, miejsce, "pokolenie %lld  zywe %d  %s  %s", P.pokolenie, P.zywe,
                         T.pauza ? "pauza" : tempo_tekst, K.komunikat[0] != '\0' ? K.komunikat : klawisze_tekst);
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

// The colours of `E.kolor` are terminal.h's ZYWA, MARTWA and ZWYKLE.

// The first `szerokosc` cells of `rzad`, with the colours changed only
// where the cells do.
char* rzad_w_kolorze(char* gdzie, const char* rzad, int szerokosc)
{
    if (!E.kolor) {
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

// The most that a board takes on a terminal, every cell's colour changed.
constexpr std::size_t DLUGOSC_KLATKI = 1 << 14;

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
    if (pierwsza) {
        gdzie = wstaw(gdzie, CZYSC);
    }
    const int widac = std::min(RZEDY, rzedy);
    const int szerokosc = std::min(KOLUMNY, kolumny);
    for (int y = 0; y < widac; ++y) {
        gdzie = na_linie(gdzie, y + 1);
        gdzie = rzad_w_kolorze(gdzie, P.plansza[y], szerokosc);
        if (kolumny > KOLUMNY) {
            gdzie = wstaw(gdzie, RESZTA_RZEDU);
        }
    }
    int ostatnia = widac;  // the last line drawn on
    if (E.klawisze && rzedy > RZEDY) {
        ostatnia = RZEDY + 1;
        gdzie = na_linie(gdzie, ostatnia);
        char tekst[256];
        const int dlugosc = std::min(std::max(status(tekst, sizeof tekst), 0), std::min(kolumny, 255));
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
#ifndef _WIN32
    // At the end, a line of its own for the prompt: the one below, or a new
    // one at the foot of a window with no room.
    char wyjscie[64];
    const int dlugosc = std::snprintf(wyjscie, sizeof wyjscie, "%s\x1b[0m\x1b[?25h\x1b[%dH\r\n", KLATKA_PO, ostatnia);
    na_wyjscie(wyjscie, static_cast<std::size_t>(std::max(dlugosc, 0)));
#endif
    return gdzie;
}

// === Output and waiting ====================================================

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
        E.konsola = wyjscie;
    }
    E.ekran = E.konsola != INVALID_HANDLE_VALUE;
    return E.ekran;
}

// Reads what has come, up to `PORCJA` bytes, after the bytes held; returns
// how much, 0 at the end of the input.
std::size_t czytaj()
{
    const int n = _read(0, S.bufor + S.zajete, static_cast<unsigned>(std::min(PORCJA, POJEMNOSC - S.zajete)));
    const std::size_t przeczytane = n > 0 ? static_cast<std::size_t>(n) : 0;
    S.zajete += przeczytane;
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

void wypisz(const char* tekst, std::size_t dlugosc)
{
    if (E.konsola != INVALID_HANDLE_VALUE) {
        do_konsoli(E.konsola, tekst, dlugosc);
        return;
    }
    if (!pisz_wszystko(1, tekst, dlugosc)) {
        std::exit(EXIT_FAILURE);
    }
}

// Shows on the hidden buffer the 20 lines of `plansza`, or any other text,
// and the status line under them where the window has a line there, and
// then shows that buffer.
void pokaz_w_konsoli(const char* tekst, std::size_t dlugosc, bool jest_plansza)
{
    if (E.bufory[0] == INVALID_HANDLE_VALUE) {
        // The dialogue goes from the console's own buffer, so that it is
        // blank when the program has ended.
        wyczysc_bufor(E.konsola);
        for (HANDLE& nowy : E.bufory) {
            nowy = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                             nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
            if (nowy == INVALID_HANDLE_VALUE) {
                std::exit(EXIT_FAILURE);
            }
        }
    }
    const HANDLE dokad = E.bufory[E.ukryty];
    wyczysc_bufor(dokad);
    char linie[RZEDY * (KOLUMNY + 1)];
    if (jest_plansza) {
        for (int y = 0; y < RZEDY; ++y) {
            std::memcpy(linie + y * (KOLUMNY + 1), P.plansza[y], KOLUMNY);
            linie[y * (KOLUMNY + 1) + KOLUMNY] = '\n';
        }
        tekst = linie;
        dlugosc = sizeof linie;
    }
    do_konsoli(dokad, tekst, dlugosc);
    CONSOLE_SCREEN_BUFFER_INFO barwy_bufora;
    const WORD zwykle = GetConsoleScreenBufferInfo(dokad, &barwy_bufora) != 0
                            ? barwy_bufora.wAttributes
                            : static_cast<WORD>(FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE);
    if (jest_plansza && E.kolor) {
        // The live cells bright green, the dead ones the console's grey, on
        // the console's background.
        for (int y = 0; y < RZEDY; ++y) {
            WORD barwy[KOLUMNY];
            for (int x = 0; x < KOLUMNY; ++x) {
                barwy[x] = barwa_konsoli(P.plansza[y][x] == '1', zwykle);
            }
            DWORD zapisane = 0;
            (void)WriteConsoleOutputAttribute(dokad, barwy, KOLUMNY, COORD{0, static_cast<SHORT>(y)}, &zapisane);
        }
    }
    CONSOLE_SCREEN_BUFFER_INFO stan;
    if (jest_plansza && E.klawisze && GetConsoleScreenBufferInfo(dokad, &stan) != 0 &&
        stan.srWindow.Bottom - stan.srWindow.Top + 1 > RZEDY) {
        char linia[256];
        const int szerokosc = stan.srWindow.Right - stan.srWindow.Left + 1;
        const int ile = std::min(std::max(status(linia, sizeof linia), 0), std::min(szerokosc, 255));
        const COORD pod = {0, static_cast<SHORT>(stan.srWindow.Top + RZEDY)};
        DWORD zapisane = 0;
        (void)WriteConsoleOutputCharacterA(dokad, linia, static_cast<DWORD>(ile), pod, &zapisane);
    }
    if (SetConsoleActiveScreenBuffer(dokad) == 0) {
        std::exit(EXIT_FAILURE);
    }
    E.ukryty = 1 - E.ukryty;
}

// Draws `plansza` once more, after a key or a resize.
void narysuj_jeszcze_raz()
{
    if (E.konsola != INVALID_HANDLE_VALUE && P.pokolenie >= 0) {
        pokaz_w_konsoli(nullptr, 0, true);
    }
}

// Shows the clear and the text after it, `dlugosc` bytes in all, at the
// start of `bufor`.
void pokaz(std::size_t dlugosc, bool /*pierwsza*/)
{
    const bool jest_plansza = dlugosc > DLUGOSC_CZYSC && rozpoznaj(S.bufor + DLUGOSC_CZYSC, dlugosc - DLUGOSC_CZYSC);
    if (jest_plansza) {
        zachowaj();
    }
    if (E.konsola == INVALID_HANDLE_VALUE) {
        wypisz(S.bufor, dlugosc);
        return;
    }
    if (dlugosc == DLUGOSC_CZYSC) {
        return;  // a clear with nothing after it: the last board stays
    }
    pokaz_w_konsoli(S.bufor + DLUGOSC_CZYSC, dlugosc - DLUGOSC_CZYSC, jest_plansza);
}

// Waits for input, if `wejscie` asks for it (the read that follows waits
// for it), or until `kiedy`, if `czas` says there is such a time, or for a
// key. A Windows pipe cannot be waited on with the console's input, so
// input is simply read; the game writes it quickly.
bool czekaj(bool wejscie, bool czas, Zegar::time_point kiedy)
{
    if (wejscie) {
        return true;
    }
    if (K.komunikat[0] != '\0' && (!czas || K.do_kiedy < kiedy)) {
        czas = true;  // until the message goes
        kiedy = K.do_kiedy;
    }
    DWORD ms = INFINITE;
    if (czas) {
        const auto teraz = Zegar::now();
        ms = kiedy > teraz ? static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(kiedy - teraz).count())
                           : 0;
    }
    if (terminal.klawiatura != INVALID_HANDLE_VALUE) {
        (void)WaitForSingleObject(terminal.klawiatura, ms);
    } else if (ms != INFINITE) {
        Sleep(ms);
    }
    return false;
}

#else

bool przygotuj()
{
    E.ekran = isatty(STDOUT_FILENO) != 0;
    return E.ekran;
}

std::size_t czytaj()
{
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, S.bufor + S.zajete, std::min(PORCJA, POJEMNOSC - S.zajete));
        if (n >= 0 || errno != EINTR) {
            const std::size_t przeczytane = n > 0 ? static_cast<std::size_t>(n) : 0;
            S.zajete += przeczytane;
            return przeczytane;
        }
    }
}

// Writes all of `tekst`, in one call unless the system takes less, and on a
// terminal with the synchronized update it begins or ends marked for the
// give-back. Once the output cannot be written, there is nobody left to
// show boards to.
void wypisz(const char* tekst, std::size_t dlugosc)
{
    if (!pisz_na_terminal(STDOUT_FILENO, tekst, dlugosc)) {
        std::exit(EXIT_FAILURE);
    }
}

// Draws `plansza` on the terminal, in a window of the size that it has now.
// A window that cannot tell its size, or says 0 x 0 as some consoles do,
// gets the whole board.
void narysuj(bool pierwsza)
{
    int rzedy = 24;
    int kolumny = 80;
    winsize okno{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &okno) == 0 && okno.ws_row > 0 && okno.ws_col > 0) {
        rzedy = okno.ws_row;
        kolumny = okno.ws_col;
    }
    char klatka[DLUGOSC_KLATKI];
    const char* koniec = klatka_terminala(klatka, rzedy, kolumny, pierwsza);
    wypisz(klatka, static_cast<std::size_t>(koniec - klatka));
}

void narysuj_jeszcze_raz()
{
    if (E.ekran && P.pokolenie >= 0) {
        narysuj(false);
    }
}

// Shows the clear and the text after it, `dlugosc` bytes in all, at the
// start of `bufor`: to a pipe as they are; to a terminal, a board drawn as
// above, and anything else in one synchronized update.
void pokaz(std::size_t dlugosc, bool pierwsza)
{
    if (!E.ekran) {
        wypisz(S.bufor, dlugosc);
        return;
    }
    // A clear with nothing after it, as the game's last words: the last
    // board stays.
    if (dlugosc == DLUGOSC_CZYSC) {
        return;
    }
    if (dlugosc > DLUGOSC_CZYSC && rozpoznaj(S.bufor + DLUGOSC_CZYSC, dlugosc - DLUGOSC_CZYSC)) {
        zachowaj();
        narysuj(pierwsza);
        return;
    }
    wypisz(KLATKA_PRZED, sizeof KLATKA_PRZED - 1);
    wypisz(S.bufor, dlugosc);
    wypisz(KLATKA_PO, sizeof KLATKA_PO - 1);
}

// Waits for input, if `wejscie` asks for it, until `kiedy`, if `czas` says
// there is such a time, or for a key or a signal; returns whether input has
// come. The time is to the nanosecond, so that the wait ends when the board
// is due and not a moment before. It ends the program at once if its output
// goes away meanwhile (the reader of its pipe, or its terminal): the game,
// held on its pipe, ends with it.
bool czekaj(bool wejscie, bool czas, Zegar::time_point kiedy)
{
    if (K.komunikat[0] != '\0' && (!czas || K.do_kiedy < kiedy)) {
        czas = true;  // until the message goes
        kiedy = K.do_kiedy;
    }
    pollfd co[3] = {{STDOUT_FILENO, 0, 0}, {wejscie ? STDIN_FILENO : -1, POLLIN, 0}, {KL.terminal, POLLIN, 0}};
    timespec ile{};
    if (czas) {
        const auto zostalo = std::max(Zegar::duration::zero(), kiedy - Zegar::now());
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(zostalo).count();
        ile.tv_sec = static_cast<time_t>(ns / 1000000000);
        ile.tv_nsec = static_cast<long>(ns % 1000000000);
    }
    if (czekaj_z_maska(co, 3, czas ? &ile : nullptr) <= 0) {
        return false;
    }
    if (co[0].revents != 0) {
        std::exit(EXIT_FAILURE);
    }
    if ((co[2].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        KL.terminal = -1;  // the terminal has gone, and its keys with it
    }
    KL.czekaja_klawisze = (co[2].revents & POLLIN) != 0;
    return co[1].revents != 0;
}

#endif

// === Handing the board back ==================================================

// The status with which the viewer ends on e, once the board shown is in
// the file `E.do_edycji`.
constexpr int EDYCJA = 3;

// Writes the board shown to `E.do_edycji` as the game's dialogue: one
// "column row" a line, then 0. Returns whether all of it was written.
bool oddaj_plansze()
{
    std::FILE* plik = std::fopen(E.do_edycji, "wb");
    if (plik == nullptr) {
        return false;
    }
    bool dobrze = true;
    for (int y = 0; y < RZEDY; ++y) {
        for (int x = 0; x < KOLUMNY; ++x) {
            if (P.plansza[y][x] == '1') {
                dobrze = dobrze && std::fprintf(plik, "%d %d\n", x + 1, y + 1) > 0;
            }
        }
    }
    dobrze = dobrze && std::fputs("0\n", plik) >= 0;
    return std::fclose(plik) == 0 && dobrze;
}

// === Arguments ===============================================================

constexpr char UZYCIE[] =
    "Uzycie: gra-w-zycie | gra-w-zycie-wolno [--edycja PLIK] [POKOLENIA_NA_SEKUNDE]\n"
    "\n"
    "Pokazuje pokolenia gry w zycie tak wolno, by dalo sie je ogladac: 10 na\n"
    "sekunde albo tyle, ile podasz (od 0.1 do 1000). Na terminalu pod plansza\n"
    "stoi linia stanu, a klawisze dzialaja tak:\n"
    "  spacja  pauza i dalej\n"
    "  n       jedno pokolenie dalej (w pauzie)\n"
    "  b       jedno pokolenie wstecz (pauza)\n"
    "  r       od nowa, od pokolenia 0\n"
    "  z       pokazana plansza do pliku RLE w biezacym katalogu\n"
    "  k       kolory wylaczone i wlaczone (NO_COLOR: bez kolorow)\n"
    "  +  -    szybciej i wolniej: 0.1, 0.2, 0.5, 1, 2, 5 ... 1000 na sekunde\n"
    "  q       koniec\n"
    "Do potoku albo pliku wszystko idzie bez zmian.\n"
    "\n"
    "  --edycja PLIK  e konczy ogladanie i zapisuje pokazana plansze do PLIKU\n"
    "                 jako dialog gry, ze stanem wyjscia 3 (tak robi gra-w-zycie-graj)\n"
    "  --help         ten opis\n"
    "  --version      wersja\n";

// Whether `argument` is an option, which the viewer does not know if it
// stands here: a word after "-" or "--" (no pace begins with "-").
bool to_opcja(const char* argument)
{
    const char drugi = argument[0] == '-' ? argument[1] : '\0';
    return drugi != '\0' && std::strchr("0123456789.,", drugi) == nullptr && std::strcmp(argument, "--") != 0 &&
           std::strcmp(argument, "--edycja") != 0;
}

// The arguments are one number at most. Anything else is told in one line,
// which does not repeat the argument: it may hold anything, a line break or
// an escape among them.
[[noreturn]] void zle_argumenty()
{
    (void)std::fputs("gra-w-zycie-wolno: zla liczba pokolen na sekunde; podaj jedna liczbe od 0.1 do 1000, "
                     "na przyklad: gra-w-zycie | gra-w-zycie-wolno 5 (wiecej: gra-w-zycie-wolno --help)\n",
                     stderr);
    std::exit(2);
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
    if (terminal.narysuj_znowu != 0) {
        terminal.narysuj_znowu = 0;
        narysuj_jeszcze_raz();
    }
    if (K.komunikat[0] != '\0' && Zegar::now() >= K.do_kiedy) {
        K.komunikat[0] = '\0';
        narysuj_jeszcze_raz();
    }
}

// The keys typed since the last look, and the board drawn again after
// them. Returns the status to end with, on q or e, or -1 to go on.
int klawisze()
{
    bool zmiana = false;
    for (char c = klawisz(); c != 0; c = klawisz()) {
        switch (c) {
        case ' ':
            pauza_albo_dalej();
            break;
        case 'n':
        case 'N':
            krok_dalej();
            break;
        case 'b':
        case 'B':
            // Back a generation, paused, as far as they are kept.
            if (P.pokolenie > 0) {
                stoj();
                przywroc(poprzednia(P.pokolenie));
            }
            break;
        case 'r':
        case 'R':
            if (P.pokolenie > 0) {
                przywroc(0);
                od_nowa();
            }
            break;
        case 'z':
        case 'Z':
            if (P.pokolenie >= 0) {
                zapisz();
            }
            break;
        case 'k':
        case 'K':
            E.kolor = !E.kolor;
            break;
        case '+':
            ustaw_tempo(szybciej(T.na_sekunde));
            break;
        case '-':
            ustaw_tempo(wolniej(T.na_sekunde));
            break;
        case 'q':
        case 'Q':
            return EXIT_SUCCESS;
        case 'e':
        case 'E':
            // Only a board shown can be handed back; if it cannot be
            // written, the game goes on.
            if (E.do_edycji != nullptr && P.pokolenie >= 0 && oddaj_plansze()) {
                return EDYCJA;
            }
            continue;
        default:
            continue;
        }
        zmiana = true;
    }
    if (zmiana) {
        narysuj_jeszcze_raz();
    }
    return -1;
}

// Back among the kept boards, after b or r: they come first, at the pace,
// as they came the first time, and the pipe waits meanwhile.
Krok z_zachowanych()
{
    Krok krok = czekaj_na(false);
    if (!pora(krok.czas, krok.kiedy)) {
        return krok;
    }
    przywroc(nastepna(P.pokolenie));
    narysuj_jeszcze_raz();
    po_planszy();
    return {};
}

// The dialogue, before the first clear: passed on as it comes, but for
// what could begin a clear. At the first clear the boards begin, and the
// terminal is taken for the keys.
Krok dialog()
{
    const std::size_t czysc = znajdz_czysc(0);
    const std::size_t gotowe = czysc < S.zajete ? czysc : S.zajete - (S.koniec ? 0 : poczatek_czysc());
    // Whether a clear was found, told before the bytes passed on are
    // dropped and `S.zajete` with them.
    S.plansze = czysc < S.zajete;
    if (gotowe > 0) {
        wypisz(S.bufor, gotowe);
        odrzuc(gotowe);
    }
    // The terminal is taken once, whatever the stream holds: text too long
    // for a board sends this way again, and a second take would keep the
    // settings of the first as the ones to give back.
    if (S.plansze && E.ekran && !E.terminal_wziety) {
        E.terminal_wziety = true;
        E.klawisze = wez_klawisze();
    }
    if (S.plansze) {
        return {};
    }
    return S.koniec ? KONIEC : czekaj_na(true);
}

// The next board from the stream, once it is whole and its time has come.
Krok ze_strumienia()
{
    // A board is whole once the next clear has begun; at the end of the
    // input, whatever follows the last clear is the last board.
    const std::size_t koniec = znajdz_czysc(DLUGOSC_CZYSC);
    if (koniec == S.zajete && !S.koniec) {
        if (S.zajete == POJEMNOSC) {
            // No board is this long: pass it on, and what follows up to the
            // next clear.
            const std::size_t gotowe = S.zajete - poczatek_czysc();
            wypisz(S.bufor, gotowe);
            odrzuc(gotowe);
            S.plansze = false;
            return {};
        }
        // Read on, unless paused: then the game waits on the full pipe.
        return czekaj_na(!T.pauza || T.kroki > 0);
    }
    if (S.zajete == 0) {
        return KONIEC;  // the input has ended after a clear
    }
    Krok krok = czekaj_na(false);
    if (!pora(krok.czas, krok.kiedy)) {
        return krok;
    }
    pokaz(koniec, T.pierwsza);
    odrzuc(koniec);
    po_planszy();
    return {};
}

Krok nastepny()
{
    if (E.klawisze && P.pokolenie >= 0 && P.pokolenie < Z.najnowsze) {
        return z_zachowanych();
    }
    if (!S.plansze) {
        return dialog();
    }
    return ze_strumienia();
}

int main(int argc, char** argv)
{
    pomoc_albo_wersja(argc, argv, PROGRAM, UZYCIE);
    if (argc >= 3 && std::strcmp(argv[1], "--edycja") == 0) {
        E.do_edycji = argv[2];
        argv += 2;
        argc -= 2;
    }
    for (int i = 1; i < argc; ++i) {
        if (to_opcja(argv[i])) {
            nieznana_opcja(PROGRAM, argv[i]);
        }
    }
    T.na_sekunde = argc == 1 ? 10 : argc == 2 ? tempo(argv[1]) : 0;
    if (T.na_sekunde == 0) {
        zle_argumenty();
    }
    T.odstep = odstep_dla(T.na_sekunde);
    (void)przygotuj();
    // Colour where the terminal has it and nobody asked for none.
    E.kolor = kolor_wolno();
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
            S.koniec = czytaj() == 0;
        }
    }
}

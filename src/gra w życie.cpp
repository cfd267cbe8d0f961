// gra-w-zycie: Conway's Game of Life at the console, in Polish.
//
// The user brings cells to life by column and row (0 ends, -1 fills the
// board at random); then the program shows generation after generation of a
// 70 x 20 board whose edges do not wrap, as 20 lines of 70 digits, clearing
// the screen after each, until it is stopped from outside.
//
// Standard library only, but for isatty and the window's size on a terminal
// and, on Windows, the console API.
// The screen is cleared with ANSI escapes, which any xterm-compatible
// terminal takes; a Windows console is cleared through its own API instead.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <iostream>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

// === The boards ===========================================================
//
// A board is a flat array: the cell at column x (1..70) and row y (1..20)
// lives at index 70 * y + x. Rows 0 and 21 (indices 1..70 and 1471..1540)
// are a dead margin, so the step can read the neighbours above row 1 and
// below row 20 without a special case. Index 0 is never read.

constexpr int KOLUMNY = 70;
constexpr int RZEDY = 20;
constexpr int POCZATEK = KOLUMNY + 1;              // column 1 of row 1
constexpr int KONIEC = KOLUMNY * (RZEDY + 1) + 1;  // one past column 70 of row 20
constexpr int ROZMIAR = KOLUMNY * (RZEDY + 2) + 1; // indices 0 .. 70 * 22

bool life[ROZMIAR];
bool life2[ROZMIAR];

// === Output ===============================================================

// Hands text to standard output, in one write: a terminal that paints
// between two writes would show rows of two generations, and stdio, which
// is line-buffered on a terminal, would hand a generation over in pieces.
// On Linux it is the system's write itself, since a stream adds a cost of
// its own to every generation. Windows keeps the C library's text mode,
// which ends its lines in CR LF; a console there gets its boards through
// its own API anyway. Once the output cannot be written (its reader has
// gone, it was closed, the disk is full) there is nobody left to show
// generations to, so the program ends there and then.
void wypisz(const char* tekst, std::size_t dlugosc)
{
#ifdef _WIN32
    std::cout.write(tekst, static_cast<std::streamsize>(dlugosc));
    std::cout.flush();
    if (!std::cout) {
        std::exit(EXIT_FAILURE);
    }
#else
    while (dlugosc > 0) {
        const ssize_t zapisane = write(STDOUT_FILENO, tekst, dlugosc);
        if (zapisane < 0 && errno == EINTR) {
            continue;
        }
        if (zapisane <= 0) {
            std::exit(EXIT_FAILURE);
        }
        tekst += zapisane;
        dlugosc -= static_cast<std::size_t>(zapisane);
    }
#endif
}

template <std::size_t N>
void wypisz(const char (&tekst)[N])
{
    wypisz(tekst, N - 1);
}

// === The console ==========================================================
//
// A generation goes out in one write together with whatever clears it
// away, so that nothing else can come between the two. What that clear is
// depends on where the output goes, found out once:
//
// - A pipe or a file gets the board and then the full clear below, the
//   same bytes wherever it goes.
// - A terminal paints whatever it holds at the moment it paints, and a
//   clear that costs nothing would blank each board microseconds after it
//   was drawn: a person would see a torn board or an empty screen. There
//   each board is drawn over the one before instead, each row at its own
//   line, and the clear is the erase of whatever else is on the screen. The
//   screen is never blank, and terminals that know synchronized updates
//   (mode 2026) show each board whole; the others ignore the mode. A window
//   smaller than the board shows the part of it that fits.
// - A Windows console may not take escapes at all. There each board is
//   drawn on a screen buffer that is not being shown and then shown in one
//   go; see below.

// Cursor home, erase the screen, erase the scroll-back: what `clear` writes
// on an xterm-compatible terminal. It ends the dialogue everywhere, and
// follows every board that does not go to a terminal.
constexpr char CZYSC[] = "\x1b[H\x1b[2J\x1b[3J";
// Around a board on a terminal: begin and end a synchronized update.
constexpr char KLATKA_PRZED[] = "\x1b[?2026h";
constexpr char KLATKA_PO[] = "\x1b[?2026l";
// After a row in a window wider than the board: erase the rest of the line.
// Keys typed while the game runs are echoed by the terminal wherever its
// cursor is; this takes away whatever of them landed right of the board. In
// a window just as wide as the board, the cursor waits on column 70 once
// the row is written, and an erase there would take the row's last digit.
constexpr char RESZTA_RZEDU[] = "\x1b[K";
// Where the cursor waits between boards: on the line below the board, from
// which everything to the end of the screen is erased (keys echoed there),
// or, in a window with no line below the board, at the top left, where an
// echoed key cannot make the screen scroll.
constexpr char POD_PLANSZA[] = "\x1b[21H\x1b[J";
constexpr char NA_POCZATEK[] = "\x1b[H";

// One generation's 20 lines, and the buffer that `jeden` draws them into,
// with room after them for the clear of a pipe.
constexpr std::size_t DLUGOSC_LINII = std::size_t{RZEDY} * (KOLUMNY + 1);
constexpr std::size_t DLUGOSC_CZYSC = sizeof CZYSC - 1;
constexpr std::size_t DLUGOSC_EKRANU = DLUGOSC_LINII + DLUGOSC_CZYSC;
// The most that a generation takes on a terminal: a row's position is at
// most "ESC [20H", five bytes and the escape.
constexpr std::size_t DLUGOSC_KLATKI = sizeof KLATKA_PRZED - 1 + RZEDY * (6 + KOLUMNY + sizeof RESZTA_RZEDU - 1) +
                                       sizeof POD_PLANSZA - 1 + sizeof KLATKA_PO - 1;

enum Wyjscie { POTOK, TERMINAL, KONSOLA_WINDOWS };

Wyjscie rodzaj_wyjscia()
{
    static const Wyjscie rodzaj = [] {
#ifdef _WIN32
        DWORD tryb = 0;
        const HANDLE wyjscie = GetStdHandle(STD_OUTPUT_HANDLE);
        return wyjscie != INVALID_HANDLE_VALUE && GetConsoleMode(wyjscie, &tryb) != 0 ? KONSOLA_WINDOWS : POTOK;
#else
        return isatty(STDOUT_FILENO) != 0 ? TERMINAL : POTOK;
#endif
    }();
    return rodzaj;
}

// Puts `tekst`, but for its closing zero, into a buffer at `gdzie`, and
// returns where it ends.
template <std::size_t N>
char* wstaw(char* gdzie, const char (&tekst)[N])
{
    std::memcpy(gdzie, tekst, N - 1);
    return gdzie + (N - 1);
}

// A pipe or a file: the board, then the full clear. `ekran` has room for it.
void wyczysc_potok(char* ekran)
{
    wstaw(ekran + DLUGOSC_LINII, CZYSC);
    wypisz(ekran, DLUGOSC_EKRANU);
}

// A terminal: the board drawn over the one before, inside a synchronized
// update, each row at its line, then the rest of the screen erased. The
// window is asked for its size every time, as it may have been resized:
// of a board bigger than the window, only the part that fits is drawn,
// since the rest would wrap onto the next lines and scroll the screen. A
// terminal that cannot tell its size gets the whole board.
void wyczysc_terminal(const char* linie)
{
    int rzedy = RZEDY;
    int kolumny = KOLUMNY;
    bool szersze = true;  // the window, than the board
    bool wyzsze = true;
#ifndef _WIN32
    winsize okno{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &okno) == 0 && okno.ws_row > 0 && okno.ws_col > 0) {
        rzedy = std::min(RZEDY, int{okno.ws_row});
        kolumny = std::min(KOLUMNY, int{okno.ws_col});
        szersze = okno.ws_col > KOLUMNY;
        wyzsze = okno.ws_row > RZEDY;
    }
#endif
    char klatka[DLUGOSC_KLATKI];
    char* gdzie = wstaw(klatka, KLATKA_PRZED);
    for (int y = 0; y < rzedy; ++y) {
        // ESC [<line>H: column 1 of the row's line.
        *gdzie++ = '\x1b';
        *gdzie++ = '[';
        if (y + 1 >= 10) {
            *gdzie++ = static_cast<char>('0' + (y + 1) / 10);
        }
        *gdzie++ = static_cast<char>('0' + (y + 1) % 10);
        *gdzie++ = 'H';
        std::memcpy(gdzie, linie + y * (KOLUMNY + 1), static_cast<std::size_t>(kolumny));
        gdzie += kolumny;
        if (szersze) {
            gdzie = wstaw(gdzie, RESZTA_RZEDU);
        }
    }
    gdzie = wyzsze ? wstaw(gdzie, POD_PLANSZA) : wstaw(gdzie, NA_POCZATEK);
    gdzie = wstaw(gdzie, KLATKA_PO);
    wypisz(klatka, static_cast<std::size_t>(gdzie - klatka));
}

#ifdef _WIN32
// Blanks the whole of a screen buffer and puts its cursor top left. A
// failure means the console has gone, as a failed write does.
void wyczysc_bufor(HANDLE bufor)
{
    CONSOLE_SCREEN_BUFFER_INFO stan;
    if (GetConsoleScreenBufferInfo(bufor, &stan) == 0) {
        std::exit(EXIT_FAILURE);
    }
    const DWORD komorki = static_cast<DWORD>(stan.dwSize.X) * static_cast<DWORD>(stan.dwSize.Y);
    const COORD poczatek = {0, 0};
    DWORD zapisane = 0;
    if (FillConsoleOutputCharacterA(bufor, ' ', komorki, poczatek, &zapisane) == 0 ||
        FillConsoleOutputAttribute(bufor, stan.wAttributes, komorki, poczatek, &zapisane) == 0 ||
        SetConsoleCursorPosition(bufor, poczatek) == 0) {
        std::exit(EXIT_FAILURE);
    }
}

// A Windows console shows one screen buffer and may be painted at any
// moment, so the boards are drawn on two buffers of the program's own, in
// turn: the one not shown is blanked (the clear), takes the 20 lines in a
// single call (the C library's text-mode write would hand them over in
// pieces) and is then made the one shown. When the program is stopped, its
// buffers close with it and the console shows its own buffer again, blank
// since the dialogue, with the cursor top left for the shell's prompt.
void wyczysc_konsole_windows(const char* linie)
{
    static HANDLE bufory[2] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE};
    static int ukryty = 0;
    if (bufory[0] == INVALID_HANDLE_VALUE) {
        for (HANDLE& bufor : bufory) {
            bufor = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
            if (bufor == INVALID_HANDLE_VALUE) {
                std::exit(EXIT_FAILURE);
            }
        }
    }
    const HANDLE bufor = bufory[ukryty];
    wyczysc_bufor(bufor);
    // A console may take less than it was given; the rest follows, so that
    // only a whole board is ever shown. Nothing taken means it has gone.
    for (DWORD zapisane = 0; zapisane < DLUGOSC_LINII;) {
        DWORD teraz = 0;
        if (WriteConsoleA(bufor, linie + zapisane, DWORD{DLUGOSC_LINII} - zapisane, &teraz, nullptr) == 0 ||
            teraz == 0) {
            std::exit(EXIT_FAILURE);
        }
        zapisane += teraz;
    }
    if (SetConsoleActiveScreenBuffer(bufor) == 0) {
        std::exit(EXIT_FAILURE);
    }
    ukryty = 1 - ukryty;
}
#endif

// The clear at the end of the dialogue: the screen and its scroll-back go,
// and the generations start at the top left of an empty screen.
void wyczysc_wszystko()
{
#ifdef _WIN32
    if (rodzaj_wyjscia() == KONSOLA_WINDOWS) {
        wyczysc_bufor(GetStdHandle(STD_OUTPUT_HANDLE));
        return;
    }
#endif
    wypisz(CZYSC);
}

// Shows the 20 lines that `jeden` has put at the start of `ekran`, and
// clears them away in the way that fits the output.
//
// Built into `jeden`, which is built into `main`, so that the write returns
// straight into the loop of generations: on its way back from a system call
// the kernel may wipe the processor's guesses of where functions return to
// (a guard against attacks through them), and each return up a chain of
// calls is then guessed wrong, at about a twentieth of the cost of a write
// to /dev/null each.
[[gnu::always_inline]] inline void wyczysc_konsole(char* ekran)
{
    switch (rodzaj_wyjscia()) {
    case POTOK:
        wyczysc_potok(ekran);
        break;
    case TERMINAL:
        wyczysc_terminal(ekran);
        break;
    case KONSOLA_WINDOWS:
#ifdef _WIN32
        wyczysc_konsole_windows(ekran);
#endif
        break;
    }
}

// === One generation =======================================================
//
// The step counts the neighbours of many cells at once. A cell is a byte of
// 0 or 1, so a vector of bytes holds a run of a row's cells, and adding two
// vectors adds them column by column. Each row is cut into strips as wide
// as a vector (the last one, which may be narrower, ends at column 70 and
// overlaps the one before), and each strip is walked down the board:
//
// - a row's threes are, for each cell, the cell with its left and right
//   neighbours: the row read three times, one cell apart, and added;
// - the threes of the row above, the row itself and the row below add up to
//   the nine cells of each cell's square, and less the cell itself, to its
//   neighbours;
// - each row's threes are made once and serve all three rows they touch.
//
// Memory runs on from row to row, so read one cell apart, column 1 would
// take column 70 of the row above for its left neighbour, and column 70
// column 1 of the row below for its right one; the strips at the edges drop
// those. The margin rows are dead, so their threes are nothing, and they
// are not read.
//
// On x86-64 the vectors are 16 cells in an SSE2 register, which every such
// processor has, or 32 in an AVX2 one where the processor has those, as it
// is asked once, at the first generation. On arm64 they are 16 cells in a
// NEON register, which every such processor has. Elsewhere they are 8 cells
// in a plain 64-bit word.

// A live cell lives on with two or three neighbours, and a dead one is born
// with three: that is, exactly where the count of neighbours with the cell's
// own 0 or 1 or-ed into its lowest bit is 3. `zywe` gives a 1 there and a 0
// elsewhere; `cyfry` gives the cells' digits.

#if defined(__GNUC__) && (defined(__SSE2__) || defined(__ARM_NEON))

// Vectors of 16 and 32 bytes, which the compiler keeps in SSE2 and AVX2
// registers, or NEON ones, and adds byte by byte.
typedef unsigned char Bajty16 __attribute__((vector_size(16)));
typedef unsigned char Bajty32 __attribute__((vector_size(32)));

// With SSE2 alone, vectors of 32 bytes are passed to a function in memory,
// and the compiler warns that AVX passes them otherwise. The functions here
// that take them are only ever built into `pasy_avx2`, which has AVX2, and
// never called, so how they would be passed does not matter.
#pragma GCC diagnostic ignored "-Wpsabi"

template <class W>
W zywe(const W& sasiedzi, const W& sam)
{
    return static_cast<W>((sasiedzi | sam) == 3) & 1;
}

template <class W>
W cyfry(const W& komorki)
{
    return komorki + '0';
}

#else

// Eight cells to a word. A count of neighbours is at most 9, so words add
// and subtract as their bytes would: no carry ever reaches the next cell.
using Bajty8 = std::uint64_t;
constexpr Bajty8 JEDYNKI = 0x0101010101010101;  // a 1 in each byte

Bajty8 zywe(Bajty8 sasiedzi, Bajty8 sam)
{
    const Bajty8 inne = (sasiedzi | sam) ^ (JEDYNKI * 3);  // 0 where it lives
    // 0x80 less 0 keeps its top bit; 0x80 less 1 to 11 loses it.
    return ((JEDYNKI * 0x80 - inne) & (JEDYNKI * 0x80)) >> 7;
}

Bajty8 cyfry(Bajty8 komorki)
{
    return komorki + JEDYNKI * '0';
}

#endif

// A strip's cells, as many bytes as it has, from the board or to it. A
// bool is a byte that holds 0 or 1.
static_assert(sizeof(bool) == 1, "a cell is a byte");
template <class W>
W wczytaj(const void* skad)
{
    W komorki;
    std::memcpy(&komorki, skad, sizeof komorki);
    return komorki;
}

template <class W>
void zapisz(void* dokad, const W& bajty)
{
    std::memcpy(dokad, &bajty, sizeof bajty);
}

// All ones, but for the byte of the strip's cell `bez`, if it has one.
// The bytes are the program's constants: a mask put together on the stack
// each time would be read back before its pieces had all landed, and the
// processor would wait for them.
template <std::size_t N>
constexpr std::array<unsigned char, N> bajty_maski(int bez)
{
    std::array<unsigned char, N> bajty{};
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<int>(i) != bez) {
            bajty[i] = 0xff;
        }
    }
    return bajty;
}

template <class W, int bez>
W maska()
{
    static constexpr std::array<unsigned char, sizeof(W)> bajty = bajty_maski<sizeof(W)>(bez);
    return wczytaj<W>(bajty.data());
}

// Each cell of a row with its left and right neighbours, as far as `lewe`
// and `prawe` keep them.
template <class W>
W trojki(const bool* rzad, const W& sam, const W& lewe, const W& prawe)
{
    return (wczytaj<W>(rzad - 1) & lewe) + sam + (wczytaj<W>(rzad + 1) & prawe);
}

// The strip from column x + 1 of every row, as wide as W: its digits into
// `ekran` and its next generation into `cel`.
template <class W, int x>
void pas(const bool* zrodlo, bool* cel, char* ekran)
{
    constexpr int SZEROKOSC = sizeof(W);
    // All of the neighbours, but column 1's on the left and column 70's on
    // the right.
    const W lewe = maska<W, x == 0 ? 0 : -1>();
    const W prawe = maska<W, x + SZEROKOSC == KOLUMNY ? SZEROKOSC - 1 : -1>();

    W gora{};  // row 0's threes
    W sam = wczytaj<W>(zrodlo + POCZATEK + x);
    W tu = trojki(zrodlo + POCZATEK + x, sam, lewe, prawe);
    // Written out row by row, the rows' places in memory are constants,
    // and what each row hands to the next needs no moving.
#ifdef __GNUC__
#pragma GCC unroll 20
#endif
    for (int y = 0; y < RZEDY; ++y) {
        const int i = POCZATEK + KOLUMNY * y + x;
        W pod{};  // the row below and its threes; row 21's are nothing
        W dol{};
        if (y + 1 < RZEDY) {
            pod = wczytaj<W>(zrodlo + i + KOLUMNY);
            dol = trojki(zrodlo + i + KOLUMNY, pod, lewe, prawe);
        }
        zapisz(ekran + y * (KOLUMNY + 1) + x, cyfry(sam));
        zapisz(cel + i, zywe(gora + tu + dol - sam, sam));
        gora = tu;
        tu = dol;
        sam = pod;
    }
}

// The whole board: strips of W as far as they fit, to column 64, and the
// last six columns with one of V, which may be narrower. Each strip is
// built for its own columns, so the masks of the inner ones, all ones, cost
// nothing. The strips are listed, not reached by a template calling itself:
// the compiler makes the same of both, and the checkers read a list at once.
template <class W, class V, int... k>
void pasy(const bool* zrodlo, bool* cel, char* ekran, std::integer_sequence<int, k...> /*strips*/)
{
    (pas<W, k * int{sizeof(W)}>(zrodlo, cel, ekran), ...);
    pas<V, KOLUMNY - int{sizeof(V)}>(zrodlo, cel, ekran);
}

template <class W, class V>
void pasy(const bool* zrodlo, bool* cel, char* ekran)
{
    pasy<W, V>(zrodlo, cel, ekran, std::make_integer_sequence<int, KOLUMNY / int{sizeof(W)}>{});
}

#if defined(__GNUC__) && defined(__SSE2__)
// The same for AVX2, with all that it calls built into it.
__attribute__((target("avx2"), flatten)) void pasy_avx2(const bool* zrodlo, bool* cel, char* ekran)
{
    pasy<Bajty32, Bajty16>(zrodlo, cel, ekran);
}
#endif

// Shows `zrodlo`, writes the next generation into `cel` and clears the
// console, so the board on the screen is always the one before `cel`.
//
// With no pause anywhere, this and the write are the whole cost of the
// animation: each cell is read for its digit and its count alike, and
// nothing branches on a cell.
[[gnu::always_inline]] inline void jeden(bool* zrodlo, bool* cel)
{
    char ekran[DLUGOSC_EKRANU];
#if defined(__GNUC__) && defined(__SSE2__)
    // Asked of the processor once.
    static const bool avx2 = __builtin_cpu_supports("avx2") != 0;
    if (avx2) {
        pasy_avx2(zrodlo, cel, ekran);
    } else {
        pasy<Bajty16, Bajty16>(zrodlo, cel, ekran);
    }
#elif defined(__GNUC__) && defined(__ARM_NEON)
    pasy<Bajty16, Bajty16>(zrodlo, cel, ekran);
#else
    pasy<Bajty8, Bajty8>(zrodlo, cel, ekran);
#endif
    for (int y = 0; y < RZEDY; ++y) {
        ekran[y * (KOLUMNY + 1) + KOLUMNY] = '\n';
    }

    wyczysc_konsole(ekran);
}

// === The random fill ======================================================

// Every cell of the play area takes the lowest bit of one draw, row by row.
// Seeded from the clock here, so two runs in the same second start alike.
void wypelnij_losowo(bool* plansza)
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    for (int i = POCZATEK; i < KONIEC; ++i) {
        plansza[i] = (std::rand() & 1) != 0;
    }
}

// === main =================================================================

int main()
{
    wypisz("Witaj w programie GAME OF LIFE!\n"
           "Plansza sklada sie z 70x20 komorek.\n"
           "Aby zakonczyc wprowadzanie danch wpisz 0. "
           "Aby \"ozywic\" losowe komorki wpisz -1.\n");

    // Any read that fails (not a number, too large for int, end of input)
    // ends the dialogue as 0 does: the stream stays failed, so asking again
    // would only spin.
    for (;;) {
        wypisz("Podaj kolumne i rzad, ktora chcesz \"ozywic\": ");
        int kolumna = 0;
        if (!(std::cin >> kolumna)) {
            break;
        }
        if (kolumna == -1) {
            wypelnij_losowo(life);
            break;
        }
        if (kolumna == 0) {
            break;
        }
        int rzad = 0;
        if (!(std::cin >> rzad)) {
            break;
        }
        // Cells off the board are ignored; testing column and row apart
        // keeps 70 * row + column inside the play area and free of overflow.
        if (kolumna >= 1 && kolumna <= KOLUMNY && rzad >= 1 && rzad <= RZEDY) {
            life[KOLUMNY * rzad + kolumna] = true;
        }
    }

    wyczysc_wszystko();
    for (;;) {
        jeden(life, life2);
        jeden(life2, life);
    }
}

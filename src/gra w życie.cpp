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
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ctime>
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

// Hands text to standard output and flushes it, in one write (see `main`
// for why it is one). Once the output cannot be written (its reader has
// gone, it was closed, the disk is full) there is nobody left to show
// generations to, so the program ends there and then.
void wypisz(const char* tekst, std::size_t dlugosc)
{
    std::cout.write(tekst, static_cast<std::streamsize>(dlugosc));
    std::cout.flush();
    if (!std::cout) {
        std::exit(EXIT_FAILURE);
    }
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
void wyczysc_konsole(char* ekran)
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

// Shows `zrodlo`, writes the next generation into `cel` and clears the
// console, so the board on the screen is always the one before `cel`.
//
// With no pause anywhere, this is the whole cost of the animation besides
// the write itself. Both halves therefore go row by row over plain arrays
// with no branch that depends on a cell, so that the compiler can turn each
// inner loop into a handful of vector instructions.
void jeden(bool* zrodlo, bool* cel)
{
    char ekran[DLUGOSC_EKRANU];
    char* linia = ekran;
    for (int y = 1; y <= RZEDY; ++y) {
        const bool* rzad = zrodlo + KOLUMNY * y + 1;
        for (int x = 0; x < KOLUMNY; ++x) {
            linia[x] = static_cast<char>('0' + rzad[x]);
        }
        linia[KOLUMNY] = '\n';
        linia += KOLUMNY + 1;
    }

    for (int y = 1; y <= RZEDY; ++y) {
        // Column 1 of the row, and the same column of the rows above and
        // below it; rows 0 and 21 are the dead margin.
        const bool* srodek = zrodlo + KOLUMNY * y + 1;
        const bool* gora = srodek - KOLUMNY;
        const bool* dol = srodek + KOLUMNY;

        // The live cells in each column of the three rows. The zero at each
        // end stands for the dead outside of the board: column 1 has no
        // neighbours to its left and column 70 none to its right. In the
        // array, column 70 of one row and column 1 of the next lie side by
        // side, and this is what keeps them from counting each other.
        // Everything is a byte, the row itself copied into `zywe` as well,
        // so that one vector holds sixteen cells.
        unsigned char pion[KOLUMNY + 2];
        unsigned char zywe[KOLUMNY];
        pion[0] = 0;
        pion[KOLUMNY + 1] = 0;
        for (int x = 0; x < KOLUMNY; ++x) {
            zywe[x] = srodek[x];
            pion[x + 1] = static_cast<unsigned char>(gora[x] + zywe[x] + dol[x]);
        }

        // The eight neighbours of each cell. A live cell lives on with two or
        // three, a dead one is born with three: exactly when the count with
        // the cell itself or-ed in is 3 (2 | 1, 3 | 1 or 3 | 0).
        bool* wynik = cel + KOLUMNY * y + 1;
        for (int x = 0; x < KOLUMNY; ++x) {
            const unsigned char zywa = zywe[x];
            const auto sasiedzi = static_cast<unsigned char>(pion[x] + pion[x + 1] + pion[x + 2] - zywa);
            wynik[x] = static_cast<unsigned char>(sasiedzi | zywa) == 3;
        }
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
    // Off C's stdio, the output stream passes each `wypisz` to the system in
    // a single write. Through stdio, which is line-buffered on a terminal, a
    // generation would go out in several pieces, and a terminal that paints
    // between two of them shows rows of two generations. Windows keeps
    // stdio: a console there gets its boards through its own API, not
    // through the stream.
#ifndef _WIN32
    std::ios::sync_with_stdio(false);
#endif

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

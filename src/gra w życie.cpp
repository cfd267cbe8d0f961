// gra-w-zycie: Conway's Game of Life at the console, in Polish.
//
// The user brings cells to life by column and row (0 ends, -1 fills the
// board at random); then the program shows generation after generation of a
// 70 x 20 board whose edges do not wrap, as 20 lines of 70 digits, clearing
// the screen after each, until it is stopped from outside.
//
// Standard library only, but for the console API on Windows. The screen is
// cleared with ANSI escapes, which any xterm-compatible terminal takes; on
// Windows a console is cleared through its own API instead.

#include <cstddef>
#include <cstdlib>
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

// Hands text to standard output and flushes it. Once the output cannot be
// written (its reader has gone, it was closed, the disk is full) there is
// nobody left to show generations to, so the program ends there and then.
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

// Cursor home, erase the screen, erase the scroll-back: what `clear` writes
// on an xterm-compatible terminal. It goes out even when the output is not a
// terminal, so a pipe sees exactly what a screen would.
constexpr char CZYSC[] = "\x1b[H\x1b[2J\x1b[3J";
constexpr std::size_t DLUGOSC_CZYSC = sizeof CZYSC - 1;

// Room for one generation's 20 lines and the clear that follows them.
constexpr std::size_t DLUGOSC_EKRANU = std::size_t{RZEDY} * (KOLUMNY + 1) + DLUGOSC_CZYSC;

#ifdef _WIN32
// A Windows console may not take escapes, and would show them as text: there
// the lines go out first and the console's own API then blanks the whole
// screen buffer and puts the cursor top left. A failure means the console
// has gone, as a failed write does. Returns false when the output is not a
// console, so that a pipe or a file gets the escapes like everywhere else.
bool wyczysc_konsole_windows(const char* ekran, std::size_t n)
{
    static const HANDLE konsola = GetStdHandle(STD_OUTPUT_HANDLE);
    static const bool jest_konsola = [] {
        DWORD tryb = 0;
        return konsola != INVALID_HANDLE_VALUE && GetConsoleMode(konsola, &tryb) != 0;
    }();
    if (!jest_konsola) {
        return false;
    }
    wypisz(ekran, n);
    CONSOLE_SCREEN_BUFFER_INFO bufor;
    if (GetConsoleScreenBufferInfo(konsola, &bufor) == 0) {
        std::exit(EXIT_FAILURE);
    }
    const DWORD komorki = static_cast<DWORD>(bufor.dwSize.X) * static_cast<DWORD>(bufor.dwSize.Y);
    const COORD poczatek = {0, 0};
    DWORD zapisane = 0;
    if (FillConsoleOutputCharacterA(konsola, ' ', komorki, poczatek, &zapisane) == 0 ||
        FillConsoleOutputAttribute(konsola, bufor.wAttributes, komorki, poczatek, &zapisane) == 0 ||
        SetConsoleCursorPosition(konsola, poczatek) == 0) {
        std::exit(EXIT_FAILURE);
    }
    return true;
}
#endif

// Writes the first n bytes of `ekran` and then clears the console. The
// escapes are appended to the same buffer (it has room for them), so a
// generation and its clear reach the terminal in a single write and it never
// shows half a board for longer than it takes to draw it.
void wyczysc_konsole(char* ekran, std::size_t n)
{
#ifdef _WIN32
    if (wyczysc_konsole_windows(ekran, n)) {
        return;
    }
#endif
    for (std::size_t k = 0; k < DLUGOSC_CZYSC; ++k) {
        ekran[n + k] = CZYSC[k];
    }
    wypisz(ekran, n + DLUGOSC_CZYSC);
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
    std::size_t n = 0;
    for (int y = 1; y <= RZEDY; ++y) {
        const bool* rzad = zrodlo + KOLUMNY * y + 1;
        for (int x = 0; x < KOLUMNY; ++x) {
            ekran[n + x] = static_cast<char>('0' + rzad[x]);
        }
        n += KOLUMNY;
        ekran[n++] = '\n';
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

    wyczysc_konsole(ekran, n);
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

    char ekran[DLUGOSC_CZYSC];
    wyczysc_konsole(ekran, 0);
    for (;;) {
        jeden(life, life2);
        jeden(life2, life);
    }
}

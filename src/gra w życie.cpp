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
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
//
// The step works on 64 cells at once, as the bits of a 64-bit word. A row of
// 70 cells takes two such words, "lanes", that overlap: one holds columns 1
// to 64, the other columns 7 to 70. Shifting a lane by one bit moves every
// cell onto its left or right neighbour, and a zero comes in at the end of
// the lane. That zero is right at column 1 (nothing lies to its left) and at
// column 70, and wrong only at the lane's inner end: the first lane's column
// 64 and the second lane's column 7 miss a neighbour. So the first lane
// gives columns 1 to 63, and the second lane the rest. Neither ever meets
// the next row, which is why column 70 and the column 1 after it in memory
// never count each other.
//
// The eight neighbours of each cell are then counted in all the cells of a
// lane at once, one bit of the count to a word, with the logic of adders:
// some thirty operations for a row. On x86-64 the two lanes of a row are
// the two halves of one SSE2 register (every such processor has SSE2), and
// sixteen cells are read, turned into digits and into bits, and written
// back, with a few instructions; elsewhere the same is done on plain 64-bit
// words.

using Slowo = std::uint64_t;  // 64 cells, column by column from bit 0

// A row's 70 cells are read and written in blocks of sixteen: at columns 1,
// 17, 33 and 49, and the last at column 55, which reaches exactly to column
// 70 and takes columns 55 to 64 a second time.
constexpr int BLOKI[] = {0, 16, 32, 48};  // from column 1
constexpr int OSTATNI = KOLUMNY - 16;

#ifdef __SSE2__

// Puts the digits of sixteen cells at `cyfry`, unless it is null, and
// returns the cells as bits.
unsigned blok(const bool* komorki, char* cyfry)
{
    const __m128i bajty = _mm_loadu_si128(reinterpret_cast<const __m128i*>(komorki));
    if (cyfry != nullptr) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cyfry), _mm_add_epi8(bajty, _mm_set1_epi8('0')));
    }
    // Each cell's 1 moved to the top bit of its byte, where movemask takes it.
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_slli_epi64(bajty, 7)));
}

// Each byte keeps, of the eight bits it holds, the one that is its own,
// and becomes 0 or 1.
void zapisz_bajty(bool* komorki, __m128i bajty)
{
    const __m128i swoj = _mm_set_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
    bajty = _mm_min_epu8(_mm_and_si128(bajty, swoj), _mm_set1_epi8(1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(komorki), bajty);
}

// Both lanes of a row, the first in the low half.
struct Pasy {
    __m128i v;
};
Pasy pasy(Slowo lewy, Slowo prawy)
{
    return {_mm_set_epi64x(static_cast<long long>(prawy), static_cast<long long>(lewy))};
}
Pasy operator^(Pasy a, Pasy b) { return {_mm_xor_si128(a.v, b.v)}; }
Pasy operator&(Pasy a, Pasy b) { return {_mm_and_si128(a.v, b.v)}; }
Pasy operator|(Pasy a, Pasy b) { return {_mm_or_si128(a.v, b.v)}; }
Pasy bez(Pasy a, Pasy b) { return {_mm_andnot_si128(b.v, a.v)}; }  // a and not b
Pasy w_lewo(Pasy a) { return {_mm_slli_epi64(a.v, 1)}; }  // each cell onto its right neighbour
Pasy w_prawo(Pasy a) { return {_mm_srli_epi64(a.v, 1)}; }

// Writes a row's 70 cells from its two lanes: columns 1 to 64 from the
// first, then columns 55 to 70 from the second, over the first lane's wrong
// column 64. Each byte of a lane, doubled and doubled again, is spread over
// the eight cells that it stands for.
void zapisz_rzad(bool* rzad, Pasy nowe)
{
    const __m128i pierwszy = _mm_unpacklo_epi8(nowe.v, nowe.v);
    const __m128i nisko = _mm_unpacklo_epi16(pierwszy, pierwszy);  // its bytes 0 to 3, four times each
    const __m128i wysoko = _mm_unpackhi_epi16(pierwszy, pierwszy);  // 4 to 7
    zapisz_bajty(rzad, _mm_unpacklo_epi32(nisko, nisko));
    zapisz_bajty(rzad + 16, _mm_unpackhi_epi32(nisko, nisko));
    zapisz_bajty(rzad + 32, _mm_unpacklo_epi32(wysoko, wysoko));
    zapisz_bajty(rzad + 48, _mm_unpackhi_epi32(wysoko, wysoko));
    const __m128i drugi = _mm_unpackhi_epi8(nowe.v, nowe.v);
    const __m128i koniec = _mm_unpackhi_epi16(drugi, drugi);  // the second lane's bytes 4 to 7
    zapisz_bajty(rzad + OSTATNI, _mm_unpackhi_epi32(koniec, koniec));
}

#else

constexpr Slowo JEDYNKI = 0x0101010101010101;  // a 1 in each byte
// Times eight bytes of 0 or 1, it brings byte k's bit to bit 56 + k, and
// nothing else there.
constexpr Slowo ZBIERZ = 0x0102040810204080;

// Eight bits as eight bytes of 0 or 1, from a table made once.
struct Rozpakowane {
    Slowo bajty[256];
    constexpr Rozpakowane() : bajty()
    {
        for (unsigned b = 0; b < 256; ++b) {
            for (unsigned k = 0; k < 8; ++k) {
                bajty[b] |= Slowo{(b >> k) & 1} << (8 * k);
            }
        }
    }
};
constexpr Rozpakowane ROZPAKOWANE;

unsigned blok(const bool* komorki, char* cyfry)
{
    unsigned bity = 0;
    for (int k = 0; k < 16; k += 8) {
        Slowo bajty = 0;
        std::memcpy(&bajty, komorki + k, 8);
        if (cyfry != nullptr) {
            const Slowo znaki = bajty + JEDYNKI * '0';
            std::memcpy(cyfry + k, &znaki, 8);
        }
        bity |= static_cast<unsigned>((bajty * ZBIERZ) >> 56) << k;
    }
    return bity;
}

void zapisz_blok(bool* komorki, unsigned bity)
{
    std::memcpy(komorki, &ROZPAKOWANE.bajty[bity & 0xff], 8);
    std::memcpy(komorki + 8, &ROZPAKOWANE.bajty[(bity >> 8) & 0xff], 8);
}


// The same as the SSE2 one above, which the compiler never sees together
// with this one.
// cppcheck-suppress ctuOneDefinitionRuleViolation
struct Pasy {
    Slowo l;
    Slowo p;
};
Pasy pasy(Slowo lewy, Slowo prawy) { return {lewy, prawy}; }
Pasy operator^(Pasy a, Pasy b) { return {a.l ^ b.l, a.p ^ b.p}; }
Pasy operator&(Pasy a, Pasy b) { return {a.l & b.l, a.p & b.p}; }
Pasy operator|(Pasy a, Pasy b) { return {a.l | b.l, a.p | b.p}; }
Pasy bez(Pasy a, Pasy b) { return {a.l & ~b.l, a.p & ~b.p}; }
Pasy w_lewo(Pasy a) { return {a.l << 1, a.p << 1}; }
Pasy w_prawo(Pasy a) { return {a.l >> 1, a.p >> 1}; }

void zapisz_rzad(bool* rzad, Pasy nowe)
{
    for (int x = 0; x < 64; x += 16) {
        zapisz_blok(rzad + x, static_cast<unsigned>((nowe.l >> x) & 0xffff));
    }
    zapisz_blok(rzad + OSTATNI, static_cast<unsigned>(nowe.p >> 48));
}

#endif

// A row of the source as its two lanes, its 70 digits put at `linia`, unless
// that is null, from the same loads.
Pasy wczytaj_rzad(const bool* rzad, char* linia)
{
    Slowo bity = 0;
    for (const int x : BLOKI) {
        bity |= Slowo{blok(rzad + x, linia != nullptr ? linia + x : nullptr)} << x;
    }
    // Columns 55 to 70. The second lane is columns 7 to 64 of the first,
    // and 65 to 70 (this block's bits 10 up) above them.
    const Slowo koniec = blok(rzad + OSTATNI, linia != nullptr ? linia + OSTATNI : nullptr);
    if (linia != nullptr) {
        linia[KOLUMNY] = '\n';
    }
    return pasy(bity, (bity >> 6) | ((koniec >> 10) << 58));
}

// The cells alive in the next generation, from the lanes of the row above
// (`g`), the row itself (`s`) and the row below (`d`).
Pasy nastepne(Pasy g, Pasy s, Pasy d)
{
    // The live cells of each column in the three rows, and in the two rows
    // but the cell's own, as two-bit numbers: bit 0 and bit 1 of the count.
    const Pasy gd = g ^ d;
    const Pasy trzy0 = gd ^ s;
    const Pasy trzy1 = (g & d) | (gd & s);
    const Pasy dwa0 = gd;
    const Pasy dwa1 = g & d;
    // A cell's neighbours are the three of the column to its left, the
    // three to its right and the two of its own column. Bit 0 of their sum
    // comes first, and then the twos, of which there must be exactly one
    // for a count of 2 or 3.
    const Pasy l0 = w_lewo(trzy0);
    const Pasy p0 = w_prawo(trzy0);
    const Pasy l1 = w_lewo(trzy1);
    const Pasy p1 = w_prawo(trzy1);
    const Pasy suma0 = l0 ^ p0 ^ dwa0;
    const Pasy przeniesienie = (l0 & p0) | (dwa0 & (l0 ^ p0));
    const Pasy a = l1 ^ p1;
    const Pasy b = dwa1 ^ przeniesienie;
    const Pasy jedna_dwojka = bez(a ^ b, (l1 & p1) | (dwa1 & przeniesienie));
    // A live cell lives on with two or three, a dead one is born with three.
    return jedna_dwojka & (suma0 | s);
}

// Shows `zrodlo`, writes the next generation into `cel` and clears the
// console, so the board on the screen is always the one before `cel`.
//
// With no pause anywhere, this and the write are the whole cost of the
// animation: each cell is read once, for its digit and its lane alike, and
// nothing branches on a cell.
void jeden(bool* zrodlo, bool* cel)
{
    char ekran[DLUGOSC_EKRANU];
    // Rows 0 and 21 are the dead margin, read as the rows beyond the edges.
    Pasy rzedy[RZEDY + 2];
    for (int y = 0; y <= RZEDY + 1; ++y) {
        const bool na_planszy = y >= 1 && y <= RZEDY;
        // `ekran` is what this fills in.
        // cppcheck-suppress legacyUninitvar
        rzedy[y] = wczytaj_rzad(zrodlo + KOLUMNY * y + 1, na_planszy ? ekran + (y - 1) * (KOLUMNY + 1) : nullptr);
    }
    for (int y = 1; y <= RZEDY; ++y) {
        zapisz_rzad(cel + KOLUMNY * y + 1, nastepne(rzedy[y - 1], rzedy[y], rzedy[y + 1]));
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

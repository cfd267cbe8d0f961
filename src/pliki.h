// pliki.h: what the programs around the game share of files, messages and
// arguments: the viewer (gra-w-zycie-wolno), the editor (gra-w-zycie-edytor),
// the one command (gra-w-zycie-graj) and the converter (gra-w-zycie-wzor)
// include it where they use it. The game includes nothing of it.
//
// It holds writing every byte to a file or a pipe, the bounded read of a
// file or of a program's output, saving a board as RLE, the refusals and
// the cleaning of what they print, the reasons a file cannot be read or
// written, the programs next to this one, the graph's columns, the shape
// of a table of keys and what is made from it, and the reader of the
// arguments (--help, -h, --version, the options and their refusals). Its
// functions take boards, names and messages as arguments and keep nothing
// of their own: each program's own part (its arguments and usage text, the
// viewer's stream and pace, the one command's processes) stays in its own
// file. The tables of keys are in klawisze.h, the terminal in terminal.h.
//
// A fuzz harness that includes a program with its own read, write, ppoll and
// exit in their place reaches the calls here too: this is part of the
// program's text.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifndef GRA_W_ZYCIE_WERSJA
#define GRA_W_ZYCIE_WERSJA "?"
#endif

// === The board ===============================================================

// The game's board, 70 columns by 20 rows, whose edges do not wrap. The game
// writes these numbers itself; the four programs around it take them from here.
constexpr int KOLUMNY = 70;
constexpr int RZEDY = 20;

// === Messages ================================================================

// A file, a dialogue or a program's output is read up to this much; no
// pattern for the 70 x 20 board comes near it. A file past it is refused
// in these words, by every program that reads one.
constexpr std::size_t NAJWIEKSZY_PLIK = 16 << 20;
constexpr char ZA_DUZY_PLIK[] = "plik wiekszy niz 16 MiB: to nie jest wzor na te plansze";

// `tekst` as it may be shown on a terminal: control characters, an escape
// among them, would act on the terminal that shows it. That is the C0
// controls and DEL, and the C1 controls (U+0080 to U+009F, CSI among them)
// as UTF-8 writes them; a byte that is no part of UTF-8 is shown as ? too,
// since a terminal may take a lone 0x9B for CSI. A tab is a space, and the
// spaces at either end go.
inline std::string bez_sterujacych(std::string_view tekst)
{
    std::string czysty;
    for (std::size_t i = 0; i < tekst.size();) {
        const auto u = static_cast<unsigned char>(tekst[i]);
        if (u < 0x80) {
            czysty += u == '\t' ? ' ' : (u < 0x20 || u == 0x7f) ? '?' : static_cast<char>(u);
            ++i;
            continue;
        }
        // The length of the UTF-8 sequence that begins here, its code
        // point, and whether it is whole and in its shortest form.
        const std::size_t dlugosc = u >= 0xf0 && u <= 0xf4 ? 4 : u >= 0xe0 ? 3 : u >= 0xc2 && u <= 0xdf ? 2 : 0;
        std::uint32_t znak = dlugosc == 4 ? (u & 0x07U) : dlugosc == 3 ? (u & 0x0fU) : (u & 0x1fU);
        bool dobry = dlugosc > 0 && i + dlugosc <= tekst.size();
        for (std::size_t k = 1; dobry && k < dlugosc; ++k) {
            const auto c = static_cast<unsigned char>(tekst[i + k]);
            dobry = (c & 0xc0U) == 0x80;
            znak = (znak << 6) | (c & 0x3fU);
        }
        dobry = dobry && !(dlugosc == 3 && znak < 0x800) && !(dlugosc == 4 && (znak < 0x10000 || znak > 0x10ffff)) &&
                !(znak >= 0xd800 && znak <= 0xdfff) && !(znak >= 0x80 && znak <= 0x9f);
        if (!dobry) {
            czysty += '?';
            ++i;
            continue;
        }
        czysty.append(tekst.substr(i, dlugosc));
        i += dlugosc;
    }
    const std::size_t koniec = czysty.find_last_not_of(' ');
    czysty.erase(koniec == std::string::npos ? 0 : koniec + 1);
    const std::size_t poczatek = czysty.find_first_not_of(' ');
    return poczatek == std::string::npos ? std::string() : czysty.substr(poczatek);
}

// One line on standard error, "program: powod", and the end, with `status`.
// What the line names of a file or an argument is cleaned by the caller.
[[noreturn]] inline void odmowa(const char* program, const std::string& powod, int status)
{
    (void)std::fputs((std::string(program) + ": " + powod + "\n").c_str(), stderr);
    std::exit(status);
}

// Why a file could not be read, or written if `pisanie` says so: the
// reasons that people meet in Polish, and the system's own words for the
// rest. A failure with no reason of its own is an input/output error.
inline std::string dlaczego(int blad, bool pisanie = false)
{
    switch (blad) {
    case ENOENT:
    case ENOTDIR:
        return pisanie ? "nie ma takiego folderu" : "nie ma takiego pliku";
    case EACCES:
    case EPERM:
        return pisanie ? "nie wolno tu pisac" : "nie wolno go czytac";
    case EROFS:
        return "nie wolno tu pisac";
    case EISDIR:
        return "to folder, a nie plik";
    case ENOSPC:
        return "brak miejsca na dysku";
    case EFBIG:
        return "plik jest za duzy";
    case 0:
        return std::strerror(EIO);
    default:
        return std::strerror(blad);
    }
}

// === Reading =================================================================

// How a bounded read ended.
enum class Odczyt { caly, za_duzy, blad };

// All of `f` into `tekst`, up to NAJWIEKSZY_PLIK bytes; past that the read
// stops. On a failure, errno says why.
inline Odczyt wczytaj(std::FILE* f, std::string& tekst)
{
    char porcja[1 << 16];
    for (std::size_t n = 0; (n = std::fread(porcja, 1, sizeof porcja, f)) > 0;) {
        tekst.append(porcja, n);
        if (tekst.size() > NAJWIEKSZY_PLIK) {
            return Odczyt::za_duzy;
        }
    }
    return std::ferror(f) != 0 ? Odczyt::blad : Odczyt::caly;
}

// Why the file `nazwa` could not be opened or read (`co`, "nie da sie
// otworzyc pliku" or "nie da sie przeczytac pliku"), with errno `blad`. A
// folder is said to be one, the same everywhere: some systems open one and
// fail at the read, others refuse to open it, each with a reason of its own.
inline std::string nie_da_sie(const char* nazwa, const char* co, int blad)
{
    struct stat stan = {};
    if (stat(nazwa, &stan) == 0 && (stan.st_mode & S_IFMT) == S_IFDIR) {
        return dlaczego(EISDIR);
    }
    return std::string(co) + ": " + dlaczego(blad);
}

// All of the file `nazwa` into `tekst`: nothing if it is read whole, or
// else why not, as a refusal says it.
inline std::string wczytaj_plik(const char* nazwa, std::string& tekst)
{
    std::FILE* f = std::fopen(nazwa, "rb");
    if (f == nullptr) {
        return nie_da_sie(nazwa, "nie da sie otworzyc pliku", errno);
    }
    const Odczyt odczyt = wczytaj(f, tekst);
    const int blad = errno;
    (void)std::fclose(f);
    if (odczyt == Odczyt::za_duzy) {
        return ZA_DUZY_PLIK;
    }
    if (odczyt == Odczyt::blad) {
        return nie_da_sie(nazwa, "nie da sie przeczytac pliku", blad);
    }
    return std::string();
}

// Whether `tekst` is the game's dialogue: its first word is a whole
// number, as the game reads it. No pattern format begins so: RLE's runs
// without a header may begin with a count, but a letter follows it.
inline bool to_dialog(const std::string& tekst)
{
    const std::string_view odstepy = " \t\r\n\v\f";
    const std::size_t i = tekst.find_first_not_of(odstepy);
    if (i == std::string::npos) {
        return false;
    }
    const std::size_t cyfra = (tekst[i] == '-' || tekst[i] == '+') ? i + 1 : i;
    const std::size_t za = tekst.find_first_not_of("0123456789", cyfra);
    return za != cyfra && cyfra < tekst.size() &&
           (za == std::string::npos || odstepy.find(tekst[za]) != std::string_view::npos);
}

// The next whole number of `tekst` from `i` on, after white space, as the
// game reads one; false where there is none, or it does not fit in an int,
// which end the dialogue as they end the game's.
inline bool liczba_dialogu(const std::string& tekst, std::size_t& i, long long& wynik)
{
    while (i < tekst.size() && std::strchr(" \t\r\n\v\f", tekst[i]) != nullptr && tekst[i] != '\0') {
        ++i;
    }
    bool minus = false;
    if (i < tekst.size() && (tekst[i] == '-' || tekst[i] == '+')) {
        minus = tekst[i++] == '-';
    }
    if (i >= tekst.size() || tekst[i] < '0' || tekst[i] > '9') {
        return false;
    }
    long long n = 0;
    while (i < tekst.size() && tekst[i] >= '0' && tekst[i] <= '9') {
        n = n * 10 + (tekst[i++] - '0');
        if (n > 2147483648LL) {
            return false;
        }
    }
    wynik = minus ? -n : n;
    return wynik >= -2147483648LL && wynik <= 2147483647LL;
}

// The cells, column and row from 1, that the dialogue `tekst` brings to
// life, as the game would: pairs until a column of 0 or anything that is no
// number, pairs off the board passed over. False if it asks for the board
// filled at random (-1), which the game does in place of every cell before.
inline bool komorki_dialogu(const std::string& tekst, std::vector<std::pair<int, int>>& komorki)
{
    std::size_t i = 0;
    long long kolumna = 0;
    long long rzad = 0;
    while (liczba_dialogu(tekst, i, kolumna) && kolumna != 0) {
        if (kolumna == -1) {
            return false;
        }
        if (!liczba_dialogu(tekst, i, rzad)) {
            break;
        }
        if (kolumna >= 1 && kolumna <= KOLUMNY && rzad >= 1 && rzad <= RZEDY) {
            komorki.emplace_back(static_cast<int>(kolumna), static_cast<int>(rzad));
        }
    }
    return true;
}

// The game's dialogue for a board whose cell in row `y` and column `x`,
// both from 0, `zywa(y, x)` says is alive: one "column row" a line for each
// live cell, row by row, then 0. The editor writes it on Enter, the viewer
// on e, and the census for a seed's board.
template <typename Zywa>
std::string dialog_planszy(Zywa zywa)
{
    std::string tekst;
    for (int y = 0; y < RZEDY; ++y) {
        for (int x = 0; x < KOLUMNY; ++x) {
            if (zywa(y, x)) {
                tekst += std::to_string(x + 1) + " " + std::to_string(y + 1) + "\n";
            }
        }
    }
    return tekst + "0\n";
}

// === Writing =================================================================

#ifdef _WIN32

// Writes all of `tekst` to the C library's descriptor `fd`; false once it
// cannot.
inline bool pisz_wszystko(int fd, const char* tekst, std::size_t dlugosc)
{
    while (dlugosc > 0) {
        const int n = _write(fd, tekst, static_cast<unsigned>(dlugosc));
        if (n <= 0) {
            return false;
        }
        tekst += n;
        dlugosc -= static_cast<std::size_t>(n);
    }
    return true;
}

#else

// Writes all of `tekst` to `fd`, in one call unless the system takes less;
// false once it cannot (the reader has gone, the disk is full), with errno
// saying why.
inline bool pisz_wszystko(int fd, const char* tekst, std::size_t dlugosc)
{
    while (dlugosc > 0) {
        const ssize_t n = write(fd, tekst, dlugosc);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        tekst += n;
        dlugosc -= static_cast<std::size_t>(n);
    }
    return true;
}

#endif

// === Saving ==================================================================
//
// z in the viewer and in the editor writes the board as RLE, the format Life
// programs share, to a new file in the current folder,
// gra-w-zycie-<generation>.rle, or with -2, -3 and so on after the
// generation: never over a file that is there.

// The board, 20 rows of 70 cells, '1' alive and '0' dead, as RLE: its name
// and what it is in #N and #C lines (`skad` and `from` say where it comes
// from, in Polish and in English, or nothing), the header of the whole
// board, so that it is read back in its place, with the board's own plane
// in Golly's form of the rule, B3/S23:P70,20 (70 x 20, its edges not
// wrapping), so that Golly runs it as the game does rather than on a plane
// without end; then the runs (a count where it is more than 1, b dead, o
// alive, $ the end of a row) in lines of at most 70 characters, and ! at
// the end.
inline std::string rle(const char (&plansza)[RZEDY][KOLUMNY], long long pokolenie, const char* skad, const char* from)
{
    int zywe = 0;
    for (const auto& rzad : plansza) {
        for (const char komorka : rzad) {
            zywe += komorka == '1' ? 1 : 0;
        }
    }
    const std::string n = std::to_string(pokolenie);
    const std::string m = std::to_string(zywe);
    std::string tekst = "#N gra-w-zycie-" + n + "\n#C Pokolenie " + n + " gry w zycie" + skad +
                        ", zywych komorek: " + m + ".\n#C Generation " + n + " of the game of life" + from +
                        ", live cells: " + m + ".\nx = " + std::to_string(KOLUMNY) + ", y = " +
                        std::to_string(RZEDY) + ", rule = B3/S23:P" + std::to_string(KOLUMNY) + "," +
                        std::to_string(RZEDY) + "\n";
    // RLE's own limit on a line, the same 70 as the board's width by chance.
    constexpr std::size_t NAJDLUZSZA_LINIA_RLE = 70;
    std::vector<std::string> kawalki;
    const auto dodaj = [&](int ile, char co) { kawalki.push_back((ile > 1 ? std::to_string(ile) : "") + co); };
    int konce = 0;  // row ends not yet written
    for (const auto& rzad : plansza) {
        int dlugosc = KOLUMNY;
        while (dlugosc > 0 && rzad[dlugosc - 1] != '1') {
            --dlugosc;
        }
        if (dlugosc == 0) {
            ++konce;
            continue;
        }
        if (konce > 0) {
            dodaj(konce, '$');
        }
        for (int x = 0; x < dlugosc;) {
            int ile = 1;
            while (x + ile < dlugosc && (rzad[x + ile] == '1') == (rzad[x] == '1')) {
                ++ile;
            }
            dodaj(ile, rzad[x] == '1' ? 'o' : 'b');
            x += ile;
        }
        konce = 1;
    }
    kawalki.emplace_back("!");
    std::string linia;
    for (const std::string& k : kawalki) {
        if (linia.size() + k.size() > NAJDLUZSZA_LINIA_RLE) {
            tekst += linia + "\n";
            linia.clear();
        }
        linia += k;
    }
    return tekst + linia + "\n";
}

// Writes `tekst` to a new file `nazwa`, never over one that is there;
// false, with errno saying why, if it cannot. A file written only in part
// is taken away.
inline bool nowy_plik(const std::string& nazwa, const std::string& tekst)
{
#ifdef _WIN32
    const int plik = _open(nazwa.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    const int plik = open(nazwa.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
    if (plik < 0) {
        return false;
    }
    errno = 0;
    bool dobrze = pisz_wszystko(plik, tekst.data(), tekst.size());
    const int blad = errno;
#ifdef _WIN32
    dobrze = _close(plik) == 0 && dobrze;
#else
    dobrze = close(plik) == 0 && dobrze;
#endif
    if (!dobrze) {
        (void)std::remove(nazwa.c_str());
        errno = blad != 0 ? blad : EIO;
    }
    return dobrze;
}

// Saves the board as above; returns what the status line says of it:
// "zapisano" and the file's name, or "nie zapisano" and why.
inline std::string zapisz_rle(const char (&plansza)[RZEDY][KOLUMNY], long long pokolenie, const char* skad, const char* from)
{
    const std::string tekst = rle(plansza, pokolenie, skad, from);
    const std::string poczatek = "gra-w-zycie-" + std::to_string(pokolenie);
    for (int n = 1; n <= 1000; ++n) {
        const std::string nazwa = poczatek + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".rle";
        if (nowy_plik(nazwa, tekst)) {
            return "zapisano " + nazwa;
        }
        if (errno != EEXIST) {
            return "nie zapisano: " + dlaczego(errno, true);
        }
    }
    return "nie zapisano: za duzo plikow " + poczatek;
}

// === The programs next to this one ===========================================

#ifdef _WIN32

// This program's folder, with its backslash, or nothing if it cannot tell.
inline std::string katalog_programu(const char* /*argv0*/)
{
    char sciezka[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, sciezka, sizeof sciezka);
    const std::string s(sciezka, n < sizeof sciezka ? n : 0);
    const std::size_t koniec = s.find_last_of("\\/");
    return koniec == std::string::npos ? std::string() : s.substr(0, koniec + 1);
}

// `slowo` as one more argument of a command line, quoted as the C library
// splits one.
inline void dopisz(std::string& linia, const std::string& slowo)
{
    linia += linia.empty() ? "\"" : " \"";
    std::size_t ukosniki = 0;
    for (const char c : slowo) {
        if (c == '\\') {
            ++ukosniki;
        } else {
            if (c == '"') {
                linia.append(ukosniki + 1, '\\');
            }
            ukosniki = 0;
        }
        linia += c;
    }
    linia.append(ukosniki, '\\');
    linia += '"';
}

// Everything that a program writes into the pipe `z` until it closes it,
// kept up to NAJWIEKSZY_PLIK bytes; the rest is read and dropped, so that
// the program is never left waiting on a full pipe.
inline std::string czytaj_wszystko(HANDLE z)
{
    std::string tekst;
    char porcja[4096];
    DWORD n = 0;
    while (ReadFile(z, porcja, sizeof porcja, &n, nullptr) != 0 && n > 0) {
        if (tekst.size() < NAJWIEKSZY_PLIK) {
            tekst.append(porcja, n);
        }
    }
    return tekst;
}

#else

// This program's folder, with its slash, or nothing if it cannot tell.
inline std::string katalog_programu(const char* argv0)
{
    std::string s;
    char sciezka[4096];
    const ssize_t n = readlink("/proc/self/exe", sciezka, sizeof sciezka);
    if (n > 0 && static_cast<std::size_t>(n) < sizeof sciezka) {
        s.assign(sciezka, static_cast<std::size_t>(n));
    } else if (argv0 != nullptr && std::strchr(argv0, '/') != nullptr) {
        s = argv0;
    }
    const std::size_t koniec = s.rfind('/');
    return koniec == std::string::npos ? std::string() : s.substr(0, koniec + 1);
}

// Everything that a program writes into the pipe `z` until it closes it,
// kept up to NAJWIEKSZY_PLIK bytes; the rest is read and dropped, so that
// the program is never left waiting on a full pipe.
inline std::string czytaj_wszystko(int z)
{
    std::string tekst;
    char porcja[4096];
    for (;;) {
        const ssize_t n = read(z, porcja, sizeof porcja);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return tekst;
        }
        if (tekst.size() < NAJWIEKSZY_PLIK) {
            tekst.append(porcja, static_cast<std::size_t>(n));
        }
    }
}

#endif

// === The graph ===============================================================
//
// The viewer's graph of the live cells and the census's histogram of where
// the fate begins draw their columns alike: as high as the count, the
// largest filling the rows, rounded up to the next eighth of a row with
// UTF-8's blocks under a UTF-8 locale, and otherwise to the next whole row
// of #, so that a count of one always shows.

// Whether the locale is UTF-8: the first of LC_ALL, LC_CTYPE and LANG that
// is set and not empty says, as the C library would take it.
inline bool utf8_w_otoczeniu()
{
    for (const char* nazwa : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* wartosc = std::getenv(nazwa);
        if (wartosc != nullptr && *wartosc != '\0') {
            std::string male(wartosc);
            std::transform(male.begin(), male.end(), male.begin(),
                           [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
            return male.find("utf-8") != std::string::npos || male.find("utf8") != std::string::npos;
        }
    }
    return false;
}

// The height of a column of `ile`, in eighths of a row if `osme`, or else
// in rows, in a graph `wysokosc` rows high whose largest column is
// `najwiecej`.
inline int wysokosc_slupka(long long ile, long long najwiecej, int wysokosc, bool osme)
{
    if (ile <= 0) {
        return 0;
    }
    const long long pelna = static_cast<long long>(wysokosc) * (osme ? 8 : 1);
    return static_cast<int>((ile * pelna + najwiecej - 1) / najwiecej);
}

// What a column `h` high (as wysokosc_slupka gives it) shows in the row
// with `poziom` rows below it: a block of eighths, or # and a space.
inline const char* kawalek_slupka(int h, int poziom, bool utf8)
{
    static const char* const OSMEGO[] = {"\u2581", "\u2582", "\u2583", "\u2584",
                                         "\u2585", "\u2586", "\u2587", "\u2588"};
    if (!utf8) {
        return h > poziom ? "#" : " ";
    }
    if (h >= (poziom + 1) * 8) {
        return OSMEGO[7];
    }
    if (h > poziom * 8) {
        return OSMEGO[h - poziom * 8 - 1];
    }
    return " ";
}

// === Keys ====================================================================
//
// The viewer and the editor each say their keys once, in a table of
// Klawisz (in klawisze.h, where the one command's --help reads them too):
// the status line's hints, the help (?), the switch and the usage text are
// all made from it.

// One key: its name in the help, its hint, where the hint stands, what it
// does in words, and the bytes that press it with what each does. `Co` is
// the program's own list of what a key does, whose first, 0, is nothing.
template <typename Co>
struct Klawisz {
    const char* nazwa;       // as the help names it, "spacja, x"; null for none
    const char* podpowiedz;  // its hint, "spacja: zycie", or null
    int miejsce;             // the hint's place, from 1, the most needed first; 0 for none, or as the program says
    const char* pomoc;       // what it does, in the help; a second line after '\n'
    const char* litery;      // the bytes that press it
    Co co[4];                // what each of them does, or the first for all
};

// What the byte `c` does, as `klawisze` say, or nothing.
template <typename Co, std::size_t N>
Co z_litery(const Klawisz<Co> (&klawisze)[N], unsigned char c)
{
    for (const Klawisz<Co>& k : klawisze) {
        for (std::size_t i = 0; c != 0 && k.litery[i] != '\0'; ++i) {
            if (static_cast<unsigned char>(k.litery[i]) == c) {
                return i < 4 && k.co[i] != Co{} ? k.co[i] : k.co[0];
            }
        }
    }
    return Co{};
}

// The help's lines of the keys that `jest` says are there: each name
// after two spaces, in a column `szerokosc` wide, then what it does, its
// second line under the first.
template <typename Co, std::size_t N, typename Jest>
std::vector<std::string> linie_pomocy(const Klawisz<Co> (&klawisze)[N], std::size_t szerokosc, Jest jest)
{
    std::vector<std::string> linie;
    for (const Klawisz<Co>& k : klawisze) {
        if (k.nazwa == nullptr || !jest(k)) {
            continue;
        }
        std::string nazwa = k.nazwa;
        nazwa.resize(std::max(nazwa.size() + 2, szerokosc), ' ');
        const std::string pomoc = k.pomoc;
        const std::size_t drugi = pomoc.find('\n');
        linie.push_back("  " + nazwa + pomoc.substr(0, drugi));
        if (drugi != std::string::npos) {
            linie.push_back(std::string(szerokosc + 2, ' ') + pomoc.substr(drugi + 1));
        }
    }
    return linie;
}

// For every key of a table, there.
template <typename Co>
bool kazdy(const Klawisz<Co>& /*k*/)
{
    return true;
}

// The same lines as one text, each ended by a line break, for --help.
template <typename Co, std::size_t N, typename Jest>
std::string tekst_pomocy(const Klawisz<Co> (&klawisze)[N], std::size_t szerokosc, Jest jest)
{
    std::string tekst;
    for (const std::string& linia : linie_pomocy(klawisze, szerokosc, jest)) {
        tekst += linia + "\n";
    }
    return tekst;
}

// The hints, two spaces apart, in the order of their places as `miejsce`
// gives them (those of no place, 0 or less, left out), as many as fit whole
// in `szerokosc` columns: a narrow window leaves out the least needed, and
// never cuts one in the middle.
template <typename Co, std::size_t N, typename Miejsce>
std::string podpowiedzi(const Klawisz<Co> (&klawisze)[N], std::size_t szerokosc, Miejsce miejsce)
{
    std::vector<const Klawisz<Co>*> po_kolei;
    for (const Klawisz<Co>& k : klawisze) {
        if (k.podpowiedz != nullptr && miejsce(k) > 0) {
            po_kolei.push_back(&k);
        }
    }
    std::stable_sort(po_kolei.begin(), po_kolei.end(),
                     [&](const Klawisz<Co>* a, const Klawisz<Co>* b) { return miejsce(*a) < miejsce(*b); });
    std::string linia;
    for (const Klawisz<Co>* k : po_kolei) {
        const std::string dalej = (linia.empty() ? "" : "  ") + std::string(k->podpowiedz);
        if (linia.size() + dalej.size() > szerokosc) {
            break;
        }
        linia += dalej;
    }
    return linia;
}

// === Arguments ===============================================================
//
// Each program reads its arguments once, with czytaj_argumenty: its options
// in any order, each once unless it may stand more often, with the words
// that follow it as its values; --help, -h and --version wherever they stand
// before a "--"; and every other argument, in order, for the program to
// take. After "--" every argument is one of those, even one that begins
// with "-". A refusal is one line, with where to learn more, and status 2.

// --help or -h, and --version, wherever they stand before a "--": the usage
// text, or the program's name and version, on standard output, and the
// end, with status 0, or 1 if it could not be written. Anything else is
// left for the program's own arguments.
inline void pomoc_albo_wersja(int argc, char** argv, const char* program, const char* uzycie)
{
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            (void)std::fputs(uzycie, stdout);
            std::exit(std::fflush(stdout) == 0 ? 0 : 1);
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            (void)std::fputs((std::string(program) + " " GRA_W_ZYCIE_WERSJA "\n").c_str(), stdout);
            std::exit(std::fflush(stdout) == 0 ? 0 : 1);
        }
    }
}

// The arguments refused, in one line that says why and where to learn
// more; status 2.
[[noreturn]] inline void zle_argumenty(const char* program, const std::string& co)
{
    odmowa(program, co + " (wiecej: " + program + " --help)", 2);
}

// An option the program does not know, named (cleaned, since it may hold
// anything), with where to learn more; status 2.
[[noreturn]] inline void nieznana_opcja(const char* program, const char* opcja)
{
    zle_argumenty(program, "nieznana opcja " + bez_sterujacych(opcja));
}

// One option that a program takes: its name, what it does with the words
// that follow it (`slowa` of them, its values), what is said when they are
// missing, and whether it may stand more than once.
struct Opcja {
    const char* nazwa;
    std::function<void(char** slowa)> zrob;
    int slowa = 0;
    const char* bez_slow = "";
    bool wiele = false;
};

// How a program reads its arguments: its name and usage text, its options,
// and what it does with each other argument. If `liczby`, a word of "-"
// and then a digit, a point or a comma is such an argument (a number, to
// be refused as one), not an option.
struct Argumenty {
    const char* program;
    const char* uzycie;
    std::vector<Opcja> opcje;
    std::function<void(const char* slowo)> slowo;
    bool liczby = false;
};

// Reads `argv` as `a` says, in one pass; see above.
inline void czytaj_argumenty(int argc, char** argv, const Argumenty& a)
{
    pomoc_albo_wersja(argc, argv, a.program, a.uzycie);
    std::vector<bool> byla(a.opcje.size(), false);
    bool opcje = true;
    for (int i = 1; i < argc; ++i) {
        char* s = argv[i];
        if (opcje && std::strcmp(s, "--") == 0) {
            opcje = false;
            continue;
        }
        const bool liczba = a.liczby && s[1] != '\0' && std::strchr("0123456789.,", s[1]) != nullptr;
        if (!opcje || s[0] != '-' || s[1] == '\0' || liczba) {
            a.slowo(s);
            continue;
        }
        std::size_t k = 0;
        while (k < a.opcje.size() && std::strcmp(a.opcje[k].nazwa, s) != 0) {
            ++k;
        }
        if (k == a.opcje.size()) {
            nieznana_opcja(a.program, s);
        }
        const Opcja& o = a.opcje[k];
        if (byla[k] && !o.wiele) {
            zle_argumenty(a.program, std::string("powtorzona opcja ") + o.nazwa);
        }
        byla[k] = true;
        if (argc - 1 - i < o.slowa) {
            zle_argumenty(a.program, o.bez_slow);
        }
        o.zrob(argv + i + 1);
        i += o.slowa;
    }
}

// The arguments of a program that takes `opcje` and one file at most,
// which it returns (or null); a second file is refused.
inline const char* najwyzej_jeden_plik(int argc, char** argv, const char* program, const char* uzycie,
                                       std::vector<Opcja> opcje)
{
    const char* plik = nullptr;
    czytaj_argumenty(argc, argv, {program, uzycie, std::move(opcje), [&](const char* slowo) {
                                      if (plik != nullptr) {
                                          zle_argumenty(program, "podaj najwyzej jeden plik");
                                      }
                                      plik = slowo;
                                  }});
    return plik;
}

// === Where a pattern stands ==================================================
//
// --at, --rotate and --flip, which the converter takes, and the editor and
// the one command take too, to pass on to it with the file they give it.

// A whole number from `od` to `do_`, or 0.
inline int liczba_z(const char* tekst, int od, int do_)
{
    int n = 0;
    for (const char* c = tekst; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9' || n > do_) {
            return 0;
        }
        n = n * 10 + (*c - '0');
    }
    return *tekst != '\0' && n >= od && n <= do_ ? n : 0;
}

// What the options ask for, and their words, in the order given.
struct Polozenie {
    bool przy = false;  // --at
    int kolumna = 0;
    int rzad = 0;
    std::string obroty;  // 'r' for each --rotate, 'f' for each --flip, in order
    std::vector<std::string> slowa;
};

// The three options for `program`'s reader, which fill `p`: --at once, with
// a column and a row on the board, --rotate and --flip as often as given.
inline std::vector<Opcja> opcje_polozenia(Polozenie& p, const char* program)
{
    static constexpr char ZLE_AT[] = "--at chce kolumny (1-70) i rzedu (1-20)";
    return {
        {"--at",
         [&p, program](char** slowa) {
             p.kolumna = liczba_z(slowa[0], 1, KOLUMNY);
             p.rzad = liczba_z(slowa[1], 1, RZEDY);
             if (p.kolumna == 0 || p.rzad == 0) {
                 zle_argumenty(program, ZLE_AT);
             }
             p.przy = true;
             p.slowa.insert(p.slowa.end(), {"--at", slowa[0], slowa[1]});
         },
         2, ZLE_AT},
        {"--rotate",
         [&p](char** /*slowa*/) {
             p.obroty += 'r';
             p.slowa.emplace_back("--rotate");
         },
         0, "", true},
        {"--flip",
         [&p](char** /*slowa*/) {
             p.obroty += 'f';
             p.slowa.emplace_back("--flip");
         },
         0, "", true},
    };
}

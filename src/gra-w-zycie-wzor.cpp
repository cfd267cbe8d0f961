// gra-w-zycie-wzor: a pattern file turned into the game's dialogue.
//
//   gra-w-zycie-wzor [--at KOLUMNA RZAD] [--rotate]... [--flip] PLIK
//   gra-w-zycie-wzor copperhead.rle | gra-w-zycie | gra-w-zycie-wolno
//
// Reads a pattern in any of the formats that Life programs and pattern
// collections keep them in (RLE, plaintext, Life 1.05 and 1.06, any of them
// gzipped), or the game's own dialogue, so that one may be turned and
// moved too, told apart by their content and not their names, and writes
// what the game takes on its standard input: one column and row per line,
// each on the board, then 0, then a blank line and the pattern's name, size
// and comments, which the game never reads.
//
// A file on this very board's plane, Golly's rule B3/S23:P70,20, as the
// viewer and the editor save a board, is read with every cell where it
// stands on that plane.
//
// A pattern for another rule, one too big for the 70 x 20 board (saying so
// if it would fit turned, with the option that turns it), an empty one, or
// an empty file is refused, with one line on standard error (which begins with
// the name that --caller gives, when the editor or the one command runs it
// for a player), and nothing goes to standard output: a picture that runs
// differently here, or is cut at the board's edge, is worse than none. Memory stays bounded whatever the file
// holds: it is read up to a limit, and no more cells are kept than the board
// has room for.
//
// Standard library only, but for zlib, for the gzipped files. The cleaning
// of what it shows, the bounded read, the reasons a file cannot be read and
// --help and --version are shared with the viewer, the editor and the one
// command, in pliki.h.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <zlib.h>

#include "pliki.h"

// === The pattern ===========================================================

// No pattern with more live cells than the board has fits on it.
constexpr std::size_t NAJWIECEJ_KOMOREK = std::size_t{KOLUMNY} * RZEDY;
// A file, or what a gzipped one unpacks to, is read up to NAJWIEKSZY_PLIK.
// Coordinates beyond this are no pattern's; they stop the reading before
// any sum of them could overflow.
constexpr std::int64_t DALEKO = std::int64_t{1} << 40;

// What each reader hands back: the live cells as the file gives them, the
// box around all of them (also those past the first NAJWIECEJ_KOMOREK,
// which are counted but not kept), the rule, and the words about it.
struct Wzor {
    std::vector<std::pair<std::int64_t, std::int64_t>> komorki;  // column, row
    std::size_t ile = 0;
    std::int64_t lewo = 0, prawo = -1, gora = 0, dol = -1;
    bool regula_podana = false;
    std::string regula;  // as a refusal shows it: cleaned, and cut if long
    bool zycie = true;   // whether the rule, read whole, is Conway's Life here
    bool plansza_gry = false;  // whether its plane is this very board, :P70,20
    // Where the file's cell 0 0 stands on the rule's plane, whose middle is
    // 0 0, as Golly places it: RLE's #CXRLE Pos, or else its declared box
    // centred there; Life 1.05 and 1.06 give the plane's own coordinates.
    std::int64_t od_x = 0, od_y = 0;
    std::string nazwa;
    std::vector<std::string> komentarze;
    std::size_t dlugosc_komentarzy = 0;
    // The box that the file itself declares, from its top left corner, as
    // RLE's header and a plaintext's rows do; -1 where it declares none.
    std::int64_t pole_szerokosc = -1;
    std::int64_t pole_wysokosc = -1;
    bool za_wiele = false;  // more cells, each counted once, than the board has

    std::int64_t szerokosc() const { return ile == 0 ? 0 : prawo - lewo + 1; }
    std::int64_t wysokosc() const { return ile == 0 ? 0 : dol - gora + 1; }
};

// Why the file was refused, and at which line, if one is to blame.
struct Blad {
    std::string powod;
    long linia = 0;
};

bool blad(Blad& b, const std::string& powod, long linia = 0)
{
    b.powod = powod;
    b.linia = linia;
    return false;
}

// The cells each once, in order of row and column.
void jedna_kazda(Wzor& w)
{
    std::sort(w.komorki.begin(), w.komorki.end(),
              [](const auto& a, const auto& b) { return std::make_pair(a.second, a.first) < std::make_pair(b.second, b.first); });
    w.komorki.erase(std::unique(w.komorki.begin(), w.komorki.end()), w.komorki.end());
    if (w.komorki.size() > NAJWIECEJ_KOMOREK) {
        w.za_wiele = true;
        w.komorki.clear();
        w.komorki.shrink_to_fit();
    }
}

bool dodaj(Wzor& w, std::int64_t x, std::int64_t y, Blad& b, long linia)
{
    if (x > DALEKO || x < -DALEKO || y > DALEKO || y < -DALEKO) {
        return blad(b, "komorka za daleko od poczatku wzoru", linia);
    }
    if (w.ile == 0) {
        w.lewo = w.prawo = x;
        w.gora = w.dol = y;
    }
    w.lewo = std::min(w.lewo, x);
    w.prawo = std::max(w.prawo, x);
    w.gora = std::min(w.gora, y);
    w.dol = std::max(w.dol, y);
    ++w.ile;
    // A cell listed twice is one cell: the list is made unique whenever it
    // has twice the board's cells, and more than the board's unique ones
    // are no pattern for it.
    if (!w.za_wiele) {
        w.komorki.emplace_back(x, y);
        if (w.komorki.size() >= 2 * NAJWIECEJ_KOMOREK) {
            jedna_kazda(w);
        }
    }
    return true;
}

// A name, a rule or a comment is shown cleaned of control characters
// (bez_sterujacych), which would act on the terminal that shows the
// dialogue, and cut to a length that a person reads: a file may hold one
// line of 16 MiB, which cleaned whole would take several times its size.
constexpr std::size_t NAJDLUZSZA_NAZWA = 120;       // a name, or a rule in a refusal
constexpr std::size_t NAJDLUZSZY_KOMENTARZ = 1000;  // a line of comment

// `tekst` as it is shown: cleaned, and if longer than `najwiecej` bytes,
// cut there, never inside a letter of UTF-8, with ... after it. The blanks
// and tabs at either end, as after "#N", are not shown, nor counted.
std::string napis(std::string_view tekst, std::size_t najwiecej)
{
    tekst.remove_prefix(std::min(tekst.find_first_not_of(" \t"), tekst.size()));
    tekst.remove_suffix(tekst.size() - std::min(tekst.find_last_not_of(" \t") + 1, tekst.size()));
    if (tekst.size() <= najwiecej) {
        return bez_sterujacych(tekst);
    }
    std::size_t koniec = najwiecej;
    for (int k = 0; k < 3 && koniec > 0 && (static_cast<unsigned char>(tekst[koniec]) & 0xc0U) == 0x80; ++k) {
        --koniec;
    }
    return bez_sterujacych(tekst.substr(0, koniec)) + "...";
}

// Keeps a comment for the words after the dialogue, up to 64 KiB of them
// in all: they are for a person to read, and a file of 16 MiB of comments
// would otherwise be kept, and written, whole.
void dodaj_komentarz(Wzor& w, std::string_view tekst)
{
    constexpr std::size_t NAJWIECEJ = 64 << 10;
    if (w.dlugosc_komentarzy >= NAJWIECEJ) {
        return;
    }
    std::string czysty = napis(tekst, NAJDLUZSZY_KOMENTARZ);
    if (!czysty.empty() && w.dlugosc_komentarzy + czysty.size() <= NAJWIECEJ) {
        w.dlugosc_komentarzy += czysty.size() + 1;
        w.komentarze.push_back(std::move(czysty));
    }
}

bool to_zycie(std::string_view regula, bool& plansza_gry);

// The rule that a file gives: judged whole, kept as a refusal shows it.
void ustaw_regule(Wzor& w, std::string_view regula)
{
    w.regula_podana = true;
    w.regula = napis(regula, NAJDLUZSZA_NAZWA);
    w.zycie = to_zycie(regula, w.plansza_gry);
}

// === Lines of text ==========================================================

// The file's lines, each without its line end: LF, CR LF, CR CR LF (as a
// file whose CR LF went through a Windows text mode once more has it) or a
// CR alone (as old Macs wrote them). A line is a view into the text, which
// must outlive this. Only where every 64th line begins is kept, so that a
// file of 16 MiB of line ends takes a megabyte more, and not 33 bytes a
// line as a string each would; the readers go through the lines in order,
// and the line after the last one asked for is found at once.
class Linie {
public:
    explicit Linie(const std::string& tekst) : tekst_(tekst)
    {
        for (std::size_t od = 0; od < tekst.size(); od = nastepna(od)) {
            if (ile_ % CO_ILE == 0) {
                poczatki_.push_back(static_cast<std::uint32_t>(od));
            }
            ++ile_;
        }
    }

    std::size_t size() const { return ile_; }
    bool empty() const { return ile_ == 0; }
    const std::string& tekst() const { return tekst_; }
    std::string_view operator[](std::size_t n) const
    {
        if (ostatnia_ == n) {
            return widok_;
        }
        std::size_t od = 0;
        if (ostatnia_ != BRAK && n == ostatnia_ + 1) {
            od = nastepna_od_;
        } else {
            od = poczatki_[n / CO_ILE];
            for (std::size_t k = n / CO_ILE * CO_ILE; k < n; ++k) {
                od = nastepna(od);
            }
        }
        nastepna_od_ = nastepna(od);
        std::size_t koniec = nastepna_od_;
        while (koniec > od && (tekst_[koniec - 1] == '\n' || tekst_[koniec - 1] == '\r')) {
            --koniec;
        }
        ostatnia_ = n;
        widok_ = std::string_view(tekst_).substr(od, koniec - od);
        return widok_;
    }

    class Iterator {
    public:
        Iterator(const Linie& linie, std::size_t n) : linie_(linie), n_(n) {}
        std::string_view operator*() const { return linie_[n_]; }
        Iterator& operator++()
        {
            ++n_;
            return *this;
        }
        bool operator!=(const Iterator& inny) const { return n_ != inny.n_; }

    private:
        const Linie& linie_;
        std::size_t n_;
    };
    Iterator begin() const { return {*this, 0}; }
    Iterator end() const { return {*this, size()}; }

private:
    static constexpr std::size_t CO_ILE = 64;
    static constexpr std::size_t BRAK = static_cast<std::size_t>(-1);

    // Where the line after the one that begins at `od` begins.
    std::size_t nastepna(std::size_t od) const
    {
        for (std::size_t i = od; i < tekst_.size(); ++i) {
            const char c = tekst_[i];
            // A CR ends a line unless an LF, or CR LF, follows it: CR CR
            // with no LF after them is two line ends, and the empty line
            // between them a row.
            const bool przed_lf = i + 1 < tekst_.size() && tekst_[i + 1] == '\n';
            const bool przed_cr_lf = i + 2 < tekst_.size() && tekst_[i + 1] == '\r' && tekst_[i + 2] == '\n';
            if (c == '\n' || (c == '\r' && !przed_lf && !przed_cr_lf)) {
                return i + 1;
            }
        }
        return tekst_.size();
    }

    const std::string& tekst_;
    std::size_t ile_ = 0;
    std::vector<std::uint32_t> poczatki_;  // where lines 0, 64, 128 ... begin
    mutable std::size_t ostatnia_ = BRAK;  // the line last asked for
    mutable std::string_view widok_;       // that line
    mutable std::size_t nastepna_od_ = 0;  // where the line after it begins
};

bool zaczyna(std::string_view tekst, const char* poczatek)
{
    return tekst.compare(0, std::strlen(poczatek), poczatek) == 0;
}

char mala(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `tekst` is `slowo`, in capitals or not.
bool to_slowo(std::string_view tekst, std::string_view slowo)
{
    return tekst.size() == slowo.size() &&
           std::equal(tekst.begin(), tekst.end(), slowo.begin(), [](char a, char b) { return mala(a) == mala(b); });
}

// `tekst` without the blanks and tabs at either end.
std::string_view przyciete(std::string_view tekst)
{
    const std::size_t od = tekst.find_first_not_of(" \t");
    if (od == std::string_view::npos) {
        return {};
    }
    return tekst.substr(od, tekst.find_last_not_of(" \t") - od + 1);
}

bool pusta(std::string_view linia)
{
    return linia.find_first_not_of(" \t") == std::string::npos;
}

// A whole number, with a sign, from `tekst` at `i`, which it moves past it;
// false if there is none or it is beyond any pattern.
bool liczba(std::string_view tekst, std::size_t& i, std::int64_t& wynik)
{
    bool minus = false;
    if (i < tekst.size() && (tekst[i] == '-' || tekst[i] == '+')) {
        minus = tekst[i++] == '-';
    }
    if (i >= tekst.size() || tekst[i] < '0' || tekst[i] > '9') {
        return false;
    }
    wynik = 0;
    for (; i < tekst.size() && tekst[i] >= '0' && tekst[i] <= '9'; ++i) {
        wynik = wynik * 10 + (tekst[i] - '0');
        if (wynik > DALEKO) {
            return false;
        }
    }
    if (minus) {
        wynik = -wynik;
    }
    return true;
}

void pomin_odstepy(std::string_view tekst, std::size_t& i)
{
    while (i < tekst.size() && (tekst[i] == ' ' || tekst[i] == '\t')) {
        ++i;
    }
}

// === RLE ====================================================================
//
// Comment lines that begin with # (#r gives the rule, as XLife writes it,
// and Golly's #CXRLE Pos=x,y where the box's top left corner stands),
// then the header `x = W, y = H, rule = R` (the rule may be left out), then
// runs: a count of one or more digits
// (1 if none), and b or . for dead cells, o or A for live ones, $ for the
// end of a line (so 4$ leaves three blank lines), ! for the end of the
// pattern. Blanks, tabs and line ends may stand anywhere between them.

bool rle_test(const Linie& l)
{
    for (const std::string_view linia : l) {
        if (pusta(linia) || linia[0] == '#') {
            continue;
        }
        std::size_t i = 0;
        pomin_odstepy(linia, i);
        if (i < linia.size() && linia[i] == 'x') {
            ++i;
            pomin_odstepy(linia, i);
            return i < linia.size() && linia[i] == '=';
        }
        // Runs with no header at all, as some pattern collections keep them.
        return linia.find_first_not_of("0123456789bo$!.A \t") == std::string::npos &&
               linia.find_first_of("$!") != std::string::npos;
    }
    return false;
}

bool rle_naglowek(std::string_view linia, long numer, Wzor& w, Blad& b)
{
    // Pairs of key = value, split by commas, looked at where they stand in
    // the line and never copied whole: a key may be megabytes long.
    std::size_t od = 0;
    while (od <= linia.size()) {
        std::size_t koniec = linia.find(',', od);
        if (koniec == std::string_view::npos) {
            koniec = linia.size();
        }
        if (to_slowo(przyciete(linia.substr(od)).substr(0, 4), "rule")) {
            // The rule is the rest of the line: a bounded grid's has a comma.
            koniec = linia.size();
        }
        const std::string_view para = linia.substr(od, koniec - od);
        const std::size_t rowna = para.find('=');
        if (rowna == std::string_view::npos) {
            return blad(b, "zly naglowek RLE", numer);
        }
        const std::string_view klucz = przyciete(para.substr(0, rowna));
        const std::string_view wartosc = przyciete(para.substr(rowna + 1));
        if (to_slowo(klucz, "x") || to_slowo(klucz, "y")) {
            std::size_t i = 0;
            std::int64_t n = 0;
            if (!liczba(wartosc, i, n) || i != wartosc.size() || n < 0) {
                return blad(b, "zly rozmiar w naglowku RLE", numer);
            }
            (to_slowo(klucz, "x") ? w.prawo : w.dol) = n;
        } else if (to_slowo(klucz, "rule")) {
            ustaw_regule(w, wartosc);
        }
        od = koniec + 1;
    }
    return true;
}

bool rle_wczytaj(const Linie& l, Wzor& w, Blad& b)
{
    bool pozycja = false;  // #CXRLE Pos=x,y: where the box's top left corner stands
    std::int64_t pozycja_x = 0;
    std::int64_t pozycja_y = 0;
    std::size_t n = 0;
    for (; n < l.size() && (pusta(l[n]) || l[n][0] == '#'); ++n) {
        const std::string_view linia = l[n];
        if (pusta(linia)) {
            continue;
        }
        if (zaczyna(linia, "#N")) {
            if (w.nazwa.empty()) {
                w.nazwa = napis(linia.substr(2), NAJDLUZSZA_NAZWA);
            }
        } else if (zaczyna(linia, "#CXRLE")) {
            // Golly's own line, as "#CXRLE Pos=-35,-10 Gen=54".
            const std::size_t od = linia.find("Pos=");
            std::size_t i = od + 4;
            pozycja = od != std::string_view::npos && liczba(linia, i, pozycja_x) && i < linia.size() &&
                      linia[i++] == ',' && liczba(linia, i, pozycja_y);
        } else if (zaczyna(linia, "#C") || zaczyna(linia, "#c") || zaczyna(linia, "#O")) {
            dodaj_komentarz(w, linia.substr(2));
        } else if (zaczyna(linia, "#r")) {
            // XLife's way to give the rule, as S/B.
            ustaw_regule(w, linia.substr(2));
        }
    }
    if (n < l.size()) {
        std::size_t i = 0;
        pomin_odstepy(l[n], i);
        if (i < l[n].size() && l[n][i] == 'x') {
            Wzor naglowek;
            if (!rle_naglowek(l[n], static_cast<long>(n + 1), naglowek, b)) {
                return false;
            }
            // The box it declares, which is placed if the cells lie in it.
            w.pole_szerokosc = naglowek.prawo;
            w.pole_wysokosc = naglowek.dol;
            if (naglowek.regula_podana) {
                w.regula_podana = true;
                w.regula = naglowek.regula;
                w.zycie = naglowek.zycie;
                w.plansza_gry = naglowek.plansza_gry;
            }
            w.od_x = -(std::max<std::int64_t>(w.pole_szerokosc, 0) / 2);
            w.od_y = -(std::max<std::int64_t>(w.pole_wysokosc, 0) / 2);
            ++n;
        }
    }
    if (pozycja) {
        w.od_x = pozycja_x;
        w.od_y = pozycja_y;
    }
    if (w.regula_podana && !w.zycie) {
        return true;  // refused by its rule, whatever its cells are
    }

    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t ile = -1;  // the count before the next tag, if any
    for (; n < l.size(); ++n) {
        const std::string_view linia = l[n];
        const long numer = static_cast<long>(n + 1);
        if (!linia.empty() && linia[0] == '#') {
            continue;
        }
        for (std::size_t i = 0; i < linia.size(); ++i) {
            const char c = linia[i];
            if (c >= '0' && c <= '9') {
                ile = (ile < 0 ? 0 : ile) * 10 + (c - '0');
                if (ile > DALEKO) {
                    return blad(b, "za dluga seria komorek", numer);
                }
                continue;
            }
            if (c == ' ' || c == '\t') {
                // The format has no blank between a count and its tag:
                // "4 o" is no run of four, and is not guessed at.
                if (ile >= 0) {
                    return blad(b, "odstep miedzy liczba a znakiem w RLE", numer);
                }
                continue;
            }
            if (ile == 0) {
                return blad(b, "seria zera komorek w RLE", numer);
            }
            const std::int64_t razy = ile < 0 ? 1 : ile;
            ile = -1;
            if (c == 'b' || c == '.') {
                x += razy;
            } else if (c == 'o' || c == 'A') {
                for (std::int64_t k = 0; k < razy; ++k) {
                    if (w.ile > NAJWIECEJ_KOMOREK && k + 1 < razy) {
                        k = razy - 2;  // too many to fit: the run's end is enough for the box
                        continue;
                    }
                    if (!dodaj(w, x + k, y, b, numer)) {
                        return false;
                    }
                }
                x += razy;
            } else if (c == '$') {
                y += razy;
                x = 0;
            } else if (c == '!') {
                return true;
            } else if ((c >= 'B' && c <= 'Z') || (c >= 'p' && c <= 'y')) {
                return blad(b, "komorka o stanie innym niz zywa i martwa: to wzor wielostanowy", numer);
            } else {
                return blad(b, std::string("nieznany znak '") + (c >= 0x20 && c < 0x7f ? c : '?') + "' w RLE",
                            numer);
            }
            if (x > DALEKO || y > DALEKO) {
                return blad(b, "komorka za daleko od poczatku wzoru", numer);
            }
        }
    }
    return true;  // no !, but the end of the file
}

// === Plaintext ==============================================================
//
// Lines that begin with ! are comments, the first !Name: is the name; every
// other line is a row of . for dead cells and O or * for live ones, of any
// length, an empty one a row of dead cells.

bool plaintext_test(const Linie& l)
{
    for (const std::string_view linia : l) {
        if (pusta(linia)) {
            continue;
        }
        return linia[0] == '!' || linia.find_first_not_of(".O* \t") == std::string::npos;
    }
    return false;
}

bool plaintext_wczytaj(const Linie& l, Wzor& w, Blad& b)
{
    std::int64_t y = 0;
    bool rzedy = false;
    // Its rows, up to the last that holds anything, and the widest of them
    // are the box it declares.
    w.pole_szerokosc = 0;
    w.pole_wysokosc = 0;
    for (std::size_t n = 0; n < l.size(); ++n) {
        const std::string_view linia = l[n];
        if (!linia.empty() && linia[0] == '!') {
            std::string_view tekst = linia.substr(1);
            tekst.remove_prefix(std::min(tekst.find_first_not_of(" \t"), tekst.size()));
            if (w.nazwa.empty() && !rzedy && zaczyna(tekst, "Name:")) {
                w.nazwa = napis(tekst.substr(5), NAJDLUZSZA_NAZWA);
            } else {
                dodaj_komentarz(w, tekst);
            }
            continue;
        }
        rzedy = true;
        const std::size_t koniec = linia.find_last_not_of(" \t");
        if (koniec != std::string::npos) {
            w.pole_szerokosc = std::max(w.pole_szerokosc, static_cast<std::int64_t>(koniec) + 1);
            w.pole_wysokosc = y + 1;
        }
        for (std::size_t x = 0; koniec != std::string::npos && x <= koniec; ++x) {
            const char c = linia[x];
            if (c == 'O' || c == '*') {
                if (!dodaj(w, static_cast<std::int64_t>(x), y, b, static_cast<long>(n + 1))) {
                    return false;
                }
            } else if (c != '.') {
                return blad(b, "w wierszu wzoru moga stac tylko '.', 'O' i '*'", static_cast<long>(n + 1));
            }
        }
        ++y;
    }
    return true;
}

// === Life 1.06 ==============================================================
//
// #Life 1.06, then one live cell a line, as x and y, which may be negative.

bool life106_test(const Linie& l)
{
    return !l.empty() && zaczyna(l[0], "#Life 1.06");
}

bool life106_wczytaj(const Linie& l, Wzor& w, Blad& b)
{
    for (std::size_t n = 1; n < l.size(); ++n) {
        const std::string_view linia = l[n];
        const long numer = static_cast<long>(n + 1);
        if (pusta(linia)) {
            continue;
        }
        if (linia[0] == '#') {
            if (zaczyna(linia, "#N") && w.nazwa.empty()) {
                w.nazwa = napis(linia.substr(2), NAJDLUZSZA_NAZWA);
            } else if (zaczyna(linia, "#C") || zaczyna(linia, "#D")) {
                dodaj_komentarz(w, linia.substr(2));
            }
            continue;
        }
        std::size_t i = 0;
        std::int64_t x = 0;
        std::int64_t y = 0;
        pomin_odstepy(linia, i);
        const bool jest_x = liczba(linia, i, x);
        pomin_odstepy(linia, i);
        if (!jest_x || !liczba(linia, i, y) || (pomin_odstepy(linia, i), i != linia.size())) {
            return blad(b, "oczekiwano dwoch liczb: x y", numer);
        }
        if (!dodaj(w, x, y, b, numer)) {
            return false;
        }
    }
    return true;
}

// === Life 1.05 ==============================================================
//
// #Life 1.05, #D lines of description, #N for Life or #R with another rule,
// and blocks, each #P x y and then rows of . and * from that corner.

bool life105_test(const Linie& l)
{
    return !l.empty() && zaczyna(l[0], "#Life 1.05");
}

bool life105_wczytaj(const Linie& l, Wzor& w, Blad& b)
{
    std::int64_t x0 = 0;
    std::int64_t y = 0;
    for (std::size_t n = 1; n < l.size(); ++n) {
        const std::string_view linia = l[n];
        const long numer = static_cast<long>(n + 1);
        if (!linia.empty() && linia[0] == '#') {
            if (zaczyna(linia, "#D") || zaczyna(linia, "#C")) {
                dodaj_komentarz(w, linia.substr(2));
            } else if (zaczyna(linia, "#N")) {
                ustaw_regule(w, "B3/S23");
            } else if (zaczyna(linia, "#R")) {
                ustaw_regule(w, linia.substr(2));
            } else if (zaczyna(linia, "#P")) {
                // A block's top left corner; a bare #P is #P 0 0.
                std::size_t i = 2;
                pomin_odstepy(linia, i);
                if (i == linia.size()) {
                    x0 = 0;
                    y = 0;
                    continue;
                }
                const bool jest_x = liczba(linia, i, x0);
                pomin_odstepy(linia, i);
                if (!jest_x || !liczba(linia, i, y)) {
                    return blad(b, "oczekiwano #P x y", numer);
                }
            }
            continue;
        }
        const std::size_t koniec = linia.find_last_not_of(" \t");
        for (std::size_t x = 0; koniec != std::string::npos && x <= koniec; ++x) {
            if (linia[x] == '*') {
                if (!dodaj(w, x0 + static_cast<std::int64_t>(x), y, b, numer)) {
                    return false;
                }
            } else if (linia[x] != '.') {
                return blad(b, "w wierszu wzoru moga stac tylko '.' i '*'", numer);
            }
        }
        ++y;
    }
    return true;
}

// === The game's dialogue ====================================================
//
// What the game reads and this program writes: pairs of column and row on
// the board, from 1, until 0, read as the game reads them (pliki.h). The
// cells stand where they are on the board, which is the box it declares.

bool dialog_test(const Linie& l)
{
    return to_dialog(l.tekst());
}

bool dialog_wczytaj(const Linie& l, Wzor& w, Blad& b)
{
    std::vector<std::pair<int, int>> komorki;
    if (!komorki_dialogu(l.tekst(), komorki)) {
        return blad(b, "to dialog gry, ktory wypelnia plansze losowo (-1): nie ma w nim komorek do ustawienia");
    }
    for (const auto& [kolumna, rzad] : komorki) {
        (void)dodaj(w, kolumna - 1, rzad - 1, b, 0);
    }
    w.pole_szerokosc = KOLUMNY;
    w.pole_wysokosc = RZEDY;
    return true;
}

// === Reading the file =======================================================

// All of the file, or of what a gzipped one unpacks to, up to the limit.
bool wczytaj_plik(std::FILE* plik, const char* nazwa, std::string& tekst, Blad& b)
{
    const Odczyt odczyt = wczytaj(plik, tekst);
    if (odczyt == Odczyt::za_duzy) {
        return blad(b, ZA_DUZY_PLIK);
    }
    if (odczyt == Odczyt::blad) {
        const int powod = errno;
        return blad(b, plik != stdin ? nie_da_sie(nazwa, "nie da sie przeczytac pliku", powod)
                                     : "nie da sie przeczytac pliku: " + dlaczego(powod));
    }
    return true;
}

bool rozpakuj(std::string& tekst, Blad& b)
{
    z_stream z{};
    if (inflateInit2(&z, 15 + 32) != Z_OK) {  // gzip, with its header
        return blad(b, "nie da sie rozpakowac pliku gzip");
    }
    std::string wynik;
    z.next_in = reinterpret_cast<Bytef*>(&tekst[0]);
    z.avail_in = static_cast<uInt>(tekst.size());
    int stan = Z_OK;
    char porcja[1 << 16];
    while (stan == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(porcja);
        z.avail_out = sizeof porcja;
        stan = inflate(&z, Z_NO_FLUSH);
        wynik.append(porcja, sizeof porcja - z.avail_out);
        if (wynik.size() > NAJWIEKSZY_PLIK) {
            inflateEnd(&z);
            return blad(b, "rozpakowany plik wiekszy niz 16 MiB: to nie jest wzor na te plansze");
        }
        if (stan == Z_BUF_ERROR && z.avail_in == 0) {
            break;  // the file ends before the stream does
        }
        // A file of several members, as two gzipped files put together
        // make: each is read in turn, as zcat reads them.
        if (stan == Z_STREAM_END && z.avail_in >= 2 && z.next_in[0] == 0x1f && z.next_in[1] == 0x8b &&
            inflateReset(&z) == Z_OK) {
            stan = Z_OK;
        }
    }
    inflateEnd(&z);
    if (stan != Z_STREAM_END) {
        return blad(b, "uszkodzony albo uciety plik gzip");
    }
    tekst = std::move(wynik);
    return true;
}

// One reader for each format, tried in this order on the file's content.
struct Format {
    bool (*test)(const Linie&);
    bool (*wczytaj)(const Linie&, Wzor&, Blad&);
};

constexpr Format FORMATY[] = {
    {life106_test, life106_wczytaj},
    {life105_test, life105_wczytaj},
    {rle_test, rle_wczytaj},
    {dialog_test, dialog_wczytaj},  // after RLE, whose runs may begin with a count
    {plaintext_test, plaintext_wczytaj},
};

// The formats read, as a refusal names them.
constexpr char CZYTAM[] =
    "czytam dialog gry (jak wzory/*.txt), RLE, plaintext (.cells), Life 1.05 i 1.06, tez spakowane gzip";

bool wczytaj_wzor(std::string tekst, Wzor& w, Blad& b)
{
    const bool spakowany = tekst.size() >= 2 && static_cast<unsigned char>(tekst[0]) == 0x1f &&
                           static_cast<unsigned char>(tekst[1]) == 0x8b;
    if (spakowany && !rozpakuj(tekst, b)) {
        return false;
    }
    // A UTF-8 byte-order mark, as some editors on Windows begin a file.
    if (zaczyna(tekst, "\xef\xbb\xbf")) {
        tekst.erase(0, 3);
    }
    // As the editor leaves a file that its output went to, after q.
    if (tekst.find_first_not_of(" \t\r\n\v\f") == std::string::npos) {
        return blad(b, std::string(spakowany ? "rozpakowany plik" : "plik") +
                           (tekst.empty() ? " jest pusty" : " jest pusty: same odstepy i konce linii"));
    }
    if (zaczyna(tekst, "[M2]")) {
        return blad(b, "to plik macrocell ([M2]), ktorego ten program nie czyta; zapisany jako RLE (na przyklad w "
                       "Golly) da sie przeczytac");
    }
    if (tekst.find('\0') != std::string::npos) {
        return blad(b, std::string("to nie jest plik tekstowy; ") + CZYTAM);
    }
    const Linie l(tekst);
    for (const Format& format : FORMATY) {
        if (format.test(l)) {
            return format.wczytaj(l, w, b);
        }
    }
    return blad(b, std::string("nie rozpoznaje formatu; ") + CZYTAM);
}

// === The rule ===============================================================

// Whether `regula` is Conway's Life on an unbounded plane, or on a bounded
// one at least as big as the board: B3/S23 in either case and order of its
// halves and digits, its older form 23/3, or the name Life. `plansza_gry`
// tells whether the plane is this board's, 70 x 20, as the viewer and the
// editor save it.
bool to_zycie(std::string_view regula, bool& plansza_gry)
{
    plansza_gry = false;
    // No way of writing Life is longer than this, blanks aside: a longer
    // rule is not, and is not copied whole.
    constexpr std::size_t NAJDLUZSZA = 256;
    std::string r;
    for (const char c : regula) {
        if (c != ' ' && c != '\t') {
            if (r.size() == NAJDLUZSZA) {
                return false;
            }
            r += mala(c);
        }
    }
    const std::size_t dwukropek = r.find(':');
    if (dwukropek != std::string::npos) {
        // A bounded plane, :Pw,h, where 0 is unbounded that way.
        const std::string siatka = r.substr(dwukropek + 1);
        r.erase(dwukropek);
        if (siatka.empty() || siatka[0] != 'p') {
            return false;
        }
        std::size_t i = 1;
        std::int64_t szerokosc = 0;
        std::int64_t wysokosc = 0;
        if (!liczba(siatka, i, szerokosc)) {
            return false;
        }
        if (i < siatka.size() && siatka[i] == ',') {
            ++i;
            if (!liczba(siatka, i, wysokosc)) {
                return false;
            }
        } else {
            wysokosc = szerokosc;
        }
        // A grid smaller than the board in either direction has its edges
        // sooner than this board, and the pattern runs otherwise there; one
        // of the board's size or bigger is as good as an unbounded plane.
        if (i != siatka.size() || (szerokosc != 0 && szerokosc < KOLUMNY) || (wysokosc != 0 && wysokosc < RZEDY)) {
            return false;
        }
        plansza_gry = szerokosc == KOLUMNY && wysokosc == RZEDY;
    }
    if (r == "life") {
        return true;
    }
    // The digits of each half in any order, and any of them twice: B3/S32
    // is Life too.
    const auto cyfry = [](const std::string& tekst) {
        std::string c;
        for (const char z : tekst) {
            if (z < '0' || z > '9') {
                return std::string("?");
            }
            if (c.find(z) == std::string::npos) {
                c += z;
            }
        }
        std::sort(c.begin(), c.end());
        return c;
    };
    const std::size_t kreska = r.find('/');
    if (kreska == std::string::npos) {
        // B3S23, with no slash.
        const std::size_t s = r.find('s');
        return r.size() > 1 && r[0] == 'b' && s != std::string::npos && cyfry(r.substr(1, s - 1)) == "3" &&
               cyfry(r.substr(s + 1)) == "23";
    }
    const std::string lewa = r.substr(0, kreska);
    const std::string prawa = r.substr(kreska + 1);
    if (!lewa.empty() && !prawa.empty() && lewa[0] == 'b' && prawa[0] == 's') {
        return cyfry(lewa.substr(1)) == "3" && cyfry(prawa.substr(1)) == "23";
    }
    if (!lewa.empty() && !prawa.empty() && lewa[0] == 's' && prawa[0] == 'b') {
        return cyfry(lewa.substr(1)) == "23" && cyfry(prawa.substr(1)) == "3";
    }
    // The older form, survival/birth with no letters: 23/3.
    return cyfry(lewa) == "23" && cyfry(prawa) == "3";
}

// === Placing it and writing the dialogue ====================================

struct Ustawienia {
    const char* plik = nullptr;
    // The program whose name begins a refusal: this one, or the one that
    // runs it for a player, who started that one and knows its name.
    std::string program = "gra-w-zycie-wzor";
    Polozenie gdzie;  // --at, --rotate and --flip
};

// The cells from the top left corner of the box that is placed, turned and
// mirrored as asked, in the order given. The box is the one the file
// declares, if it holds every live cell and fits the board as turned, from
// --at's corner if it is given, so that a board saved whole is read back in
// its place (and for a file on the board's own plane, or the game's
// dialogue, the whole board); otherwise, and for files that declare none,
// the box of the live cells, so that --at moves them. `szerokosc` and
// `wysokosc` give back the box's size as turned.
std::vector<std::pair<std::int64_t, std::int64_t>> ustaw(const Wzor& w, const std::string& obroty,
                                                         const Polozenie& gdzie, std::int64_t& szerokosc,
                                                         std::int64_t& wysokosc)
{
    // The room from the corner to the board's right and bottom edges.
    const std::int64_t kolumny = gdzie.przy ? KOLUMNY - gdzie.kolumna + 1 : KOLUMNY;
    const std::int64_t rzedy = gdzie.przy ? RZEDY - gdzie.rzad + 1 : RZEDY;
    std::int64_t lewo = w.lewo;
    std::int64_t gora = w.gora;
    szerokosc = w.szerokosc();
    wysokosc = w.wysokosc();
    const bool poprzek = std::count(obroty.begin(), obroty.end(), 'r') % 2 == 1;
    if (w.pole_szerokosc > 0 && w.pole_wysokosc > 0 && w.lewo >= 0 && w.gora >= 0 && w.prawo < w.pole_szerokosc &&
        w.dol < w.pole_wysokosc && (poprzek ? w.pole_wysokosc : w.pole_szerokosc) <= kolumny &&
        (poprzek ? w.pole_szerokosc : w.pole_wysokosc) <= rzedy) {
        lewo = 0;
        gora = 0;
        szerokosc = w.pole_szerokosc;
        wysokosc = w.pole_wysokosc;
    }
    std::vector<std::pair<std::int64_t, std::int64_t>> komorki;
    for (const auto& [x, y] : w.komorki) {
        komorki.emplace_back(x - lewo, y - gora);
    }
    for (const char o : obroty) {
        for (auto& [x, y] : komorki) {
            if (o == 'r') {
                // A quarter turn clockwise: the left column becomes the top row.
                x = std::exchange(y, x);
                x = wysokosc - 1 - x;
            } else {
                x = szerokosc - 1 - x;
            }
        }
        if (o == 'r') {
            std::swap(szerokosc, wysokosc);
        }
    }
    std::sort(komorki.begin(), komorki.end(),
              [](const auto& a, const auto& b) { return std::make_pair(a.second, a.first) < std::make_pair(b.second, b.first); });
    komorki.erase(std::unique(komorki.begin(), komorki.end()), komorki.end());
    return komorki;
}

// A pattern on this very board's plane, :P70,20, stands where its cells
// are on it: the plane's middle is its cell 0 0, so the board's top left
// corner is -35 -10. The box that is placed is then the whole board, which
// holds them all unless a cell lies off the plane.
void na_plansze_gry(Wzor& w)
{
    const std::int64_t dx = w.od_x + KOLUMNY / 2;
    const std::int64_t dy = w.od_y + RZEDY / 2;
    for (auto& [x, y] : w.komorki) {
        x += dx;
        y += dy;
    }
    w.lewo += dx;
    w.prawo += dx;
    w.gora += dy;
    w.dol += dy;
    w.pole_szerokosc = KOLUMNY;
    w.pole_wysokosc = RZEDY;
}

std::string nazwa_pliku(const char* plik)
{
    return std::strcmp(plik, "-") == 0 ? "standardowe wejscie" : bez_sterujacych(plik);
}

[[noreturn]] void odmowa(const Ustawienia& u, const Blad& b)
{
    std::string linia = u.program + ": " + nazwa_pliku(u.plik) + ": ";
    if (b.linia > 0) {
        linia += "linia " + std::to_string(b.linia) + ": ";
    }
    linia += b.powod + "\n";
    (void)std::fputs(linia.c_str(), stderr);
    std::exit(1);
}

int przerob(const Ustawienia& u)
{
    Blad b;
#ifdef _WIN32
    (void)_setmode(_fileno(stdin), _O_BINARY);  // a gzipped file as it is
#endif
    std::FILE* plik = std::strcmp(u.plik, "-") == 0 ? stdin : std::fopen(u.plik, "rb");
    if (plik == nullptr) {
        odmowa(u, {nie_da_sie(u.plik, "nie da sie otworzyc pliku", errno)});
    }
    std::string tekst;
    const bool przeczytany = wczytaj_plik(plik, u.plik, tekst, b);
    if (plik != stdin) {
        (void)std::fclose(plik);
    }
    Wzor w;
    if (!przeczytany || !wczytaj_wzor(std::move(tekst), w, b)) {
        odmowa(u, b);
    }
    if (w.regula_podana && !w.zycie) {
        odmowa(u, {"regula " + w.regula + " to nie gra w zycie (B3/S23) na plaszczyznie: tu wzor zachowalby sie inaczej"});
    }
    if (w.ile == 0) {
        odmowa(u, {"wzor nie ma ani jednej zywej komorki"});
    }
    jedna_kazda(w);
    if (w.plansza_gry) {
        na_plansze_gry(w);
    }
    std::int64_t szerokosc = 0;
    std::int64_t wysokosc = 0;
    const Polozenie& gdzie = u.gdzie;
    const auto komorki = ustaw(w, gdzie.obroty, gdzie, szerokosc, wysokosc);
    const std::string rozmiar = std::to_string(szerokosc) + " x " + std::to_string(wysokosc);
    // The size as the pattern is turned, which a refusal says.
    const bool obrocony = std::count(gdzie.obroty.begin(), gdzie.obroty.end(), 'r') % 2 == 1;
    const std::string jak_obrocony = obrocony ? " (po obrocie o cwierc)" : "";
    // Whether a box of that size fits on the board, centred or from --at.
    const auto miesci_sie = [&gdzie](std::int64_t s, std::int64_t h) {
        return s <= KOLUMNY && h <= RZEDY &&
               (!gdzie.przy || (gdzie.kolumna - 1 + s <= KOLUMNY && gdzie.rzad - 1 + h <= RZEDY));
    };
    if (!miesci_sie(szerokosc, wysokosc) || w.za_wiele) {
        // A pattern that would fit turned a quarter more says so, with the
        // option that turns it.
        std::string rada;
        if (!w.za_wiele) {
            std::int64_t s = 0;
            std::int64_t h = 0;
            (void)ustaw(w, gdzie.obroty + 'r', gdzie, s, h);
            if (miesci_sie(s, h)) {
                rada = obrocony ? ", ale bez tego obrotu (o jedno --rotate mniej) sie miesci"
                                : ", ale obrocony o cwierc (--rotate) sie miesci";
            }
        }
        const bool na_planszy = szerokosc <= KOLUMNY && wysokosc <= RZEDY && !w.za_wiele;
        const std::string skad =
            gdzie.przy && na_planszy
                ? " i od kolumny " + std::to_string(gdzie.kolumna) + ", rzedu " + std::to_string(gdzie.rzad) +
                      " nie miesci sie"
                : " i nie miesci sie";
        odmowa(u, {"wzor ma " + rozmiar + " komorek" + jak_obrocony + skad + " na planszy 70 x 20" + rada});
    }
    // Centred, what is left over going to the right and the bottom; or with
    // its top left corner where asked.
    const std::int64_t kolumna = gdzie.przy ? gdzie.kolumna : (KOLUMNY - szerokosc) / 2 + 1;
    const std::int64_t rzad = gdzie.przy ? gdzie.rzad : (RZEDY - wysokosc) / 2 + 1;

    std::string dialog;
    for (const auto& [x, y] : komorki) {
        dialog += std::to_string(kolumna + x) + " " + std::to_string(rzad + y) + "\n";
    }
    dialog += "0\n\n";
    dialog += (w.nazwa.empty() ? std::string("Wzor") : w.nazwa) + ": " + rozmiar + " komorek, " +
              std::to_string(komorki.size()) + " zywych, od kolumny " + std::to_string(kolumna) + ", rzedu " +
              std::to_string(rzad) + ".\n";
    bool puste = true;
    for (const std::string& komentarz : w.komentarze) {
        if (!komentarz.empty()) {
            dialog += (puste ? "\n" : "") + komentarz + "\n";
            puste = false;
        }
    }
    if (std::fwrite(dialog.data(), 1, dialog.size(), stdout) != dialog.size() || std::fflush(stdout) != 0) {
        odmowa(u, {"nie da sie pisac na standardowe wyjscie: " + dlaczego(errno, true)});
    }
    return 0;
}

// === Arguments ==============================================================

constexpr char UZYCIE[] =
    "Uzycie: gra-w-zycie-wzor [--at KOLUMNA RZAD] [--rotate]... [--flip] PLIK\n"
    "\n"
    "Zamienia wzor z pliku RLE (.rle), plaintext (.cells), Life 1.05 albo 1.06\n"
    "(.lif), tez spakowany gzip, albo dialog gry (jak wzory/*.txt, komorki na\n"
    "swoich miejscach) na odpowiedzi dla gry w zycie, na przyklad:\n"
    "  gra-w-zycie-wzor copperhead.rle | gra-w-zycie | gra-w-zycie-wolno\n"
    "PLIK - to standardowe wejscie. Wzor staje na srodku planszy 70 x 20.\n"
    "\n"
    "  --at KOLUMNA RZAD  lewy gorny rog wzoru w tej kolumnie (1-70) i rzedzie (1-20)\n"
    "  --rotate           obrot o cwierc w prawo (mozna kilka razy)\n"
    "  --flip             odbicie lewo-prawo\n"
    "  --caller PROGRAM   odmowa zaczyna sie od nazwy PROGRAMU, ktory go uruchamia\n"
    "  -h, --help         ten opis\n"
    "  --version          wersja\n";

int main(int argc, char** argv)
{
    Ustawienia u;
    std::vector<Opcja> opcje = opcje_polozenia(u.gdzie, "gra-w-zycie-wzor");
    opcje.push_back({"--caller",
                     [&u](char** slowa) {
                         u.program = bez_sterujacych(slowa[0]);
                         if (u.program.empty()) {
                             zle_argumenty("gra-w-zycie-wzor", "--caller chce nazwy programu");
                         }
                     },
                     1, "--caller chce nazwy programu"});
    czytaj_argumenty(argc, argv, {"gra-w-zycie-wzor", UZYCIE, std::move(opcje), [&u](const char* slowo) {
                                      if (u.plik != nullptr) {
                                          zle_argumenty("gra-w-zycie-wzor", "podaj jeden plik ze wzorem");
                                      }
                                      u.plik = slowo;
                                  }});
    if (u.plik == nullptr) {
        zle_argumenty("gra-w-zycie-wzor", "podaj plik ze wzorem");
    }
    return przerob(u);
}

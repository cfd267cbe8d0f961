// klawisze.h: the keys of the viewer (gra-w-zycie-wolno) and of the editor
// (gra-w-zycie-edytor), each program's in one table, from which its status
// line, its help (?), its switch and its --help are made; the one command
// (gra-w-zycie-graj) shows both in its --help. The shape of a table, and
// what is made from it, is pliki.h's Klawisz. Then how the bytes that the
// terminal sends are cut into keys, an escape sequence whole.
#pragma once

#include <string>
#include <string_view>

#include "pliki.h"

// === The viewer's keys =======================================================

// What a key of the viewer does.
enum class Widz { nic, pauza, dalej, krok, wstecz, od_nowa, do_konca, wykres, zapisz, kolor, szybciej, wolniej,
                  edycja, koniec, pomoc };

// In the help's order. The hints stand in the order of their places: ?'s
// (0) before the rest, and space's as "spacja: pauza", or, while paused, as
// "spacja: dalej" first; e is a key only under gra-w-zycie-graj, where it
// and q lead.
constexpr Klawisz<Widz> KLAWISZE_WIDZA[] = {
    {"spacja", "spacja: pauza", 1, "pauza (linia stanu mowi wtedy pauza i spacja: dalej) i dalej", " ", {Widz::pauza}},
    {nullptr, "spacja: dalej", 1, nullptr, "", {Widz::dalej}},
    {"n", "n: krok", 2, "w pauzie nastepne pokolenie; kazde nacisniecie to krok", "nN", {Widz::krok}},
    {"b", "b: wstecz", 3,
     "pauza i poprzednie pokolenie, raz za razem (ostatnie 100 352\n"
     "sa zachowane)",
     "bB", {Widz::wstecz}},
    {"r", "r: od nowa", 5, "od nowa, od pokolenia 0, w biegu albo w pauzie jak przedtem", "rR", {Widz::od_nowa}},
    {">", ">: do konca", 9,
     "do konca: pauza i pokolenie, od ktorego gra sie powtarza (zanim\n"
     "to wiadomo, ostatnie dotad przeczytane)",
     ">", {Widz::do_konca}},
    {"g", "g: wykres", 10, "wykres zywych komorek pokolen w miejscu planszy, i z powrotem", "gG", {Widz::wykres}},
    {"z", "z: zapisz", 6,
     "zapisuje pokazana plansze jako RLE do gra-w-zycie-<pokolenie>.rle\n"
     "w biezacym katalogu",
     "zZ", {Widz::zapisz}},
    {"k", "k: kolor", 8, "kolory wylaczone i wlaczone", "kK", {Widz::kolor}},
    {"+ / -", "+/-: tempo", 7, "szybciej / wolniej: 0.1, 0.2, 0.5, 1, 2, 5 ... 1000 na sekunde", "+-",
     {Widz::szybciej, Widz::wolniej}},
    {"e", "e: edycja", 4, "powrot do edytora z pokazana plansza; Enter zaczyna od niej nowa gre", "eE",
     {Widz::edycja}},
    {"q", "q: koniec", 4, "koniec", "qQ", {Widz::koniec}},
    {"?", "?: pomoc", 0, "wszystkie klawisze na jednym ekranie", "?", {Widz::pomoc}},
};

// The column of the names in the viewer's help.
constexpr std::size_t NAZWY_WIDZA = 8;

// === The editor's keys =====================================================

// The editor's names, in a namespace of their own, which the editor alone
// takes whole: CZYSC, START and the others mean other things elsewhere.
namespace klawisze_edytora {

// What a key of the editor does.
enum Czynnosc { ZADEN, LEWO, PRAWO, GORA, DOL, ZYCIE, CZYSC, LOSOWO, COFNIJ, ZAPISZ, START, WYJSCIE, POMOC };

// In the help's order. A hint's place is on the line of the keys, from 1,
// or 0 on the status line above it; Esc is the ESC byte alone, and the
// arrows' bytes are those of h j k l.
constexpr Klawisz<Czynnosc> KLAWISZE_EDYTORA[] = {
    {"strzalki, h j k l", "strzalki, hjkl: ruch", 8, "przesuwaja kursor o jedna komorke", "hlkj",
     {LEWO, PRAWO, GORA, DOL}},
    {"spacja, x", "spacja: zycie", 1, "ozywia komorke albo ja usmierca", " x", {ZYCIE}},
    {"lewy przycisk myszy", "mysz: lewy rysuje, prawy zmazuje", 9, "ozywia komorke; ciagniety rysuje", "", {}},
    {"prawy przycisk myszy", nullptr, 0, "usmierca komorke; ciagniety zmazuje", "", {}},
    {"c", "c: czysc", 2, "czysci plansze", "c", {CZYSC}},
    {"r", "r: losowo", 3, "wypelnia losowo, kazda komorka zywa z szansa 1/2", "r", {LOSOWO}},
    {"u", "u: cofnij", 4, "cofa zmiane, raz za razem, az do planszy z poczatku", "u", {COFNIJ}},
    {"z", "z: zapisz", 7,
     "zapisuje plansze jako RLE, do gra-w-zycie-0.rle\n"
     "w biezacym katalogu (albo -2, -3: nic nie nadpisuje)",
     "z", {ZAPISZ}},
    {"Enter", "Enter: start", 5, "zaczyna gre", "\r\n", {START}},
    {"q, Esc", "q: wyjscie", 6, "wychodzi", "q\x1b", {WYJSCIE}},
    {"?", "?: pomoc", 0, "wszystkie klawisze na jednym ekranie", "?", {POMOC}},
};

// The column of the names in the editor's help.
constexpr std::size_t NAZWY_EDYTORA = 22;

}  // namespace klawisze_edytora

// === What the terminal sends =================================================
//
// A key comes from the terminal as one byte, or as an escape sequence of
// several, which may arrive in pieces: the arrows (ESC [ A, or ESC O A in
// the keypad's mode), with Ctrl or Shift (ESC [ 1 ; 5 B), F1 to F4 (ESC O P
// to ESC O S), the other function keys and Shift-Tab (ESC [ 1 5 ~, ESC [ Z),
// Alt with a key (ESC b), the Linux console's F1 to F5 (ESC [ [ A), and
// mouse reports: SGR's (ESC [ < b ; x ; y M) and X10's (ESC [ M and three
// bytes of any value). Each is taken whole, so that none of its bytes is
// taken for a key of its own.

// One key as the terminal sent it.
struct Sekwencja {
    enum Rodzaj {
        brak,     // cut short: more of it is still to come
        zwykly,   // a byte of its own: `znak`
        esc,      // ESC alone, the Esc key
        alt,      // ESC and a byte, `znak`: Alt with that key
        csi,      // ESC [, `parametry`, and the final byte `znak`
        ss3,      // ESC O and the byte `znak`
        mysz_x10, // ESC [ M and three bytes: `parametry`
        obca,     // any other escape, or one broken off: no key
    } rodzaj = brak;
    char znak = 0;
    std::string parametry;
    std::size_t dlugosc = 0;  // its bytes
};

// The key that `bajty` begin with. One cut short is `brak` while more may
// come, or, once `koniec` says no more is coming, what it is so far: ESC
// alone is the Esc key, and the rest no key.
inline Sekwencja pierwsza_sekwencja(std::string_view bajty, bool koniec)
{
    Sekwencja s;
    if (bajty.empty()) {
        return s;
    }
    const auto bajt = [&](std::size_t i) { return static_cast<unsigned char>(bajty[i]); };
    const auto urwana = [&](Sekwencja::Rodzaj rodzaj) {
        s.rodzaj = koniec ? rodzaj : Sekwencja::brak;
        s.dlugosc = koniec ? bajty.size() : 0;
        return s;
    };
    if (bajt(0) != 0x1b) {
        s.rodzaj = Sekwencja::zwykly;
        s.znak = bajty[0];
        s.dlugosc = 1;
        return s;
    }
    if (bajty.size() == 1) {
        return urwana(Sekwencja::esc);
    }
    const char drugi = bajty[1];
    if (drugi == '\x1b') {
        s.rodzaj = Sekwencja::esc;  // the next one begins a key of its own
        s.dlugosc = 1;
        return s;
    }
    if (drugi == 'O') {
        if (bajty.size() == 2) {
            return urwana(Sekwencja::obca);
        }
        s.rodzaj = Sekwencja::ss3;
        s.znak = bajty[2];
        s.dlugosc = 3;
        return s;
    }
    if (drugi != '[') {
        s.rodzaj = Sekwencja::alt;
        s.znak = drugi;
        s.dlugosc = 2;
        return s;
    }
    // ESC [ M: an X10 mouse report, its three bytes of any value.
    if (bajty.size() >= 3 && bajty[2] == 'M') {
        if (bajty.size() < 6) {
            return urwana(Sekwencja::obca);
        }
        s.rodzaj = Sekwencja::mysz_x10;
        s.parametry = std::string(bajty.substr(3, 3));
        s.dlugosc = 6;
        return s;
    }
    // ESC [ [ and a letter: the Linux console's F1 to F5.
    if (bajty.size() >= 3 && bajty[2] == '[') {
        if (bajty.size() == 3) {
            return urwana(Sekwencja::obca);
        }
        s.rodzaj = Sekwencja::obca;
        s.dlugosc = 4;
        return s;
    }
    // CSI: parameters and intermediates, then one final byte. One far too
    // long is no key's.
    std::size_t j = 2;
    while (j < bajty.size() && bajt(j) >= 0x20 && bajt(j) <= 0x3f) {
        ++j;
    }
    if (j == bajty.size()) {
        if (j < 64) {
            return urwana(Sekwencja::obca);
        }
        s.rodzaj = Sekwencja::obca;
        s.dlugosc = j;
        return s;
    }
    if (bajt(j) < 0x40 || bajt(j) > 0x7e) {
        s.rodzaj = Sekwencja::obca;  // broken off by a byte that no sequence holds, which is a key of its own
        s.dlugosc = j;
        return s;
    }
    s.rodzaj = Sekwencja::csi;
    s.parametry = std::string(bajty.substr(2, j - 2));
    s.znak = bajty[j];
    s.dlugosc = j + 1;
    return s;
}

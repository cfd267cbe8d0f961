// libvterm, a real terminal emulator, as the tests' screen: what a program
// writes to a terminal is fed to it, and its screen is looked at after any
// byte.
#pragma once

#include "program.h"

#include <gtest/gtest.h>

extern "C" {
#include <vterm.h>
}

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The tests of a program on a terminal skip the Windows build, which draws
// on the console's screen buffers and reads its keys from the console.
#define SKIP_ON_WINDOWS()                                                                          \
    if (WindowsBuild()) {                                                                          \
        GTEST_SKIP() << "the Windows build draws on the console and reads its keys from it, not a terminal"; \
    }

// libvterm's screen, mirrored as text as it changes. It also keeps count
// of the cells that break the one shape the screen may have once the game
// has begun, a board at the top left and blanks elsewhere (but for a status
// line under the board, if `status_line` says there may be one), so that
// the shape can be checked after every byte without looking at every cell.
class Emulator {
public:
    explicit Emulator(int columns = OnTerminal::kColumns, int rows = OnTerminal::kRows, bool status_line = false)
        : vt_(vterm_new(rows, columns)),
          rows_(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(columns), ' ')),
          board_rows_(std::min(rows, kRows)),
          board_columns_(std::min(columns, kColumns)),
          status_row_(status_line && rows > kRows ? kRows : -1)
    {
        vterm_set_utf8(vt_, 1);
        VTermScreen* screen = vterm_obtain_screen(vt_);
        static const VTermScreenCallbacks callbacks = {
            [](VTermRect rect, void* self) { return static_cast<Emulator*>(self)->Damage(rect); },
            nullptr,
            [](VTermPos pos, VTermPos, int, void* self) {
                static_cast<Emulator*>(self)->cursor_ = pos;
                return 1;
            },
            [](VTermProp prop, VTermValue* value, void* self) {
                static_cast<Emulator*>(self)->SetProperty(prop, *value);
                return 1;
            },
            nullptr, nullptr,
            [](int, const VTermScreenCell*, void* self) {
                ++static_cast<Emulator*>(self)->scrolled_;
                return 1;
            },
            nullptr};
        vterm_screen_set_callbacks(screen, &callbacks, this);
        vterm_screen_enable_altscreen(screen, 1);
        vterm_screen_reset(screen, 1);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                misplaced_ += Misplaced(row, column, ' ') ? 1 : 0;
            }
        }
    }
    ~Emulator() { vterm_free(vt_); }
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    // Bytes held back by FeedUntil go first. A character cut at the end of
    // the bytes is held back until the rest of it comes: libvterm takes a
    // UTF-8 sequence split after its second byte across two writes for a
    // wrong character and a lost one, and a terminal that reads a pipe in
    // pieces would not.
    void Feed(char byte) { Feed(std::string(1, byte)); }
    void Feed(const std::string& bytes)
    {
        std::string all = std::exchange(held_, "") + bytes;
        const std::size_t whole = WholeCharacters(all);
        held_ = all.substr(whole);
        all.resize(whole);
        vterm_input_write(vt_, all.data(), all.size());
        for (const char byte : all) {
            (void)Track(byte);
        }
    }
    // Feeds `bytes` up to the first point where `done()` holds for the
    // screen, and holds the rest back for the next feed. The screen is
    // looked at as a terminal paints it: at the end of each synchronized
    // update, and at the end of the bytes unless an update is open there,
    // never halfway through one.
    template <typename Done>
    bool FeedUntil(const std::string& bytes, const Done& done)
    {
        const std::string all = std::exchange(held_, "") + bytes;
        const std::size_t whole = WholeCharacters(all);
        std::size_t fed = 0;
        for (std::size_t i = 0; i < whole; ++i) {
            if (!Track(all[i])) {
                continue;
            }
            vterm_input_write(vt_, all.data() + fed, i + 1 - fed);
            fed = i + 1;
            if (done()) {
                held_ = all.substr(fed);
                return true;
            }
        }
        vterm_input_write(vt_, all.data() + fed, whole - fed);
        held_ = all.substr(whole);
        return !updating_ && done();
    }
    // Whether a synchronized update has begun and not yet ended.
    bool updating() const { return updating_; }

    // 20 lines of 70 digits at the top left, or as much of them as the
    // screen has room for, and nothing else anywhere.
    bool ShowsABoard() const { return misplaced_ == 0; }
    // The board shown, with dead cells where the screen has no room.
    Board board() const
    {
        Board board;
        for (int row = 0; row < board_rows_; ++row) {
            board.lines[row].replace(0, static_cast<std::size_t>(board_columns_), rows_[row], 0,
                                     static_cast<std::size_t>(board_columns_));
        }
        return board;
    }
    // Line `row` of the screen (from 0), blanks at its end dropped.
    std::string line(int row) const
    {
        const std::string& text = rows_[static_cast<std::size_t>(row)];
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    std::string text() const
    {
        std::string text;
        for (const auto& row : rows_) {
            text += "  |" + row + "|\n";
        }
        return text;
    }
    bool Contains(const std::string& what) const
    {
        for (const auto& row : rows_) {
            if (row.find(what) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // The character at `row`, `column` (from 0), as its code point; a blank
    // for an empty cell.
    uint32_t character(int row, int column) const
    {
        VTermScreenCell cell{};
        vterm_screen_get_cell(vterm_obtain_screen(vt_), VTermPos{row, column}, &cell);
        return cell.chars[0] == 0 ? ' ' : cell.chars[0];
    }
    // Whether the cell at `row`, `column` (from 0) stands in reverse video.
    bool reverse(int row, int column) const
    {
        VTermScreenCell cell{};
        vterm_screen_get_cell(vterm_obtain_screen(vt_), VTermPos{row, column}, &cell);
        return cell.attrs.reverse != 0;
    }
    // Whether the cell at `row`, `column` is bold, and its colour: the
    // index of the palette's colour, or -1 for the terminal's own.
    bool bold(int row, int column) const
    {
        VTermScreenCell cell{};
        vterm_screen_get_cell(vterm_obtain_screen(vt_), VTermPos{row, column}, &cell);
        return cell.attrs.bold != 0;
    }
    int foreground(int row, int column) const
    {
        VTermScreenCell cell{};
        vterm_screen_get_cell(vterm_obtain_screen(vt_), VTermPos{row, column}, &cell);
        return VTERM_COLOR_IS_INDEXED(&cell.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) ? cell.fg.indexed.idx : -1;
    }
    // The cells in reverse video, as (row, column) from 0.
    std::vector<std::pair<int, int>> reversed() const
    {
        std::vector<std::pair<int, int>> cells;
        for (int row = 0; row < static_cast<int>(rows_.size()); ++row) {
            for (int column = 0; column < static_cast<int>(rows_[0].size()); ++column) {
                if (reverse(row, column)) {
                    cells.emplace_back(row, column);
                }
            }
        }
        return cells;
    }
    // The modes that a program may change and must give back: the
    // alternate screen, the cursor hidden, mouse reporting.
    bool alternate_screen() const { return alternate_screen_; }
    bool cursor_visible() const { return cursor_visible_; }
    bool mouse_reporting() const { return mouse_ != VTERM_PROP_MOUSE_NONE; }
    // Lines that have scrolled off the top of the screen so far.
    int scrolled() const { return scrolled_; }
    // Where the cursor stands, from 0.
    int cursor_row() const { return cursor_.row; }
    int cursor_column() const { return cursor_.col; }

private:
    // How much of `bytes` ends in whole UTF-8 characters: all of it, but
    // for a character whose first bytes alone are at its end.
    static std::size_t WholeCharacters(const std::string& bytes)
    {
        for (std::size_t back = 1; back <= std::min<std::size_t>(3, bytes.size()); ++back) {
            const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
            if ((byte & 0xC0) != 0x80) {  // not a continuation byte: ASCII, or a character's first
                const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
                return length > back ? bytes.size() - back : bytes.size();
            }
        }
        return bytes.size();
    }

    // Follows the synchronized updates through `byte`; whether it ends one.
    bool Track(char byte)
    {
        static const std::string begin = "\x1b[?2026h";
        static const std::string end = "\x1b[?2026l";
        tail_ += byte;
        if (tail_.size() > end.size()) {
            tail_.erase(0, 1);
        }
        if (tail_ == begin) {
            updating_ = true;
        } else if (tail_ == end && updating_) {
            updating_ = false;
            return true;
        }
        return false;
    }

    bool Misplaced(int row, int column, char c) const
    {
        if (row == status_row_) {
            return false;
        }
        const bool on_board = row < board_rows_ && column < board_columns_;
        return on_board ? (c != '0' && c != '1') : c != ' ';
    }

    void SetProperty(VTermProp prop, const VTermValue& value)
    {
        if (prop == VTERM_PROP_ALTSCREEN) {
            alternate_screen_ = value.boolean != 0;
        } else if (prop == VTERM_PROP_CURSORVISIBLE) {
            cursor_visible_ = value.boolean != 0;
        } else if (prop == VTERM_PROP_MOUSE) {
            mouse_ = value.number;
        }
    }

    int Damage(VTermRect rect)
    {
        VTermScreen* screen = vterm_obtain_screen(vt_);
        for (int row = rect.start_row; row < rect.end_row; ++row) {
            for (int column = rect.start_col; column < rect.end_col; ++column) {
                VTermScreenCell cell{};
                vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
                const uint32_t code = cell.chars[0];
                const char c = code == 0 ? ' ' : code < 128 ? static_cast<char>(code) : '?';
                char& shown = rows_[row][column];
                misplaced_ += (Misplaced(row, column, c) ? 1 : 0) - (Misplaced(row, column, shown) ? 1 : 0);
                shown = c;
            }
        }
        return 1;
    }

    VTerm* vt_;
    std::vector<std::string> rows_;
    int board_rows_;     // of the board, those that the screen shows
    int board_columns_;
    int status_row_;     // the line that may hold a status line, or -1
    int misplaced_ = 0;
    int scrolled_ = 0;
    VTermPos cursor_{0, 0};
    bool alternate_screen_ = false;
    bool cursor_visible_ = true;
    int mouse_ = VTERM_PROP_MOUSE_NONE;
    std::string tail_;     // the last bytes fed, enough to hold an escape
    bool updating_ = false;
    std::string held_;     // fed, but not yet to the screen
};

// Feeds what the program writes on `terminal` to `screen` until `done()`
// holds for what the screen shows (see FeedUntil); false if the deadline
// passes or the terminal closes first. What is read is added to
// `received`, if given, as it came.
template <typename Done>
bool ReadUntil(const OnTerminal& terminal, Emulator& screen, const Done& done,
               std::chrono::steady_clock::time_point deadline, std::string* received = nullptr)
{
    for (std::string bytes; !screen.FeedUntil(bytes, done);) {
        bytes = terminal.Read(deadline);
        if (bytes.empty()) {
            return false;
        }
        if (received != nullptr) {
            *received += bytes;
        }
    }
    return true;
}

// Feeds what the program writes on `terminal` to `screen` for `time`,
// whatever comes: for what must not change, and to keep a terminal read.
inline void ReadFor(const OnTerminal& terminal, Emulator& screen, std::chrono::milliseconds time,
                    std::string* received = nullptr)
{
    const auto deadline = std::chrono::steady_clock::now() + time;
    screen.Feed("");
    for (std::string bytes; !(bytes = terminal.Read(deadline)).empty();) {
        screen.Feed(bytes);
        if (received != nullptr) {
            *received += bytes;
        }
    }
}

// A DLL for the tests of the Windows build: loaded into a running game by
// with-console-shim.exe, it puts itself between the game and two calls of
// the console API, through the game's own import table.
//
// - WriteConsoleA writes only half of what it is given (but for a single
//   character), as a console may, so a game that takes one call for a
//   whole board shows half boards.
// - Every CreateConsoleScreenBuffer is logged, so a test can see how many
//   buffers a long game made.
// - Any escape written to a console, by WriteConsoleA or by WriteFile (the C
//   library's way), is logged: an older console shows escapes as text.
// - So is every write to the console's own screen buffer (the program's
//   standard output), and every blanking of the whole of it, so that a test
//   can tell what that buffer holds when the program has ended. Wine's
//   console cannot be asked: reading one of its buffers may give another's.
// - Every screen buffer made gets a blue background, as a console may have
//   one, and a cell's colour written with WriteConsoleOutputAttribute
//   without it is logged: a program must keep the console's background;
//   so is the live cells' colour in the first five columns, where no live
//   cell of the tests' boards stands and the viewer's graph has its axis.
//
// The log is the file named by GRA_W_ZYCIE_SHIM_LOG; "loaded" is its first
// line, once both calls are in place.
#include <windows.h>

#include <cstring>
#include <initializer_list>

namespace {

using WriteConsoleAFunction = BOOL(WINAPI*)(HANDLE, const VOID*, DWORD, LPDWORD, LPVOID);
using CreateConsoleScreenBufferFunction = HANDLE(WINAPI*)(DWORD, DWORD, const SECURITY_ATTRIBUTES*, DWORD, LPVOID);
using WriteFileFunction = BOOL(WINAPI*)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
using FillFunction = BOOL(WINAPI*)(HANDLE, CHAR, DWORD, COORD, LPDWORD);
using AttributeFunction = BOOL(WINAPI*)(HANDLE, const WORD*, DWORD, COORD, LPDWORD);

WriteConsoleAFunction real_write = nullptr;
CreateConsoleScreenBufferFunction real_create = nullptr;
WriteFileFunction real_write_file = nullptr;
FillFunction real_fill = nullptr;
AttributeFunction real_attribute = nullptr;
constexpr WORD kBackground = BACKGROUND_BLUE;
HANDLE own_buffer = INVALID_HANDLE_VALUE;  // the console's own, standard output
HANDLE made[16] = {};  // the screen buffers that the program has made
int made_count = 0;
using ShowFunction = BOOL(WINAPI*)(HANDLE);
ShowFunction real_show = nullptr;

void Log(const char* line)
{
    char path[MAX_PATH];
    const DWORD size = GetEnvironmentVariableA("GRA_W_ZYCIE_SHIM_LOG", path, sizeof path);
    if (size == 0 || size >= sizeof path) {
        return;
    }
    const HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    WriteFile(file, line, static_cast<DWORD>(std::strlen(line)), &written, nullptr);
    WriteFile(file, "\n", 1, &written, nullptr);
    CloseHandle(file);
}

void LogWrite(HANDLE console, const VOID* text, DWORD length)
{
    if (std::memchr(text, '\x1b', length) != nullptr) {
        Log("escape to the console");
    }
    if (console == own_buffer && length > 0) {
        Log("write to the console's own buffer");
    }
}

BOOL WINAPI HalfWriteConsoleA(HANDLE console, const VOID* text, DWORD length, LPDWORD written, LPVOID reserved)
{
    LogWrite(console, text, length);
    return real_write(console, text, length > 1 ? length / 2 : length, written, reserved);
}

BOOL WINAPI CheckedWriteFile(HANDLE file, LPCVOID text, DWORD length, LPDWORD written, LPOVERLAPPED overlapped)
{
    DWORD mode = 0;
    if (GetConsoleMode(file, &mode) != 0) {
        LogWrite(file, text, length);
    }
    return real_write_file(file, text, length, written, overlapped);
}

BOOL WINAPI LoggedFill(HANDLE console, CHAR c, DWORD length, COORD from, LPDWORD written)
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (console == own_buffer && c == ' ' && from.X == 0 && from.Y == 0 &&
        GetConsoleScreenBufferInfo(console, &info) != 0 &&
        length >= static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y)) {
        Log("blanked the console's own buffer");
    }
    return real_fill(console, c, length, from, written);
}

HANDLE WINAPI LoggedCreateConsoleScreenBuffer(DWORD access, DWORD share, const SECURITY_ATTRIBUTES* security,
                                              DWORD flags, LPVOID data)
{
    Log("CreateConsoleScreenBuffer");
    const HANDLE buffer = real_create(access, share, security, flags, data);
    if (buffer != INVALID_HANDLE_VALUE && made_count < 16) {
        made[made_count++] = buffer;
    }
    if (buffer != INVALID_HANDLE_VALUE) {
        SetConsoleTextAttribute(buffer, kBackground | FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE);
    }
    return buffer;
}

// A buffer shown: one that the program made, or, any other, the console's
// own (the editor shows it through a handle of its own to CONOUT$), and
// whether it shows a cursor.
BOOL WINAPI LoggedShow(HANDLE buffer)
{
    bool own = true;
    for (int i = 0; i < made_count; ++i) {
        own = own && made[i] != buffer;
    }
    CONSOLE_CURSOR_INFO cursor{};
    const bool hidden = GetConsoleCursorInfo(buffer, &cursor) != 0 && cursor.bVisible == FALSE;
    Log(own ? "shown the console's own buffer" : hidden ? "shown a buffer made, with no cursor" : "shown a buffer made, with a cursor");
    return real_show(buffer);
}

BOOL WINAPI CheckedWriteConsoleOutputAttribute(HANDLE console, const WORD* attributes, DWORD length, COORD from,
                                               LPDWORD written)
{
    for (DWORD i = 0; i < length; ++i) {
        if ((attributes[i] & 0xf0) != kBackground) {
            Log("a cell's colour without the console's background");
            break;
        }
    }
    // No live cell of the tests' boards stands in the first five columns,
    // where the viewer's graph has its axis and numbers.
    for (DWORD i = 0; i < length && from.X + static_cast<SHORT>(i) < 5; ++i) {
        if ((attributes[i] & 0x0f) == (FOREGROUND_GREEN | FOREGROUND_INTENSITY)) {
            Log("the live cells' colour in the first five columns");
            break;
        }
    }
    return real_attribute(console, attributes, length, from, written);
}

// Points the game's imports of `name` from kernel32 at `function`.
bool Replace(HMODULE game, const char* name, void* function)
{
    auto* base = reinterpret_cast<BYTE*>(game);
    const auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    bool replaced = false;
    for (auto* dll = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); dll->Name != 0;
         ++dll) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + dll->Name), "kernel32.dll") != 0) {
            continue;
        }
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                continue;
            }
            const auto* import = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(import->Name), name) != 0) {
                continue;
            }
            DWORD was = 0;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &was);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(function);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, was, &was);
            replaced = true;
        }
    }
    return replaced;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason != DLL_PROCESS_ATTACH) {
        return TRUE;
    }
    const HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
    real_write = reinterpret_cast<WriteConsoleAFunction>(
        reinterpret_cast<void*>(GetProcAddress(kernel32, "WriteConsoleA")));
    real_create = reinterpret_cast<CreateConsoleScreenBufferFunction>(
        reinterpret_cast<void*>(GetProcAddress(kernel32, "CreateConsoleScreenBuffer")));
    real_write_file =
        reinterpret_cast<WriteFileFunction>(reinterpret_cast<void*>(GetProcAddress(kernel32, "WriteFile")));
    real_fill = reinterpret_cast<FillFunction>(
        reinterpret_cast<void*>(GetProcAddress(kernel32, "FillConsoleOutputCharacterA")));
    real_attribute = reinterpret_cast<AttributeFunction>(
        reinterpret_cast<void*>(GetProcAddress(kernel32, "WriteConsoleOutputAttribute")));
    own_buffer = GetStdHandle(STD_OUTPUT_HANDLE);
    real_show = reinterpret_cast<ShowFunction>(
        reinterpret_cast<void*>(GetProcAddress(kernel32, "SetConsoleActiveScreenBuffer")));
    const HMODULE game = GetModuleHandleA(nullptr);
    // Only the viewer colours its cells so.
    if (real_attribute != nullptr) {
        (void)Replace(game, "WriteConsoleOutputAttribute", reinterpret_cast<void*>(&CheckedWriteConsoleOutputAttribute));
    }
    if (real_show != nullptr) {
        (void)Replace(game, "SetConsoleActiveScreenBuffer", reinterpret_cast<void*>(&LoggedShow));
    }
    // The C library writes the program's standard output with WriteFile,
    // from its own DLL.
    for (const HMODULE module : {game, GetModuleHandleA("msvcrt.dll")}) {
        if (module != nullptr && real_write_file != nullptr) {
            Replace(module, "WriteFile", reinterpret_cast<void*>(&CheckedWriteFile));
        }
    }
    // Each on its own: the editor, which writes no text to a console, has
    // its buffer made all the same.
    const bool writes = real_write != nullptr && Replace(game, "WriteConsoleA", reinterpret_cast<void*>(&HalfWriteConsoleA));
    const bool creates = real_create != nullptr &&
                         Replace(game, "CreateConsoleScreenBuffer", reinterpret_cast<void*>(&LoggedCreateConsoleScreenBuffer));
    const bool fills = real_fill != nullptr && Replace(game, "FillConsoleOutputCharacterA", reinterpret_cast<void*>(&LoggedFill));
    if (!writes || !creates || !fills) {
        Log("the game imports no WriteConsoleA, CreateConsoleScreenBuffer or FillConsoleOutputCharacterA");
        return TRUE;
    }
    Log("loaded");
    return TRUE;
}

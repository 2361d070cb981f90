#ifdef _WIN32
#include <windows.h>

#include "input/input_source.h"
#include "input/text_mode.h"

namespace {
int set_up = 0;
HANDLE input = nullptr;
int is_pipe = 0;
Text_Mode_State text_mode{};

// The console's reads come from a small shared heap: ask for modest blocks.
constexpr DWORD LARGEST_READ = 16384;

long read_raw(char* buf, size_t capacity) {
  HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
  DWORD got = 0;
  DWORD want = capacity < LARGEST_READ ? static_cast<DWORD>(capacity) : LARGEST_READ;
  if (!ReadFile(handle, buf, want, &got, nullptr)) return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
  return static_cast<long>(got);
}
}  // namespace

int input_available() {
  if (!set_up) {
    set_up = 1;
    input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode;
    if (!GetConsoleMode(input, &mode)) {
      is_pipe = 1;
    } else {
      SetConsoleMode(input, mode & ~(ENABLE_MOUSE_INPUT | ENABLE_WINDOW_INPUT));
      FlushConsoleInputBuffer(input);
    }
  }
  if (text_mode.cr_held) return 1;
  if (is_pipe) {
    DWORD available;
    if (!PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr)) return 1;
    return static_cast<int>(available);
  }
  DWORD events = 0;
  GetNumberOfConsoleInputEvents(input, &events);
  // A lone event is as a rule the key release of the Enter that ended the last line, which
  // the line's read leaves behind: no input yet.
  return events <= 1 ? 0 : static_cast<int>(events);
}

// The bytes a C runtime text-mode stream would give (input/text_mode.h).
long read_input_block(char* buf, size_t capacity) { return text_mode_read(text_mode, buf, capacity, read_raw); }
#endif

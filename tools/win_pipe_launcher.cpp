// zorva-launch PROGRAM.exe [ARGS...]
//
// Runs PROGRAM with its standard input on an anonymous Windows pipe and
// relays our own standard input into that pipe. Under Wine a Unix pipe or
// file on stdin is neither a console nor a Windows pipe, so the engine's
// PeekNamedPipe-based input test cannot work there; through this launcher it
// sees exactly what a GUI on Windows gives it. Standard output and standard
// error are passed through untouched. Exit status: the child's, or 255 when
// the child cannot be started.
#include <windows.h>

namespace {

HANDLE pipe_write = nullptr;

// The command line less our own program name, so the child gets its
// arguments exactly as we got them. argv[0] is split without escapes, the
// way the C runtime splits it.
wchar_t* child_command_line() {
  wchar_t* p = GetCommandLineW();
  if (*p == L'"') {
    ++p;
    while (*p && *p != L'"') ++p;
    if (*p) ++p;
  } else {
    while (*p && *p != L' ' && *p != L'\t') ++p;
  }
  while (*p == L' ' || *p == L'\t') ++p;
  return p;
}

HANDLE inheritable_copy(DWORD which) {
  HANDLE h = GetStdHandle(which);
  HANDLE copy = nullptr;
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, TRUE,
                       DUPLICATE_SAME_ACCESS))
    return nullptr;
  return copy;
}

bool write_all(HANDLE h, const char* data, DWORD size) {
  while (size > 0) {
    DWORD put = 0;
    if (!WriteFile(h, data, size, &put, nullptr)) return false;
    data += put;
    size -= put;
  }
  return true;
}

// Copies our stdin into the pipe until end of input (or until the child is
// gone), then closes the write end so the child reads end of input too.
DWORD WINAPI relay(LPVOID) {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    if (!write_all(pipe_write, buffer, got)) break;
  }
  CloseHandle(pipe_write);
  return 0;
}

}  // namespace

int main() {
  wchar_t* command = child_command_line();
  if (*command == 0) {
    static const char usage[] = "usage: zorva-launch PROGRAM.exe [ARGS...]\n";
    write_all(GetStdHandle(STD_ERROR_HANDLE), usage, sizeof usage - 1);
    return 255;
  }

  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE pipe_read = nullptr;
  if (!CreatePipe(&pipe_read, &pipe_write, &inherit, 0)) return 255;
  // Only the read end goes to the child; if it inherited the write end too it
  // would never see end of input.
  SetHandleInformation(pipe_write, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = pipe_read;
  startup.hStdOutput = inheritable_copy(STD_OUTPUT_HANDLE);
  startup.hStdError = inheritable_copy(STD_ERROR_HANDLE);

  PROCESS_INFORMATION child;
  ZeroMemory(&child, sizeof child);
  if (!CreateProcessW(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &child)) {
    static const char failed[] = "zorva-launch: cannot start the program\n";
    write_all(GetStdHandle(STD_ERROR_HANDLE), failed, sizeof failed - 1);
    return 255;
  }
  CloseHandle(child.hThread);
  CloseHandle(pipe_read);
  if (startup.hStdOutput) CloseHandle(startup.hStdOutput);
  if (startup.hStdError) CloseHandle(startup.hStdError);

  // The relay runs on its own thread so that a child that exits early (quit)
  // ends the launcher at once, even while our stdin stays open.
  HANDLE relay_thread = CreateThread(nullptr, 0, relay, nullptr, 0, nullptr);
  if (relay_thread == nullptr) relay(nullptr);

  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD status = 255;
  GetExitCodeProcess(child.hProcess, &status);
  // ExitProcess does not wait for the relay thread, which may be blocked in
  // ReadFile on our stdin.
  ExitProcess(status);
}

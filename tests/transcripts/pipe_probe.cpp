// Stand-in child for testing zorva-launch: it asks about its standard input
// the way the engine's input polling does and answers line commands.
//   kind        -> "pipe", "console" or "other"
//   poll        -> waits (up to 10 s) until PeekNamedPipe reports bytes:
//                  "ready", "timeout" or "peek failed"
//   echo TEXT   -> TEXT
//   count       -> reads the rest of stdin, "count N"
//   exit N      -> ends with status N
// End of input prints "eof" and ends with status 0.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main() {
  setvbuf(stdout, nullptr, _IONBF, 0);
  setvbuf(stdin, nullptr, _IONBF, 0);
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  static char line[70000];
  while (std::fgets(line, sizeof line, stdin)) {
    line[std::strcspn(line, "\r\n")] = 0;
    if (std::strcmp(line, "kind") == 0) {
      DWORD mode = 0, available = 0;
      if (GetConsoleMode(in, &mode))
        std::puts("console");
      else if (PeekNamedPipe(in, nullptr, 0, nullptr, &available, nullptr))
        std::puts("pipe");
      else
        std::puts("other");
    } else if (std::strcmp(line, "poll") == 0) {
      const char* answer = "timeout";
      for (int i = 0; i < 1000; ++i) {
        DWORD available = 0;
        if (!PeekNamedPipe(in, nullptr, 0, nullptr, &available, nullptr)) {
          answer = "peek failed";
          break;
        }
        if (available > 0) {
          answer = "ready";
          break;
        }
        Sleep(10);
      }
      std::puts(answer);
    } else if (std::strncmp(line, "echo ", 5) == 0) {
      std::puts(line + 5);
    } else if (std::strcmp(line, "count") == 0) {
      unsigned long total = 0;
      size_t got;
      while ((got = std::fread(line, 1, sizeof line, stdin)) > 0) total += got;
      std::printf("count %lu\n", total);
    } else if (std::strncmp(line, "exit ", 5) == 0) {
      return std::atoi(line + 5);
    }
  }
  std::puts("eof");
  return 0;
}

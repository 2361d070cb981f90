// zorva-bench [DEPTH]: searches a fixed set of positions to a fixed depth through the
// engine's own go path and prints the node totals and the speed. The totals depend only on
// the build's key set, so they are the same from one build to the next.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "search/iterative_deepening.h"
#include "search/search_state.h"
#include "uci/command_loop.h"

namespace {

const char* const positions[] = {
    "position startpos",
    "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "position fen r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8",
    "position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "position fen 8/5pk1/6p1/1P5p/P6P/6P1/5PK1/8 w - - 0 40",
    "position fen r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
};

// Descriptor calls under each C runtime's own names.
#ifdef _WIN32
const char NULL_DEVICE[] = "NUL";
int copy_descriptor(int fd) { return _dup(fd); }
void redirect_descriptor(int from, int to) { _dup2(from, to); }
void close_descriptor(int fd) { _close(fd); }
#else
const char NULL_DEVICE[] = "/dev/null";
int copy_descriptor(int fd) { return dup(fd); }
void redirect_descriptor(int from, int to) { dup2(from, to); }
void close_descriptor(int fd) { close(fd); }
#endif

// The engine writes its reports as always; the benchmark's own report leaves them out.
void search_quietly(const std::string& go_line) {
  std::fflush(stdout);
  const int saved = copy_descriptor(1);
  FILE* sink = std::fopen(NULL_DEVICE, "wb");
  if (saved < 0 || !sink) {
    std::fprintf(stderr, "zorva-bench: cannot set the search output aside\n");
    std::exit(2);
  }
  redirect_descriptor(fileno(sink), 1);
  dispatch_command(go_line);
  std::fflush(stdout);
  redirect_descriptor(saved, 1);
  close_descriptor(saved);
  std::fclose(sink);
}

}  // namespace

int main(int argc, char** argv) {
  int depth = 10;
  if (argc == 2) depth = std::atoi(argv[1]);
  if (argc > 2 || depth < 1 || depth > MAX_DEPTH) {
    std::fprintf(stderr, "usage: zorva-bench [DEPTH]   (1..%d, default 10)\n", MAX_DEPTH);
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  const std::string go_line = "go depth " + std::to_string(depth);

  dispatch_command("uci");  // keys and a fresh table, as a GUI would start
  std::printf("\n");
  U64 total_nodes = 0, total_moves = 0;
  double total_seconds = 0;
  for (const char* position : positions) {
    dispatch_command("ucinewgame");
    dispatch_command(position);
    search_state.iteration_nodes = 0;
    search_state.moves_made = 0;
    auto start = std::chrono::steady_clock::now();
    search_quietly(go_line);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    U64 nodes = search_state.iteration_nodes;
    U64 moves = search_state.moves_made;
    std::printf("%-90s nodes %10llu moves %11llu %7.3f s\n", position, static_cast<unsigned long long>(nodes),
                static_cast<unsigned long long>(moves), seconds);
    total_nodes += nodes;
    total_moves += moves;
    total_seconds += seconds;
  }
  if (total_seconds <= 0) total_seconds = 1e-9;
  std::printf("\nDepth: %d\n", depth);
  std::printf("Nodes: %llu\n", static_cast<unsigned long long>(total_nodes));
  std::printf("Moves made: %llu\n", static_cast<unsigned long long>(total_moves));
  std::printf("Time: %.3f s\n", total_seconds);
  std::printf("Nodes per second: %.0f\n", total_nodes / total_seconds);
  std::printf("Moves made per second: %.0f\n", total_moves / total_seconds);
  return 0;
}

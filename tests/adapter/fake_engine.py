#!/usr/bin/env python3
"""A UCI engine for the adapter test's own tests: relays everything to the
reference engine and back, and goes wrong in one way on the Nth "go".

  fake_engine.py STOCKFISH MODE N
    pass      relays only
    illegal   the Nth bestmove is replaced by an illegal one (the piece stays
              on its square)
    crash     exits with status 3 on the Nth go
    deaf      from the Nth go on, "stop" is dropped
"""

import subprocess
import sys
import threading


def main():
    stockfish, mode, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
    child = subprocess.Popen([stockfish], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             text=True, bufsize=1)
    gos = 0
    bestmoves = 0
    lock = threading.Lock()

    def relay_out():
        nonlocal bestmoves
        for line in child.stdout:
            if line.startswith("bestmove"):
                with lock:
                    bestmoves += 1
                    if mode == "illegal" and bestmoves == n:
                        square = line.split()[1][:2]
                        line = f"bestmove {square}{square}\n"
            sys.stdout.write(line)
            sys.stdout.flush()

    out = threading.Thread(target=relay_out, daemon=True)
    out.start()
    for line in sys.stdin:
        word = line.split()[:1]
        if word == ["go"]:
            gos += 1
            if mode == "crash" and gos == n:
                child.kill()
                sys.exit(3)
        if word == ["stop"] and mode == "deaf" and gos >= n:
            continue
        child.stdin.write(line)
        child.stdin.flush()
        if word == ["quit"]:
            break
    child.stdin.close()
    child.wait()
    out.join(2)


if __name__ == "__main__":
    main()

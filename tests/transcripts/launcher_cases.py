# zorva-launch.exe against the pipe probe (tests/transcripts/pipe_probe.cpp).
# These pin down what the engine's input polling meets under Wine with and
# without the launcher.

W = ("windows",)

CASES = [
    {
        # The write end must stay open while the child looks: a pipe whose
        # writer has gone fails PeekNamedPipe (broken pipe) like no pipe.
        "name": "launcher gives the child a real pipe",
        "input": ["kind", ("wait", rb"\n")],
        "stdout": b"pipe\neof\n",
        "launcher": True,
        "platforms": W,
    },
    {
        # Why the launcher exists: a Unix pipe is neither console nor pipe.
        "name": "direct run under Wine sees no Windows pipe",
        "input": ["kind", ("wait", rb"\n")],
        "stdout": b"other\neof\n",
        "launcher": False,
        "platforms": W,
    },
    {
        "name": "input sent later shows up in PeekNamedPipe",
        "input": ["poll", ("sleep", 0.5), "echo late"],
        "stdout": b"ready\nlate\neof\n",
        "launcher": True,
        "platforms": W,
    },
    {
        # The child ends while the launcher's stdin is still open: the
        # launcher must not wait for end of input.
        "name": "child exit status comes back, stdin left open",
        "input": ["echo bye", "exit 7"],
        "keep_open": True,
        "stdout": b"bye\n",
        "status": 7,
        "launcher": True,
        "platforms": W,
        "timeout": 10,
    },
    {
        # Far more than one pipe buffer and one relay read.
        "name": "large input relayed completely",
        "input": [("raw", b"count\n" + b"x" * 300000)],
        "stdout": b"count 300000\neof\n",
        "launcher": True,
        "platforms": W,
    },
    {
        "name": "end of input reaches the child",
        "input": [],
        "stdout": b"eof\n",
        "launcher": True,
        "platforms": W,
    },
]

#!/usr/bin/env python3
"""Start-up of a terminal program under tmux: time to the first full frame, resident memory and
CPU while idle, for each command given, in the same run.

Each run starts the command in a fresh tmux server (80 x 24, TERM=xterm-256color). A small shell
first waits until the pane's output is piped to a time-stamping reader, then notes the time and
execs the program: the start. The first full frame ends with the last output (as the reader gets
it from tmux) before a quiet spell of QUIET seconds that follows the program's marker text. Memory is VmRSS / VmHWM of the program
then; idle CPU is utime + stime over IDLE seconds after that.

    first_frame.py [--runs N] NAME MARKER -- COMMAND... [NAME MARKER -- COMMAND...]
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time
import uuid

QUIET = 0.15
IDLE = 2.0
TIMEOUT = 20.0
TICK = os.sysconf("SC_CLK_TCK")

STAMPER = r"""
import os, sys, time
out = open(sys.argv[1], "wb")
while True:
    data = os.read(0, 65536)
    if not data:
        break
    out.write(b"%.6f %d\n" % (time.time(), len(data)) + data + b"\n")
    out.flush()
"""


def tmux(socket, *args):
    return subprocess.run(["tmux", "-L", socket, "-f", "/dev/null"] + list(args), capture_output=True, text=True,
                          timeout=10).stdout


def read_log(path):
    """(time, bytes) chunks as the reader got them."""
    chunks = []
    with open(path, "rb") as f:
        data = f.read()
    pos = 0
    while pos < len(data):
        nl = data.index(b"\n", pos)
        stamp, size = data[pos:nl].split()
        size = int(size)
        chunks.append((float(stamp), data[nl + 1:nl + 1 + size]))
        pos = nl + 1 + size + 1
    return chunks


def frame_end(chunks, marker, start):
    """Seconds from `start` to the end of the first full frame, or None."""
    stream = b""
    seen = False
    for i, (t, data) in enumerate(chunks):
        stream += data
        seen = seen or marker in stream
        if seen:
            following = chunks[i + 1][0] if i + 1 < len(chunks) else None
            if following is None or following - t >= QUIET:
                return t - start
    return None


def proc_status(pid, key):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def one_run(command, marker):
    socket = "zel-bench-%s" % uuid.uuid4().hex[:8]
    with tempfile.TemporaryDirectory(prefix="zel-bench-") as d:
        log, ready, started = os.path.join(d, "log"), os.path.join(d, "ready"), os.path.join(d, "start")
        stamper = os.path.join(d, "stamp.py")
        with open(stamper, "w") as f:
            f.write(STAMPER)
        quoted = " ".join("'%s'" % a.replace("'", "'\\''") for a in command)
        shell = ("while [ ! -e %s ]; do sleep 0.01; done; date +%%s.%%N > %s; exec %s" % (ready, started, quoted))
        tmux(socket, "new-session", "-d", "-x", "80", "-y", "24", "-e", "TERM=xterm-256color", "-e", "LANG=C.UTF-8",
             "env TERM=xterm-256color LANG=C.UTF-8 sh -c \"%s\"" % shell.replace('"', '\\"'))
        pid = None
        try:
            tmux(socket, "pipe-pane", "-o", "-t", "0", "exec python3 -u %s %s" % (stamper, log))
            time.sleep(0.2)
            open(ready, "w").close()
            pid = int(tmux(socket, "list-panes", "-F", "#{pane_pid}").strip())
            deadline = time.monotonic() + TIMEOUT
            end = None
            while end is None and time.monotonic() < deadline:
                time.sleep(QUIET)
                if os.path.exists(log) and os.path.exists(started):
                    with open(started) as f:
                        text = f.read().strip()
                    end = frame_end(read_log(log), marker.encode(), float(text)) if text else None
            if end is None:
                raise RuntimeError("no frame with %r; screen:\n%s" % (marker, tmux(socket, "capture-pane", "-p")))
            rss, hwm = proc_status(pid, "VmRSS"), proc_status(pid, "VmHWM")
            before = cpu_ticks(pid)
            time.sleep(IDLE)
            idle = cpu_ticks(pid) - before
            return end, rss, hwm, idle
        finally:
            tmux(socket, "kill-server")
            try:  # tmux leaves its socket file behind
                os.unlink(os.path.join(os.environ.get("TMUX_TMPDIR", "/tmp"), "tmux-%d" % os.getuid(), socket))
            except OSError:
                pass
            # The next run must not meet this one (the wizard allows one instance).
            gone = time.monotonic() + 5
            while pid is not None and os.path.exists("/proc/%d" % pid) and time.monotonic() < gone:
                time.sleep(0.01)


def main(argv):
    runs = 5
    if argv[:1] == ["--runs"]:
        runs, argv = int(argv[1]), argv[2:]
    programs = []
    while argv:
        name, marker, sep = argv[0], argv[1], argv[2]
        assert sep == "--", __doc__
        rest = argv[3:]
        end = rest.index("--") - 2 if "--" in rest else len(rest)
        programs.append((name, marker, rest[:end]))
        argv = rest[end:]
    print("%-14s %12s %12s %10s %10s %12s" % ("program", "first frame", "(min)", "VmRSS", "VmHWM", "idle CPU"))
    results = {name: [] for name, _, _ in programs}
    for _ in range(runs):  # interleaved, so that load changes hit every program alike
        for name, marker, command in programs:
            results[name].append(one_run(command, marker))
    for name, _, _ in programs:
        r = results[name]
        frames = [x[0] * 1000 for x in r]
        print("%-14s %9.1f ms %9.1f ms %7.1f MB %7.1f MB %6d ticks" % (
            name, statistics.median(frames), min(frames), statistics.median(x[1] for x in r) / 1024,
            statistics.median(x[2] for x in r) / 1024, max(x[3] for x in r)))
    print("(%d runs each, median; idle CPU: most clock ticks of %d/s over %.0f s)" % (runs, TICK, IDLE))


if __name__ == "__main__":
    main(sys.argv[1:])

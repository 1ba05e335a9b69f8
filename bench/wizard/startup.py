#!/usr/bin/env python3
"""The wizard's start-up: the time from starting the program to its first full frame on an
80 x 24 terminal, and its resident memory at that moment.

The program runs on a pseudo-terminal, on a sandbox staged from a build (scripts/stage, release
build by default) with the upgrade server role preselected, so that the start builds a role page
too. The first frame is complete when the screen's last texts have arrived and the output then
stays quiet (nothing changes on the screen without input); its time is that of the last byte.
After each run the wizard is closed with Ctrl+Q.

    bench/wizard/startup.py [--build build/release] [--runs 20]
"""

import argparse
import fcntl
import os
import pty
import select
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
# Texts of the role panel's first and last rows and of the role page's description.
MARKERS = ["Zel晨枢 - 服务端配置工具", "升级服务器仅给终端提供升级功能", "下一步(N)"]
QUIET_SECONDS = 0.3
PATIENCE_SECONDS = 10.0


def stage(build):
    root = tempfile.mkdtemp(prefix="zel-bench-")
    os.chmod(root, 0o755)
    subprocess.run([os.path.join(SOURCE_DIR, "scripts", "stage"), root, "--with-sim", "--build", build],
                   check=True, capture_output=True)
    store = os.path.join(root, "Bin", "configure.DATA")
    with open(store, encoding="utf-8") as f:
        text = f.read()
    with open(store, "w", encoding="utf-8") as f:
        f.write(text.replace("servertype=1", "servertype=3"))
    return root


def memory(pid):
    """VmRSS and VmHWM in KiB."""
    values = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                values[key] = int(rest.split()[0])
    return values["VmRSS"], values["VmHWM"]


def one_run(program):
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
    env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8")
    started = time.perf_counter()
    process = subprocess.Popen([program], stdin=slave, stdout=slave, stderr=slave, env=env, close_fds=True)
    os.close(slave)
    output = b""
    last = None
    deadline = started + PATIENCE_SECONDS
    try:
        while time.perf_counter() < deadline:
            ready, _, _ = select.select([master], [], [], QUIET_SECONDS)
            if not ready:
                if last is not None and all(m in output.decode("utf-8", "ignore") for m in MARKERS):
                    break
                continue
            try:
                chunk = os.read(master, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                raise RuntimeError("the wizard ended before its first frame: %r" % output[-300:])
            output += chunk
            last = time.perf_counter()
        else:
            raise RuntimeError("no full frame within %.0f s" % PATIENCE_SECONDS)
        rss, peak = memory(process.pid)
        os.write(master, b"\x11")  # Ctrl+Q
        code = process.wait(timeout=PATIENCE_SECONDS)
        if code != 2:
            raise RuntimeError("the wizard ended with %d after Ctrl+Q" % code)
        return (last - started) * 1000.0, rss, peak
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        os.close(master)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(SOURCE_DIR, "build", "release"))
    parser.add_argument("--runs", type=int, default=20)
    args = parser.parse_args()
    root = stage(args.build)
    try:
        program = os.path.join(root, "Bin", "ZelServerConfig")
        one_run(program)  # warms the page cache
        runs = [one_run(program) for _ in range(args.runs)]
    finally:
        shutil.rmtree(root, ignore_errors=True)
    times = [r[0] for r in runs]
    rss = [r[1] / 1024.0 for r in runs]
    peak = [r[2] / 1024.0 for r in runs]
    print("wizard start to first full frame, %d runs (build %s)" % (len(runs), args.build))
    print("  time      median %6.1f ms   min %6.1f   max %6.1f   (goal: under 50 ms)" %
          (statistics.median(times), min(times), max(times)))
    print("  resident  median %6.1f MiB  peak %6.1f MiB           (goal: under 10 MB)" %
          (statistics.median(rss), max(peak)))
    return 0


if __name__ == "__main__":
    sys.exit(main())

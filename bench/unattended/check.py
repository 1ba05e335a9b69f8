#!/usr/bin/env python3
"""The unattended --check of the upgrade role, whole process, next to `crudini --get` of one key
of the same configure.DATA, alternating in the same run.

The program runs without a terminal on a sandbox staged from a build (scripts/stage --with-sim,
release build by default): locale, libraries with their trust checks, the headless display, the
engine, the main page and the upgrade page filled from the store, the answers put in, and the
page's checks (a dry run: no tool starts). crudini is one Python process reading one key. The clock
covers spawn to exit of each process; one unmeasured run of each warms the page cache.

    bench/unattended/check.py [--build build/release] [--runs 30]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def stage(build):
    root = tempfile.mkdtemp(prefix="zel-bench-unattended-")
    os.chmod(root, 0o755)
    subprocess.run([os.path.join(SOURCE_DIR, "scripts", "stage"), root, "--with-sim", "--build", build],
                   check=True, capture_output=True)
    with open(os.path.join(root, "Bin", "configure.DATA"), "w", encoding="utf-8") as f:
        f.write("[CONFIGURE]\nservertype=3\nweb_ip=10.0.0.2\nweb_port=8080\nup_server_port=80\n"
                "communication_port=80\n")
    return root


def timed(command, expect):
    start = time.perf_counter()
    done = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True)
    elapsed = time.perf_counter() - start
    if done.returncode != expect:
        sys.exit("%s ended with %d: %s" % (command[0], done.returncode, done.stderr.decode(errors="replace")))
    return elapsed


def describe(name, times):
    ms = [t * 1000 for t in times]
    return "| %s | %.1f ms | %.1f ms | %.1f ms |" % (name, statistics.median(ms), min(ms), max(ms))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(SOURCE_DIR, "build", "release"))
    parser.add_argument("--runs", type=int, default=30)
    args = parser.parse_args()
    if not shutil.which("crudini"):
        sys.exit("crudini is missing (scripts/deps installs it)")
    root = stage(args.build)
    try:
        program = os.path.join(root, "Bin", "ZelServerConfig")
        check = [program, "--role", "upgrade", "--set", "web_ip:web_port=10.0.0.3:8080", "--check"]
        crudini = ["crudini", "--get", os.path.join(root, "Bin", "configure.DATA"), "CONFIGURE", "web_ip"]
        timed(check, 0)
        timed(crudini, 0)
        ours, theirs = [], []
        for _ in range(args.runs):
            ours.append(timed(check, 0))
            theirs.append(timed(crudini, 0))
        print("| process | median | min | max |")
        print("|---|---|---|---|")
        print(describe("ZelServerConfig --role upgrade --check", ours))
        print(describe("crudini --get (one key)", theirs))
        verdict = "faster" if statistics.median(ours) < statistics.median(theirs) else "NOT faster"
        print("\n--check is %s than crudini (median %.1fx)" %
              (verdict, statistics.median(theirs) / statistics.median(ours)))
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()

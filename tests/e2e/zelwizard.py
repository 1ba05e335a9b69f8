"""The wizard on a sandbox installation, for end-to-end tests.

A Sandbox is `scripts/stage DIR --with-sim` of this build: the program, its libraries and theme,
the simulated suite tools, configure.DATA, the tools' call log and scenario (docs/SIMULATOR.md).
`Sandbox.wizard()` runs the program in a Terminal (zeltmux.py).

Wizards of different tests must not meet: the program allows one instance per login session and
one apply per machine, and finds its window by class name across the session. When the tests run
as root, each sandbox therefore gets a user id of its own (its session key) and each wizard a
private /run/lock (where the named locks live); a second instance is started in the first one's
namespace to meet it on purpose. Without root the wizard runs as it is.

    sandbox = Sandbox()
    sandbox.write_store("servertype=3\\n")
    with sandbox.wizard() as t:
        t.wait_for("第一步")
        t.send("M-n")
        ...
        assert t.wait_exit() == 2
    sandbox.calls()   # [("deploy.exe", ["assert-web", "127.0.0.2:8080"]), ...]
"""

import json
import pty
import os
import random
import shlex
import shutil
import subprocess
import tempfile

from zeltmux import Terminal

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD_DIR = os.path.abspath(os.path.join(os.environ.get("ZEL_E2E_BIN", "."), "..", ".."))

# The scenario of a fresh sandbox: every tool succeeds (the password script writes its QR code).
DEFAULT_SCENARIO = "yiic.php twostepauth * => exit 111\n* => exit 0\n"


def _isolation_available():
    if os.geteuid() != 0 or not shutil.which("unshare") or not shutil.which("setpriv"):
        return False
    probe = subprocess.run(["unshare", "-m", "--propagation", "private", "true"], capture_output=True)
    return probe.returncode == 0


ISOLATED = _isolation_available()


class Sandbox:
    def __init__(self, build_dir=BUILD_DIR):
        self._tmp = tempfile.TemporaryDirectory(prefix="zel-wizard-e2e-")
        os.chmod(self._tmp.name, 0o755)  # the sandbox's user must reach the installation
        self.root = os.path.join(self._tmp.name, "install")
        done = subprocess.run([os.path.join(SOURCE_DIR, "scripts", "stage"), self.root, "--with-sim",
                               "--build", build_dir], capture_output=True, text=True, timeout=120)
        if done.returncode != 0:
            raise AssertionError("staging failed: " + done.stderr)
        self.bin = os.path.join(self.root, "Bin")
        self.program = os.path.join(self.bin, "ZelServerConfig")
        if not os.path.exists(self.program):
            raise AssertionError("the build has no ZelServerConfig to stage (%s)" % build_dir)
        self.uid = random.randrange(200000, 300000) if ISOLATED else os.geteuid()
        if ISOLATED:
            # What the wizard and the tools it starts write to belongs to the sandbox's user.
            for path in (self.bin, os.path.join(self.bin, "themes", "ZelServerConfig"), os.path.join(self.root, "sim")):
                os.chown(path, self.uid, self.uid)
        self.reset()

    def close(self):
        self._tmp.cleanup()

    # --- files ----------------------------------------------------------------------------------
    @property
    def store_path(self):
        return os.path.join(self.bin, "configure.DATA")

    def reset(self, store="servertype=3\n", scenario=DEFAULT_SCENARIO):
        """A store with the given CONFIGURE lines, an empty call log and run log, no marker of
        an unfinished apply."""
        if os.path.isdir(self.store_path):
            os.rmdir(self.store_path)
        self.write_store(store)
        self.write_scenario(scenario)
        self._own(self._write(os.path.join(self.root, "sim", "calls.jsonl"), ""))
        for leftover in ("ZelServerConfig.log", "configure.DATA.pending"):
            path = os.path.join(self.bin, leftover)
            if os.path.exists(path):
                os.remove(path)

    def clear_calls(self):
        """An empty call log, the store and the rest left as they are."""
        self._own(self._write(os.path.join(self.root, "sim", "calls.jsonl"), ""))

    def write_store(self, lines):
        self._own(self._write(self.store_path, "[CONFIGURE]\n" + lines))

    def store_text(self):
        with open(self.store_path, encoding="utf-8") as f:
            return f.read()

    def store(self):
        """The keys of configure.DATA in file order, as (key, value) pairs."""
        pairs = []
        for line in self.store_text().splitlines():
            if "=" in line and not line.startswith(("[", ";")):
                key, value = line.split("=", 1)
                pairs.append((key.strip(), value.strip()))
        return pairs

    def write_scenario(self, text):
        self._write(os.path.join(self.root, "sim", "scenario"), text)

    def calls(self):
        """The suite tools the wizard started, in order: (tool, arguments)."""
        with open(os.path.join(self.root, "sim", "calls.jsonl"), encoding="utf-8") as f:
            return [(c["tool"], c["argv"]) for c in map(json.loads, filter(None, f.read().splitlines()))]

    def run_log(self):
        """The run log's messages (after "[pid][tid] time - "), in order."""
        path = os.path.join(self.bin, "ZelServerConfig.log")
        if not os.path.exists(path):
            return []
        with open(path, encoding="utf-8", errors="replace") as f:
            return [line.split(" - ", 1)[-1] for line in f.read().splitlines()]

    def _write(self, path, text):
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def _own(self, path):
        if ISOLATED:
            os.chown(path, self.uid, self.uid)
        return path

    # --- the program ----------------------------------------------------------------------------
    def _as_user(self):
        return ["setpriv", "--reuid=%d" % self.uid, "--regid=%d" % self.uid, "--clear-groups"] if ISOLATED else []

    def command(self):
        """The wizard's command line: isolated as described above when possible."""
        if not ISOLATED:
            return [self.program]
        inner = "mount -t tmpfs -o mode=1777 tmpfs /run/lock && exec " + " ".join(
            shlex.quote(a) for a in self._as_user() + [self.program])
        return ["unshare", "-m", "--propagation", "private", "sh", "-c", inner]

    def wizard(self, cols=80, rows=24, **kwargs):
        return Terminal(self.command(), cols=cols, rows=rows, cwd=self.root, **kwargs)

    def start_on_pty(self, timeout=60):
        """Runs the wizard with a terminal as its input and output (a pseudo-terminal nobody
        reads from) and its standard error in a pipe, for a start that ends by itself. Returns the
        exit code and what it wrote to standard error."""
        master, slave = pty.openpty()
        try:
            env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8")
            done = subprocess.run(self.command(), stdin=slave, stdout=slave, stderr=subprocess.PIPE, env=env,
                                  cwd=self.root, timeout=timeout)
        finally:
            os.close(slave)
            os.close(master)
        return done.returncode, done.stderr.decode("utf-8", "replace")

    def second_instance(self, first, **kwargs):
        """Another start of the wizard in the session (and lock namespace) of `first`."""
        command = [self.program]
        if ISOLATED:
            command = ["nsenter", "-t", str(first.pid()), "-m"] + self._as_user() + command
        return Terminal(command, cwd=self.root, **kwargs)

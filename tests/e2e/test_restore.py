"""However the program ends, the terminal is given back as it was: its settings, the normal
screen, the cursor, no mouse reports."""

import os
import shlex
import signal
import time
import unittest

from e2e_paths import KEYECHO
from zeltmux import Terminal


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


class Restore(unittest.TestCase):
    def run_and_end(self, end, crash=None):
        """Runs the program between two snapshots of the terminal settings, ends it with `end`
        and returns its exit status and the terminal."""
        argv = [KEYECHO] + (["--crash", crash] if crash else [])
        # Standard error goes to a file: a sanitizer's report would scroll the screen.
        script = ("echo BEFORE-PROGRAM; stty -g > before; %s 2> err; s=$?; stty -g > after; exit $s"
                  % " ".join(shlex.quote(a) for a in argv))
        t = Terminal(script, shell=True, cwd=self.dir)
        self.addCleanup(t.close)
        t.wait_for("Key echo")
        self.assertEqual(t.flag("alternate_on"), "1")
        end(t)
        return t.wait_exit(), t

    def setUp(self):
        import tempfile
        self._tmp = tempfile.TemporaryDirectory(prefix="zel-restore-")
        self.addCleanup(self._tmp.cleanup)
        self.dir = self._tmp.name

    def assert_restored(self, t):
        with open(os.path.join(self.dir, "before")) as b, open(os.path.join(self.dir, "after")) as a:
            self.assertEqual(a.read(), b.read(), "terminal settings")
        self.assertEqual(t.flag("alternate_on"), "0")
        self.assertEqual(t.flag("mouse_any_flag"), "0")
        self.assertEqual(t.flag("cursor_flag"), "1")
        self.assertIn("BEFORE-PROGRAM", t.screen())

    def test_every_way_out_gives_the_terminal_back(self):
        def kill(sig):
            return lambda t: os.kill(t.pid("zel_keyecho"), sig)

        def key(name):
            return lambda t: t.send(name)
        # (what, how it ends, crash mode, exit statuses accepted)
        cases = [
            ("Ctrl+Q", key("C-q"), None, {0}),
            ("SIGTERM", kill(signal.SIGTERM), None, {128 + signal.SIGTERM}),
            ("SIGHUP", kill(signal.SIGHUP), None, {128 + signal.SIGHUP}),
            ("SIGINT", kill(signal.SIGINT), None, {128 + signal.SIGINT}),
            ("SIGQUIT", kill(signal.SIGQUIT), None, {128 + signal.SIGQUIT}),
            # A sanitizer build reports the fault and exits with 1 instead of dumping core.
            ("segfault", key("F12"), "segv", {1, 128 + signal.SIGSEGV}),
            ("abort", key("F12"), "abort", {128 + signal.SIGABRT}),
            ("uncaught exception", key("F12"), "throw", {128 + signal.SIGABRT}),
        ]
        for what, end, crash, statuses in cases:
            with self.subTest(what):
                status, t = self.run_and_end(end, crash)
                self.assertIn(status, statuses)
                self.assert_restored(t)

    def test_a_terminal_that_hangs_up_is_not_polled(self):
        # With the hangup signal ignored (as under nohup) the program outlives its terminal; it
        # must not spin on the dead descriptor.
        t = Terminal("trap '' HUP; exec %s" % shlex.quote(KEYECHO), shell=True)
        self.addCleanup(t.close)
        t.wait_for("Key echo")
        pid = t.pid("zel_keyecho")
        self.addCleanup(lambda: os.path.exists("/proc/%d" % pid) and os.kill(pid, signal.SIGKILL))
        t._tmux("kill-pane", "-t", "0")
        time.sleep(0.2)
        self.assertTrue(os.path.exists("/proc/%d" % pid))
        before = cpu_ticks(pid)
        time.sleep(1.0)
        # A loop on the descriptor would take about 100 ticks a second.
        self.assertLess(cpu_ticks(pid) - before, 20)

    def test_stop_and_continue(self):
        # A shell with job control, as an administrator's login shell: the program stops, the
        # shell has the terminal, "fg" brings the program back.
        t = Terminal("set -m; %s; read x; fg" % shlex.quote(KEYECHO), shell=True)
        self.addCleanup(t.close)
        t.wait_for("Key echo")
        os.kill(t.pid("zel_keyecho"), signal.SIGTSTP)
        t.wait_for(lambda s: t.flag("alternate_on") == "0" and t.flag("mouse_any_flag") == "0")
        t.send("Enter")
        t.wait_for(lambda s: "Key echo" in s and t.flag("alternate_on") == "1")
        t.send("a")
        t.wait_for("CHAR 'a'")
        t.send("C-q")
        self.assertEqual(t.wait_exit(), 0)

if __name__ == "__main__":
    unittest.main()

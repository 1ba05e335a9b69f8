"""Without a usable terminal the program says so in one line on standard error and ends, without
writing anything to the screen."""

import os
import shlex
import subprocess
import tempfile
import unittest

from e2e_paths import KEYECHO
from zeltmux import Terminal


class NoTerminal(unittest.TestCase):
    def test_input_that_is_not_a_terminal(self):
        done = subprocess.run([KEYECHO], stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stdout, "")
        self.assertEqual(done.stderr, "zel_keyecho: needs a terminal, but standard input is not one\n")

    def test_terminals_that_cannot_be_used(self):
        # (what, TERM, output redirected, what the line says)
        cases = [
            ("output not a terminal", "xterm-256color", True, "standard output is not one"),
            ("TERM unset", None, False, "TERM is not set"),
            ("TERM=dumb", "dumb", False, 'TERM is "dumb"'),
            ("unknown type", "zel-no-such-terminal", False, 'TERM="zel-no-such-terminal" has no terminfo entry'),
        ]
        for what, term, redirect, says in cases:
            with self.subTest(what):
                with tempfile.TemporaryDirectory(prefix="zel-noterm-") as d:
                    err = os.path.join(d, "err")
                    command = "%s 2> %s" % (shlex.quote(KEYECHO), shlex.quote(err))
                    if redirect:
                        command += " > /dev/null"
                    t = Terminal(command, shell=True, env={"TERM": term})
                    try:
                        self.assertEqual(t.wait_exit(), 1)
                        with open(err) as f:
                            lines = f.read().split("\n")
                        self.assertEqual(len(lines), 2, lines)  # one line and its end
                        self.assertTrue(lines[0].startswith("zel_keyecho: needs a "), lines[0])
                        self.assertIn(says, lines[0])
                        self.assertEqual(t.flag("alternate_on"), "0")
                        self.assertEqual(t.screen().strip(), "")
                    finally:
                        t.close()


if __name__ == "__main__":
    unittest.main()

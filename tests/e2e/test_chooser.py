"""The open-file dialog on a real terminal: keys, a typed path, Esc and the mouse, over a small
tree with a hidden file, a Chinese name and a nested directory."""

import os
import re
import tempfile
import unittest

from e2e_paths import TERMCHOOSER, THEME
from zeltmux import Terminal


@unittest.skipUnless(os.path.exists(TERMCHOOSER), "the chooser program is not built")
class Chooser(unittest.TestCase):
    def setUp(self):
        tmp = tempfile.TemporaryDirectory(prefix="zel-e2e-tree-")
        self.addCleanup(tmp.cleanup)
        self.tree = tmp.name
        os.makedirs(os.path.join(self.tree, "certs", "old"))
        for name in (".hidden", "readme.txt", os.path.join("certs", "证书.pem"), os.path.join("certs", "server.key")):
            with open(os.path.join(self.tree, name), "w") as f:
                f.write("x")
        self.out = os.path.join(self.tree, "..", os.path.basename(self.tree) + ".out")
        self.addCleanup(lambda: os.path.exists(self.out) and os.remove(self.out))

    def start(self, *extra):
        t = Terminal([TERMCHOOSER, "--theme", THEME, "--out", self.out] + list(extra), cwd=self.tree)
        self.addCleanup(t.close)
        t.wait_for("文件类型(T)：")
        return t

    def result(self, t):
        self.assertEqual(t.wait_exit(), 0)
        with open(self.out, encoding="utf-8") as f:
            return f.read().strip()

    def test_keys_open_a_directory_and_choose_a_file(self):
        t = self.start()
        screen = t.wait_for("readme.txt")
        # Directories first, then the files, hidden ones included.
        self.assertLess(screen.index("certs/"), screen.index(".hidden"))
        t.send("Down", "Enter")  # certs/
        t.wait_for("证书.pem")
        t.send("End", "Enter")  # the last row: 证书.pem sorts after server.key
        self.assertEqual(self.result(t), "chosen " + os.path.join(self.tree, "certs", "证书.pem"))

    def test_a_typed_path_is_chosen(self):
        t = self.start()
        t.send_text("certs/server.key")
        t.send("Enter")
        self.assertEqual(self.result(t), "chosen " + os.path.join(self.tree, "certs", "server.key"))

    def test_escape_cancels(self):
        t = self.start()
        t.send("Down", "Enter")
        t.wait_for("server.key")
        t.send("Escape")
        self.assertEqual(self.result(t), "cancelled")

    def test_a_click_selects_and_a_second_click_chooses(self):
        t = self.start()
        lines = t.wait_for("readme.txt").split("\n")
        y = next(i for i, line in enumerate(lines) if "readme.txt" in line)
        x = lines[y].index("readme.txt")
        t.click(x, y)
        t.wait_for(re.compile(r">readme\.txt"))
        t.click(x, y)
        self.assertEqual(self.result(t), "chosen " + os.path.join(self.tree, "readme.txt"))


if __name__ == "__main__":
    unittest.main()

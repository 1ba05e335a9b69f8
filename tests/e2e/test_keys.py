"""Keys, characters, mouse and paste on a real terminal reach the window as the headless display
would deliver them."""

import unittest

from e2e_paths import KEYECHO
from zeltmux import Terminal

# tmux key name -> the log lines the window shows, in order.
KEYS = [
    ("Left", ["KEYDOWN Left"]), ("Right", ["KEYDOWN Right"]), ("Up", ["KEYDOWN Up"]),
    ("Down", ["KEYDOWN Down"]), ("Home", ["KEYDOWN Home"]), ("End", ["KEYDOWN End"]),
    ("PPage", ["KEYDOWN PgUp"]), ("NPage", ["KEYDOWN PgDn"]), ("IC", ["KEYDOWN Ins"]),
    ("DC", ["KEYDOWN Del"]), ("BSpace", ["KEYDOWN Back", "CHAR U+0008"]),
    ("Tab", ["KEYDOWN Tab", "CHAR U+0009"]), ("BTab", ["KEYDOWN Shift+Tab", "CHAR U+0009"]),
    ("Enter", ["KEYDOWN Enter", "CHAR U+000D"]), ("Escape", ["KEYDOWN Esc", "CHAR U+001B"]),
    ("Space", ["KEYDOWN Space", "CHAR U+0020"]),
    ("F1", ["KEYDOWN F1"]), ("F5", ["KEYDOWN F5"]), ("F12", ["KEYDOWN F12"]), ("S-F5", ["KEYDOWN Shift+F5"]),
    ("C-Left", ["KEYDOWN Ctrl+Left"]), ("S-Right", ["KEYDOWN Shift+Right"]), ("M-Up", ["SYSKEYDOWN Alt+Up"]),
    ("C-Home", ["KEYDOWN Ctrl+Home"]), ("C-DC", ["KEYDOWN Ctrl+Del"]),
    ("C-a", ["KEYDOWN Ctrl+A", "CHAR U+0001"]), ("C-c", ["KEYDOWN Ctrl+C", "CHAR U+0003"]),
    ("C-s", ["KEYDOWN Ctrl+S", "CHAR U+0013"]), ("C-z", ["KEYDOWN Ctrl+Z", "CHAR U+001A"]),
    ("M-x", ["SYSKEYDOWN Alt+X", "SYSCHAR 'x'"]), ("M-X", ["SYSKEYDOWN Alt+Shift+X", "SYSCHAR 'X'"]),
    ("M-3", ["SYSKEYDOWN Alt+3", "SYSCHAR '3'"]), ("M-,", ["SYSCHAR ','"]),
    ("a", ["CHAR 'a'"]), ("Z", ["CHAR 'Z'"]), ("?", ["CHAR '?'"]),
]


def log_lines(screen):
    """The log below the text line, up to the bottom frame."""
    rows = screen.split("\n")
    return [r.strip("│ ").rstrip() for r in rows[5:] if r.startswith("│")]


class KeyEcho(unittest.TestCase):
    def setUp(self):
        self.t = Terminal([KEYECHO, "--exit-code", "5"], cols=80, rows=24)
        self.addCleanup(self.t.close)
        self.t.wait_for("LAST:")

    def expect_log(self, expected):
        self.t.wait_for(lambda s: [l for l in log_lines(s) if l] == expected)

    def test_each_key_arrives_with_its_code_and_modifiers(self):
        for key, expected in KEYS:
            with self.subTest(key=key):
                self.t.send("C-l")
                self.t.wait_for(lambda s: not any(log_lines(s)))
                self.t.send(key)
                self.expect_log(expected)

    def test_chinese_and_other_text_arrives_as_characters(self):
        self.t.send_text("中文 ok")
        self.expect_log(["CHAR U+4E2D 中", "CHAR U+6587 文", "KEYDOWN Space", "CHAR U+0020", "CHAR 'o'", "CHAR 'k'"])
        self.t.wait_for("TEXT: 中文 ok")

    def test_paste_gives_characters_without_line_breaks(self):
        self.t.paste("ab\ncd\tx")
        self.expect_log(["CHAR 'a'", "CHAR 'b'", "CHAR 'c'", "CHAR 'd'", "CHAR 'x'"])

    def test_unknown_escape_sequences_type_nothing(self):
        self.t.send_raw(b"\x1b[99;9~")
        self.t.send("a")
        self.expect_log(["CHAR 'a'"])

    def test_mouse_clicks_and_wheel(self):
        self.t.click(10, 7)
        self.expect_log(["LDOWN 10,7", "LUP 10,7"])
        self.t.send("C-l")
        self.t.wait_for(lambda s: not any(log_lines(s)))
        self.t.wheel(20, 9, up=True)
        self.t.wheel(20, 9, up=False)
        self.expect_log(["WHEEL +1 20,9", "WHEEL -1 20,9"])

    def test_ctrl_q_ends_with_the_exit_code(self):
        self.t.send("C-q")
        self.assertEqual(self.t.wait_exit(), 5)


if __name__ == "__main__":
    unittest.main()

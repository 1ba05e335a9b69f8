"""What the screen shows: colours or monochrome, Chinese in the right columns, frames that fall
back to ASCII, the locale switch."""

import os
import unittest

from e2e_paths import KEYECHO, TERMFORM, THEME
from zeltmux import Terminal, text_column

CHINESE_ROW = "中文|ABC|列对齐|"


def bar_columns(line):
    """Screen columns of the '|' of the Chinese test row and of the frame's right edge."""
    start = line.index(CHINESE_ROW)
    bars = [text_column(line, i) for i, ch in enumerate(line) if ch == "|" and i > start]
    return bars, text_column(line, line.rindex("│"))


class Screen(unittest.TestCase):
    def start(self, argv, **kw):
        t = Terminal(argv, **kw)
        self.addCleanup(t.close)
        return t

    def test_chinese_takes_two_columns_and_the_frame_stays_straight(self):
        programs = [[KEYECHO]]
        if os.path.exists(TERMFORM):
            programs.append([TERMFORM, "--theme", THEME])
        for argv in programs:
            with self.subTest(program=os.path.basename(argv[0])):
                t = self.start(argv)
                screen = t.wait_for(CHINESE_ROW)
                row = next(l for l in screen.split("\n") if CHINESE_ROW in l)
                bars, edge = bar_columns(row)
                left = text_column(row, row.index(CHINESE_ROW))
                self.assertEqual([b - left for b in bars], [4, 8, 15])
                self.assertEqual(edge, 79)

    def test_colours_or_monochrome(self):
        # (TERM, environment, colours expected)
        cases = [("xterm-256color", {}, True), ("screen-256color", {}, True), ("xterm", {}, True),
                 ("vt100", {}, False), ("xterm-256color", {"NO_COLOR": "1"}, False)]
        for term, env, coloured in cases:
            with self.subTest(term=term, env=env):
                t = self.start([KEYECHO], term=term, env=env)
                t.wait_for("TEXT:")
                t.send_text("ab")
                t.wait_for("TEXT: ab")
                cells = t.cells()
                body, field = cells[3][2], cells[3][8]  # "T" of TEXT, then the "a" typed
                if coloured:
                    self.assertEqual((body.fg, body.bg), (7, 4))
                    self.assertEqual((field.fg, field.bg), (0, 6))
                else:
                    colours = {(c.fg, c.bg) for row in cells for c in row}
                    self.assertEqual(colours, {(None, None)})
                    # The light field on the dark window keeps its contrast in reverse video.
                    self.assertNotIn("reverse", body.attrs)
                    self.assertIn("reverse", field.attrs)
                    self.assertEqual(t.lines()[0][0], "┌")

    def test_frames_fall_back_to_ascii_where_lines_are_unsafe(self):
        # (environment, first character of the top row)
        cases = [({}, "┌"), ({"VTE_CJK_WIDTH": "wide"}, "+"), ({"LANG": "zh_CN.UTF-8"}, "┌"),
                 ({"LANG": "ja_JP.UTF-8", "VTE_CJK_WIDTH": "1"}, "+")]
        for env, corner in cases:
            with self.subTest(env=env):
                t = self.start([KEYECHO], env=env)
                screen = t.wait_for("Key echo")
                lines = screen.split("\n")
                self.assertEqual(lines[0][0], corner)
                self.assertEqual(lines[1][0], "|" if corner == "+" else "│")
                self.assertIn(CHINESE_ROW, screen)

    def test_a_locale_without_chinese_is_switched_to_utf8(self):
        for env in ({"LANG": "C"}, {"LANG": None, "LC_ALL": None}, {"LC_ALL": "POSIX"}):
            with self.subTest(env=env):
                t = self.start([KEYECHO], env=env)
                t.wait_for("按键回显 Key echo")
                t.send_text("中")
                t.wait_for("TEXT: 中")


if __name__ == "__main__":
    unittest.main()

"""The engine's form on a real terminal: typing, Tab, the pick list, a check box, a message box,
the size notice and Ctrl+Q, as an administrator would use the wizard."""

import os
import re
import unittest

from e2e_paths import TERMFORM, THEME
from zeltmux import Terminal

TITLE = "终端测试 Terminal test"


@unittest.skipUnless(os.path.exists(TERMFORM), "the engine form is not built")
class Form(unittest.TestCase):
    def start(self, cols=80, rows=24, **kw):
        t = Terminal([TERMFORM, "--theme", THEME], cols=cols, rows=rows, **kw)
        self.addCleanup(t.close)
        return t

    def test_fill_in_choose_save_and_quit(self):
        t = self.start()
        t.wait_for(TITLE)
        t.send_text("张三 admin")
        t.send("Tab")
        t.send_text("8080")
        t.send("Tab", "Enter")  # the role list opens on the current role
        t.wait_for("日志分析服务器")
        t.send("Down", "Down")
        t.send("Enter")
        t.wait_for("角色：报表服务器")
        t.send("Tab", "Space")
        t.wait_for("[x] 启用服务")
        t.send("Tab")  # the first button
        t.wait_for(re.compile(r">\s*保存\(S\)\s*<"))
        t.send("Enter")
        box = t.wait_for("已保存：张三 admin / 8080 / 报表服务器")
        self.assertIn("确定", box)
        t.send("Enter")
        t.wait_for("消息框返回 1")
        t.wait_gone("已保存：")
        t.send("C-q")
        self.assertEqual(t.wait_exit(), 2)

    @unittest.skip("the engine presses an access-key button a second time when the button opens a "
                   "modal box: the Alt+letter character reaches it from inside the box's loop")
    def test_access_key_opens_one_box(self):
        t = self.start()
        t.wait_for(TITLE)
        t.send("M-s")
        t.wait_for("已保存：")
        t.send("Enter")
        t.wait_for("消息框返回 1")
        t.wait_gone("已保存：")

    def test_escape_closes_the_list_without_choosing(self):
        t = self.start()
        t.wait_for(TITLE)
        t.send("Tab", "Tab", "Enter")
        t.wait_for("日志分析服务器")
        t.send("Down")
        t.send("Escape")
        t.wait_gone("日志分析服务器")
        screen = t.wait_for("就绪")
        self.assertIn("[升级服务器", screen.replace(">", "["))

    def test_small_screen_shows_the_size_needed_until_it_grows(self):
        t = self.start(cols=60, rows=15)
        t.wait_for("needs 80x24, has 60x15")
        self.assertNotIn(TITLE, t.screen())
        t.resize(80, 24)
        t.wait_for(TITLE)
        t.wait_for("[二维码(R) ]")
        t.resize(70, 30)
        t.wait_for("needs 80x24, has 70x30")
        t.resize(100, 30)
        t.wait_for(TITLE)
        t.send("C-q")
        self.assertEqual(t.wait_exit(), 2)


if __name__ == "__main__":
    unittest.main()

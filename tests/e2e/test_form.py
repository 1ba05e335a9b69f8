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

    def test_keyboard_conventions(self):
        # (what, keys and texts to send, what the screen then shows)
        focus_qr = re.compile(r">\s*二维码\(R\)\s*<")
        cases = [
            ("Shift+Tab from the first entry wraps to the last button", [["BTab"]], focus_qr),
            ("Alt+Down opens the list, End and Enter choose the last row",
             [["Tab", "Tab"], ["M-Down"], "日志分析服务器", ["End"], ["Enter"]], "角色：日志分析服务器"),
            ("Home in the list goes to the first row",
             [["Tab", "Tab", "Space"], "日志分析服务器", ["Home"], ["Enter"]], "角色：管理服务器"),
            ("Ctrl+U clears an entry", [{"text": "abc"}, ">abc ", ["C-u"], {"text": "z"}], ">z  "),
            ("Left, Home and Delete edit in place",
             [{"text": "abcd"}, ">abcd ", ["Left", "Left", "BSpace", "Home", "DC"], {"text": "X"}], ">Xcd "),
            ("Up and Down move between controls", [["Down", "Down", "Up"], {"text": "8"}],
             re.compile(r"端口：\s+>8\s+<")),
        ]
        for what, steps, expected in cases:
            with self.subTest(what):
                t = self.start()
                t.wait_for(TITLE)
                for step in steps:
                    if isinstance(step, list):
                        t.send(*step)
                    elif isinstance(step, dict):
                        t.send_text(step["text"])
                    else:
                        t.wait_for(step)
                t.wait_for(expected)
                t.close()

    def test_ctrl_c_closes_and_mouse_works(self):
        t = self.start()
        t.wait_for(TITLE)
        t.click(16, 8)  # the check box
        t.wait_for("[x] 启用服务")
        t.click(20, 6)  # the pick list opens
        t.wait_for("日志分析服务器")
        t.wheel(20, 8, up=False)
        t.wheel(20, 8, up=False)  # from the current role, two rows down
        t.send("Enter")
        t.wait_for("角色：报表服务器")
        t.send("C-c")
        self.assertEqual(t.wait_exit(), 2)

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

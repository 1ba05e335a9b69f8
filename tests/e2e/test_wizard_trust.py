"""What the wizard does so that an administrator can trust it: nothing acts while the screen is
hidden by the size notice, it fits 80 x 23, the run log is one key away, and the end of every
run is told in one line on the terminal. The upgrade server role on a staged sandbox."""

import os
import time
import unittest

from zelwizard import Sandbox
from test_wizard_update import MANAGEMENT, OK_BUTTON, PAGE, PANEL, printed_lines

FORMAT_ERROR = "管理服务器信息格式错误(IP:Port)。"
APPLY_FAILED = "启用新配置失败！"

NOTICE = "Terminal too small"
FAILING_CONFIGURE = "configure.exe * => exit 3\n* => exit 0\n"
STORED = "servertype=3\nweb_ip=127.0.0.2\nweb_port=8080\nup_server_port=80\ncommunication_port=80\n"


def end_line(t):
    """The line the wizard printed when it ended, put together again where the terminal
    wrapped it (spaces dropped, as a wrap may fall on one)."""
    return "".join(printed_lines(t)).replace(" ", "")


class Trust(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sandbox = Sandbox()

    @classmethod
    def tearDownClass(cls):
        cls.sandbox.close()

    def setUp(self):
        self.sandbox.reset()
        self.log_path = os.path.join(self.sandbox.bin, "ZelServerConfig.log")

    def start(self, rows=24):
        t = self.sandbox.wizard(rows=rows)
        self.addCleanup(t.close)
        t.wait_for(PANEL)
        return t

    def open_page_and_type_management(self, t, text=MANAGEMENT):
        t.send("M-n")
        t.wait_for(PAGE)
        t.send("C-u")
        t.send_text(text)
        t.wait_for(text)

    def test_keys_typed_during_the_size_notice_change_nothing_and_ctrl_q_still_closes(self):
        t = self.start()
        t.send("M-n")
        t.wait_for(PAGE)
        before = self.sandbox.store_text()
        t.resize(60, 15)
        t.wait_for(NOTICE)
        # What applied the settings unseen: clear, type an address, Apply; and more of the same.
        t.send("C-u")
        t.send_text(MANAGEMENT)
        t.send("M-a")
        t.paste("10.0.0.9:80")
        t.click(30, 5)
        t.send("Enter", "M-b", "Tab")
        time.sleep(1.5)  # nothing on the screen tells when the keys were read
        t.resize(80, 24)
        screen = t.wait_for(PAGE)
        self.assertNotIn(MANAGEMENT, screen)
        self.assertNotIn("10.0.0.9", screen)
        self.assertNotIn(OK_BUTTON, screen)
        self.assertEqual(self.sandbox.calls(), [])
        self.assertEqual(self.sandbox.store_text(), before)
        t.resize(60, 15)
        t.wait_for(NOTICE)
        t.send("C-q")
        self.assertEqual(t.wait_exit(), 2)

    def test_80_by_23_shows_every_control_and_the_key_help(self):
        t = self.start(rows=23)
        screen = t.screen()
        self.assertNotIn(NOTICE, screen)
        for text in ("Zel晨枢 - 服务端配置工具", "服务器角色：", "角色说明：", "下一步(N)", "Alt+N 下一步"):
            self.assertIn(text, screen)
        self.open_page_and_type_management(t, "10.0.0.2")  # no port: refused by the first check
        for text in ("管理服务器(IP:端口)：", "管理服务器通信端口：", "本机通信端口：", "上一步(B)", "应用(A)",
                     "Alt+A 应用"):
            self.assertIn(text, t.screen())
        t.send("M-a")
        t.wait_for(OK_BUTTON)
        t.send("Enter")
        t.wait_gone(OK_BUTTON)
        lines = t.lines()
        self.assertIn(FORMAT_ERROR, lines[19])  # the status line, right above the buttons
        self.assertIn("应用(A)", lines[20])
        self.assertIn("Ctrl+Q 退出", lines[22])
        t.send("C-q")
        self.assertEqual(t.wait_exit(), 2)

    def test_the_log_view_shows_the_end_of_the_run_log_under_its_path(self):
        self.sandbox.reset(scenario=FAILING_CONFIGURE)
        t = self.start(rows=23)
        self.open_page_and_type_management(t)
        t.send("M-a")
        box = t.wait_for(OK_BUTTON)
        self.assertIn("Alt+L 查看运行日志", box)  # the failure box says where to look
        t.send("Enter")
        t.wait_gone(OK_BUTTON)
        t.send("M-l")
        screen = t.wait_for(self.log_path)
        self.assertNotIn(NOTICE, screen)
        # The view's rows, joined again where long lines were wrapped.
        shown = "".join(line[3:77] for line in t.lines())
        self.assertIn("call configure enable setting: cmd =  --set=download, result = 3", shown)
        self.assertIn("Esc/Enter 关闭", screen)
        t.send("Escape")
        t.wait_gone(self.log_path)
        t.wait_for(APPLY_FAILED)  # back on the page, which kept its status
        t.send("C-q")
        self.assertEqual(t.wait_exit(), 2)

    def test_the_end_of_each_run_is_told_in_one_line(self):
        cases = [
            # store, scenario, what to do, the outcome
            ("servertype=3\n", None, "close", "closed without applying"),
            ("servertype=3\n", None, "apply", "applied"),
            (STORED, None, "apply-unchanged", "nothing changed"),
            ("servertype=3\n", FAILING_CONFIGURE, "apply", "failed at " + APPLY_FAILED),
        ]
        for store, scenario, action, outcome in cases:
            with self.subTest(outcome=outcome):
                self.sandbox.reset(store=store, scenario=scenario or "yiic.php twostepauth * => exit 111\n* => exit 0\n")
                t = self.start()
                if action != "close":
                    if action == "apply":
                        self.open_page_and_type_management(t)
                    else:
                        t.send("M-n")
                        t.wait_for(PAGE)
                    t.send("M-a")
                    t.wait_for(OK_BUTTON)
                    t.send("Enter")
                if outcome != "applied":
                    t.wait_gone(OK_BUTTON)
                    t.send("C-q")
                self.assertEqual(t.wait_exit(), 2)
                expected = "ZelServerConfig: %s; run log: %s" % (outcome, self.log_path)
                self.assertEqual(end_line(t), expected.replace(" ", ""))
                t.close()


if __name__ == "__main__":
    unittest.main()

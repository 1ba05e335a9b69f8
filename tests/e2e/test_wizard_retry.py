"""An apply that stopped half-way can be run again, entries do not change under a running apply,
and a refused entry takes the focus. The upgrade server role on a staged sandbox."""

import os
import signal
import unittest

from zelwizard import Sandbox
from test_wizard_update import APPLIED_TOOLS, FAILURE, MANAGEMENT, OK_BUTTON, PAGE, PANEL, SUCCESS

APPLYING = "开始启用最新设置"


class Retry(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sandbox = Sandbox()

    @classmethod
    def tearDownClass(cls):
        cls.sandbox.close()

    def setUp(self):
        self.sandbox.reset()
        self.marker = self.sandbox.store_path + ".pending"

    def start(self):
        t = self.sandbox.wizard()
        self.addCleanup(t.close)
        t.wait_for(PANEL)
        t.send("M-n")
        t.wait_for(PAGE)
        return t

    def type_management(self, t):
        t.send("C-u")
        t.send_text(MANAGEMENT)
        t.wait_for(MANAGEMENT)

    def apply(self, t):
        t.send("M-a")
        screen = t.wait_for(OK_BUTTON)
        t.send("Enter")
        t.wait_gone(OK_BUTTON)
        return screen

    def test_a_failed_configure_then_a_retry_with_the_same_entries_runs_the_whole_apply(self):
        self.sandbox.reset(scenario="configure.exe * => exit 3\n* => exit 0\n")
        t = self.start()
        self.type_management(t)
        self.assertIn(FAILURE, self.apply(t))
        self.assertTrue(os.path.exists(self.marker))
        self.sandbox.write_scenario("* => exit 0\n")
        self.sandbox.clear_calls()
        t.send("M-a")  # the same entries, now stored: no "nothing changed"
        self.assertIn(SUCCESS, t.wait_for(OK_BUTTON))
        t.send("Enter")
        self.assertEqual(t.wait_exit(), 2)
        self.assertEqual(self.sandbox.calls(), APPLIED_TOOLS)
        self.assertFalse(os.path.exists(self.marker))

    def test_a_wizard_killed_during_a_slow_tool_leaves_the_marker_and_the_next_start_applies(self):
        self.sandbox.reset(scenario="configure.exe * => delay 30\n* => exit 0\n")
        t = self.start()
        self.type_management(t)
        t.send("M-a")
        t.wait_for(APPLYING)
        os.kill(t.pid("ZelServerConfig"), signal.SIGKILL)
        t.wait_exit()
        self.assertTrue(os.path.exists(self.marker))
        self.sandbox.write_scenario("* => exit 0\n")
        self.sandbox.clear_calls()
        t = self.start()  # the page shows what the killed wizard stored
        t.send("M-a")
        self.assertIn(SUCCESS, t.wait_for(OK_BUTTON))
        t.send("Enter")
        self.assertEqual(t.wait_exit(), 2)
        self.assertEqual(self.sandbox.calls(), APPLIED_TOOLS)
        self.assertFalse(os.path.exists(self.marker))

    def test_typing_during_a_slow_apply_changes_nothing(self):
        self.sandbox.reset(scenario="deploy.exe assert-web * => delay 4\n* => exit 0\n")
        t = self.start()
        t.send("C-u")
        t.send_text(MANAGEMENT)
        t.send("M-a")
        t.wait_for("正在检测管理服务器信息有效性")
        for keys in (["C-u"], ["Tab", "C-u"], ["BSpace", "BSpace"]):
            t.send(*keys)
        t.send_text("10.9.9.9:1")
        screen = t.wait_for(OK_BUTTON, timeout=30)
        self.assertIn(SUCCESS, screen)
        self.assertIn(MANAGEMENT, screen)
        self.assertNotIn("10.9.9.9", screen)
        t.send("Enter")
        self.assertEqual(t.wait_exit(), 2)
        self.assertIn(("web_ip", "127.0.0.2"), self.sandbox.store())
        self.assertIn(("up_server_port", "80"), self.sandbox.store())
        self.assertIn(("communication_port", "80"), self.sandbox.store())

    def test_the_refused_entry_takes_the_focus_with_the_cursor_at_its_end(self):
        t = self.start()
        t.send("C-u")
        t.send_text(MANAGEMENT)
        t.send("Tab", "C-u")
        t.send_text("65536")  # the management's communication port, out of range
        t.send("Tab", "Tab")  # the focus leaves it
        self.assertIn(FAILURE, self.apply(t))
        t.send("BSpace")  # where the focus came back: the refused entry, after its last digit
        t.wait_gone("65536")
        t.send("M-a")
        self.assertIn(SUCCESS, t.wait_for(OK_BUTTON))
        t.send("Enter")
        self.assertEqual(t.wait_exit(), 2)
        self.assertIn(("up_server_port", "6553"), self.sandbox.store())


if __name__ == "__main__":
    unittest.main()

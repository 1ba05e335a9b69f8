"""Alt+P on a role page: what Apply would write and run, in the reading box, with nothing written
and nothing started; the same lines as the unattended --preview."""

import subprocess
import unittest

from zelwizard import Sandbox

PAGE = "第二步：升级服务器配置"
TITLE = "预览：应用将写入和运行的内容"


class Preview(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sandbox = Sandbox()

    @classmethod
    def tearDownClass(cls):
        cls.sandbox.close()

    def test_alt_p_shows_the_changes_and_commands_and_does_nothing(self):
        self.sandbox.reset(store="servertype=3\nweb_ip=10.0.0.1\nweb_port=8080\n")
        t = self.sandbox.wizard()
        self.addCleanup(t.close)
        t.wait_for("第一步")
        t.send("M-n")
        t.wait_for(PAGE)
        t.send("C-u")
        t.send_text("10.0.0.2:8080")
        t.send("M-p")
        box = t.wait_for(TITLE)
        for line in ("web_ip: 10.0.0.1 -> 10.0.0.2", "enable:  -> download",
                     "1. deploy.exe assert-web 10.0.0.2:8080", "4. deploy.exe restart-services"):
            self.assertIn(line, box)
        self.assertNotIn("web_port:", box, "a key that keeps its value is left out")
        t.send("Escape")
        t.wait_gone(TITLE)
        self.assertEqual(self.sandbox.calls(), [])
        self.assertEqual(self.sandbox.store(), [("servertype", "3"), ("web_ip", "10.0.0.1"), ("web_port", "8080")])
        self.assertEqual(self.sandbox.run_log(), [])

        # A failing check is named in the box, and the apply would stop there.
        t.send("C-u")
        t.send_text("127.0.0.1:8080")
        t.send("M-p")
        box = t.wait_for(TITLE)
        self.assertIn("管理服务器IP地址不能指定为本机地址", box)
        self.assertIn("不运行任何命令", box)
        t.send("Escape")
        t.wait_gone(TITLE)
        t.send("C-q")
        self.assertEqual(t.wait_exit(), 2)
        self.assertEqual(self.sandbox.calls(), [])


if __name__ == "__main__":
    unittest.main()

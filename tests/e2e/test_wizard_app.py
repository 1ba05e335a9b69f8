"""The application server role end to end on a sandbox installation with the simulated suite,
driven with the keys of docs/KEYBOARD.md: a change made only in the advanced settings dialog is
applied. Each check of the page, one row each, is in the page's table
(tests/unit/pages/AppPageTest.cpp)."""

import unittest

from zelwizard import Sandbox

PAGE = "第二步：应用服务器配置"
DIALOG = "应用服务器高级设置"
OK_BUTTON = "确定"
SUCCESS = "配置成功！"

# Everything as the page stores it for the management server 127.0.0.2:8080: only the dialog
# can make a change.
STORED = ("servertype=2\nweb_ip=127.0.0.2\nweb_port=8080\nup_server_port=80\ncommunication_port=80\n"
          "postgres_ip=127.0.0.1\npostgres_port=5432\nredis_ip=127.0.0.1\nredis_port=6379\n"
          "beanstalk_ip=127.0.0.1\nbeanstalk_port=11300\nreport_server_ip=127.0.0.7\n")


class ApplicationServer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sandbox = Sandbox()

    @classmethod
    def tearDownClass(cls):
        cls.sandbox.close()

    def test_a_report_server_chosen_in_the_dialog_is_applied(self):
        self.sandbox.reset(store=STORED)
        t = self.sandbox.wizard()
        self.addCleanup(t.close)
        t.wait_for("第一步")
        t.send("M-n")
        t.wait_for(PAGE)
        t.send(*["Tab"] * 6)  # past the six entries to the advanced button
        t.send("Enter")
        t.wait_for(DIALOG)
        # The address stays disabled until the box is checked; the box follows it in the order.
        t.send("Space")
        t.wait_for("[x] 向指定的报表服务器上报数据")
        t.send("BTab", "C-u")
        t.send_text("127.0.0.9")
        t.send("Tab", "Tab", "Enter")  # the box, then Save
        t.wait_gone(DIALOG)
        self.assertIn(("report_srv_allowed", "1"), self.sandbox.store())

        t.send("M-a")
        box = t.wait_for(OK_BUTTON)
        self.assertIn(SUCCESS, box)
        store = dict(self.sandbox.store())
        self.assertEqual(store["report_server_ip"], "127.0.0.9")
        self.assertEqual(store["enable"], "app")
        t.send("Enter")
        self.assertEqual(t.wait_exit(), 2)
        self.assertEqual(self.sandbox.calls(), [
            ("deploy.exe", ["assert-web", "127.0.0.2:8080"]),
            ("deploy.exe", ["assert-postgres", "127.0.0.1:5432"]),
            ("deploy.exe", ["assert-redis", "127.0.0.1:6379"]),
            ("deploy.exe", ["assert-bstlk", "127.0.0.1:11300"]),
            ("deploy.exe", ["log-server-unset-redis"]),
            ("set_console_addr.exe", ["-r", "127.0.0.1:6379", "-c", "127.0.0.2:8080"]),
            ("configure.exe", ["--set=app"]),
            ("deploy.exe", ["restart-services"]),
        ])


if __name__ == "__main__":
    unittest.main()

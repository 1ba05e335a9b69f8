"""The wizard end to end on a sandbox installation with the simulated suite: the report server and
the log analysis server roles, chosen and applied with the keys of docs/KEYBOARD.md on a real
terminal. Each check of the pages, one row each, is in the pages' tables
(tests/unit/pages/ReportPageTest.cpp, LogAnalysisPageTest.cpp)."""

import re
import unittest

from zelwizard import Sandbox

PANEL = "第一步：选择服务器角色"
OK_BUTTON = "确定"
SUCCESS = "配置成功！"
FAILURE = "配置失败！"

REPORT_PAGE = "第二步：报表服务器配置"
REPORT_DESCRIPTION = "报表服务器专门负责运算"
SUITE_DATABASE_IS_LOOPBACK = "晨枢数据库不能为本机地址。"

LOG_ANALYSIS_PAGE = "第二步：日志分析服务器配置"
LOG_ANALYSIS_DESCRIPTION = "日志分析服务器专门负责"
LOCAL_ADDRESS_LABEL = "本机监听地址："
NOT_AN_ADAPTER = "10.255.255.254"  # stored, but no address of this machine

MANAGEMENT = "127.0.0.2:8080"  # the pages refuse 127.0.0.1
DATABASE = "127.0.0.3:5432"


class Roles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sandbox = Sandbox()

    @classmethod
    def tearDownClass(cls):
        cls.sandbox.close()

    def start(self):
        t = self.sandbox.wizard()
        self.addCleanup(t.close)
        t.wait_for(PANEL)
        return t

    def choose_role(self, t, row, description):
        """On the role panel, with the focus on the role selector: its list, the given row."""
        t.send("Enter")
        t.wait_for("日志分析服务器")  # the list is open
        t.send("Home", *(["Down"] * (row - 1)), "Enter")
        t.wait_for(description)

    def type_over(self, t, text):
        t.send("C-u")
        t.send_text(text)

    def apply(self, t):
        """Presses Apply and answers the outcome box; returns the screen with the box."""
        t.send("M-a")
        screen = t.wait_for(OK_BUTTON)
        t.send("Enter")
        t.wait_gone(OK_BUTTON)
        return screen

    def shown_local_address(self, t):
        for line in t.lines():
            if LOCAL_ADDRESS_LABEL in line:
                found = re.search(r"\d+\.\d+\.\d+\.\d+", line.split(LOCAL_ADDRESS_LABEL, 1)[1])
                return found.group(0) if found else ""
        self.fail("no local address on the screen:\n" + t.screen())

    def test_the_report_role_is_chosen_refused_then_applied_and_the_wizard_closes(self):
        self.sandbox.reset(store="servertype=1\n")
        t = self.start()
        self.choose_role(t, 5, REPORT_DESCRIPTION)
        t.send("M-n")
        t.wait_for(REPORT_PAGE)
        t.wait_for("127.0.0.1:5370")  # the defaults of an empty store
        self.assertIn(FAILURE, self.apply(t))
        t.wait_for(SUITE_DATABASE_IS_LOOPBACK)
        self.assertEqual(self.sandbox.calls(), [])
        self.type_over(t, DATABASE)  # the focus is on the refused entry
        t.send("BTab")
        self.type_over(t, MANAGEMENT)
        t.send("M-a")
        self.assertIn(SUCCESS, t.wait_for(OK_BUTTON))
        self.assertEqual(self.sandbox.store(), [
            ("servertype", "5"), ("web_ip", "127.0.0.2"), ("web_port", "8080"), ("postgres_ip", "127.0.0.3"),
            ("postgres_port", "5432"), ("redis_ip", "127.0.0.1"), ("redis_port", "6379"),
            ("beanstalk_ip", "127.0.0.1"), ("beanstalk_port", "11300"), ("report_postgres_ip", "127.0.0.1"),
            ("report_postgres_port", "5370"), ("svr_self_listen_addr", "0.0.0.0"),
            ("php_reportcook_lite_copy", "16"), ("enable", "report")])
        t.send("Enter")
        self.assertEqual(t.wait_exit(), 2)
        self.assertEqual(self.sandbox.calls(), [
            ("deploy.exe", ["assert-web", MANAGEMENT]),
            ("deploy.exe", ["assert-postgres", DATABASE]),
            ("deploy.exe", ["assert-redis", "127.0.0.1:6379"]),
            ("deploy.exe", ["assert-bstlk", "127.0.0.1:11300"]),
            ("deploy.exe", ["assert-postgres", "127.0.0.1:5370"]),
            ("deploy.exe", ["log-server-unset-redis"]),
            ("set_console_addr.exe", ["-r", "127.0.0.1:6379", "-c", MANAGEMENT]),
            ("configure.exe", ["--set=report"]),
            ("deploy.exe", ["restart-services"]),
        ])

    def test_the_log_analysis_address_is_picked_from_the_list_and_applied(self):
        self.sandbox.reset(store="servertype=1\nlog_analyze_server_local_ip=%s\n" % NOT_AN_ADAPTER)
        t = self.start()
        self.choose_role(t, 6, LOG_ANALYSIS_DESCRIPTION)
        t.send("M-n")
        t.wait_for(LOG_ANALYSIS_PAGE)
        first = self.shown_local_address(t)
        self.type_over(t, MANAGEMENT)
        t.send("Tab", "Tab", "Tab", "Enter")  # the address list, opened
        t.send("End", "Enter")  # its last row
        t.send("Tab")
        self.type_over(t, "8081")
        picked = self.shown_local_address(t)
        if first != NOT_AN_ADAPTER:  # the machine has addresses: the list offers them
            self.assertNotEqual(picked, NOT_AN_ADAPTER)
        t.send("M-a")
        self.assertIn(SUCCESS, t.wait_for(OK_BUTTON))
        store = dict(self.sandbox.store())
        self.assertEqual(store["log_analyze_server_local_ip"], picked)
        self.assertEqual(store["log_analyze_server_local_port"], "8081")
        self.assertEqual((store["beanstalk_ip"], store["beanstalk_port"]), ("127.0.0.1", "11300"))
        self.assertEqual(store["enable"], "log")
        t.send("Enter")
        self.assertEqual(t.wait_exit(), 2)
        self.assertEqual(self.sandbox.calls()[-3:], [
            ("configure.exe", ["--set=log"]),
            ("deploy.exe", ["log-server-set-redis"]),
            ("deploy.exe", ["restart-services"]),
        ])


if __name__ == "__main__":
    unittest.main()

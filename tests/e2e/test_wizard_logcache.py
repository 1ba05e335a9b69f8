"""The wizard end to end on a sandbox installation with the simulated suite: the log cache server
role, driven with the keys of docs/KEYBOARD.md on a real terminal. Each check of the page, one row
each, is in the page's table (tests/unit/pages/LogCachePageTest.cpp)."""

import unittest

from zelwizard import Sandbox
from zeltmux import text_column

PAGE = "第二步：日志缓存服务器配置"
OK_BUTTON = "确定"
SUCCESS = "配置成功！"
WINDOW_LABEL = "点 到"  # between the two hour lists, enabled with them

MANAGEMENT = "127.0.0.2:8080"  # the page refuses 127.0.0.1
UPSTREAM = "127.0.0.2:3952"


def attrs_of(t, text):
    """The attributes of the first cell of `text` on the screen."""
    for line, cells in zip(t.lines(), t.cells()):
        index = line.find(text)
        if index >= 0:
            return cells[text_column(line, index)].attrs
    raise AssertionError("%r is not on the screen:\n%s" % (text, t.screen()))


class LogCacheServer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sandbox = Sandbox()

    @classmethod
    def tearDownClass(cls):
        cls.sandbox.close()

    @staticmethod
    def choose_hour(t, *keys):
        """Tab onto the next hour list (which shows 0), open it, move with `keys`, choose."""
        t.send("Tab")
        t.wait_for(">0 ")  # the focus marks on the list
        closed = t.screen()
        t.send("Enter")
        t.wait_for(lambda screen: screen != closed)  # its rows are shown
        t.send(*keys, "Enter")

    def test_a_time_window_chosen_with_the_keys_is_applied_and_recorded(self):
        self.sandbox.reset(store="servertype=4\n")
        t = self.sandbox.wizard()
        self.addCleanup(t.close)
        t.wait_for("日志缓存服务器可以将终端的日志缓存起来")
        t.send("M-n")
        t.wait_for(PAGE)
        for text in (MANAGEMENT, UPSTREAM):
            t.send("C-u")
            t.send_text(text)
            t.send("Tab")
        t.send("Tab")  # past the listen port, onto the time window check box
        self.assertIn("dim", attrs_of(t, WINDOW_LABEL))
        t.send("Space")
        t.wait_for(lambda screen: "dim" not in attrs_of(t, WINDOW_LABEL))
        # The lists are enabled, so Tab now reaches them: begin 22, end 6.
        self.choose_hour(t, "End", "Up")
        t.wait_for(">22 ")
        self.choose_hour(t, "Home", *["Down"] * 6)
        t.wait_for(">6 ")
        t.send("M-a")
        box = t.wait_for(OK_BUTTON)
        self.assertIn(SUCCESS, box)
        store = dict(self.sandbox.store())
        self.assertEqual((store["log_server_timelimit"], store["log_server_time_begin"],
                          store["log_server_time_end"]), ("1", "22", "6"))
        self.assertEqual((store["web_ip"], store["log_server__up_server_ip"], store["enable"]),
                         ("127.0.0.2", "127.0.0.2", "logcache"))
        t.send("Enter")
        self.assertEqual(t.wait_exit(), 2)
        self.assertEqual(self.sandbox.calls(), [
            ("deploy.exe", ["assert-web", MANAGEMENT]),
            ("deploy.exe", ["assert-log_cache", UPSTREAM]),
            ("deploy.exe", ["log-server-unset-redis"]),
            ("configure.exe", ["--set=logcache"]),
            ("deploy.exe", ["restart-services"]),
        ])


if __name__ == "__main__":
    unittest.main()

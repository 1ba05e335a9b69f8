"""The wizard end to end on a sandbox installation with the simulated suite: the upgrade server
role, driven with the keys of docs/KEYBOARD.md on a real terminal, for whole paths. Each check of
the page, one row each, is in the page's table (tests/unit/pages/UpgradePageTest.cpp)."""

import os
import socket
import shutil
import subprocess
import unittest

from zelwizard import Sandbox

PANEL = "第一步：选择服务器角色"
PAGE = "第二步：升级服务器配置"
OK_BUTTON = "确定"
SUCCESS = "配置成功！"
FAILURE = "配置失败！"

PORT_INVALID = "通信端口超出有效范围(1-65535)或已被使用，请修改。"
STORE_WRITE_FAILED = "写入配置文件失败，请检查 configure.DATA 的权限和磁盘空间。"

LEAVE_QUESTION = "配置仍在进行中。"
LEFT_DURING_APPLY = "wizard closed during the apply: the tools it started were left running"

MANAGEMENT = "127.0.0.2:8080"  # the page refuses 127.0.0.1

APPLIED_TOOLS = [
    ("deploy.exe", ["assert-web", MANAGEMENT]),
    ("deploy.exe", ["log-server-unset-redis"]),
    ("configure.exe", ["--set=download"]),
    ("deploy.exe", ["restart-services"]),
]


def picture_libraries(t):
    """Which of libpng and zlib the running wizard has mapped (names up to ".so")."""
    with open("/proc/%d/maps" % t.pid("ZelServerConfig")) as f:
        names = {os.path.basename(line.split()[-1]) for line in f if "/" in line}
    return {n[:n.index(".so") + 3] for n in names if n.startswith(("libpng", "libz.so"))}


def printed_lines(t):
    """What the program left on its terminal (tmux's note on the ended pane aside)."""
    return [line for line in t.lines() if line.strip() and not line.startswith("Pane is dead")]


class UpgradeServer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sandbox = Sandbox()

    @classmethod
    def tearDownClass(cls):
        cls.sandbox.close()

    def setUp(self):
        self.sandbox.reset()

    # --- driving the wizard ---------------------------------------------------------------------
    def start(self):
        t = self.sandbox.wizard()
        self.addCleanup(t.close)
        t.wait_for(PANEL)
        return t

    def choose_upgrade_role(self, t):
        """On the role panel, with the focus on the role selector: its list, third row."""
        t.send("Enter")
        t.wait_for("日志分析服务器")  # the list is open
        t.send("Home", "Down", "Down", "Enter")
        t.wait_for("升级服务器仅给终端提供升级功能")

    def open_page(self, t):
        t.send("M-n")
        t.wait_for(PAGE)

    def fill(self, t, management=None, management_port=None, port=None):
        """Types the given entries (None keeps one) into the page, which has just been shown:
        the focus is on its first entry."""
        for text in (management, management_port, port):
            if text is not None:
                t.send("C-u")
                t.send_text(text)
            t.send("Tab")

    def apply(self, t):
        """Presses Apply and answers the outcome box; returns the screen with the box."""
        t.send("M-a")
        screen = t.wait_for(OK_BUTTON)
        t.send("Enter")
        t.wait_gone(OK_BUTTON)
        return screen

    # --- the tests ------------------------------------------------------------------------------
    def test_the_role_is_applied_and_recorded_and_the_wizard_closes(self):
        self.sandbox.reset(store="servertype=3\n")
        t = self.start()
        # The first frame shows no picture: the PNG library and its zlib come with the box's icon.
        self.assertEqual(picture_libraries(t), set())
        self.open_page(t)
        self.fill(t, management=MANAGEMENT)
        t.send("M-a")
        box = t.wait_for(OK_BUTTON)
        self.assertIn(SUCCESS, box)
        self.assertEqual(picture_libraries(t), {"libpng16.so", "libz.so"})
        # Each key is written once, in the page's order, before the role is recorded.
        self.assertEqual(self.sandbox.store(), [
            ("servertype", "3"), ("web_ip", "127.0.0.2"), ("web_port", "8080"), ("up_server_port", "80"),
            ("communication_port", "80"), ("svr_self_listen_addr", "0.0.0.0"), ("enable", "download")])
        t.send("Enter")
        self.assertEqual(t.wait_exit(), 2)
        self.assertEqual(self.sandbox.calls(), APPLIED_TOOLS)
        self.assertEqual(self.sandbox.run_log(), [
            "detect control Server: cmd =  assert-web 127.0.0.2:8080, result = 0",
            "call deploy set redis: cmd =  log-server-unset-redis, result = 0",
            "call configure enable setting: cmd =  --set=download, result = 0",
            "call deploy restart service: cmd =  restart-services, result = 0"])

    def test_a_store_that_cannot_be_written_fails_before_the_settings_are_applied(self):
        store = self.sandbox.store_path
        os.remove(store)
        os.mkdir(store)  # a directory where the file should be: every write fails
        t = self.start()
        self.choose_upgrade_role(t)  # nothing stored: the management server is preselected
        self.open_page(t)
        self.fill(t, management=MANAGEMENT)
        self.assertIn(FAILURE, self.apply(t))
        t.wait_for(STORE_WRITE_FAILED)
        self.assertEqual(self.sandbox.calls(), APPLIED_TOOLS[:2])  # no configure, no restart
        t.send("C-q")
        self.assertEqual(t.wait_exit(), 2)

    def test_a_changed_port_held_by_a_listener_is_refused(self):
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.addCleanup(listener.close)
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        port = str(listener.getsockname()[1])
        t = self.start()
        self.open_page(t)
        self.fill(t, management=MANAGEMENT, port=port)
        self.assertIn(FAILURE, self.apply(t))
        t.wait_for(PORT_INVALID)
        self.assertEqual(self.sandbox.calls(), [])
        t.send("C-q")
        self.assertEqual(t.wait_exit(), 2)

    def test_closing_while_a_tool_runs_asks_first_then_ends_at_once_with_nothing_written(self):
        self.sandbox.reset(scenario="deploy.exe assert-web * => delay 20\n* => exit 0\n")
        t = self.start()
        before = self.sandbox.store_text()
        self.open_page(t)
        self.fill(t, management=MANAGEMENT)
        t.send("M-a")
        t.wait_for("正在检测管理服务器信息有效性")
        for leave in ("Escape", "C-q"):  # staying is what the box answers to Esc and a close
            t.send("C-q")
            # The whole box, not its first row: leaving does not stop the tools.
            t.wait_for(lambda screen: LEAVE_QUESTION in screen and "不会停止" in screen)
            t.send(leave)
            t.wait_gone(LEAVE_QUESTION)
            self.assertIsNone(t.exit_status())
        t.send("C-q")
        t.wait_for(LEAVE_QUESTION)
        t.send("Left")  # from the default, "继续等待", to "退出"
        t.wait_for(">   退出   <")
        t.send("Enter")
        self.assertEqual(t.wait_exit(timeout=10), 2)  # well before the tool's 20 s are up
        self.assertEqual(self.sandbox.store_text(), before)
        self.assertIn(LEFT_DURING_APPLY, self.sandbox.run_log())
        self.assertIn("closed during the apply", "".join(printed_lines(t)))

    def test_a_second_instance_leaves_at_once_and_the_first_goes_on(self):
        first = self.start()
        second = self.sandbox.second_instance(first)
        self.addCleanup(second.close)
        self.assertEqual(second.wait_exit(), 0)
        # It drew nothing; its one line names the running wizard, its process and terminal.
        lines = printed_lines(second)
        self.assertLessEqual(len(lines), 2, lines)  # one line, which the 80 columns may wrap
        line = "".join(lines)
        self.assertTrue(line.startswith("ZelServerConfig: another wizard is already running"), line)
        self.assertIn("(process %d on /dev/pts/" % first.pid("ZelServerConfig"), line)
        self.assertIsNone(first.exit_status())
        self.open_page(first)
        first.send("C-q")
        self.assertEqual(first.wait_exit(), 2)


class StartUp(unittest.TestCase):
    """Start-up failures end the process with 0 before anything is drawn, with one line on
    standard error."""

    def setUp(self):
        self.sandbox = Sandbox()
        self.addCleanup(self.sandbox.close)

    def test_a_missing_or_untrusted_library_ends_the_start(self):
        cases = [
            ("ZelBase.dll", lambda path: os.remove(path), "missing"),
            ("vanes.dll", lambda path: os.chmod(path, 0o666), "not trusted"),
        ]
        for name, spoil, reason in cases:
            with self.subTest(library=name):
                path = os.path.join(self.sandbox.bin, name)
                saved = path + ".saved"
                shutil.copy2(path, saved)
                spoil(path)
                try:
                    code, errors = self.sandbox.start_on_pty()
                    self.assertEqual(code, 0)
                    lines = errors.splitlines()
                    self.assertEqual(len(lines), 1, lines)
                    self.assertIn(path, lines[0])
                    self.assertIn(reason, lines[0])
                finally:
                    os.replace(saved, path)
                    os.chmod(path, 0o644)

    def test_a_main_page_that_cannot_be_built_ends_the_start(self):
        page = os.path.join(self.sandbox.bin, "themes", "ZelServerConfig", "MainPage.xml")
        with open(page, "a", encoding="utf-8") as f:
            f.write("<unclosed>")
        code, errors = self.sandbox.start_on_pty()
        self.assertEqual(code, 0)
        self.assertEqual(len(errors.splitlines()), 1, errors)
        self.assertIn("MainPage.xml", errors)

    def test_without_a_terminal_the_wizard_says_so_and_ends(self):
        done = subprocess.run(self.sandbox.command(), stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=60)
        self.assertEqual(done.returncode, 0)
        self.assertEqual(len(done.stderr.strip().splitlines()), 1, done.stderr)
        self.assertIn("ZelServerConfig", done.stderr)
        self.assertEqual(self.sandbox.calls(), [])


if __name__ == "__main__":
    unittest.main()

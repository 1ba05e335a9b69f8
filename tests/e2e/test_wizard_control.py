"""The management server role end to end on a sandbox installation with the simulated suite,
driven with the keys of docs/KEYBOARD.md on a real terminal: a new super-administrator password
and its QR code box, the advanced settings dialog, and the certificate dialog whose files the next
apply copies. Each check of the page has its row in tests/unit/pages/ControlPageTest.cpp."""

import os
import shutil
import stat
import subprocess
import tempfile
import unittest

from test_qr import find_code, module_grid, write_png
from zelwizard import ISOLATED, Sandbox

PANEL = "第一步：选择服务器角色"
PAGE = "第二步：管理服务器配置"
ADVANCED = "高级设置"
CERTIFICATE = "替换SSL证书"
CHOOSER_KEYS = "文件名(N)"
OK_BUTTON = "确定"
SUCCESS = "配置成功！"
QR_HINT = "请用手机上的动态口令应用"  # the box wraps the rest

STORE = ("servertype=1\nhttps_con_port=18443\nweb_port=18080\ncommunication_port=18081\n"
         "postgres_ip=127.0.0.1\npostgres_port=5432\nredis_ip=127.0.0.1\nredis_port=6379\n"
         "beanstalk_ip=127.0.0.1\nbeanstalk_port=11300\napp_allowed=0\n")
PASSWORD = "Passw0rd1"

# Keyboard order of the page: its eight entries, the check box, then its two buttons.
TABS_TO_PASSWORD = 6
TABS_TO_ADVANCED = 9
TABS_TO_CERTIFICATE = 10


def decode(png):
    done = subprocess.run(["zbarimg", "-q", "--raw", png], capture_output=True, text=True, timeout=30)
    return done.stdout.strip()


class ManagementServer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sandbox = Sandbox()

    @classmethod
    def tearDownClass(cls):
        cls.sandbox.close()

    def setUp(self):
        self.sandbox.reset(store=STORE)
        self.tmp = tempfile.mkdtemp(prefix="zel-control-e2e-")
        os.chmod(self.tmp, 0o755)
        self.addCleanup(shutil.rmtree, self.tmp)

    def own(self, path):
        if ISOLATED:
            os.chown(path, self.sandbox.uid, self.sandbox.uid)
        return path

    def start_on_page(self):
        t = self.sandbox.wizard()
        self.addCleanup(t.close)
        t.wait_for(PANEL)
        t.send("M-n")
        t.wait_for(PAGE)
        return t

    def tab(self, t, times):
        for _ in range(times):
            t.send("Tab")

    def apply_and_answer(self, t):
        t.send("M-a")
        box = t.wait_for(OK_BUTTON + " ")
        t.send("Enter")
        return box

    def choose_file(self, t, path):
        """In the open-file dialog that has just opened: the path typed, then Enter."""
        t.wait_for(CHOOSER_KEYS)
        t.send_text(path)
        t.send("Enter")
        t.wait_gone(CHOOSER_KEYS)

    def test_a_typed_password_shows_its_qr_code_which_goes_with_the_box(self):
        t = self.start_on_page()
        self.tab(t, TABS_TO_PASSWORD)
        t.send_text(PASSWORD)
        t.send("Tab")
        t.send_text(PASSWORD)
        t.send("M-a")
        screen = t.wait_for(QR_HINT)
        self.assertIn(SUCCESS, screen)
        image = os.path.join(self.sandbox.bin, "themes", "ZelServerConfig", "QRcode.png")
        self.assertTrue(os.path.exists(image))
        text = decode(image)
        self.assertTrue(text.startswith("otpauth://totp/Zel:admin?secret="), text)
        grid = module_grid(t.cells())
        code = next(filter(None, (find_code(grid, size) for size in range(21, 58, 4))), None)
        self.assertIsNotNone(code, "no QR code on the screen:\n" + t.screen())
        read_back = os.path.join(self.tmp, "screen.png")
        write_png(read_back, code)
        self.assertEqual(decode(read_back), text, "the code on the screen is the simulator's")
        t.send("Enter")
        self.assertEqual(t.wait_exit(), 2)
        self.assertFalse(os.path.exists(image), "the image goes when the box closes")
        # The password alone was the change: nothing else ran, nothing else was written.
        self.assertEqual([c[0] for c in self.sandbox.calls()], ["yiic.php"])
        self.assertNotIn("report_server_ip", dict(self.sandbox.store()))

    def test_the_advanced_dialog_saves_each_value(self):
        loog = os.path.join(self.sandbox.bin, "loog")  # where the identifier file lives
        os.makedirs(loog, exist_ok=True)
        self.own(loog)
        key = os.path.join(self.tmp, "tunnel_1.key")
        with open(key, "w") as f:
            f.write("private key\n")
        os.chmod(key, 0o644)
        t = self.start_on_page()
        self.tab(t, TABS_TO_ADVANCED)
        t.send("Enter")
        t.wait_for("SSH用户名")
        values = ["ops", "192.0.2.7", "9200"]
        for value in values:  # SSH user, data platform IP and port
            t.send("C-u")
            t.send_text(value)
            t.send("Tab")
        # The dialog's entries come first in the keyboard order, then its buttons.
        t.send("Tab")  # over the key file entry to the identifier
        t.send("C-u")
        t.send_text("ID-0042")
        t.send("Tab")
        t.send("C-u")
        t.send_text("10.0.0.8")  # the report server: handed to the page's apply
        t.send("Tab")
        t.send("Tab")  # 浏览... of the key file
        t.send("Enter")
        self.choose_file(t, key)
        t.wait_for(key[:24])  # the entry shows the start of the path
        t.send("Tab")
        t.send("Enter")  # 保存
        t.wait_gone("SSH用户名")
        store = dict(self.sandbox.store())
        copy = os.path.join(self.sandbox.bin, "SSHTunnel", "tunnel_1.key")
        self.assertEqual((store["ssh_user"], store["data_plat_ip"], store["data_plat_port"], store["es_enable"]),
                         ("ops", "192.0.2.7", "9200", "0"))
        self.assertTrue(store["ssh_key_path"].startswith("%2F"), store["ssh_key_path"])
        self.assertTrue(store["ssh_key_path"].endswith("%2FSSHTunnel%2Ftunnel%5F1.key"), store["ssh_key_path"])
        self.assertEqual(len(store["ssh_key_md5"]), 32)
        with open(copy) as f:
            self.assertEqual(f.read(), "private key\n")
        self.assertEqual(stat.S_IMODE(os.stat(copy).st_mode) & 0o077, 0)
        with open(os.path.join(self.sandbox.bin, "loog", "serial_num.dat")) as f:
            self.assertEqual(f.read(), "ID-0042")
        self.assertNotIn("report_server_ip", store)
        # The page's apply writes the report server the dialog handed over.
        self.assertIn(SUCCESS, self.apply_and_answer(t))
        self.assertEqual(t.wait_exit(), 2)
        store = dict(self.sandbox.store())
        self.assertEqual((store["report_server_ip"], store["flag_web_with_log_report"]), ("10.0.0.8", "1"))

    def test_certificate_files_chosen_in_the_dialog_are_copied_by_the_next_apply(self):
        conf = os.path.join(self.sandbox.root, "nginx", "conf")
        self.own(conf)
        for name, text in (("cert.crt", "old certificate"), ("cert.key", "old key")):
            with open(os.path.join(conf, name), "w") as f:
                f.write(text)
            self.own(os.path.join(conf, name))
        chosen = {}
        for name, text in (("new.crt", "new certificate"), ("new.key", "new key")):
            chosen[name] = os.path.join(self.tmp, name)
            with open(chosen[name], "w") as f:
                f.write(text)
            os.chmod(chosen[name], 0o644)
        t = self.start_on_page()
        self.tab(t, TABS_TO_CERTIFICATE)
        t.send("Enter")
        t.wait_for("证书文件")
        t.send("Tab")
        t.send("Tab")  # the entries come first, then 浏览... of the certificate
        t.send("Enter")
        self.choose_file(t, chosen["new.crt"])
        t.send("Tab")  # 浏览... of the key
        t.send("Enter")
        self.choose_file(t, chosen["new.key"])
        t.wait_for(chosen["new.key"][:24])
        t.send("Tab")
        t.send("Enter")  # 确定
        t.wait_gone("证书文件")
        self.assertIn(SUCCESS, self.apply_and_answer(t))
        self.assertEqual(t.wait_exit(), 2)
        for name, text in (("cert.crt", "new certificate"), ("cert.crt.entbak", "old certificate"),
                           ("cert.key", "new key"), ("cert.key.entbak", "old key")):
            with open(os.path.join(conf, name)) as f:
                self.assertEqual(f.read(), text, name)
        self.assertEqual(stat.S_IMODE(os.stat(os.path.join(conf, "cert.key")).st_mode) & 0o077, 0)


if __name__ == "__main__":
    unittest.main()

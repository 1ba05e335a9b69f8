"""The unattended mode on a sandbox installation: the upgrade page's fields, checks, preview and
apply from the command line, without a terminal, and every kind of bad input refused before
anything runs."""

import json
import os
import shlex
import subprocess
import tempfile
import unittest

from zelwizard import ISOLATED, Sandbox

STORED = "servertype=3\nweb_ip=127.0.0.2\nweb_port=8080\nup_server_port=80\ncommunication_port=80\n"
APPLIED_CALLS = [
    ("deploy.exe", ["assert-web", "10.0.0.2:8080"]),
    ("deploy.exe", ["log-server-unset-redis"]),
    ("configure.exe", ["--set=download"]),
    ("deploy.exe", ["restart-services"]),
]


def in_lock_namespace(sandbox, script):
    """`script` (sh) in a private /run/lock when the tests are isolated, as the wizard tests run;
    $ZEL in it runs the program as the sandbox's user."""
    program = " ".join(shlex.quote(a) for a in sandbox._as_user() + [sandbox.program])
    script = script.replace("$ZEL", program)
    if not ISOLATED:
        return ["sh", "-c", script]
    return ["unshare", "-m", "--propagation", "private", "sh", "-c",
            "mount -t tmpfs -o mode=1777 tmpfs /run/lock && " + script]


class SandboxProgram(unittest.TestCase):
    """A sandbox shared by a class's tests, and the program run on it without a terminal."""

    @classmethod
    def setUpClass(cls):
        cls.box = Sandbox()

    @classmethod
    def tearDownClass(cls):
        cls.box.close()

    def run_program(self, *args, stdin=b""):
        """Runs the program with `args` (bytes or text) without a terminal: (status, stdout, stderr)."""
        args = [a if isinstance(a, bytes) else a.encode() for a in args]
        command = [c.encode() for c in in_lock_namespace(self.box, '$ZEL "$@"')] + [b"sh"] + args
        done = subprocess.run(command, input=stdin, capture_output=True, cwd=self.box.root, timeout=120,
                              env=dict(os.environ, LANG="C.UTF-8"))
        return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")

    def run_json(self, *args):
        """The same with --json: (status, the parsed object or None, stderr)."""
        status, out, err = self.run_program(*args, "--json")
        return status, json.loads(out) if out else None, err


class Unattended(SandboxProgram):
    def setUp(self):
        self.box.reset(store="servertype=3\n", scenario="* => exit 0\n")

    def apply_json(self, *args):
        return self.run_json("--role", "upgrade", *args)

    def test_fields_show_the_page_filled_from_the_store(self):
        self.box.write_store(STORED)
        status, out, _ = self.run_program("--role", "3", "--fields")
        self.assertEqual(status, 0)
        self.assertEqual(out.splitlines(),
                         ["web_ip:web_port=127.0.0.2:8080", "up_server_port=80", "communication_port=80"])
        status, result, _ = self.apply_json("--fields")
        self.assertEqual([f["name"] for f in result["fields"]], ["web_ip:web_port", "up_server_port", "communication_port"])
        # A store that cannot be read: its defaults must not pass for stored values.
        os.remove(self.box.store_path)
        os.mkdir(self.box.store_path)
        status, out, err = self.run_program("--role", "upgrade", "--set", "web_ip:web_port=10.0.0.2:8080", "--apply")
        self.assertEqual((status, out), (1, ""))
        self.assertIn("cannot read", err)
        self.assertEqual(self.box.calls(), [])

    def test_check_refuses_with_the_pages_texts(self):
        # (entries, the page's status text); every one ends with exit 1 and leaves all as it was.
        cases = [
            (["web_ip:web_port=127.0.0.1:8080"], "管理服务器IP地址不能指定为本机地址(127.0.0.1)。"),
            (["web_ip:web_port=10.0.0.2"], "管理服务器信息格式错误(IP:Port)。"),
            (["web_ip:web_port=10.0.0.2:0"], "通信端口超出有效范围(1-65535)或已被使用，请修改。"),
            (["web_ip:web_port=10.0.0.2:8080", "up_server_port=65536"], "管理服务器通信端口超出有效范围(1-65535)，请修改。"),
            (["web_ip:web_port=10.0.0.2:8080", "communication_port=70000"], "通信端口超出有效范围(1-65535)或已被使用，请修改。"),
        ]
        for sets, text in cases:
            with self.subTest(sets):
                args = [a for s in sets for a in ("--set", s)]
                status, _, err = self.run_program("--role", "upgrade", *args, "--check")
                self.assertEqual(status, 1, err)
                self.assertEqual(err.strip().splitlines()[-1], "ZelServerConfig: " + text)
                self.assertEqual(self.box.calls(), [])
                self.assertEqual(self.box.store(), [("servertype", "3")])
        status, _, err = self.run_program("--role", "upgrade", "--set", "web_ip:web_port=10.0.0.2:8080", "--check")
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(self.box.calls(), [], "a check starts no tool")
        self.assertEqual(self.box.run_log(), [], "a check leaves no run log lines")

    def test_preview_is_what_apply_then_writes_and_runs(self):
        answers = os.path.join(self.box.root, "answers.ini")
        with open(answers, "w") as f:
            f.write("# this host\nweb_ip:web_port = 10.0.0.9:8080\n; the last one wins\nweb_ip:web_port=10.0.0.2:8080\n")
        status, preview, _ = self.apply_json("--answers", answers, "--preview")
        self.assertEqual(status, 0)
        self.assertEqual(self.box.calls(), [])
        self.assertEqual(self.box.store(), [("servertype", "3")])
        self.assertEqual([c["result"] for c in preview["commands"]], [None] * 4)

        status, applied, err = self.apply_json("--answers", answers, "--apply")
        self.assertEqual(status, 0, err)
        self.assertEqual((applied["code"], applied["exit"], applied["mode"], applied["changed"]), (0, 0, "apply", True))
        self.assertEqual(self.box.calls(), APPLIED_CALLS)
        self.assertEqual([c["command"] for c in preview["commands"]],
                         [" ".join([tool] + argv) for tool, argv in APPLIED_CALLS])
        self.assertEqual(applied["commands"], [dict(c, result=0) for c in preview["commands"]])
        store = dict(self.box.store())
        for change in preview["changes"]:
            self.assertEqual(store.get(change["key"]), change["new"], change)
        self.assertEqual({c["key"] for c in preview["changes"]},  # servertype is 3 already
                         {"web_ip", "web_port", "up_server_port", "communication_port", "svr_self_listen_addr", "enable"})
        self.assertEqual(applied["changes"][0], {"key": "web_ip", "old": "", "new": "10.0.0.2"})
        self.assertEqual(applied["log"], os.path.join(self.box.bin, "ZelServerConfig.log"))
        self.assertIn("开始启用最新设置，请稍候……", err, "status texts appear on standard error")

        status, again, _ = self.apply_json("--answers", answers, "--apply")
        self.assertEqual((status, again["code"], again["changed"], again["commands"]), (5, 5, False, []))
        status, out, _ = self.run_program("--role", "upgrade", "--answers", answers, "--preview")
        self.assertEqual(status, 5)
        self.assertIn("没有需要应用的更改", out)

    def test_a_failed_service_test_and_a_busy_lock(self):
        self.box.write_scenario("deploy.exe assert-web * => exit 1\n* => exit 0\n")
        status, result, err = self.apply_json("--set", "web_ip:web_port=10.0.0.2:8080", "--apply")
        self.assertEqual((status, result["code"]), (1, 1))
        self.assertEqual(result["status"], "检测发现管理服务器信息无效！")
        self.assertIn("检测发现管理服务器信息无效！", err)
        self.assertEqual(result["commands"], [{"command": "deploy.exe assert-web 10.0.0.2:8080", "result": 1}])
        self.assertEqual(self.box.store(), [("servertype", "3")])

        # A slow apply holds the lock; a second one started meanwhile ends with 3 and runs nothing.
        self.box.reset(store="servertype=3\n", scenario="deploy.exe restart-services => delay 3\n* => exit 0\n")
        script = ("$ZEL --role upgrade --set web_ip:web_port=10.0.0.2:8080 --apply 2>/dev/null & "
                  "sleep 1.5; $ZEL --role upgrade --set web_ip:web_port=10.0.0.3:8080 --apply; echo second=$?; "
                  "wait $!; echo first=$?")
        done = subprocess.run(in_lock_namespace(self.box, script), capture_output=True, text=True,
                              cwd=self.box.root, timeout=120)
        self.assertIn("second=3", done.stdout, done.stderr)
        self.assertIn("first=0", done.stdout)
        self.assertEqual(dict(self.box.store())["web_ip"], "10.0.0.2")
        self.assertNotIn("10.0.0.3", json.dumps(self.box.calls()))

    def test_bad_input_is_refused_before_anything_runs(self):
        tmp = tempfile.mkdtemp(dir=self.box.root)
        os.chmod(tmp, 0o755)  # the sandbox's user reads the answers
        binary = os.path.join(tmp, "binary.ini")
        with open(binary, "wb") as f:
            f.write(b"web_ip:web_port=10.0.0.2:8080\n\x00\x01\x02")
        latin1 = os.path.join(tmp, "latin1.ini")
        with open(latin1, "wb") as f:
            f.write(b"communication_port=\xe9t\xe9\n")
        valid = ["--set", "web_ip:web_port=10.0.0.2:8080"]
        # (what, arguments, a piece of the message)
        cases = [
            ("no role", ["--apply"], "--role ROLE is missing"),
            ("no mode", ["--role", "upgrade"], "a mode is missing"),
            ("two modes", ["--role", "upgrade", "--check", "--apply"], "give one mode"),
            ("unknown role", ["--role", "7", "--apply"], "unknown role"),
            ("unknown option", ["--role", "upgrade", "--aply"], "unknown option"),
            ("no =", ["--role", "upgrade", "--set", "web_ip", "--apply"], "no \"=\""),
            ("empty name", ["--role", "upgrade", "--set", "=10.0.0.2", "--apply"], "empty name"),
            ("unknown name", ["--role", "upgrade", "--set", "web_ipp=1", "--apply"], "no field web_ipp"),
            ("a dialog field the page lacks", ["--role", "upgrade", "--set", "advanced.port=1", "--apply"], "no field"),
            ("a password on an upgrade page", ["--role", "upgrade", "--set", "password=-", "--apply"], "no field password"),
            ("100 KB value", ["--role", "upgrade", "--set", "communication_port=" + "9" * 100000, "--apply"],
             "longer than 1024"),
            ("not UTF-8", ["--role", "upgrade", "--set", b"communication_port=\xff\xfe", "--apply"], "not UTF-8"),
            ("binary answers", ["--role", "upgrade", "--answers", binary, "--apply"], "binary.ini: a binary file"),
            ("answers not UTF-8", ["--role", "upgrade", "--answers", latin1, "--apply"], "latin1.ini:1: not UTF-8"),
            ("missing answers", ["--role", "upgrade", "--answers", os.path.join(tmp, "none.ini"), "--apply"],
             "none.ini: missing"),
            ("answers a directory", ["--role", "upgrade", "--answers", tmp, "--apply"], "a directory"),
        ]
        for what, args, says in cases:
            with self.subTest(what):
                status, out, err = self.run_program(*(valid + args))
                self.assertEqual(status, 2, err)
                self.assertIn(says, err)
                self.assertEqual(out, "")
                self.assertEqual(self.box.calls(), [])
                self.assertEqual(self.box.store(), [("servertype", "3")])


MANAGEMENT = ("servertype=1\nhttps_con_port=18443\nweb_port=18080\ncommunication_port=18081\n"
              "postgres_ip=127.0.0.1\npostgres_port=5432\nredis_ip=127.0.0.1\nredis_port=6379\n"
              "beanstalk_ip=127.0.0.1\nbeanstalk_port=11300\napp_allowed=0\n")
APPLICATION = ("servertype=2\nweb_ip=127.0.0.2\nweb_port=8080\nup_server_port=80\ncommunication_port=80\n"
               "postgres_ip=127.0.0.1\npostgres_port=5432\nredis_ip=127.0.0.1\nredis_port=6379\n"
               "beanstalk_ip=127.0.0.1\nbeanstalk_port=11300\nreport_server_ip=127.0.0.7\n")


class Dialogs(SandboxProgram):
    """The role pages' dialogs answered as dialog.field: opened, typed into and saved before the
    page's apply, never saved by --check or --preview."""

    def test_management_dialogs(self):
        self.box.reset(store=MANAGEMENT, scenario="* => exit 0\n")
        status, out, err = self.run_program("--role", "management", "--fields")
        self.assertEqual(status, 0, err)
        names = [line.split("=", 1)[0] for line in out.splitlines()]
        for name in ("advanced.ssh_user", "advanced.key_file", "advanced.report_server_ip",
                     "advanced.report_database", "certificate.cert_file", "certificate.key_file"):
            self.assertIn(name, names)
        self.assertIn("advanced.report_server_ip=127.0.0.1", out.splitlines())

        conf = os.path.join(self.box.root, "nginx", "conf")
        with open(os.path.join(conf, "cert.crt"), "w") as f:
            f.write("old certificate")
        if ISOLATED:  # the program runs as the sandbox's user
            for path in (conf, os.path.join(conf, "cert.crt")):
                os.chown(path, self.box.uid, self.box.uid)
        tmp = tempfile.mkdtemp(dir=self.box.root)
        os.chmod(tmp, 0o755)
        files = {}
        for name, text in (("new.crt", "new certificate"), ("new.key", "new key")):
            files[name] = os.path.join(tmp, name)
            with open(files[name], "w") as f:
                f.write(text)
            os.chmod(files[name], 0o644)
        sets = ["--set", "advanced.report_server_ip=10.0.0.8", "--set", "certificate.cert_file=" + files["new.crt"],
                "--set", "certificate.key_file=" + files["new.key"]]
        stored = self.box.store()
        status, preview, err = self.run_json("--role", "management", *sets, "--preview")
        self.assertEqual(status, 0, err)
        self.assertEqual(self.box.store(), stored, "a preview saves no dialog")
        self.assertEqual(preview["copies"], [{"from": files["new.crt"], "to": os.path.join(conf, "cert.crt")},
                                             {"from": files["new.key"], "to": os.path.join(conf, "cert.key")}])
        self.assertIn({"key": "report_server_ip", "old": "", "new": "10.0.0.8"}, preview["changes"])
        status, out, _ = self.run_program("--role", "management", *sets, "--preview")
        self.assertIn("copy %s -> %s (backup .entbak)" % (files["new.crt"], os.path.join(conf, "cert.crt")), out)

        status, applied, err = self.run_json("--role", "management", *sets, "--apply")
        self.assertEqual(status, 0, err)
        self.assertEqual(dict(self.box.store())["report_server_ip"], "10.0.0.8")
        self.assertEqual(applied["copies"], preview["copies"])
        for name, text in (("cert.crt", "new certificate"), ("cert.crt.entbak", "old certificate")):
            with open(os.path.join(conf, name)) as f:
                self.assertEqual(f.read(), text)

    def test_application_dialog_alone_runs_the_apply(self):
        self.box.reset(store=APPLICATION, scenario="* => exit 0\n")
        status, _, _ = self.run_program("--role", "application", "--apply")
        self.assertEqual(status, 5, "nothing changed")
        sets = ["--set", "appadvanced.report_srv_allowed=1", "--set", "appadvanced.report_server_ip=10.0.0.9"]
        status, _, err = self.run_program("--role", "application", *sets, "--check")
        self.assertEqual(status, 0, err)
        self.assertNotIn("report_srv_allowed", dict(self.box.store()), "a check saves no dialog")
        status, applied, err = self.run_json("--role", "application", *sets, "--apply")
        self.assertEqual(status, 0, err)
        store = dict(self.box.store())
        self.assertEqual((store["report_srv_allowed"], store["report_server_ip"]), ("1", "10.0.0.9"))
        self.assertNotEqual(self.box.calls(), [])

    def test_bad_dialog_answers_and_a_refused_save(self):
        self.box.reset(store=MANAGEMENT, scenario="* => exit 0\n")
        missing = os.path.join(self.box.root, "none.key")
        cases = [  # (answer, a piece of the message); each ends with 2 before anything runs
            ("advance.ssh_user=x", "no dialog advance"),
            ("advanced.port=1", "no field port"),
            ("appadvanced.report_srv_allowed=1", "no dialog appadvanced"),
            ("certificate.cert_file=" + missing, "certificate.cert_file: give a regular file"),
        ]
        for answer, says in cases:
            with self.subTest(answer):
                status, out, err = self.run_program("--role", "management", "--set", answer, "--apply")
                self.assertEqual((status, out), (2, ""), err)
                self.assertIn(says, err)
                self.assertEqual(self.box.calls(), [])
        # The advanced dialog cannot copy a key file that is not there: it says so and stays open.
        stored = self.box.store()
        for mode in ("--check", "--apply"):
            with self.subTest(mode):
                status, result, err = self.run_json("--role", "management", "--set", "advanced.key_file=" + missing, mode)
                self.assertEqual((status, result["code"]), (1, 1), err)
                self.assertEqual(result["status"], "复制SSH私钥文件失败：" + missing)
                self.assertIn("复制SSH私钥文件失败：", err)
                self.assertEqual(self.box.calls(), [], "the page's apply does not run")
                self.assertNotIn("report_server_ip", dict(self.box.store()))
                if mode == "--check":
                    self.assertEqual(self.box.store(), stored, "a check saves nothing")


class LandedRoles(SandboxProgram):
    """Every other role whose page is in the build, through the same command line: its fields, a
    check refused with the page's text, and a preview that the apply then carries out."""

    # role: (stored role, answers that apply, (a bad answer, the page's status text))
    ROLES = {
        "report": ("servertype=5\n", ["web_ip:web_port=127.0.0.2:8080", "postgres_ip:postgres_port=127.0.0.3:5432"],
                   ("postgres_ip:postgres_port=127.0.0.1:5432", "晨枢数据库不能为本机地址。")),
        "loganalysis": ("servertype=6\n", ["web_ip:web_port=127.0.0.2:8080"],
                        ("web_ip:web_port=127.0.0.2", "管理服务器信息格式错误(IP:Port)。")),
    }

    def test_each_landed_role(self):
        for role, (store, answers, (bad, text)) in self.ROLES.items():
            with self.subTest(role):
                self.box.reset(store=store, scenario="* => exit 0\n")
                status, fields, err = self.run_json("--role", role, "--fields")
                if status == 2 and "has no page" in err:
                    continue  # not in this build yet
                self.assertEqual(status, 0, err)
                self.assertEqual(fields["fields"][0]["name"], "web_ip:web_port")
                sets = [a for answer in answers for a in ("--set", answer)]
                status, _, err = self.run_program("--role", role, *sets, "--set", bad, "--check")
                self.assertEqual((status, err.strip().splitlines()[-1]), (1, "ZelServerConfig: " + text))
                status, preview, err = self.run_json("--role", role, *sets, "--preview")
                self.assertEqual(status, 0, err)
                self.assertEqual(self.box.calls(), [])
                status, applied, err = self.run_json("--role", role, *sets, "--apply")
                self.assertEqual(status, 0, err)
                self.assertEqual([" ".join([tool] + argv) for tool, argv in self.box.calls()],
                                 [c["command"] for c in preview["commands"]])
                store = dict(self.box.store())
                self.assertEqual({c["key"]: c["new"] for c in preview["changes"]},
                                 {c["key"]: store[c["key"]] for c in preview["changes"]})
                status, _, _ = self.run_program("--role", role, *sets, "--apply")
                self.assertEqual(status, 5)

    def test_a_value_longer_than_its_entry_takes_is_refused(self):
        self.box.reset(store="servertype=6\n", scenario="* => exit 0\n")
        status, _, err = self.run_program("--role", "loganalysis", "--set", "web_ip:web_port=127.0.0.2:8080",
                                          "--set", "log_analyze_server_local_port=123456", "--apply")
        if "has no page" in err:
            self.skipTest("the log analysis page is not in this build")
        self.assertEqual(status, 2)
        self.assertIn("log_analyze_server_local_port: longer than the 5 characters its entry takes", err)
        self.assertEqual(self.box.calls(), [])


if __name__ == "__main__":
    unittest.main()

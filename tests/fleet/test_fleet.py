"""Three sandbox installations configured by the documented Ansible playbook (docs/UNATTENDED.md):
a host whose simulated service test fails is reported failed with the wizard's text while the
others are applied and report changed, with the interactive apply's store and tool calls; the
next run applies the repaired host and reports the others ok; the run after that reports every
host ok (nothing to change)."""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "e2e"))

import zelwizard  # noqa: E402

# The program runs as the user who runs ansible-playbook, so the sandboxes stay that user's; the
# whole fleet run gets a private /run/lock instead (see fleet_command).
zelwizard.ISOLATED = False

HOSTS = ("alpha", "beta", "gamma")
ANSWERS = {"alpha": "10.0.0.2:8080", "beta": "10.0.0.3:8080", "gamma": "10.0.0.4:8081"}
FAILING = "deploy.exe assert-web * => exit 1\n* => exit 0\n"


def documented_playbook():
    """The playbook as docs/UNATTENDED.md shows it: the yaml block headed "# zel-fleet.yml"."""
    with open(os.path.join(SOURCE_DIR, "docs", "UNATTENDED.md"), encoding="utf-8") as f:
        text = f.read()
    match = re.search(r"```yaml\n(# zel-fleet\.yml\n.*?)```", text, re.S)
    if not match:
        raise AssertionError("docs/UNATTENDED.md has no zel-fleet.yml block")
    return match.group(1)


def fleet_command(args):
    """ansible-playbook with a private /run/lock when root can make one (the fleet's applies
    must not meet the locks of wizards that other tests run meanwhile)."""
    if os.geteuid() == 0 and shutil.which("unshare"):
        probe = subprocess.run(["unshare", "-m", "--propagation", "private", "true"], capture_output=True)
        if probe.returncode == 0:
            inner = "mount -t tmpfs -o mode=1777 tmpfs /run/lock && exec \"$0\" \"$@\""
            return ["unshare", "-m", "--propagation", "private", "sh", "-c", inner] + args
    return args


@unittest.skipUnless(shutil.which("ansible-playbook"), "ansible-playbook is missing: scripts/deps installs ansible-core")
class Fleet(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="zel-fleet-")
        self.dir = self.tmp.name
        self.boxes = {host: zelwizard.Sandbox() for host in HOSTS}
        os.makedirs(os.path.join(self.dir, "answers"))
        lines = ["[zel]"]
        for host, box in self.boxes.items():
            box.reset(store="servertype=3\n", scenario="* => exit 0\n")
            with open(os.path.join(self.dir, "answers", host + ".ini"), "w") as f:
                f.write("# %s\nweb_ip:web_port = %s\n" % (host, ANSWERS[host]))
            lines.append("%s ansible_connection=local ansible_python_interpreter=/usr/bin/python3 "
                         "zel_program=%s zel_answers=%s" % (host, box.program, os.path.join(box.root, "answers.ini")))
        with open(os.path.join(self.dir, "inventory.ini"), "w") as f:
            f.write("\n".join(lines) + "\n")
        with open(os.path.join(self.dir, "zel-fleet.yml"), "w") as f:
            f.write(documented_playbook())

    def tearDown(self):
        for box in self.boxes.values():
            box.close()
        self.tmp.cleanup()

    def play(self):
        """One run of the playbook: {host: the apply task's result}, the last task's result that
        the tree callback keeps per host."""
        tree = tempfile.mkdtemp(dir=self.dir)
        env = dict(os.environ, ANSIBLE_HOME=os.path.join(self.dir, "ansible"),
                   ANSIBLE_LOCAL_TEMP=os.path.join(self.dir, "ansible", "tmp"), ANSIBLE_NOCOWS="1",
                   ANSIBLE_RETRY_FILES_ENABLED="0", ANSIBLE_CALLBACKS_ENABLED="ansible.builtin.tree",
                   ANSIBLE_CALLBACK_TREE_DIR=tree, LANG="C.UTF-8")
        # One host at a time: the apply lock is machine-wide, and here the machine is one.
        done = subprocess.run(fleet_command(["ansible-playbook", "--forks", "1", "-i", "inventory.ini",
                                             "zel-fleet.yml"]), capture_output=True, text=True, cwd=self.dir,
                              env=env, timeout=500)
        results = {}
        for host in HOSTS:
            path = os.path.join(tree, host)
            if not os.path.exists(path):
                raise AssertionError("no result for %s:\n%s\n%s" % (host, done.stdout[-3000:], done.stderr[-3000:]))
            with open(path, encoding="utf-8") as f:
                results[host] = json.load(f)
        self.recap = done.stdout
        return results

    def expected_calls(self, host):
        return [("deploy.exe", ["assert-web", ANSWERS[host]]), ("deploy.exe", ["log-server-unset-redis"]),
                ("configure.exe", ["--set=download"]), ("deploy.exe", ["restart-services"])]

    def test_changed_then_ok_and_one_failure_leaves_the_others_applied(self):
        self.boxes["gamma"].write_scenario(FAILING)
        first = self.play()
        for host in ("alpha", "beta"):
            with self.subTest(host=host):
                self.assertTrue(first[host]["changed"], first[host])
                self.assertFalse(first[host]["failed_when_result"])
                self.assertEqual(json.loads(first[host]["stdout"])["code"], 0)
                store = dict(self.boxes[host].store())
                ip, port = ANSWERS[host].split(":")
                self.assertEqual((store["web_ip"], store["web_port"], store["enable"]), (ip, port, "download"))
                self.assertEqual(self.boxes[host].calls(), self.expected_calls(host))
        gamma = first["gamma"]
        self.assertTrue(gamma["failed_when_result"])
        self.assertRegex(self.recap, r"gamma\s*:.*\bfailed=1")
        self.assertRegex(self.recap, r"alpha\s*:.*\bfailed=0")
        self.assertEqual(gamma["rc"], 1)
        self.assertIn("检测发现管理服务器信息无效！", gamma["stderr"])
        self.assertEqual(json.loads(gamma["stdout"])["status"], "检测发现管理服务器信息无效！")
        self.assertEqual(self.boxes["gamma"].store(), [("servertype", "3")])

        self.boxes["gamma"].write_scenario("* => exit 0\n")
        for box in self.boxes.values():
            box._write(os.path.join(box.root, "sim", "calls.jsonl"), "")
        second = self.play()
        for host in ("alpha", "beta"):
            with self.subTest(host=host):
                self.assertEqual((second[host]["rc"], second[host]["changed"]), (5, False))
                self.assertFalse(second[host]["failed_when_result"])
                self.assertEqual(self.boxes[host].calls(), [], "nothing to change runs no tool")
        self.assertEqual((second["gamma"]["rc"], second["gamma"]["changed"]), (0, True))
        self.assertEqual(self.boxes["gamma"].calls(), self.expected_calls("gamma"))

        third = self.play()
        self.assertEqual({host: (r["rc"], r["changed"]) for host, r in third.items()},
                         {host: (5, False) for host in HOSTS})
        self.assertRegex(self.recap, r"gamma\s*:\s*ok=2\s+changed=0\s+unreachable=0\s+failed=0")


if __name__ == "__main__":
    unittest.main()

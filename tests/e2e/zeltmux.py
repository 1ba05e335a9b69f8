"""Drives a terminal program under tmux for end-to-end tests.

Each Terminal runs its own tmux server (a socket name unique to the test, killed at the end),
with a window of a given size and TERM. Keys go in with tmux key names, the screen comes back
with capture-pane, and every wait is bounded: a wait that times out fails with the last screen.

    with Terminal([KEYECHO, "--exit-code", "3"], cols=80, rows=24) as t:
        t.wait_for("LAST:")
        t.send("C-Left")
        t.wait_for("KEYDOWN Ctrl+Left")
        t.send("C-q")
        assert t.wait_exit() == 3
"""

import os
import re
import shlex
import subprocess
import tempfile
import time
import unicodedata
import uuid

DEFAULT_TIMEOUT = float(os.environ.get("ZEL_E2E_TIMEOUT", "15"))
TMUX_CALL_TIMEOUT = 10


def remove_socket(name):
    """tmux leaves its socket file behind when its server is killed."""
    directory = os.path.join(os.environ.get("TMUX_TMPDIR", "/tmp"), "tmux-%d" % os.getuid())
    try:
        os.unlink(os.path.join(directory, name))
    except OSError:
        pass


class TerminalError(AssertionError):
    pass


class Terminal:
    """A program in a tmux window of its own.

    argv: the program and its arguments,
          or a shell command string when `shell` is true.
    env:  variables to set; a value of None removes the variable (NO_COLOR, say).
    """

    def __init__(self, argv, cols=80, rows=24, term="xterm-256color", env=None, shell=False,
                 cwd=None, timeout=DEFAULT_TIMEOUT):
        self.timeout = timeout
        self.socket = "zel-e2e-%d-%s" % (os.getpid(), uuid.uuid4().hex[:8])
        self._dir = tempfile.TemporaryDirectory(prefix="zel-e2e-")
        self._conf = os.path.join(self._dir.name, "tmux.conf")
        with open(self._conf, "w") as f:
            # The pane stays after the program ends, for its exit status and last screen.
            f.write("set -g remain-on-exit on\nset -g escape-time 0\nset -g history-limit 0\n"
                    "set -g status off\n")
        variables = {"TERM": term, "LANG": "C.UTF-8"}
        variables.update(env or {})
        self._status = os.path.join(self._dir.name, "status")
        command = self._command(argv, variables, shell, self._status)
        self._tmux("new-session", "-d", "-x", str(cols), "-y", str(rows), "-c", cwd or os.getcwd(), command,
                   config=True)

    # --- set-up ---------------------------------------------------------------------------------
    @staticmethod
    def _command(argv, variables, shell, status_file):
        # A shell runs the program and writes its exit status (128 + signal when a signal
        # ended it) to a file: tmux may mark the pane dead well before it has the status.
        unset = [k for k, v in variables.items() if v is None]
        assign = ["%s=%s" % (k, v) for k, v in variables.items() if v is not None]
        env = ["env"] + [a for k in unset for a in ("-u", k)] + assign
        # A shell command runs in a shell of its own, which may use job control ("set -m").
        # The shell then stays, so that the pane keeps the terminal's state as the program left
        # it (tmux changes it when a pane dies).
        script = (('sh -c "$1"' if shell else '"$@"') + '\necho $? > ' + shlex.quote(status_file) +
                  '\nexec sleep 86400')
        words = env + ["sh", "-c", script, "sh"] + ([argv] if shell else list(argv))
        return " ".join(shlex.quote(a) for a in words)

    def _tmux(self, *args, config=False, check=True):
        cmd = ["tmux", "-L", self.socket]
        if config:
            cmd += ["-f", self._conf]
        cmd += list(args)
        done = subprocess.run(cmd, capture_output=True, text=True, timeout=TMUX_CALL_TIMEOUT)
        if check and done.returncode != 0:
            raise TerminalError("tmux %s failed: %s" % (" ".join(args), done.stderr.strip()))
        return done.stdout

    def close(self):
        try:
            self._tmux("kill-server", check=False)
        except subprocess.TimeoutExpired:
            pass
        remove_socket(self.socket)
        self._dir.cleanup()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    # --- input ----------------------------------------------------------------------------------
    def send(self, *keys):
        """tmux key names: "Enter", "Tab", "BTab", "C-q", "M-x", "F5", "Left", "Escape"..."""
        self._tmux("send-keys", "-t", "0", *keys)

    def send_text(self, text):
        """Literal text (any characters, Chinese included)."""
        self._tmux("send-keys", "-t", "0", "-l", text)

    def send_raw(self, data):
        """Bytes as the terminal would send them (escape sequences, mouse reports), as hex."""
        self._tmux("send-keys", "-t", "0", "-H", *["%02x" % b for b in data])

    def click(self, x, y, button=0):
        """A press and release at screen cell (x, y), 0-based, as an SGR mouse report."""
        self.send_raw(b"\x1b[<%d;%d;%dM" % (button, x + 1, y + 1))
        self.send_raw(b"\x1b[<%d;%d;%dm" % (button, x + 1, y + 1))

    def wheel(self, x, y, up=True):
        self.send_raw(b"\x1b[<%d;%d;%dM" % (64 if up else 65, x + 1, y + 1))

    def paste(self, text):
        """Pastes `text` as a terminal does: inside bracketed-paste marks when the program asked
        for them."""
        self._tmux("set-buffer", "-b", "e2e", "--", text)
        self._tmux("paste-buffer", "-p", "-d", "-b", "e2e", "-t", "0")

    def resize(self, cols, rows):
        self._tmux("resize-window", "-t", "0", "-x", str(cols), "-y", str(rows))

    # --- output ---------------------------------------------------------------------------------
    def screen(self, colors=False):
        """The visible screen, one line per row (trailing blanks dropped by tmux)."""
        args = ["capture-pane", "-p", "-t", "0"]
        if colors:
            args.append("-e")
        return self._tmux(*args)

    def lines(self, colors=False):
        return self.screen(colors).split("\n")

    def wait_for(self, expected, timeout=None, colors=False):
        """Waits until `expected` (a text, a compiled regex or a function of the screen) shows.
        Returns the screen; fails with the last screen when it does not come in time."""
        deadline = time.monotonic() + (timeout or self.timeout)
        screen = ""
        while True:
            screen = self.screen(colors)
            # A screen caught while the program is still drawing may show the first rows of a
            # box without the rest: only a screen that holds still for a moment counts.
            if self._matches(expected, screen):
                time.sleep(0.03)
                if self.screen(colors) == screen or time.monotonic() >= deadline:
                    return screen
                continue
            if time.monotonic() >= deadline:
                raise TerminalError("timed out waiting for %r; last screen:\n%s" % (expected, screen))
            time.sleep(0.05)

    def wait_gone(self, text, timeout=None):
        return self.wait_for(lambda s: text not in s, timeout)

    @staticmethod
    def _matches(expected, screen):
        if callable(expected):
            return bool(expected(screen))
        if isinstance(expected, re.Pattern):
            return expected.search(screen) is not None
        return expected in screen

    def cells(self):
        """The screen as rows of Cell (char, fg, bg, attrs), from capture-pane -e. Colours are
        indexes 0..255 or None for the terminal's own; a wide character takes two cells, the
        second holding ''."""
        return parse_sgr_screen(self.screen(colors=True))

    def flag(self, name):
        """A tmux pane flag of the terminal's state: "alternate_on", "mouse_any_flag",
        "cursor_flag", "keypad_flag"..."""
        return self._pane("#{%s}" % name)

    # --- the process ----------------------------------------------------------------------------
    def _pane(self, fmt):
        return self._tmux("list-panes", "-t", "0", "-F", fmt).strip()

    def pid(self, name=None):
        """The process id of the program: the process started for `argv` (whatever it has
        become since), or, with `name`, the first process of that name among the descendants
        (for a shell command)."""
        deadline = time.monotonic() + self.timeout
        while True:
            shell = int(self._pane("#{pane_pid}"))
            found = self._find_process(shell, name[:15]) if name else self._first_child(shell)
            if found:
                return found
            if time.monotonic() >= deadline:
                raise TerminalError("no process %r; last screen:\n%s" % (name, self.screen()))
            time.sleep(0.05)

    @staticmethod
    def _first_child(pid):
        try:
            with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
                children = f.read().split()
        except OSError:
            return None
        return int(children[0]) if children else None

    @staticmethod
    def _find_process(root, name):
        todo = [root]
        while todo:
            pid = todo.pop(0)
            try:
                with open("/proc/%d/comm" % pid) as f:
                    if f.read().strip() == name and pid != root:
                        return pid
                with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
                    todo += [int(c) for c in f.read().split()]
            except OSError:
                continue
        return None

    def exit_status(self):
        """The exit code once the program has ended, else None."""
        try:
            with open(self._status) as f:
                text = f.read().strip()
        except OSError:
            return None
        return int(text) if text else None

    def wait_exit(self, timeout=None):
        """The program's exit code once it has ended: its status, or 128 + the signal that
        ended it. Fails with the last screen when it does not end in time."""
        deadline = time.monotonic() + (timeout or self.timeout)
        while True:
            status = self.exit_status()
            if status is not None:
                return status
            if time.monotonic() >= deadline:
                raise TerminalError("the program did not end; last screen:\n%s" % self.screen())
            time.sleep(0.05)


class Cell:
    """One screen cell from capture-pane -e: its character, colours (palette indexes 0..255, or
    None for the terminal's own) and attributes."""

    __slots__ = ("ch", "fg", "bg", "attrs")

    def __init__(self, ch, fg, bg, attrs):
        self.ch, self.fg, self.bg, self.attrs = ch, fg, bg, frozenset(attrs)

    def __repr__(self):
        return "Cell(%r, fg=%r, bg=%r, %s)" % (self.ch, self.fg, self.bg, sorted(self.attrs))


_SGR = re.compile(r"\x1b\[([0-9;:]*)m")
_ATTR_ON = {1: "bold", 2: "dim", 3: "italic", 4: "underline", 5: "blink", 7: "reverse", 8: "hidden", 9: "strike"}
_ATTR_OFF = {22: ("bold", "dim"), 23: ("italic",), 24: ("underline",), 25: ("blink",), 27: ("reverse",),
             28: ("hidden",), 29: ("strike",)}


def char_width(ch):
    """Columns a character takes on the screen."""
    if unicodedata.combining(ch):
        return 0
    return 2 if unicodedata.east_asian_width(ch) in ("W", "F") else 1


def text_column(line, index):
    """The screen column of the character at `index` of a captured line."""
    return sum(char_width(c) for c in line[:index])


def _apply_sgr(params, state):
    fg, bg, attrs = state
    i = 0
    while i < len(params):
        p = params[i]
        if p == 0:
            fg, bg, attrs = None, None, frozenset()
        elif p in _ATTR_ON:
            attrs = attrs | {_ATTR_ON[p]}
        elif p in _ATTR_OFF:
            attrs = attrs - set(_ATTR_OFF[p])
        elif 30 <= p <= 37 or 90 <= p <= 97:
            fg = p - 30 if p < 90 else p - 90 + 8
        elif 40 <= p <= 47 or 100 <= p <= 107:
            bg = p - 40 if p < 100 else p - 100 + 8
        elif p == 39:
            fg = None
        elif p == 49:
            bg = None
        elif p in (38, 48) and i + 2 < len(params) and params[i + 1] == 5:
            if p == 38:
                fg = params[i + 2]
            else:
                bg = params[i + 2]
            i += 2
        i += 1
    return fg, bg, attrs


def parse_sgr_screen(text):
    """Rows of cells of capture-pane -e output. The attributes in force carry on from one line
    to the next, as tmux writes them."""
    state = (None, None, frozenset())
    rows = []
    for line in text.split("\n"):
        cells, state = parse_sgr_line(line, state)
        rows.append(cells)
    return rows


def parse_sgr_line(line, state=(None, None, frozenset())):
    """Cells of one line of capture-pane -e output (a wide character takes two cells, the second
    holding ''), and the attributes in force at its end."""
    cells = []
    pos = 0
    for m in list(_SGR.finditer(line)) + [None]:
        end = m.start() if m else len(line)
        for ch in line[pos:end]:
            cells.append(Cell(ch, *state))
            if char_width(ch) == 2:
                cells.append(Cell("", *state))
        if m is None:
            break
        pos = m.end()
        params = [int(p) if p else 0 for p in m.group(1).replace(":", ";").split(";")]
        state = _apply_sgr(params, state)
    return cells, state

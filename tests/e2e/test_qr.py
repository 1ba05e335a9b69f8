"""A QR code written as a PNG is shown on the terminal module for module: the modules read back
off the screen equal the code's own matrix, and a decoder reads the text back."""

import os
import shutil
import struct
import subprocess
import tempfile
import unittest
import zlib

from e2e_paths import KEYECHO, QRPNG, TERMFORM, THEME
from zeltmux import Terminal

PAYLOAD = "otpauth://totp/Zel:admin?secret=JBSWY3DPEHPK3PXP&issuer=Zel"
DARK, LIGHT = {0, 16}, {7, 15, 231}


def make_qr(directory, scale=4, margin=4):
    """The PNG in `directory`/QRcode.png and the code's matrix (rows of booleans)."""
    path = os.path.join(directory, "QRcode.png")
    out = subprocess.run([QRPNG, PAYLOAD, path, str(scale), str(margin)], capture_output=True, text=True,
                         check=True, timeout=30).stdout
    return path, [[c == "#" for c in row] for row in out.split()]


def module_grid(cells):
    """Dark (True) or light (False) per module; None outside any module. A half block '▀' holds
    two modules (upper: foreground, lower: background), a blank one module above another in its
    background colour."""
    grid = []
    for row in cells:
        upper, lower = [], []
        for c in row:
            top = c.fg if c.ch == "\u2580" else c.bg
            upper.append(True if top in DARK else False if top in LIGHT else None)
            lower.append(True if c.bg in DARK else False if c.bg in LIGHT else None)
        grid += [upper, lower]
    return grid


def find_code(grid, size):
    """The size x size block whose corners hold the three finder patterns."""
    def finder_at(x, y):
        for dy in range(7):
            for dx in range(7):
                want = max(abs(dx - 3), abs(dy - 3)) != 2
                if y + dy >= len(grid) or x + dx >= len(grid[y + dy]) or grid[y + dy][x + dx] is not want:
                    return False
        return True
    for y in range(len(grid)):
        for x in range(len(grid[y])):
            if finder_at(x, y) and finder_at(x + size - 7, y) and finder_at(x, y + size - 7):
                return [row[x:x + size] for row in grid[y:y + size]]
    return None


def write_png(path, grid, scale=4, quiet=4):
    """A grey PNG of the module grid, for the decoder."""
    n = len(grid) + 2 * quiet
    rows = []
    for y in range(n * scale):
        line = bytearray([0])
        for x in range(n * scale):
            gy, gx = y // scale - quiet, x // scale - quiet
            dark = 0 <= gy < len(grid) and 0 <= gx < len(grid) and grid[gy][gx]
            line.append(0 if dark else 255)
        rows.append(bytes(line))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", n * scale, n * scale, 8, 0, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b""))


class QrCode(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="zel-qr-")
        self.addCleanup(shutil.rmtree, self.dir)

    def start(self, argv, **kw):
        t = Terminal(argv, **kw)
        self.addCleanup(t.close)
        return t

    def check_code_on_screen(self, t, matrix):
        cells = t.cells()
        code = find_code(module_grid(cells), len(matrix))
        self.assertIsNotNone(code, "no QR code on the screen:\n" + t.screen())
        self.assertEqual(code, matrix)
        if shutil.which("zbarimg"):
            png = os.path.join(self.dir, "screen.png")
            write_png(png, code)
            read = subprocess.run(["zbarimg", "-q", "--raw", png], capture_output=True, text=True, timeout=30)
            self.assertEqual(read.stdout.strip(), PAYLOAD)

    def test_code_in_the_qr_message_box(self):
        if not os.path.exists(TERMFORM):
            self.skipTest("the engine form is not built")
        for scale, margin in ((4, 4), (1, 0), (3, 2)):
            with self.subTest(scale=scale, margin=margin):
                _, matrix = make_qr(self.dir, scale, margin)
                layout = os.path.join(self.dir, "DefaultMessageBox2.xml")
                shutil.copy(os.path.join(THEME, "DefaultMessageBox2.xml"), layout)
                t = self.start([TERMFORM, "--theme", THEME, "--qr-layout", layout])
                t.wait_for("二维码(R)")
                for _ in range(5):
                    t.send("Tab")
                t.send("Enter")
                t.wait_for("二步验证")
                self.check_code_on_screen(t, matrix)
                t.send("Enter")
                t.wait_for("二维码框返回 1")

    def test_code_as_an_image_next_to_other_content(self):
        path, matrix = make_qr(self.dir)
        t = self.start([KEYECHO, "--image", path], cols=100, rows=30)
        t.wait_for("Key echo")
        self.check_code_on_screen(t, matrix)

    def test_without_half_blocks_the_box_names_the_file_when_the_code_cannot_fit(self):
        path, _ = make_qr(self.dir)
        t = self.start([KEYECHO, "--image", path], cols=100, rows=30, term="linux")
        screen = t.wait_for("无法显示二维码")
        self.assertIn("QRcode.png", screen.replace("\n", "").replace("│", "").replace(" ", ""))
        self.assertNotIn("\u2580", screen)

    def test_without_half_blocks_a_code_that_fits_is_drawn_with_spaces(self):
        path, matrix = make_qr(self.dir)
        t = self.start([KEYECHO, "--image", path], cols=200, rows=60, term="linux")
        t.wait_for("Key echo")
        screen = t.screen()
        self.assertNotIn("\u2580", screen)
        grid = [[c.bg in DARK if c.bg in DARK | LIGHT else None for c in row[::2]] for row in t.cells()]
        # Two cells per module: try both column phases.
        phases = [grid, [[c.bg in DARK if c.bg in DARK | LIGHT else None for c in row[1::2]] for row in t.cells()]]
        self.assertTrue(any(find_code(g, len(matrix)) == matrix for g in phases), screen)


if __name__ == "__main__":
    unittest.main()

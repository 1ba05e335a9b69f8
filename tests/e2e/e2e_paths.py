"""Where the end-to-end tests find the programs and the theme."""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
BIN = os.environ.get("ZEL_E2E_BIN", ".")
KEYECHO = os.path.join(BIN, "zel_keyecho")
TERMFORM = os.path.join(BIN, "zel_termform")
TERMCHOOSER = os.path.join(BIN, "zel_termchooser")
QRPNG = os.path.join(BIN, "zel_qrpng")
THEME = os.path.normpath(os.path.join(HERE, "..", "..", "themes", "ZelServerConfig"))

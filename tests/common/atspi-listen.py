# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the AT-SPI events a screen reader acts on to the file named by the first argument, one
a line (type, role, name, detail1; tab-separated), after a first line "ready" once registered."""
import sys

import pyatspi

EVENTS = (
    "object:state-changed:showing",
    "object:state-changed:focused",
    "object:announcement",
    "object:property-change:accessible-name",
    "window:activate",
    "window:create",
)


def main():
    out = open(sys.argv[1], "a", encoding="utf-8", buffering=1)

    def heard(event):
        try:
            role, name = event.source.getRoleName(), event.source.name
        except Exception as e:  # the object may be gone by the time it is asked about
            role, name = "?", repr(e)
        clean = lambda s: str(s).replace("\t", " ").replace("\n", " ")
        out.write("\t".join((event.type, clean(role), clean(name), str(event.detail1))) + "\n")

    for kind in EVENTS:
        pyatspi.Registry.registerEventListener(heard, kind)
    out.write("ready\n")
    pyatspi.Registry.start()


if __name__ == "__main__":
    main()

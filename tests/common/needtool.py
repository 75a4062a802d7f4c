# SPDX-License-Identifier: GPL-3.0-or-later
"""The outside tools a check needs, all of which scripts/install-deps installs: without one a
check is skipped on a developer's machine and fails under CI (TESV_CI=1), so that CI cannot pass
by skipping."""
import os
import shutil


def need_tool(case, tool):
    if shutil.which(tool):
        return
    why = f"{tool} is missing: scripts/install-deps installs it"
    if os.environ.get("TESV_CI") == "1":
        case.fail(why)
    case.skipTest(why)

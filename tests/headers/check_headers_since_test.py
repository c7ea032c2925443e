#!/usr/bin/env python3
"""The header check's --since (scripts/check-headers) on a small git tree of its own: a header
that lost an include breaks the unchanged headers that relied on it, directly or through another
header; those are checked with it, and a header that includes none of them is not.

usage: check_headers_since_test.py <scripts/check-headers> <work dir>
"""

import json
import os
import subprocess
import sys

from header_tree import check, failures, new_tree, write


def main():
    script, work = sys.argv[1], os.path.realpath(sys.argv[2])
    root, build = new_tree(script, work)
    unit = os.path.join(root, "unit")
    write(os.path.join(unit, "Program.cpp"), '#include "unit/Other.h"\n')
    write(os.path.join(unit, "Base.h"),
          "#pragma once\n#include <vector>\n"
          "inline int Base() { return int(std::vector<int>{1}.size()); }\n")
    # Relies on Base.h for <vector>; named from the checkout's root.
    write(os.path.join(unit, "User.h"),
          '#pragma once\n#include "unit/Base.h"\n'
          "inline std::vector<int> User() { return {Base()}; }\n")
    # Through User.h, named from its own folder.
    write(os.path.join(unit, "Deep.h"),
          '#pragma once\n#include "User.h"\ninline std::vector<int> Deep() { return User(); }\n')
    write(os.path.join(unit, "Other.h"), "#pragma once\ninline int Other() { return 1; }\n")
    commands = [{"directory": build, "file": os.path.join(unit, "Program.cpp"),
                 "command": "c++ -I%s -std=gnu++20 -o unit/CMakeFiles/program.dir/Program.cpp.o "
                            "-c %s" % (root, os.path.join(unit, "Program.cpp"))}]
    write(os.path.join(build, "compile_commands.json"), json.dumps(commands))
    write(os.path.join(root, ".gitignore"), "build/\n")
    git = ["git", "-C", root, "-c", "user.name=t", "-c", "user.email=t@localhost"]
    subprocess.run(["git", "init", "-q", root], check=True)
    subprocess.run(git + ["add", "."], check=True)
    subprocess.run(git + ["commit", "-q", "-m", "tree"], check=True)
    env = dict(os.environ, CCACHE_DISABLE="1")

    def run(*args):
        done = subprocess.run([os.path.join(root, "scripts", "check-headers"), "--jobs", "2",
                               *args], cwd=root, env=env, capture_output=True, text=True)
        print(done.stdout + done.stderr)
        return done

    unchanged = run("--since", "HEAD")
    check(unchanged.returncode == 0, "nothing changed: the check passes")
    check("Headers compiled on their own: 0, failed: 0" in unchanged.stdout,
          "nothing changed: no header is compiled")

    # Base.h no longer needs <vector> and drops it.
    write(os.path.join(unit, "Base.h"), "#pragma once\ninline int Base() { return 1; }\n")
    subprocess.run(git + ["commit", "-q", "-m", "Base without vector", "--", "unit/Base.h"],
                   check=True)
    changed = run("--since", "HEAD~1")
    check(changed.returncode == 1, "the check fails: unchanged headers lost their include")
    check("FAILED: unit/User.h does not compile on its own" in changed.stdout,
          "the header that includes the changed one is checked (and named)")
    check("FAILED: unit/Deep.h does not compile on its own" in changed.stdout,
          "the header that includes it through another is checked (and named)")
    check("FAILED: unit/Base.h" not in changed.stdout, "the changed header itself passes")
    check("Headers compiled on their own: 3, failed: 2" in changed.stdout,
          "the changed header and its two includers are compiled, the unrelated one is not")

    if failures:
        print("%d failure(s)" % len(failures))
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())

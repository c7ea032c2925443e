#!/usr/bin/env python3
"""The header check (scripts/check-headers) on a small tree of its own: a copy of the script in a
fresh git repository with a compile command that, like the test programs', reads a precompiled
header first (-include .../cmake_pch.hxx). A header that leans on what that header includes must
be refused all the same, and one with its includes passes.

usage: check_headers_test.py <scripts/check-headers> <work dir>
"""

import json
import os
import subprocess
import sys

from header_tree import check, failures, new_tree, write


def main():
    script, work = sys.argv[1], os.path.realpath(sys.argv[2])
    root, build = new_tree(script, work)
    # The precompiled header's text, as CMake writes it into the build tree; the compile command
    # of the folder's program reads it first.
    pch = os.path.join(build, "tests", "CMakeFiles", "program.dir", "cmake_pch.hxx")
    write(pch, "#include <string>\n#include <vector>\n")
    write(os.path.join(root, "tests", "unit", "Program.cpp"), '#include "tests/unit/Whole.h"\n')
    write(os.path.join(root, "tests", "unit", "Whole.h"),
          "#pragma once\n#include <string>\ninline std::string Whole() { return \"whole\"; }\n")
    write(os.path.join(root, "tests", "unit", "Leaning.h"),
          "#pragma once\ninline std::vector<int> Leaning() { return {1}; }\n")
    commands = [
        {"directory": build, "file": os.path.join(root, "tests", "unit", "Program.cpp"),
         "command": "c++ -I%s -std=gnu++20 -Winvalid-pch -include %s "
                    "-o tests/unit/CMakeFiles/program.dir/Program.cpp.o -c %s"
                    % (root, pch, os.path.join(root, "tests", "unit", "Program.cpp"))},
        # The precompiled header's own compiling is no source folder's.
        {"directory": build, "file": pch + ".cxx",
         "command": "c++ -I%s -std=gnu++20 -x c++-header -include %s "
                    "-o tests/CMakeFiles/program.dir/cmake_pch.hxx.gch -c %s.cxx"
                    % (root, pch, pch)},
    ]
    write(os.path.join(build, "compile_commands.json"), json.dumps(commands))
    write(os.path.join(root, ".gitignore"), "build/\n")
    subprocess.run(["git", "init", "-q", root], check=True)
    env = dict(os.environ, CCACHE_DISABLE="1")

    def run(*args):
        return subprocess.run([os.path.join(root, "scripts", "check-headers"), *args],
                              cwd=root, env=env, capture_output=True, text=True)

    every = run("--jobs", "2")
    print(every.stdout + every.stderr)
    check(every.returncode == 1, "the check fails on the tree with a leaning header")
    check("FAILED: tests/unit/Leaning.h does not compile on its own" in every.stdout,
          "the leaning header is named")
    check("vector" in every.stdout, "the compiler's message is shown")
    check("FAILED: tests/unit/Whole.h" not in every.stdout, "the whole header passes")
    check("Headers compiled on their own: 2, failed: 1" in every.stdout, "the summary counts both")

    whole = run("tests/unit/Whole.h")
    check(whole.returncode == 0, "the whole header alone passes: " + whole.stdout + whole.stderr)

    if failures:
        print("%d failure(s)" % len(failures))
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""What the header check's tests share: their failures, files written into a small tree, and the
tree itself with the script under test copied into its scripts folder."""

import os
import shutil

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def new_tree(script, work):
    """A fresh tree below work holding scripts/check-headers; its root and build folder."""
    shutil.rmtree(work, ignore_errors=True)
    root = os.path.join(work, "tree")
    os.makedirs(os.path.join(root, "scripts"))
    shutil.copy(script, os.path.join(root, "scripts", "check-headers"))
    return root, os.path.join(root, "build")

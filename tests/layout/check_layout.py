#!/usr/bin/env python3
"""Holds every library's includes to its declared dependencies.

Reads the library map the configure step writes (one line per library: target, folder,
comma-separated qv_ dependencies), maps every #include "<folder>/..." in a library's own files
to the library of that folder, and fails, naming file and line, when that library is not in the
includer's declared dependency closure. It also fails when a library declares a dependency none
of its files includes, when a library includes one it reaches only through another (declare it),
and when the declared graph has a cycle. It prints the graph, lowest libraries first.

  check_layout.py <source root> <library map>
  check_layout.py --self-test <source root> <library map>
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.inc')


def read_map(path):
    libraries = {}
    with open(path) as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            target, folder = parts[0], parts[1]
            deps = parts[2].split(',') if len(parts) > 2 and parts[2] else []
            libraries[target] = (folder, deps)
    return libraries


def owner_of(path, folders):
    """The library whose folder holds path (the longest folder that is a prefix)."""
    best = None
    for target, folder in folders.items():
        if path.startswith(folder + '/') and (best is None or len(folder) > len(folders[best])):
            best = target
    return best


def closure(target, libraries):
    seen, stack = set(), list(libraries[target][1])
    while stack:
        dep = stack.pop()
        if dep in seen or dep not in libraries:
            continue
        seen.add(dep)
        stack.extend(libraries[dep][1])
    return seen


def find_cycle(graph):
    state, path = {}, []

    def visit(node):
        state[node] = 1
        path.append(node)
        for nxt in graph.get(node, ()):
            if state.get(nxt) == 1:
                return path[path.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        path.pop()
        state[node] = 2
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def layers(graph):
    """Libraries by level: a library sits one above the highest thing it needs."""
    level = {}

    def depth(node, trail=()):
        if node in level:
            return level[node]
        if node in trail:
            return 0
        level[node] = 1 + max((depth(d, trail + (node,)) for d in graph.get(node, ()) if d in graph),
                              default=-1)
        return level[node]

    for node in graph:
        depth(node)
    return level


def check(root, map_path, out=sys.stdout):
    libraries = read_map(map_path)
    folders = {t: f for t, (f, _) in libraries.items()}
    errors = []
    included = {t: set() for t in libraries}
    for target, (folder, deps) in sorted(libraries.items()):
        allowed = closure(target, libraries)
        base = os.path.join(root, folder)
        if not os.path.isdir(base):
            continue
        for name in sorted(os.listdir(base)):
            rel = folder + '/' + name
            if not name.endswith(SOURCE_SUFFIXES) or owner_of(rel, folders) != target:
                continue
            with open(os.path.join(base, name), errors='replace') as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    header = m.group(1)
                    lib = owner_of(header, folders)
                    if lib is None or lib == target:
                        continue
                    included[target].add(lib)
                    if lib not in allowed:
                        errors.append('%s:%d: includes "%s" of %s, which %s does not depend on'
                                      % (rel, number, header, lib, target))
                    elif lib not in deps:
                        errors.append('%s:%d: includes "%s" of %s, which %s reaches only through '
                                      'another library; declare it' % (rel, number, header, lib,
                                                                       target))
        for dep in deps:
            if dep in libraries and dep not in included[target]:
                errors.append('%s/CMakeLists.txt: %s declares %s but none of its files includes it'
                              % (folder, target, dep))
    graph = {t: [d for d in deps if d in libraries] for t, (_, deps) in libraries.items()}
    cycle = find_cycle(graph)
    if cycle:
        errors.append('library cycle: ' + ' -> '.join(cycle))
    else:
        level = layers(graph)
        print('Library graph (lowest first):', file=out)
        for target in sorted(graph, key=lambda t: (level[t], t)):
            print('  %-22s %-18s -> %s' % (target, folders[target],
                                            ' '.join(sorted(graph[target])) or '-'), file=out)
    for e in errors:
        print(e, file=out)
    return not errors


def self_test(root, map_path):
    """A scratch copy with one wrong include must fail, naming the file and line."""
    libraries = read_map(map_path)
    with tempfile.TemporaryDirectory() as scratch:
        for target, (folder, _) in libraries.items():
            src = os.path.join(root, folder)
            if os.path.isdir(src):
                dst = os.path.join(scratch, folder)
                os.makedirs(dst, exist_ok=True)
                for name in os.listdir(src):
                    if name.endswith(SOURCE_SUFFIXES):
                        shutil.copy(os.path.join(src, name), dst)
        # The settings library reaching up into the program.
        wrong = os.path.join(scratch, 'settings', 'CPath.cpp')
        with open(wrong) as f:
            lines = f.readlines()
        lines.insert(1, '#include "app/CQuorvexApp.h"\n')
        with open(wrong, 'w') as f:
            f.writelines(lines)
        result = subprocess.run([sys.executable, __file__, scratch, map_path],
                                capture_output=True, text=True)
        expected = 'settings/CPath.cpp:2: includes "app/CQuorvexApp.h" of qv_app'
        if result.returncode == 0 or expected not in result.stdout:
            print('the wrong include went unnoticed:\n' + result.stdout)
            return False
        print('a wrong include is refused:', expected)
    return True


if __name__ == '__main__':
    if sys.argv[1] == '--self-test':
        sys.exit(0 if self_test(sys.argv[2], sys.argv[3]) else 1)
    sys.exit(0 if check(sys.argv[1], sys.argv[2]) else 1)

#!/usr/bin/env python3
"""Holds every library's includes to its declared dependencies.

Reads the library map the configure step writes (one line per library, the program and the
modules: target, folder, comma-separated qv_ dependencies), maps every #include "<folder>/..." in
a target's own files to the library of that folder, and fails, naming file and line, when that
library is not in the includer's declared dependency closure. It also fails when a library
declares a dependency none of its files includes, when a library includes one it reaches only
through another (declare it), and when the declared graph has a cycle. It prints the graph,
lowest libraries first.

It keeps these from coming back, naming file and line:
- a project header included as <folder/...> or through "../" or "./": write "<folder>/<file>";
- a Qt dialog (message box, file, colour, text, font, print or page setup dialog) opened
  outside the prompt answerers: every question goes through Ask (platform/base/Ask.h);
- a library below the windows (settings ... outputs, capture/options, explorer/shell) reaching
  platform/framework, platform/pack or controls;
- a grab primitive (engine/CaptureScreen) including a dialog: it asks through Ask;
- an id constant (ID_..., IDS_..., WM_...: upper case with an underscore) with the same name and
  value in two headers: define it once, in the lower library or in resources/Ids.h, and include
  it there.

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
ANGLE_INCLUDE = re.compile(r'^\s*#\s*include\s+<([^>]+)>')
ID_CONSTANT = re.compile(
    r'^\s*(?:inline\s+)?(?:static\s+)?constexpr\s+[\w:<>\s\*]+?\s([A-Z][A-Z0-9]*_[A-Z0-9_]+)'
    r'\s*=\s*([^;]+);')
SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.inc')

QT_DIALOGS = re.compile(r'\b(QMessageBox|QFileDialog|QColorDialog|QInputDialog|QFontDialog|'
                        r'QPrintDialog|QPageSetupDialog)\b')
# Who answers the questions: the framework's Qt dialogs and the program's image-file dialog.
DIALOG_ANSWERERS = {'platform/framework/Prompts.cpp', 'controls/CImageFileDlg.h',
                    'controls/CImageFileDlg.cpp'}
BELOW_THE_WINDOWS = {'qv_settings', 'qv_imaging', 'qv_effects', 'qv_drawing', 'qv_canvas',
                     'qv_filters', 'qv_outputs', 'qv_capture_options', 'qv_explorer_shell'}
WINDOW_LIBRARIES = {'qv_framework', 'qv_pack', 'qv_controls'}
GRAB_PRIMITIVES = {'engine/CaptureScreen.h', 'engine/CaptureScreen.cpp'}
DIALOG_HEADER = re.compile(r'(Dlg|Dialog)[^/]*\.h$')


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


def code_of(line):
    """The line without a // comment (a comment may name what the code must not do)."""
    return line.split('//', 1)[0]


def own_files(target, folder, root, folders):
    base = os.path.join(root, folder)
    if not os.path.isdir(base):
        return
    for name in sorted(os.listdir(base)):
        rel = folder + '/' + name
        if name.endswith(SOURCE_SUFFIXES) and owner_of(rel, folders) == target:
            yield rel, os.path.join(base, name)


def check(root, map_path, out=sys.stdout):
    libraries = read_map(map_path)
    folders = {t: f for t, (f, _) in libraries.items()}
    tops = {f.split('/')[0] for f in folders.values()}
    errors = []
    included = {t: set() for t in libraries}
    constants = {}
    for target, (folder, deps) in sorted(libraries.items()):
        allowed = closure(target, libraries)
        if target in BELOW_THE_WINDOWS:
            for lib in sorted(WINDOW_LIBRARIES & (allowed | {target})):
                errors.append('%s/CMakeLists.txt: %s stands below the windows but reaches %s: it '
                              'asks through Ask (platform/base/Ask.h)' % (folder, target, lib))
        for rel, path in own_files(target, folder, root, folders):
            with open(path, errors='replace') as f:
                lines = f.readlines()
            for number, line in enumerate(lines, 1):
                where = '%s:%d' % (rel, number)
                angle = ANGLE_INCLUDE.match(line)
                if angle and angle.group(1).split('/')[0] in tops and '/' in angle.group(1):
                    errors.append('%s: includes <%s>: write "%s"' % (where, angle.group(1),
                                                                   angle.group(1)))
                if rel not in DIALOG_ANSWERERS and QT_DIALOGS.search(code_of(line)):
                    errors.append('%s: opens a %s: ask through Ask (platform/base/Ask.h)'
                                  % (where, QT_DIALOGS.search(code_of(line)).group(1)))
                if rel.endswith('.h'):
                    constant = ID_CONSTANT.match(line)
                    if constant:
                        value = re.sub(r'\s+', '', constant.group(2))
                        constants.setdefault((constant.group(1), value), []).append(where)
                m = INCLUDE.match(line)
                if not m:
                    continue
                header = m.group(1)
                if header.startswith(('../', './')):
                    errors.append('%s: includes "%s": write the header\'s path from the '
                                  'repository root' % (where, header))
                    continue
                if rel in GRAB_PRIMITIVES and DIALOG_HEADER.search(header):
                    errors.append('%s: includes "%s": a grab primitive opens no dialog, it asks '
                                  'through Ask' % (where, header))
                lib = owner_of(header, folders)
                if lib is None or lib == target:
                    continue
                included[target].add(lib)
                if lib not in allowed:
                    errors.append('%s: includes "%s" of %s, which %s does not depend on'
                                  % (where, header, lib, target))
                elif lib not in deps:
                    errors.append('%s: includes "%s" of %s, which %s reaches only through '
                                  'another library; declare it' % (where, header, lib, target))
        for dep in deps:
            if dep in libraries and dep not in included[target]:
                errors.append('%s/CMakeLists.txt: %s declares %s but none of its files includes it'
                              % (folder, target, dep))
    for (name, value), places in sorted(constants.items()):
        files = sorted({p.split(':')[0] for p in places})
        if len(files) > 1:
            errors.append('%s: %s = %s is defined again in %s: define it once (shared ids in '
                          'resources/Ids.h) and include it' % (places[0], name, value,
                                                               ', '.join(places[1:])))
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


def scratch_copy(root, libraries, scratch):
    for target, (folder, _) in libraries.items():
        src = os.path.join(root, folder)
        if os.path.isdir(src):
            dst = os.path.join(scratch, folder)
            os.makedirs(dst, exist_ok=True)
            for name in os.listdir(src):
                if name.endswith(SOURCE_SUFFIXES):
                    shutil.copy(os.path.join(src, name), dst)


def insert_line(path, number, text):
    with open(path) as f:
        lines = f.readlines()
    lines.insert(number - 1, text + '\n')
    with open(path, 'w') as f:
        f.writelines(lines)


def self_test(root, map_path):
    """Scratch copies with one fault each must fail, naming the file and line."""
    libraries = read_map(map_path)
    program = next((f for t, (f, _) in libraries.items() if f == 'app/main'), None)
    faults = [
        # The settings library reaching up into the program.
        ('settings/CPath.cpp', 2, '#include "app/CQuorvexApp.h"',
         'settings/CPath.cpp:2: includes "app/CQuorvexApp.h" of qv_app'),
        ('settings/CPath.cpp', 2, '#include <imaging/FCObjImage.h>',
         'settings/CPath.cpp:2: includes <imaging/FCObjImage.h>: write "imaging/FCObjImage.h"'),
        ('outputs/COutput.cpp', 2, '#include "../imaging/FCObjImage.h"',
         'outputs/COutput.cpp:2: includes "../imaging/FCObjImage.h"'),
        ('platform/pack/CBCGPButton.cpp', 2, 'static int answer = QMessageBox::Yes;',
         'platform/pack/CBCGPButton.cpp:2: opens a QMessageBox'),
        ('engine/CaptureScreen.cpp', 2, '#include "engine/CaptureTimeDialogs.h"',
         'engine/CaptureScreen.cpp:2: includes "engine/CaptureTimeDialogs.h": a grab primitive'),
        ('editor/Ids.h', 3, 'constexpr UINT IDS_REGISTRY_KEY = 191;',
         'editor/Ids.h:3: IDS_REGISTRY_KEY = 191 is defined again in resources/Ids.h'),
    ]
    if program:
        faults.append(('app/main/main.cpp', 2, '#include "platform/x11/X11Screen.h"',
                       'app/main/main.cpp:2: includes "platform/x11/X11Screen.h" of qv_x11'))
    ok = True
    for file, number, text, expected in faults:
        with tempfile.TemporaryDirectory() as scratch:
            scratch_copy(root, libraries, scratch)
            insert_line(os.path.join(scratch, file), number, text)
            result = subprocess.run([sys.executable, __file__, scratch, map_path],
                                    capture_output=True, text=True)
        if result.returncode == 0 or expected not in result.stdout:
            print('went unnoticed: %s in %s\n%s' % (text, file, result.stdout))
            ok = False
        else:
            print('refused:', expected)
    # explorer/shell declaring the framework again.
    with tempfile.TemporaryDirectory() as scratch:
        scratch_copy(root, libraries, scratch)
        wrong_map = os.path.join(scratch, 'libraries.txt')
        with open(map_path) as f, open(wrong_map, 'w') as w:
            for line in f:
                parts = line.split()
                if parts and parts[0] == 'qv_explorer_shell':
                    line = '%s %s %s\n' % (parts[0], parts[1],
                                           ','.join((parts[2].split(',') if len(parts) > 2 else [])
                                                    + ['qv_framework']))
                w.write(line)
        result = subprocess.run([sys.executable, __file__, scratch, wrong_map],
                                capture_output=True, text=True)
        expected = 'qv_explorer_shell stands below the windows but reaches qv_framework'
        if result.returncode == 0 or expected not in result.stdout:
            print('went unnoticed: explorer/shell on the framework\n' + result.stdout)
            ok = False
        else:
            print('refused:', expected)
    return ok


if __name__ == '__main__':
    if sys.argv[1] == '--self-test':
        sys.exit(0 if self_test(sys.argv[2], sys.argv[3]) else 1)
    sys.exit(0 if check(sys.argv[1], sys.argv[2]) else 1)

#!/usr/bin/env python3
"""Holds every library's includes to its declared dependencies.

Reads the library map the configure step writes (one line per library, the program and the
modules: target, folder, comma-separated qv_ dependencies), maps every #include "<folder>/..." in
a target's own files to the library of that folder, and fails, naming file and line, when that
library is not in the includer's declared dependency closure. It also fails when a library
declares a dependency none of its files includes, when a library includes one it reaches only
through another (declare it), and when the declared graph has a cycle. It prints the graph,
lowest libraries first.

Each top folder holds one band of levels (BANDS): a library whose level lies outside its folder's
band is refused, so that the folder tree shows the order the build enforces. The libraries below
the windows (BELOW_THE_WINDOWS) include no Qt Widgets header (the class headers of the Qt6Widgets
include folder, given with --qt-widgets) and link no Qt6::Widgets, neither themselves nor through
a library they depend on (the library map's fourth column names each library's other links).
Qt PrintSupport stands on Qt Widgets, so it counts as Widgets there too, with one exception: the
printer output (PRINTER_OUTPUT), for which outputs links Qt PrintSupport.

It keeps these from coming back, naming file and line:
- a project header included as <folder/...> or through "../" or "./": write "<folder>/<file>";
- a Qt dialog (message box, file, colour, text, font, print or page setup dialog) opened
  outside the prompt answerers: every question goes through Ask (platform/base/Ask.h);
- a library below the windows (settings ... outputs, options, shellitems, grab) reaching
  platform/framework, platform/pack or controls;
- a file of grab/ including a dialog: grab asks through Ask or a seam its caller fills;
- a name a library's .cpp file keeps for itself (unnamed namespace, static, a file-level
  constant) defined again, with the same parameters, by another .cpp file of the library, or of
  a test program of several files (the list the configure step writes beside the library map,
  quorvex-test-programs.txt): the test command compiles their files in batches (QUORVEX_UNITY),
  where the two clash;
- an id constant (ID_..., IDS_..., WM_...: upper case with an underscore) with the same name and
  value in two headers: define it once, in the lower library or in resources/Ids.h, and include
  it there.

  check_layout.py [--qt-widgets <QtWidgets include folder>] <source root> <library map>
  check_layout.py --self-test [--qt-widgets <folder>] <source root> <library map>
"""
import io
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
                     'qv_filters', 'qv_outputs', 'qv_options', 'qv_shellitems', 'qv_batch',
                     'qv_grab'}
WINDOW_LIBRARIES = {'qv_framework', 'qv_pack', 'qv_controls'}
DIALOG_HEADER = re.compile(r'(Dlg|Dialog)[^/]*\.h$')

# The levels each top folder's libraries lie in (the levels the graph prints), lowest first.
BANDS = [
    ('the platform stand-ins', 0, 3, {'platform'}),
    ('the model', 1, 8, {'resources', 'settings', 'imaging', 'effects', 'options', 'drawing',
                         'canvas', 'filters', 'outputs', 'shellitems', 'batch', 'grab'}),
    ('the shared widgets', 8, 9, {'listwidgets', 'controls'}),
    ('the capture', 10, 12, {'capturewindows', 'capture', 'notes', 'automation'}),
    ('the windows', 12, 14, {'pages', 'captor', 'editor', 'richtext', 'explorer', 'recorder'}),
    ('the program', 15, 16, {'app'}),
]
WIDGETS_LINK = 'Qt6::Widgets'
# In the libraries above grab (those that use it) the screen, its windows and the pointer are
# reached through the screen back end (grab/ScreenBackEnd.h), which is the X server or the
# desktop's portals as the session is. These files still include the X server's stand-in
# themselves, each for something only the X server does and no back end offers.
X11_LIBRARY = 'qv_x11'
GRAB_LIBRARY = 'qv_grab'
X11_ABOVE_GRAB = {
    # The window tree of every program: only the X server shows it.
    'capturewindows/CShowWindowTreeDlg.cpp',
    # Resizing, restoring and pasting into another program's window; the X cursors.
    'capturewindows/CaptureTimeDialogs.cpp', 'capturewindows/WindowPaste.cpp',
    # The recording's grab loop, which converts the server's pixels into each frame in place.
    'recorder/CVideoRecorder.h', 'recorder/CVideoRecorder.cpp',
    # An X atom's name sent with a message from the X server.
    'richtext/CMainFrame.cpp',
    # The monitor read before Qt starts.
    'app/main/Program.cpp',
}
# Qt PrintSupport links Qt Widgets. Below the windows only outputs links it, for the printer
# output, and only that output's file includes its headers.
PRINT_SUPPORT_LINK = 'Qt6::PrintSupport'
PRINTER_OUTPUT_LIBRARY = 'qv_outputs'
PRINTER_OUTPUT = {'outputs/CPrinterOptions.cpp'}
# The Qt Widgets headers: the class headers of the Qt6Widgets include folder (set from
# --qt-widgets), and any header under QtWidgets/.
WIDGETS_HEADERS = set()


def read_widgets_headers(folder):
    return {name for name in os.listdir(folder)
            if os.path.isfile(os.path.join(folder, name)) and re.match(r'^Q\w+$', name)}


def widgets_header(header):
    return (header in WIDGETS_HEADERS or header == 'QtWidgets'
            or header.startswith('QtWidgets/'))


def print_support_header(header):
    """A Qt PrintSupport header, by class name (QPrinter, QPageSetupDialog, ...) or module path."""
    return (re.match(r'^Q(Abstract)?(Print|PageSetup)\w*$', header) is not None
            or header.startswith('QtPrintSupport'))


def band_of(folder):
    top = folder.split('/')[0]
    return next((band for band in BANDS if top in band[3]), None)


LOCAL_KEYWORDS = {'if','for','while','switch','return','sizeof','decltype','static_assert','operator','new','delete','catch','alignof','noexcept','defined','Q_DECLARE_METATYPE','Q_OBJECT','template'}
def strip_literals(text):
    """The text without comments, and with every string and character literal emptied."""
    out=[]; i=0; n=len(text)
    while i<n:
        c=text[i]
        if text.startswith('//',i):
            j=text.find('\n',i); i=n if j<0 else j; continue
        if text.startswith('/*',i):
            j=text.find('*/',i+2); i=n if j<0 else j+2; out.append(' '); continue
        if c=='R' and text.startswith('R"',i):
            m=re.match(r'R"([^(]*)\(',text[i:])
            if m:
                end=')'+m.group(1)+'"'; j=text.find(end,i); i=n if j<0 else j+len(end); out.append('""'); continue
        if c in '"\'':
            j=i+1
            while j<n and text[j]!=c:
                if text[j]=='\\': j+=1
                if text[j]=='\n': break
                j+=1
            out.append(c+c); i=j+1; continue
        out.append(c); i+=1
    return ''.join(out)
# The names found in each text read: the self test checks some twenty copies of the tree, each
# with a line or two changed, and finding the names is most of a check's time.
LOCALS_OF_TEXT = {}


def locals_of(path):
    """The names a .cpp file defines for itself alone (an unnamed namespace, static, or a constant
    at file level), each with its parameter types when it is a function."""
    with open(path, errors='replace') as f:
        text = f.read()
    if text not in LOCALS_OF_TEXT:
        LOCALS_OF_TEXT[text] = locals_of_text(text)
    return LOCALS_OF_TEXT[text]


def locals_of_text(text):
    text=strip_literals(text)
    # drop preprocessor lines
    text=re.sub(r'^\s*#.*?(?<!\\)$', '', text, flags=re.M)
    names=[]
    depth=0; stack=[]  # stack of 'anon','ns','other'
    i=0; n=len(text); stmt_start=0
    anon_depth=None
    while i<n:
        c=text[i]
        if c=='{':
            head=text[stmt_start:i]
            kind='other'
            if re.search(r'\bnamespace\s*$', head): kind='anon'
            elif re.search(r'\bnamespace\s+[\w:]+\s*$', head): kind='ns'
            elif re.search(r'extern\s+"C"\s*$', head): kind='ns'
            # a declaration at file-local level
            level_local = (stack and all(k in ('anon','ns') for k in stack) and 'anon' in stack) or (not stack) or all(k=='ns' for k in stack)
            if kind=='other' and level_local:
                record(head, stack, names, text, stmt_start)
            stack.append(kind); stmt_start=i+1
        elif c=='}':
            if stack: stack.pop()
            stmt_start=i+1
        elif c==';':
            level_local = all(k in ('anon','ns') for k in stack)
            if level_local:
                record(text[stmt_start:i+1], stack, names, text, stmt_start)
            stmt_start=i+1
        i+=1
    return names
def record(stmt, stack, names, text, pos):
    s=stmt.strip()
    if not s: return
    anon='anon' in stack
    is_static = re.match(r'(?:template\s*<[^>]*>\s*)?(?:inline\s+)?static\b', s) is not None
    is_constdecl = re.match(r'(?:inline\s+)?(?:static\s+)?(?:constexpr|const)\b', s) is not None and 'ns' not in stack
    if not (anon or is_static or (is_constdecl and not stack)):
        return
    if s.startswith(('using namespace','friend','typedef','extern')): 
        m=re.match(r'typedef\s+.*?(\w+)\s*;$', s, re.S)
        if m and anon: names.append((m.group(1), '', pos))
        return
    m=re.match(r'(?:template\s*<[^>]*>\s*)?(?:static\s+|inline\s+|constexpr\s+|const\s+|thread_local\s+)*(class|struct|enum(?:\s+class)?|union)\s+(\w+)', s)
    if m:
        names.append((m.group(2),'type',pos)); return
    m=re.match(r'using\s+(\w+)\s*=', s)
    if m: names.append((m.group(1),'type',pos)); return
    # function or variable: the name before the first ( = [ { ;
    m=re.match(r'(?:template\s*<[^>]*>\s*)?([^=(\[{;]*?)((?:\b\w+\s*::\s*)*(?:operator\s*\S+|\b\w+))\s*(\(|=|\[|\{|;)', s, re.S)
    if not m: return
    name=m.group(2)
    if '::' in name: return
    if name in LOCAL_KEYWORDS or name.startswith('operator') or re.match(r'^[A-Z_]+$', name) and m.group(3)=='(' and not m.group(1).strip():
        return
    if not m.group(1).strip():  # no type: a macro call or a statement
        return
    sig=''
    if m.group(3)=='(':
        # parameter text up to the matching paren
        rest=s[m.end()-1:]; d=0; j=0
        for j,ch in enumerate(rest):
            if ch=='(': d+=1
            elif ch==')':
                d-=1
                if d==0: break
        params=rest[1:j]
        params=re.sub(r'=[^,]*','',params)
        types=[re.sub(r'\s*\b\w+\s*$','',p.strip()) if len(p.split())>1 else p.strip() for p in params.split(',')] if params.strip() else []
        sig='('+','.join(re.sub(r'\s+',' ',t) for t in types)+')'
    names.append((name,sig,pos))


def batched(folder, root):
    """Whether the library's files are compiled in batches: not where its CMakeLists.txt opts
    out."""
    path = os.path.join(root, folder, 'CMakeLists.txt')
    return not (os.path.exists(path) and 'UNITY_BUILD OFF' in open(path).read())


ALONE_HEADERS = re.compile(
    r'^#include (<(X11|xcb|gio|glib)|"tests/(common/XTestWindows|controls/DrawViewTestSupport).h")', re.M)


def read_test_programs(map_path):
    """The test programs of several files beside the library map: name -> their files."""
    path = os.path.join(os.path.dirname(map_path), 'quorvex-test-programs.txt')
    programs = {}
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                parts = line.split()
                if len(parts) == 2:
                    programs[parts[0]] = parts[1].split(',')
    return programs


def clashes(files, root, where):
    """Errors for the file-local names two of the files (compiled in one batch) both define."""
    file_locals = {}
    for rel in files:
        path = os.path.join(root, rel)
        if not rel.endswith('.cpp') or not os.path.exists(path):
            continue
        if ALONE_HEADERS.search(open(path, errors='replace').read()):
            continue
        for name, params, _ in locals_of(path):
            file_locals.setdefault((name, params), []).append(rel)
    errors = []
    for (name, params), found in sorted(file_locals.items()):
        found = sorted(set(found))
        if len(found) > 1:
            label = 'the type ' + name if params == 'type' else name + params
            errors.append('%s: %s is kept for the file alone and defined again in %s: the '
                          'test command compiles %s files in batches, where the two clash; '
                          'rename one' % (found[0], label, ', '.join(found[1:]), where))
    return errors


def read_map(path):
    libraries = {}
    with open(path) as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            target, folder = parts[0], parts[1]
            deps = parts[2].split(',') if len(parts) > 2 and parts[2] not in ('', '-') else []
            libraries[target] = (folder, deps)
    return libraries


def read_links(path):
    """Each library's links that are not the project's own (the map's fourth column)."""
    links = {}
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) > 3 and parts[3] != '-':
                links[parts[0]] = parts[3].split(',')
    return links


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
    links = read_links(map_path)
    x11_includers = set()
    for target, (folder, deps) in sorted(libraries.items()):
        allowed = closure(target, libraries)
        # A library stands above what it uses.
        above_grab = GRAB_LIBRARY in allowed
        below = target in BELOW_THE_WINDOWS
        if below:
            for lib in sorted(WINDOW_LIBRARIES & (allowed | {target})):
                errors.append('%s/CMakeLists.txt: %s stands below the windows but reaches %s: it '
                              'asks through Ask (platform/base/Ask.h)' % (folder, target, lib))
            for lib in sorted(allowed | {target}):
                through = '' if lib == target else ' through %s' % lib
                if WIDGETS_LINK in links.get(lib, []):
                    errors.append('%s/CMakeLists.txt: %s stands below the windows but links %s%s'
                                  % (folder, target, WIDGETS_LINK, through))
                if (PRINT_SUPPORT_LINK in links.get(lib, [])
                        and lib != PRINTER_OUTPUT_LIBRARY):
                    errors.append('%s/CMakeLists.txt: %s stands below the windows but links %s%s, '
                                  'which links Qt Widgets: only outputs links it, for the printer '
                                  'output' % (folder, target, PRINT_SUPPORT_LINK, through))
        batch = []
        for rel, path in own_files(target, folder, root, folders):
            with open(path, errors='replace') as f:
                lines = f.readlines()
            # Files including X11 or GLib headers are compiled alone (see cmake/Quorvex.cmake).
            if batched(folder, root):
                batch.append(rel)
            for number, line in enumerate(lines, 1):
                where = '%s:%d' % (rel, number)
                angle = ANGLE_INCLUDE.match(line)
                if angle and angle.group(1).split('/')[0] in tops and '/' in angle.group(1):
                    errors.append('%s: includes <%s>: write "%s"' % (where, angle.group(1),
                                                                   angle.group(1)))
                if angle and below and widgets_header(angle.group(1)):
                    errors.append('%s: includes <%s>, a Qt Widgets header, though %s stands below '
                                  'the windows' % (where, angle.group(1), target))
                if (angle and below and print_support_header(angle.group(1))
                        and rel not in PRINTER_OUTPUT):
                    errors.append('%s: includes <%s>, a Qt PrintSupport header (it links Qt '
                                  'Widgets), though %s stands below the windows: only the printer '
                                  'output (%s) includes one' % (where, angle.group(1), target,
                                                                ', '.join(sorted(PRINTER_OUTPUT))))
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
                if folder == 'grab' and DIALOG_HEADER.search(header):
                    errors.append('%s: includes "%s": grab opens no dialog, it asks through Ask '
                                  'or a seam its caller fills' % (where, header))
                lib = owner_of(header, folders)
                if lib is None or lib == target:
                    continue
                included[target].add(lib)
                if lib == X11_LIBRARY and above_grab:
                    x11_includers.add(rel)
                if lib == X11_LIBRARY and above_grab and rel not in X11_ABOVE_GRAB:
                    errors.append('%s: includes "%s" of %s, though %s stands above grab: reach the '
                                  'screen through its back end (grab/ScreenBackEnd.h)'
                                  % (where, header, lib, target))
                if lib not in allowed:
                    errors.append('%s: includes "%s" of %s, which %s does not depend on'
                                  % (where, header, lib, target))
                elif lib not in deps:
                    errors.append('%s: includes "%s" of %s, which %s reaches only through '
                                  'another library; declare it' % (where, header, lib, target))
        errors += clashes(batch, root, 'a library\'s')
        for dep in deps:
            if dep in libraries and dep not in included[target]:
                errors.append('%s/CMakeLists.txt: %s declares %s but none of its files includes it'
                              % (folder, target, dep))
    if GRAB_LIBRARY in libraries:
        for rel in sorted(X11_ABOVE_GRAB - x11_includers):
            errors.append('%s: named among the files above grab that include the X server\'s '
                          'stand-in, but includes none of it: take it off X11_ABOVE_GRAB' % rel)
    for (name, value), places in sorted(constants.items()):
        files = sorted({p.split(':')[0] for p in places})
        if len(files) > 1:
            errors.append('%s: %s = %s is defined again in %s: define it once (shared ids in '
                          'resources/Ids.h) and include it' % (places[0], name, value,
                                                               ', '.join(places[1:])))
    for program, files in sorted(read_test_programs(map_path).items()):
        errors += clashes(files, root, 'a test program\'s')
    graph = {t: [d for d in deps if d in libraries] for t, (_, deps) in libraries.items()}
    cycle = find_cycle(graph)
    if cycle:
        errors.append('library cycle: ' + ' -> '.join(cycle))
    else:
        level = layers(graph)
        print('Library graph (lowest first):', file=out)
        for target in sorted(graph, key=lambda t: (level[t], t)):
            print('  %2d %-22s %-18s -> %s' % (level[target], target, folders[target],
                                                ' '.join(sorted(graph[target])) or '-'), file=out)
        for target in sorted(graph):
            band = band_of(folders[target])
            if band is None:
                errors.append('%s: the folder %s/ is in no band of levels: add it to BANDS'
                              % (target, folders[target].split('/')[0]))
            elif not band[1] <= level[target] <= band[2]:
                errors.append('%s (level %d) lies outside the band of %s/, %s (levels %d-%d): '
                              'move it to the folder of its band'
                              % (target, level[target], folders[target].split('/')[0], band[0],
                                 band[1], band[2]))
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
                if name.endswith(SOURCE_SUFFIXES) or name == 'CMakeLists.txt':
                    shutil.copy(os.path.join(src, name), dst)


def insert_line(path, number, text):
    with open(path) as f:
        lines = f.readlines()
    lines.insert(number - 1, text + '\n')
    with open(path, 'w') as f:
        f.writelines(lines)


WIDGETS_FOLDER = None


def run_check(scratch, map_path):
    """The check of the scratch copy, as its command would end: the exit status and the output.
    It runs in this process, which keeps the names found in the files no fault changed."""
    out = io.StringIO()
    ok = check(scratch, map_path, out)
    return subprocess.CompletedProcess([__file__, scratch, map_path], 0 if ok else 1,
                                       out.getvalue(), '')


def rewrite_map(map_path, out_path, change):
    """A copy of the library map with change(parts) applied to each line's columns."""
    with open(map_path) as f, open(out_path, 'w') as w:
        for line in f:
            parts = line.split()
            if parts:
                parts = change(parts + ['-'] * (4 - len(parts)))
                line = ' '.join(parts) + '\n'
            w.write(line)


def refused(result, expected, what):
    if result.returncode == 0 or expected not in result.stdout:
        print('went unnoticed: %s\n%s' % (what, result.stdout))
        return False
    print('refused:', expected)
    return True


def self_test(root, map_path):
    """Scratch copies with one fault each must fail, naming the file and line."""
    libraries = read_map(map_path)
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
        # A Qt Widgets header below the windows, by class name and by module path.
        ('outputs/COutput.cpp', 2, '#include <QPushButton>',
         'outputs/COutput.cpp:2: includes <QPushButton>, a Qt Widgets header, though qv_outputs'),
        ('settings/CPath.cpp', 2, '#include <QtWidgets/QWidget>',
         'settings/CPath.cpp:2: includes <QtWidgets/QWidget>, a Qt Widgets header'),
        ('grab/ScrollStitcher.cpp', 2, '#include <QWidget>',
         'grab/ScrollStitcher.cpp:2: includes <QWidget>, a Qt Widgets header, though qv_grab'),
        # Qt PrintSupport (which links Qt Widgets) below the windows, also in outputs beside the
        # printer output.
        ('filters/CFilter.cpp', 2, '#include <QPrinter>',
         'filters/CFilter.cpp:2: includes <QPrinter>, a Qt PrintSupport header (it links Qt '
         'Widgets), though qv_filters'),
        ('outputs/COutput.cpp', 2, '#include <QtPrintSupport/QPrinterInfo>',
         'outputs/COutput.cpp:2: includes <QtPrintSupport/QPrinterInfo>, a Qt PrintSupport header'),
        ('grab/CaptureScreen.cpp', 2, '#include "capturewindows/CaptureTimeDialogs.h"',
         'grab/CaptureScreen.cpp:2: includes "capturewindows/CaptureTimeDialogs.h": grab opens '
         'no dialog'),
        # The capture's windows reaching the X server past the screen back end.
        ('capturewindows/FrozenScreen.cpp', 2, '#include "platform/x11/X11Window.h"',
         'capturewindows/FrozenScreen.cpp:2: includes "platform/x11/X11Window.h" of qv_x11, though '
         'qv_capturewindows stands above grab'),
        ('editor/Ids.h', 3, 'constexpr UINT IDS_REGISTRY_KEY = 191;',
         'editor/Ids.h:3: IDS_REGISTRY_KEY = 191 is defined again in resources/Ids.h'),
        # A reader of picture files reaching the X server it does not link (the program itself
        # links qv_x11 now: it reads the monitor's size before Qt starts).
        ('platform/codecs/CodecGif.cpp', 2, '#include "platform/x11/X11Screen.h"',
         'platform/codecs/CodecGif.cpp:2: includes "platform/x11/X11Screen.h" of qv_x11'),
    ]
    ok = True
    for file, number, text, expected in faults:
        with tempfile.TemporaryDirectory() as scratch:
            scratch_copy(root, libraries, scratch)
            insert_line(os.path.join(scratch, file), number, text)
            result = run_check(scratch, map_path)
        if result.returncode == 0 or expected not in result.stdout:
            print('went unnoticed: %s in %s\n%s' % (text, file, result.stdout))
            ok = False
        else:
            print('refused:', expected)
    # A file named among those above grab that include the X server's stand-in, which no longer
    # does: the list is kept to what still needs it.
    with tempfile.TemporaryDirectory() as scratch:
        scratch_copy(root, libraries, scratch)
        pad = os.path.join(scratch, 'richtext/CMainFrame.cpp')
        with open(pad) as f:
            kept = [line for line in f if 'platform/x11/' not in line]
        with open(pad, 'w') as f:
            f.writelines(kept)
        ok = refused(run_check(scratch, map_path),
                     'richtext/CMainFrame.cpp: named among the files above grab that include the '
                     'X server\'s stand-in, but includes none of it',
                     'a file left on the list of those reaching the X server') and ok
    # Two files of one library each keeping a function of the same name and parameters.
    with tempfile.TemporaryDirectory() as scratch:
        scratch_copy(root, libraries, scratch)
        insert_line(os.path.join(scratch, 'settings/CPath.cpp'), 2,
                    'namespace { int ExpandTwice(int n) { return n; } }')
        insert_line(os.path.join(scratch, 'settings/CBCGPXMLNode.cpp'), 2,
                    'static int ExpandTwice(int count) { return count; }')
        result = run_check(scratch, map_path)
        expected = ('ExpandTwice(int) is kept for the file alone and defined again in '
                    'settings/CPath.cpp')
        if result.returncode == 0 or expected not in result.stdout:
            print('went unnoticed: a file-local name defined twice\n' + result.stdout)
            ok = False
        else:
            print('refused:', expected)
    # Two files of one test program each keeping a type of the same name.
    with tempfile.TemporaryDirectory() as scratch:
        scratch_copy(root, libraries, scratch)
        scratch_map = os.path.join(scratch, 'libraries.txt')
        shutil.copy(map_path, scratch_map)
        os.makedirs(os.path.join(scratch, 'tests/a'))
        for name in ('One', 'Two'):
            with open(os.path.join(scratch, 'tests/a/%s.cpp' % name), 'w') as f:
                f.write('namespace {\nstruct Case\n{\n    int %s;\n};\n}\n' % name.lower())
        with open(os.path.join(scratch, 'quorvex-test-programs.txt'), 'w') as f:
            f.write('a_tests tests/a/One.cpp,tests/a/Two.cpp\n')
        result = run_check(scratch, scratch_map)
        expected = ('tests/a/One.cpp: the type Case is kept for the file alone and defined again '
                    'in tests/a/Two.cpp')
        if result.returncode == 0 or expected not in result.stdout:
            print('went unnoticed: a type kept by two files of a test program\n' + result.stdout)
            ok = False
        else:
            print('refused:', expected)
    # Faults of the library map: shellitems declaring the framework again, imaging linking Qt
    # Widgets (which every library above it then links too), and the RTF codec back in a folder
    # of the windows' band.
    def append(target, column, item):
        def change(parts):
            if parts[0] == target:
                parts[column] = ','.join([d for d in parts[column].split(',')
                                          if d not in ('', '-')] + [item])
            return parts
        return change

    def move_folder(target, folder):
        def change(parts):
            if parts[0] == target:
                parts[1] = folder
            return parts
        return change

    map_faults = [
        (append('qv_shellitems', 2, 'qv_framework'),
         'qv_shellitems stands below the windows but reaches qv_framework',
         'shellitems on the framework'),
        (append('qv_grab', 2, 'qv_framework'),
         'qv_grab stands below the windows but reaches qv_framework', 'grab on the framework'),
        (append('qv_imaging', 3, WIDGETS_LINK),
         'filters/CMakeLists.txt: qv_filters stands below the windows but links Qt6::Widgets '
         'through qv_imaging', 'imaging linking Qt Widgets'),
        (append('qv_drawing', 3, PRINT_SUPPORT_LINK),
         'canvas/CMakeLists.txt: qv_canvas stands below the windows but links Qt6::PrintSupport '
         'through qv_drawing', 'drawing linking Qt PrintSupport'),
        (move_folder('qv_rtf', 'richtext/rtf'),
         'qv_rtf (level 1) lies outside the band of richtext/', 'the RTF codec among the windows'),
    ]
    for change, expected, what in map_faults:
        with tempfile.TemporaryDirectory() as scratch:
            scratch_copy(root, libraries, scratch)
            wrong_map = os.path.join(scratch, 'libraries.txt')
            rewrite_map(map_path, wrong_map, change)
            ok = refused(run_check(scratch, wrong_map), expected, what) and ok
    return ok


if __name__ == '__main__':
    args = sys.argv[1:]
    testing = args[:1] == ['--self-test']
    if testing:
        args = args[1:]
    if args[:1] == ['--qt-widgets']:
        WIDGETS_FOLDER = args[1]
        WIDGETS_HEADERS = read_widgets_headers(WIDGETS_FOLDER)
        args = args[2:]
    if testing:
        sys.exit(0 if self_test(args[0], args[1]) else 1)
    sys.exit(0 if check(args[0], args[1]) else 1)

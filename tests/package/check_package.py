#!/usr/bin/env python3
"""The Debian packages as a user gets them.

Builds the packages (quorvex, and quorvex-web with the web page module) from the build tree with
cpack, has lintian check them, unpacks the main one into a fresh root (dpkg -x, no root needed)
and checks what the desktop will see there: the installed tree, the desktop entry
(desktop-file-validate), the software centre data (appstreamcli validate), the program's own
file types, the icon at the theme's sizes, the manual page as man shows it, the copyright and
changelog, the packages' dependencies (that apt could install them here, and that the main
package alone does not bring the browser engine), and that the installed program answers
--version.

usage: check_package.py <build dir> <work dir>
"""

import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def run(args, env=None, cwd=None):
    return subprocess.run(args, env=env, cwd=cwd, capture_output=True, text=True)


def png_size_and_opaque(path):
    """Width, height and whether any pixel is not fully transparent, of an 8-bit RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    pos, width, height, colour, idat = 8, 0, 0, 0, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if colour != 6:  # anything but RGBA has no transparency to speak of
        return width, height, True
    raw = zlib.decompress(idat)
    stride = width * 4 + 1
    # Filters change the bytes but not whether they are all zero: a row of a fully
    # transparent picture (all zero) stays zero under every filter.
    opaque = any(raw[row * stride + 1:(row + 1) * stride] != bytes(stride - 1) for row in range(height))
    return width, height, opaque


def main():
    build, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)

    # The packages, written outside the build tree.
    made = run(["cpack", "-G", "DEB", "-B", work, "--config", os.path.join(build, "CPackConfig.cmake")])
    debs = {f.split("_")[0]: os.path.join(work, f) for f in os.listdir(work) if f.endswith(".deb")}
    arch = run(["dpkg", "--print-architecture"]).stdout.strip()
    if made.returncode != 0 or sorted(debs) != ["quorvex", "quorvex-web"]:
        print(made.stdout, made.stderr)
        check(False, "cpack made quorvex_*.deb and quorvex-web_*.deb: %s" % sorted(debs))
        return
    deb, web = debs["quorvex"], debs["quorvex-web"]

    def field(path, name):
        return run(["dpkg-deb", "--field", path, name]).stdout.strip()

    version = field(deb, "Version")
    for path, name in [(deb, "quorvex"), (web, "quorvex-web")]:
        check(os.path.basename(path) == "%s_%s_%s.deb" % (name, version, arch),
              "the file is named after the package, version and architecture: " + path)

    # Debian's own checks, the pedantic and informational ones included: no error, no warning, and
    # nothing said of the hardening (fortified functions, stack protector, read-only relocations
    # bound at start). Whatever else it says is listed in the log.
    linted = run(["lintian", "--allow-root", "--pedantic", "--display-info", deb, web])
    tags = [line for line in linted.stdout.splitlines() if re.match(r"[A-Z]: ", line)]
    print("lintian --pedantic --display-info:", "\n  ".join([""] + tags) if tags else "nothing to say")
    complaints = [line for line in tags if line.startswith(("E:", "W:")) or " hardening-" in line]
    check(linted.returncode == 0 and not complaints,
          "lintian finds no error, warning or hardening tag: %s %s" % ("\n".join(complaints), linted.stderr))

    # Computed from the program's and the modules' libraries; the run-time ones are added by hand.
    depends = field(deb, "Depends")
    for name in ["libqt6widgets6", "libqt6multimedia6", "libsqlite3-0", "libx11-6", "qt6-qpa-plugins",
                 "libqt6svg6", "libtiff6", "python3"]:
        check(re.search(r"(^|[ ,|])%s([ ,(]|$)" % re.escape(name), depends),
              "the package depends on " + name)
    # The web page module, its browser engine and LibreOffice are suggested, not required.
    check("webengine" not in depends.lower(), "the package does not depend on Qt WebEngine: " + depends)
    check("libreoffice" not in depends + field(deb, "Recommends"),
          "the package neither depends on nor recommends LibreOffice")
    suggests = field(deb, "Suggests")
    for name in ["quorvex-web", "libreoffice-writer", "libreoffice-calc", "libreoffice-impress",
                 "python3-uno"]:
        check(name in suggests, "the package suggests %s: %s" % (name, suggests))
    web_depends = field(web, "Depends")
    check("quorvex (= %s)" % version in web_depends and "libqt6webenginecore6" in web_depends,
          "quorvex-web depends on this quorvex and on Qt WebEngine: " + web_depends)

    # What installing the main package alone brings: everything its dependencies need in turn,
    # and none of it is the browser engine.
    wanted = sorted({re.split(r"[ (]", alternative.strip())[0] for entry in
                     (depends + ", " + field(deb, "Pre-Depends")).split(",")
                     for alternative in entry.split("|") if alternative.strip()})
    closure = run(["apt-cache", "depends", "--recurse", "--no-recommends", "--no-suggests",
                   "--no-conflicts", "--no-breaks", "--no-replaces", "--no-enhances"] + wanted)
    pulled = {line.strip() for line in closure.stdout.splitlines() if not line.startswith(" ")}
    check(closure.returncode == 0 and "libqt6widgets6" in pulled,
          "apt-cache follows the package's dependencies: " + closure.stderr.strip())
    engine = sorted(p for p in pulled if "webengine" in p.lower())
    check(not engine, "installing the main package does not pull the browser engine: %s" % engine)

    # apt would find every dependency (on this machine they are all installed or in the archive),
    # for the main package alone and with the web page module.
    for names in [[deb], [deb, web]]:
        simulated = run(["apt-get", "--simulate", "--quiet", "install"] + names)
        check(simulated.returncode == 0,
              "apt-get --simulate install %s succeeds: %s" % (" ".join(map(os.path.basename, names)),
                                                            simulated.stderr.strip()))

    root = os.path.join(work, "root")
    check(run(["dpkg", "-x", deb, root]).returncode == 0, "dpkg -x unpacks the package")
    usr = os.path.join(root, "usr")

    # The tree.
    program = os.path.join(usr, "bin", "quorvex")
    check(os.path.islink(program) and os.path.realpath(program) ==
          os.path.realpath(os.path.join(usr, "lib", "quorvex", "quorvex")),
          "usr/bin/quorvex links to usr/lib/quorvex/quorvex")
    check(os.access(os.path.join(usr, "lib", "quorvex", "quorvex"), os.X_OK), "the program is executable")
    for path in ["lib/quorvex/modules/libqv_program.so", "lib/quorvex/modules/libqv_sound_player.so",
                 "share/quorvex/test.jpg", "share/quorvex/tips.txt",
                 "lib/quorvex/quorvex-office.py", "share/doc/quorvex/copyright",
                 "share/doc/quorvex/changelog.gz", "share/man/man1/quorvex.1.gz",
                 "share/applications/quorvex.desktop", "share/metainfo/org.quorvex.quorvex.metainfo.xml",
                 "share/mime/packages/quorvex.xml", "share/icons/hicolor/scalable/apps/quorvex.svg"]:
        check(os.path.isfile(os.path.join(usr, path)), "usr/%s is installed" % path)
    for size in [16, 22, 24, 32, 48, 64, 128, 256]:
        icon = os.path.join(usr, "share/icons/hicolor/%dx%d/apps/quorvex.png" % (size, size))
        found = os.path.isfile(icon) and png_size_and_opaque(icon)
        check(found and found[:2] == (size, size) and found[2],
              "a %d-pixel icon that is not blank is installed" % size)
    check(not os.path.exists(os.path.join(usr, "lib/quorvex/modules/libqv_web_page.so")),
          "the web page module is not in the main package")
    web_files = run(["dpkg-deb", "--contents", web]).stdout
    check("./usr/lib/quorvex/modules/libqv_web_page.so" in web_files, "quorvex-web holds the web page module")

    # The copyright with its licence, and the changelog, whose latest entry is this version.
    copyright_text = open(os.path.join(usr, "share/doc/quorvex/copyright")).read()
    check("Copyright" in copyright_text and "License:" in copyright_text,
          "the copyright file states the copyright and the licence")
    with gzip.open(os.path.join(usr, "share/doc/quorvex/changelog.gz"), "rt") as f:
        first = f.readline()
    check(first.startswith("quorvex (%s) " % version), "the changelog starts at this version: " + first)

    # man finds and shows the page, made from the program's --help.
    env = dict(os.environ, MANPATH=os.path.join(usr, "share/man"), MANWIDTH="80", LC_ALL="C.UTF-8")
    shown = run(["man", "-P", "cat", "quorvex"], env=env)
    page = re.sub(".\b", "", shown.stdout)
    check(shown.returncode == 0 and "quorvex - capture the screen, annotate the pictures" in page
          and "--capture=screen|region|window|last-region" in page
          and "hand a capture to the running program" in page,
          "man quorvex shows the program's page: %r %r" % (page[:300], shown.stderr))

    # Nothing of the build (tests, static libraries, headers) slipped in.
    extra = [os.path.relpath(os.path.join(d, f), root) for d, _, files in os.walk(root) for f in files
             if f.endswith((".a", ".h")) or f.endswith("_tests")]
    check(not extra, "only the program's files are installed: " + ", ".join(extra))

    # What the desktop checks.
    desktop = os.path.join(usr, "share/applications/quorvex.desktop")
    validated = run(["desktop-file-validate", desktop])
    check(validated.returncode == 0 and "error" not in validated.stdout,
          "desktop-file-validate passes: " + validated.stdout.strip())
    # KWin lets the program take screenshots by this entry: it names the program by its full path.
    entry = open(desktop).read().splitlines()
    check("Exec=/usr/bin/quorvex %f" in entry and "TryExec=/usr/bin/quorvex" in entry
          and "X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2" in entry,
          "the desktop entry names /usr/bin/quorvex and KWin's screenshot interface: %s" % entry)
    metainfo = os.path.join(usr, "share/metainfo/org.quorvex.quorvex.metainfo.xml")
    validated = run(["appstreamcli", "validate", "--no-net", metainfo])
    check(validated.returncode == 0, "appstreamcli validate passes: " + validated.stdout.strip())
    check('<release version="%s"' % version in open(metainfo).read(),
          "the software centre data names the package's version")

    # The own file types, as the file manager sees them with the package's folders only.
    home = tempfile.mkdtemp(dir=work)
    env = dict(os.environ, XDG_DATA_DIRS=os.path.join(usr, "share"), XDG_DATA_HOME=home,
               XDG_CONFIG_HOME=home, XDG_CONFIG_DIRS=home, HOME=home)
    env.pop("XDG_CURRENT_DESKTOP", None)
    env.pop("DESKTOP_SESSION", None)
    check(run(["update-mime-database", os.path.join(usr, "share/mime")]).returncode == 0,
          "update-mime-database reads the package's types")
    samples = {"profile.qvp": ("application/x-quorvex-profile", b"<Profile>\n</Profile>\n"),
               "layers.qvi": ("image/x-quorvex-multi-layer", b"qvi \x01\x00\x00\x00"),
               "effect.qve": ("application/x-quorvex-effect", b"<Effect>\n</Effect>\n"),
               "drawing.qvb": ("application/x-quorvex-drawing", b"<Obj>\n</Obj>\n"),
               "filter.acf": ("application/x-quorvex-convolution-filter", bytes(54))}
    for name, (mime, content) in samples.items():
        path = os.path.join(home, name)
        with open(path, "wb") as f:
            f.write(content)
        typed = run(["gio", "info", "--attributes=standard::content-type", path], env=env).stdout
        check("standard::content-type: " + mime in typed, "%s is a %s: %s" % (name, mime, typed.strip()))
    for mime in ["application/x-quorvex-profile", "image/x-quorvex-multi-layer", "image/png"]:
        opener = run(["xdg-mime", "query", "default", mime], env=env).stdout.strip()
        check(opener == "quorvex.desktop", "the desktop opens %s with the program: %r" % (mime, opener))

    # The installed program, without a display.
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.pop("QT_QPA_PLATFORM", None)
    answered = run([program, "--version"], env=env)
    check(answered.returncode == 0 and answered.stdout.strip() == "Quorvex " + version,
          "the installed program answers --version: %r %r" % (answered.stdout, answered.stderr))
    # The libraries it links are all found on this machine.
    linked = run(["ldd", os.path.join(usr, "lib/quorvex/quorvex")]).stdout + \
        run(["ldd", os.path.join(usr, "lib/quorvex/modules/libqv_program.so")]).stdout + \
        run(["ldd", os.path.join(usr, "lib/quorvex/modules/libqv_sound_player.so")]).stdout
    check("not found" not in linked, "every linked library is found: " + linked)


if __name__ == "__main__":
    main()
    if failures:
        print("%d check(s) failed" % len(failures))
        sys.exit(1)
    print("the packages are sound")

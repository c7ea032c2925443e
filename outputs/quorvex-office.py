#!/usr/bin/python3
# Puts a capture's files into an office document with a headless LibreOffice of its own.
#
#   quorvex-office.py --kind writer|calc|impress --document D --profile P
#                     [--new-sheet] [--link] [--picture-extensions png,jpg,...] -- FILE...
#
# A file whose extension is listed is a picture, any other is text. D is loaded when it exists, else made new; every file goes in, in order, and D is stored
# through a temporary name beside it and renamed, so D is never half written. One JSON line
# per event on standard output:
#   {"start": false, "what": ..., "missing": B} LibreOffice could not be started or could not open
#                                              the document; nothing written (B: python3-uno or
#                                              LibreOffice is not installed)
#   {"ready": true}                            LibreOffice answers; the document is opened next
#   {"file": F, "done": true}                  F went in
#   {"file": F, "done": false, "skipped": R}   F left out (an empty text file), the run goes on
#   {"file": F, "done": false, "error": R}     F could not go in; the files after it are left
#   {"stored": D, "created": B}                D written (B: it was made by this run)
#   {"store": false, "what": ...}              D could not be written
# The soffice it starts runs with the private profile P and ends with the helper: every process
# the office started (soffice.bin too, not only its launcher) is killed when the helper gives up,
# on SIGTERM, and when its standard input (a pipe from the program) ends: the program that ran it
# has ended, however it ended, while the helper was busy in a call to the office. It sets no
# time limit of its own: LibreOffice starts slowly on a busy machine, and the program ends a run
# that makes no progress.

import argparse
import json
import os
import shutil
import signal
import stat
import subprocess
import sys
import threading
import time

WRITER_TEXT_BYTES = 65536
CALC_TEXT_BYTES = 4096
IMPRESS_TEXT_BYTES = 65536
HUNDREDTH_MM_PER_INCH = 2540
SCREEN_DPI = 96
POINTS_PER_INCH = 72
FILTERS = {"writer": "writer8", "calc": "calc8", "impress": "impress8"}
FACTORIES = {
    "writer": "private:factory/swriter",
    "calc": "private:factory/scalc",
    "impress": "private:factory/simpress",
}
NAMES = {"writer": "Writer", "calc": "Calc", "impress": "Impress"}


def say(**event):
    sys.stdout.write(json.dumps(event) + "\n")
    sys.stdout.flush()


def is_picture(path, extensions):
    return os.path.splitext(path)[1].lower().lstrip(".") in extensions


def read_text(path, limit):
    """At most limit bytes of the file as UTF-8, cut before a character the limit splits."""
    with open(path, "rb") as f:
        data = f.read(limit)
    if len(data) == limit:
        # Step back over continuation bytes to the last lead byte; drop it when its sequence
        # does not fit.
        end = len(data)
        back = end - 1
        while back >= 0 and back > end - 4 and (data[back] & 0xC0) == 0x80:
            back -= 1
        if back >= 0:
            lead = data[back]
            need = 1 if lead < 0x80 else 2 if lead >= 0xC0 and lead < 0xE0 else \
                3 if lead >= 0xE0 and lead < 0xF0 else 4 if lead >= 0xF0 else 1
            if back + need > end:
                data = data[:back]
    return data.decode("utf-8", errors="replace")


class Office:
    """One soffice process with its private profile, reached over a named pipe."""

    def __init__(self, profile):
        self.process = None
        self.desktop = None
        self.profile = profile
        self.missing = False

    def start(self):
        try:
            import uno  # noqa: F401  (python3-uno)
        except ImportError:
            self.missing = True
            return "python3-uno is not installed"
        soffice = shutil.which("soffice")
        if not soffice:
            self.missing = True
            return "soffice was not found"
        import uno
        pipe = "quorvex-office-%d" % os.getpid()
        profile_url = uno.systemPathToFileUrl(os.path.abspath(self.profile))
        try:
            self.process = subprocess.Popen(
                [soffice, "--headless", "--invisible", "--norestore", "--nologo", "--nodefault",
                 "--nolockcheck", "-env:UserInstallation=" + profile_url,
                 "--accept=pipe,name=%s;urp;" % pipe],
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except OSError as e:
            return "soffice: %s" % e.strerror
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", local)
        while True:
            try:
                context = resolver.resolve(
                    "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except Exception:
                if self.process.poll() is not None:
                    return "soffice ended with %d" % self.process.returncode
                time.sleep(0.2)
        self.context = context
        self.smgr = context.ServiceManager
        self.desktop = self.smgr.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        return None

    def service(self, name):
        return self.smgr.createInstanceWithContext(name, self.context)

    def stop(self):
        if self.desktop is not None:
            try:
                self.desktop.terminate()
            except Exception:
                pass  # the bridge drops while soffice ends
        if self.process is not None:
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                pass
        # The launcher ends with soffice.bin, but one that was told to end and did not, or a
        # launcher that died before it, leaves soffice.bin running: nothing of it stays.
        kill_office()


def process_table():
    """(pid, parent, group) of every process that can be read."""
    table = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry, "rb") as f:
                stat = f.read()
        except OSError:
            continue
        fields = stat[stat.rfind(b")") + 2:].split()
        table.append((int(entry), int(fields[1]), int(fields[2])))
    return table


def kill_office():
    """Kills every process below this one and, when this one leads its process group (as the
    program starts it), every other process of the group: an office whose launcher has ended is
    no longer below it, but stays in the group."""
    me = os.getpid()
    table = process_table()
    doomed = set()
    if os.getpgrp() == me:
        doomed.update(pid for pid, _, group in table if group == me and pid != me)
    below = {me}
    grown = True
    while grown:
        grown = False
        for pid, parent, _ in table:
            if parent in below and pid not in below:
                below.add(pid)
                grown = True
    doomed.update(below - {me})
    for pid in doomed:
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass


def ended_from_outside(signum, frame):
    kill_office()
    os._exit(128 + signum)


def watch_the_program():
    """Ends the office and the helper once the program's end of the standard input is closed."""
    try:
        if not stat.S_ISFIFO(os.fstat(0).st_mode):
            return
    except OSError:
        return

    def wait_for_the_end():
        try:
            while os.read(0, 4096):
                pass
        except OSError:
            pass
        kill_office()
        os._exit(1)

    threading.Thread(target=wait_for_the_end, daemon=True).start()


def props(**values):
    from com.sun.star.beans import PropertyValue
    result = []
    for name, value in values.items():
        p = PropertyValue()
        p.Name = name
        p.Value = value
        result.append(p)
    return tuple(result)


def file_url(path):
    import uno
    return uno.systemPathToFileUrl(os.path.abspath(path))


def load_graphic(office, path, link=False):
    """The picture (linked to the file or to be embedded) and its size in pixels; an exception
    when it does not load."""
    provider = office.service("com.sun.star.graphic.GraphicProvider")
    graphic = provider.queryGraphic(props(URL=file_url(path), LoadAsLink=bool(link)))
    if graphic is None:
        raise RuntimeError("not a picture")
    size = graphic.SizePixel
    if size.Width <= 0 or size.Height <= 0:
        raise RuntimeError("not a picture")
    return graphic, size.Width, size.Height


def size_of(width, height):
    from com.sun.star.awt import Size
    s = Size()
    s.Width = int(round(width))
    s.Height = int(round(height))
    return s


def point_of(x, y):
    from com.sun.star.awt import Point
    p = Point()
    p.X = int(round(x))
    p.Y = int(round(y))
    return p


class Writer:
    def __init__(self, office, doc, args):
        self.office, self.doc, self.args = office, doc, args

    def picture(self, path):
        from com.sun.star.text.TextContentAnchorType import AS_CHARACTER
        graphic, w, h = load_graphic(self.office, path, self.args.link)
        width = w * HUNDREDTH_MM_PER_INCH / SCREEN_DPI
        height = h * HUNDREDTH_MM_PER_INCH / SCREEN_DPI
        style = self.doc.StyleFamilies.getByName("PageStyles").getByName("Standard")
        room = style.Width - style.LeftMargin - style.RightMargin
        if width > room:
            height = height * room / width
            width = room
        shape = self.doc.createInstance("com.sun.star.text.TextGraphicObject")
        shape.Graphic = graphic
        shape.AnchorType = AS_CHARACTER
        shape.Size = size_of(width, height)
        text = self.doc.Text
        text.insertTextContent(text.getEnd(), shape, False)

    def text(self, value):
        text = self.doc.Text
        text.insertString(text.getEnd(), value, False)


class Calc:
    def __init__(self, office, doc, args):
        self.office, self.doc, self.args = office, doc, args
        sheets = doc.Sheets
        if args.new_sheet:
            name = "Sheet%d" % (sheets.Count + 1)
            n = sheets.Count + 1
            while sheets.hasByName(name):
                n += 1
                name = "Sheet%d" % n
            sheets.insertNewByName(name, sheets.Count)
        self.sheet = sheets.getByIndex(sheets.Count - 1)

    def free_row(self):
        """The first row below every cell that holds something (0 on an empty sheet)."""
        from com.sun.star.table.CellContentType import EMPTY
        cursor = self.sheet.createCursor()
        cursor.gotoEndOfUsedArea(False)
        end = cursor.RangeAddress.EndRow
        if end == 0 and cursor.RangeAddress.EndColumn == 0 and \
                self.sheet.getCellByPosition(0, 0).Type == EMPTY:
            return 0
        return end + 1

    def picture(self, path):
        graphic, w, h = load_graphic(self.office, path, self.args.link)
        top = max(self.sheet.getCellByPosition(0, self.free_row()).Position.Y,
                  self.pictures_bottom())
        shape = self.doc.createInstance("com.sun.star.drawing.GraphicObjectShape")
        self.sheet.DrawPage.add(shape)
        shape.Graphic = graphic
        shape.Size = size_of(w * HUNDREDTH_MM_PER_INCH / SCREEN_DPI,
                             h * HUNDREDTH_MM_PER_INCH / SCREEN_DPI)
        shape.Position = point_of(0, top)

    def pictures_bottom(self):
        bottom = 0
        page = self.sheet.DrawPage
        for i in range(page.Count):
            other = page.getByIndex(i)
            bottom = max(bottom, other.Position.Y + other.Size.Height)
        return bottom

    def text(self, value):
        # The first row free of cells and below the pictures.
        row = self.free_row()
        bottom = self.pictures_bottom()
        while True:
            cell = self.sheet.getCellByPosition(0, row)
            if cell.Position.Y >= bottom:
                break
            row += max(1, (bottom - cell.Position.Y) // max(1, cell.Size.Height))
        cell.setString(value)


class Impress:
    TITLE_LAYOUT = 0

    def __init__(self, office, doc, args, created):
        self.office, self.doc, self.args = office, doc, args
        # A new presentation comes with one empty slide: the run's first file takes it.
        self.blank = created

    def new_slide(self):
        pages = self.doc.DrawPages
        if self.blank:
            self.blank = False
            slide = pages.getByIndex(0)
        else:
            slide = pages.insertNewByIndex(pages.Count - 1)
        slide.Layout = self.TITLE_LAYOUT
        return slide

    def picture(self, path):
        graphic, w, h = load_graphic(self.office, path, self.args.link)
        slide = self.new_slide()
        # One pixel is one point; a picture larger than the slide is fitted into it.
        width = w * HUNDREDTH_MM_PER_INCH / POINTS_PER_INCH
        height = h * HUNDREDTH_MM_PER_INCH / POINTS_PER_INCH
        scale = min(1.0, slide.Width / width, slide.Height / height)
        shape = self.doc.createInstance("com.sun.star.drawing.GraphicObjectShape")
        slide.add(shape)
        shape.Graphic = graphic
        shape.Size = size_of(width * scale, height * scale)
        shape.Position = point_of(0, 0)

    def text(self, value):
        slide = self.new_slide()
        if slide.Count == 0:
            raise RuntimeError("the slide has no shape for text")
        slide.getByIndex(0).setString(value)


def store(doc, kind, document):
    folder, name = os.path.split(os.path.abspath(document))
    temporary = os.path.join(folder, "." + name + ".store~")
    doc.storeToURL(file_url(temporary), props(FilterName=FILTERS[kind], Overwrite=True))
    os.replace(temporary, document)


def run(args):
    office = Office(args.profile)
    problem = office.start()
    if problem:
        say(start=False, what=problem, missing=office.missing)
        office.stop()
        return 0
    say(ready=True)
    try:
        created = not os.path.exists(args.document)
        url = FACTORIES[args.kind] if created else file_url(args.document)
        try:
            doc = office.desktop.loadComponentFromURL(url, "_blank", 0, props(Hidden=True))
        except Exception as e:
            doc = None
            problem = str(e) or type(e).__name__
        if doc is None:
            if created:
                say(start=False, what=problem or "%s is not installed" % NAMES[args.kind])
            else:
                say(start=False, what=problem or "%s cannot be opened" % args.document)
            return 0
        if args.kind == "writer":
            target = Writer(office, doc, args)
        elif args.kind == "calc":
            target = Calc(office, doc, args)
        else:
            target = Impress(office, doc, args, created)
        limit = {"writer": WRITER_TEXT_BYTES, "calc": CALC_TEXT_BYTES,
                 "impress": IMPRESS_TEXT_BYTES}[args.kind]
        pictures = {e.lower() for e in args.picture_extensions.split(",") if e}
        inserted = 0
        for path in args.files:
            try:
                if is_picture(path, pictures):
                    target.picture(path)
                else:
                    value = read_text(path, limit)
                    if not value:
                        say(file=path, done=False, skipped="empty")
                        continue
                    target.text(value)
                inserted += 1
                say(file=path, done=True)
            except Exception as e:
                say(file=path, done=False, error=str(e) or type(e).__name__)
                break
        # What went in before a failure is kept; a new document with nothing in it is not made.
        if inserted:
            try:
                store(doc, args.kind, args.document)
                say(stored=args.document, created=created)
            except Exception as e:
                say(store=False, what=str(e) or type(e).__name__)
        doc.close(True)
        return 0
    finally:
        office.stop()


def main():
    signal.signal(signal.SIGTERM, ended_from_outside)
    watch_the_program()
    parser = argparse.ArgumentParser()
    parser.add_argument("--kind", required=True, choices=sorted(FILTERS))
    parser.add_argument("--document", required=True)
    parser.add_argument("--profile", required=True)
    parser.add_argument("--new-sheet", action="store_true")
    parser.add_argument("--link", action="store_true")
    parser.add_argument("--picture-extensions", default="")
    parser.add_argument("files", nargs="*")
    return run(parser.parse_args())


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
# Prints what an ODF document holds, as JSON, for the office output tests: its zip entries, and
# per sheet / slide / text body the picture frames (position and size in points, the picture's
# reference) and the texts (cells with their row, shapes, paragraphs).
import json
import sys
import xml.etree.ElementTree as ET
import zipfile

NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "svg": "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0",
    "xlink": "http://www.w3.org/1999/xlink",
    "presentation": "urn:oasis:names:tc:opendocument:xmlns:presentation:1.0",
}
POINTS = {"pt": 1.0, "in": 72.0, "cm": 72 / 2.54, "mm": 72 / 25.4, "px": 0.75}


def q(name):
    prefix, local = name.split(":")
    return "{%s}%s" % (NS[prefix], local)


def points(length):
    if not length:
        return 0.0
    for unit, factor in POINTS.items():
        if length.endswith(unit):
            return round(float(length[: -len(unit)]) * factor, 2)
    return float(length)


def text_of(element):
    """The text as a reader sees it: paragraphs joined by line feeds, no markup."""
    paragraphs = []
    for p in element.iter():
        if p.tag in (q("text:p"), q("text:h")):
            paragraphs.append("".join(p.itertext()))
    return "\n".join(paragraphs)


def frames_in(element, direct=False):
    found = []
    for frame in element.findall(q("draw:frame")) if direct else element.iter(q("draw:frame")):
        image = frame.find(q("draw:image"))
        found.append({
            "x": points(frame.get(q("svg:x"))),
            "y": points(frame.get(q("svg:y"))),
            "width": points(frame.get(q("svg:width"))),
            "height": points(frame.get(q("svg:height"))),
            "href": image.get(q("xlink:href")) if image is not None else "",
            "class": frame.get(q("presentation:class")) or "",
            "text": text_of(frame) if image is None else "",
        })
    return found


def cells_of(table):
    cells = []
    row = 0
    for r in table.iter(q("table:table-row")):
        column = 0
        for c in r:
            repeat = int(c.get(q("table:number-columns-repeated"), "1"))
            value = text_of(c)
            if value:
                cells.append({"row": row, "column": column, "text": value})
            column += repeat
        row += int(r.get(q("table:number-rows-repeated"), "1"))
    return cells


def main():
    with zipfile.ZipFile(sys.argv[1]) as z:
        root = ET.fromstring(z.read("content.xml"))
        facts = {"entries": z.namelist()}
    body = root.find(q("office:body"))
    facts["sheets"] = [
        {"name": t.get(q("table:name")), "frames": frames_in(t), "cells": cells_of(t)}
        for t in body.iter(q("table:table"))
    ]
    facts["slides"] = [{"frames": frames_in(p, direct=True)} for p in body.iter(q("draw:page"))]
    text = body.find(q("office:text"))
    if text is not None:
        facts["frames"] = frames_in(text)
        facts["text"] = text_of(text)
    print(json.dumps(facts))


if __name__ == "__main__":
    main()

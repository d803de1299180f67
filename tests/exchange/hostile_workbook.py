#!/usr/bin/python3
"""Writes hostile .xlsx files for the import's limit tests: a workbook
written by python3-openpyxl, then one part of it replaced.

usage: hostile_workbook.py KIND OUT
KIND:
  blanks     the sheet inflates to 200 MB of blanks between two cells
             (a zip bomb: the file is a few hundred KB)
  deep       the sheet nests an element a million levels deep (a bomb of
             another shape)
  entities   the sheet declares entities that expand to a billion
             characters and a cell uses them
  truncated  the sheet part stops halfway (the zip itself is whole)
  hugecell   a cell of 40,000 characters (openpyxl itself cuts a cell at
             Excel's 32,767, so the text is put in the part afterwards)
  bigcell    a cell of 60 MB
"""
import io
import sys
import zipfile

import openpyxl

SHEET = "xl/worksheets/sheet1.xml"
PLACEHOLDER = "TEXTO-DE-LA-CELDA"


def workbook(rows):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Hoja1"
    for row in rows:
        sheet.append(row)
    data = io.BytesIO()
    book.save(data)
    return data.getvalue()


def replaced(out, original, name, write):
    source = zipfile.ZipFile(io.BytesIO(original))
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as target:
        for item in source.infolist():
            if item.filename == name:
                with target.open(name, "w", force_zip64=True) as part:
                    write(part, source.read(name))
            else:
                target.writestr(item, source.read(item.filename))


def main():
    kind, out = sys.argv[1], sys.argv[2]
    plain = workbook([["Nombre", "Precio"], ["Atún", 13.5], ["Sal", 8]])
    if kind in ("hugecell", "bigcell"):
        size = 40000 if kind == "hugecell" else 60 * 1024 * 1024

        def cell(part, xml):
            head, tail = xml.split(PLACEHOLDER.encode())
            part.write(head)
            for _ in range(size // 1000):
                part.write(b"x" * 1000)
            part.write(tail)
        replaced(out, workbook([["Nombre", "Precio"], ["Atún", 13.5], [PLACEHOLDER, 1]]), SHEET,
                 cell)
    elif kind == "blanks":
        def blanks(part, xml):
            head, tail = xml.split(b"</sheetData>")
            part.write(head)
            chunk = b" " * (1 << 20)
            for _ in range(200):
                part.write(chunk)
            part.write(b"</sheetData>" + tail)
        replaced(out, plain, SHEET, blanks)
    elif kind == "deep":
        def deep(part, xml):
            head, tail = xml.split(b"</sheetData>")
            part.write(head)
            part.write(b"<x>" * 1000000)
            part.write(b"</x>" * 1000000)
            part.write(b"</sheetData>" + tail)
        replaced(out, plain, SHEET, deep)
    elif kind == "entities":
        def entities(part, xml):
            part.write(b'<?xml version="1.0"?><!DOCTYPE worksheet [<!ENTITY a0 "aaaaaaaaaa">')
            for n in range(1, 10):
                part.write(b'<!ENTITY a%d "%s">' % (n, b"&a%d;" % (n - 1) * 10))
            part.write(b"]>")
            body = xml[xml.index(b"<worksheet"):]
            part.write(body.replace(PLACEHOLDER.encode(), b"&a9;"))
        replaced(out, workbook([["Nombre", "Precio"], [PLACEHOLDER, 1]]), SHEET, entities)
    elif kind == "truncated":
        def truncated(part, xml):
            part.write(xml[: len(xml) // 2])
        replaced(out, plain, SHEET, truncated)
    else:
        sys.exit("unknown kind " + kind)


if __name__ == "__main__":
    main()

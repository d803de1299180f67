#!/usr/bin/python3
"""Writes a workbook the way other programs do, for the import tests.

usage: write_workbook.py xls|xlsx OUT < sheets.json
sheets.json: [["sheet name", [[cell, ...], ...]], ...]; a cell is a JSON
number (a number cell), a string (a text cell) or null (left empty).
"""
import json
import sys


def write_xls(path, sheets):
    import xlwt
    book = xlwt.Workbook(encoding="utf-8")
    for name, rows in sheets:
        sheet = book.add_sheet(name)
        for r, row in enumerate(rows):
            for c, value in enumerate(row):
                if value is not None:
                    sheet.write(r, c, value)
    book.save(path)


def write_xlsx(path, sheets):
    import openpyxl
    book = openpyxl.Workbook()
    book.remove(book.active)
    for name, rows in sheets:
        sheet = book.create_sheet(name)
        for r, row in enumerate(rows):
            for c, value in enumerate(row):
                if value is not None:
                    sheet.cell(row=r + 1, column=c + 1, value=value)
    book.save(path)


def main():
    kind, out = sys.argv[1], sys.argv[2]
    sheets = json.load(sys.stdin)
    {"xls": write_xls, "xlsx": write_xlsx}[kind](out, sheets)


if __name__ == "__main__":
    main()

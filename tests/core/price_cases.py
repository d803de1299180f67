#!/usr/bin/env python3
"""Prints the expected rows of PriceCalcTest.cpp and the posting table.

The figures come from Python's decimal module, not from the C++ code under
test: each column is its formula evaluated exactly and rounded once to the
ten-thousandth, ties to even (Subtotal from the rounded Precio).
Run: python3 tests/core/price_cases.py
"""
from decimal import Decimal as D, ROUND_HALF_EVEN, getcontext

getcontext().prec = 60
TENTH_THOUSANDTH = D("0.0001")


def r4(x):
    return x.quantize(TENTH_THOUSANDTH, rounding=ROUND_HALF_EVEN)


def line(amount, shown_iva, discount, iva, qty, interest="0"):
    amount, shown_iva, discount, iva, qty, interest = map(
        D, (amount, shown_iva, discount, iva, qty, interest))
    base = amount / (1 + shown_iva / 100)
    net = base * (1 + interest / 100) * (1 - discount / 100)
    precio = r4(net * (1 + iva / 100))
    return r4(net), precio, r4(net * qty * iva / 100), r4(precio * qty)


BASES = ["12.35", "13.67", "0.0006", "10.6465", "99.99", "1234.5678", "7.8125", "0.0125"]
QUANTITIES = ["1", "1.005", "0.48", "3", "2.155", "0.001", "12.5"]
DISCOUNTS = ["0", "10", "15", "33"]
IVAS = ["0", "16", "8"]


def table():
    rows = []
    k = 0
    for b in BASES:
        for q in QUANTITIES:
            d = DISCOUNTS[k % len(DISCOUNTS)]
            i = IVAS[(k // 2) % len(IVAS)]
            # Every fifth row is a price typed with its IVA of 16 %.
            shown = "16" if k % 5 == 4 else "0"
            if shown != "0":
                i = shown
            k += 1
            rows.append((b, shown, d, i, q) + line(b, shown, d, i, q))
    return rows


if __name__ == "__main__":
    for b, shown, d, i, q, sin, con, tiva, sub in table():
        print(f'        {{"{b}", "{shown}", "{d}", "{i}", "{q}", "{sin}", "{con}", "{tiva}", "{sub}"}},')
    print()
    # Posting: one sale, 10 % discount, IVA 16, lines bearing IVA or not.
    for b, q, grav in [("12.35", "1.005", 1), ("13.67", "0.48", 1), ("0.0006", "0.48", 0),
                       ("7.8125", "2.155", 1), ("99.99", "3", 0), ("1234.5678", "1.005", 1)]:
        sin, con, tiva, sub = line(b, "0", "10", "16" if grav else "0", q)
        print(f'        {{"{b}", "{q}", {"true" if grav else "false"}, "{sin}", "{con}", "{tiva}", "{sub}"}},')
    print()
    print("interest 50% on 1234.5671:", r4(D("1234.5671") * D("1.5")))
    print("instalment 11789.9995/20:", (D("11789.9995") / 20).quantize(D(1), rounding=ROUND_HALF_EVEN) + 1)
    print("down payment 50% of 12869.0001:", (D("12869.0001") * D("0.5")).quantize(D(1), rounding=ROUND_HALF_EVEN))

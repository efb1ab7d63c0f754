#!/usr/bin/env python3
"""Writes a TSPLIB EUC_2D instance (a .tsp file on stdin) as a metric decimal Excellon file on
stdout: one tool of 0.8 mm, a hole at every node in the library's order, each coordinate's whole
part divided by ten and written to 0.1 mm, as the three instances tuned on were written."""
import math
import sys


def tenths(value):
    whole = math.floor(float(value))
    return f"{whole // 10}.{whole % 10}" if whole >= 0 else f"-{(-whole) // 10}.{(-whole) % 10}"


def main():
    lines = sys.stdin.read().splitlines()
    start = next(i for i, line in enumerate(lines) if line.strip() == "NODE_COORD_SECTION")
    out = ["M48", "; FORMAT={-:-/ absolute / metric / decimal}", "FMAT,2", "METRIC", "T1C0.800",
           "%", "G90", "G05", "T1"]
    for line in lines[start + 1:]:
        fields = line.split()
        if not fields or fields[0] == "EOF":
            break
        out.append(f"X{tenths(fields[1])}Y{tenths(fields[2])}")
    out += ["T0", "M30"]
    sys.stdout.write("\n".join(out) + "\n")


main()

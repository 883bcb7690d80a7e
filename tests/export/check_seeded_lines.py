#!/usr/bin/env python3
"""Reads a .vtp of gl_sp_export (or the viewer's Export) with VTK's own XML
reader and checks its seeded lines: for each seed given, at least one cell of
kind 10 (seeded B line) or 11 (seeded J line) whose first point is the seed
(to float rounding), and every seeded cell starting at one of the seeds.
With no seed given, the file must hold no seeded cell.

  check_seeded_lines.py FILE.vtp [X,Y,Z ...]

Exits 1 with a message on the first mismatch; prints the seeded cells' count."""

import sys

try:
    import vtk
except ImportError:
    sys.exit("check_seeded_lines: python3-vtk9 is not installed (scripts/setup.sh --test installs it)")

SEEDED_KINDS = (10, 11)


def main():
    reader = vtk.vtkXMLPolyDataReader()
    reader.SetFileName(sys.argv[1])
    reader.Update()
    data = reader.GetOutput()
    kinds = data.GetCellData().GetArray("kind")
    if kinds is None:
        sys.exit("no cell data 'kind'")
    seeds = [tuple(float(c) for c in s.split(",")) for s in sys.argv[2:]]
    starts = []
    for i in range(data.GetNumberOfCells()):
        kind = int(kinds.GetValue(i))
        if kind not in SEEDED_KINDS:
            continue
        cell = data.GetCell(i)
        if cell.GetNumberOfPoints() < 2:
            sys.exit("seeded cell %d has fewer than two points" % i)
        starts.append((kind, data.GetPoint(cell.GetPointId(0))))

    def near(p, q):
        return all(abs(a - b) <= 1e-6 * max(1.0, abs(b)) for a, b in zip(p, q))

    for kind, start in starts:
        if not any(near(start, s) for s in seeds):
            sys.exit("a seeded cell of kind %d starts at %s, at no seed" % (kind, start))
    for s in seeds:
        if not any(near(start, s) for _, start in starts):
            sys.exit("no seeded cell starts at the seed %s" % (s,))
    print(len(starts))


main()

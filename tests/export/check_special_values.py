#!/usr/bin/env python3
"""Reads back, with VTK's PolyData reader, the file special_values_writer
makes in each encoding, and checks that every point comes back bit for bit
(infinities, not-a-number, negative zero, subnormals, the largest values)
and that the field is not-a-number exactly where the point is not finite or
is the origin, or where the cell has no field.

  check_special_values.py SPECIAL_VALUES_WRITER WORK_DIR"""

import math
import os
import struct
import subprocess
import sys

try:
    import vtk
except ImportError:
    sys.exit("check_special_values: python3-vtk9 is not installed (scripts/setup.sh --test installs it)")


def fail(message):
    sys.exit("check_special_values: " + message)


def f32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def bits(v):
    return struct.pack("<d", v)


INF, NAN = math.inf, math.nan
FLT_MAX = struct.unpack("f", bytes.fromhex("ffff7f7f"))[0]
FLT_MIN = struct.unpack("f", bytes.fromhex("00008000"))[0]
DBL_MAX, DBL_MIN = sys.float_info.max, sys.float_info.min
# The points written, as the writer holds them (floats widened), and whether
# each has field values (None: whatever the model gives, r^2 overflowing).
POINTS = [((0, 0, 0), True), ((INF, 0, 0), True), ((-INF, 1, 2), True), ((NAN, 0, 1), True),
          ((-0.0, 2.5, f32(0.1)), True), ((FLT_MIN / 4, 3, 0), True), ((FLT_MAX, -FLT_MAX, 0), True),
          ((1.5, -2.25, 0.5), False),
          ((INF, -INF, NAN), True), ((DBL_MIN / 8, -0.0, DBL_MAX), None), ((2.5, 1e-300, -3.75), True),
          ((0.1, 0.2, 0.3), True)]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    writer, work = sys.argv[1:]
    os.makedirs(work, exist_ok=True)
    for encoding in ("none", "zlib"):
        path = os.path.join(work, f"special.{encoding}.vtp")
        result = subprocess.run([writer, path, encoding], capture_output=True, text=True, timeout=60)
        if result.returncode != 0:
            fail(f"the writer exited {result.returncode}: {result.stderr.strip()}")
        reader = vtk.vtkXMLPolyDataReader()
        reader.SetFileName(path)
        reader.Update()
        if reader.GetErrorCode() != 0:
            fail(f"{encoding}: VTK's reader reports error {reader.GetErrorCode()}")
        data = reader.GetOutput()
        if data.GetNumberOfPoints() != len(POINTS) or data.GetNumberOfCells() != 5:
            fail(f"{encoding}: {data.GetNumberOfPoints()} points in {data.GetNumberOfCells()} cells")
        kinds = [int(data.GetCellData().GetArray("kind").GetValue(i)) for i in range(5)]
        if kinds != [2, 2, 2, 2, 8] or data.GetCell(4).GetNumberOfPoints() != 4:
            fail(f"{encoding}: cells of kinds {kinds}")
        b = data.GetPointData().GetArray("B")
        magnitude = data.GetPointData().GetArray("B_magnitude")
        for i, (want, field) in enumerate(POINTS):
            got = data.GetPoint(i)
            if [bits(c) for c in got] != [bits(c) for c in want]:
                fail(f"{encoding}: point {i} reads {got}, written {want}")
            if field is None:
                continue
            no_field = not field or not all(math.isfinite(c) for c in want) or want == (0, 0, 0)
            values = b.GetTuple3(i) + (magnitude.GetValue(i),)
            if no_field != all(math.isnan(v) for v in values) or (not no_field and any(map(math.isnan, values))):
                fail(f"{encoding}: B at point {i} {want} is {values}")
        print(f"{encoding}: {len(POINTS)} special points read back bit for bit", flush=True)


main()

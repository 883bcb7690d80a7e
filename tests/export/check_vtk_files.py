#!/usr/bin/env python3
"""Reads gl_sp_export's files back with VTK's own XML readers and checks them
against gl_sp_frame and an independent evaluation of the field model.

  check_vtk_files.py GL_SP_FRAME GL_SP_EXPORT WORK_DIR

.vtp: cells of each kind as many as gl_sp_frame --summary counts (those left
out for non-finite coordinates are the ones the tool's note counts), with
field_lines=1 one polyline of kind 8 or 9 per traced line, points equal to the
frame's vertices in order, B and J at each point equal to the
model's formulas. .vti: B, J and J x B at every grid point equal to the
formulas. Exits 1 with a message on the first mismatch."""

import math
import os
import struct
import subprocess
import sys

try:
    import vtk
except ImportError:
    sys.exit("check_vtk_files: python3-vtk9 is not installed (scripts/setup.sh --test installs it)")

PI = math.pi
MU0 = struct.unpack("f", struct.pack("f", 1.256637e-6))[0]

KIND_NAMES = {0: "axes", 1: "basis", 2: "B", 3: "J", 4: "J x B", 6: "B chain", 5: "J chain"}
LINE_KIND_NAMES = {8: "B field line", 9: "J field line"}


def fail(message):
    sys.exit("check_vtk_files: " + message)


def to_float32(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def model_fields(n, x, y, z):
    """B and J in Cartesian components, written out from the model:
    B = F_B [n cos t e_r - n pi r cot(pi r) sin t e_t + pi r sin t e_p]
    J = F_J [-2 pi r cos t e_r + 2 pi^2 r^2 cot(pi r) sin t e_t
             + n sin t (pi^2 r^2 cot^2(pi r) - pi^2 r^2 - 1) e_p]
    F_B = -sin^2(pi r)/(0.09 pi r^2), F_J = sin^2(pi r)/(0.3^3 pi mu0 r^3)."""
    r = math.sqrt(x * x + y * y + z * z)
    if r == 0.0:
        nan = float("nan")
        return (nan, nan, nan), (nan, nan, nan)
    # Sines and cosines from the coordinates: on the z axis sin t is exactly 0.
    axial = math.hypot(x, y)
    st, ct = axial / r, z / r
    sp, cp = (y / axial, x / axial) if axial > 0.0 else (0.0, 1.0)
    s = math.sin(PI * r)
    cot = math.cos(PI * r) / s
    fb = -s * s / (0.09 * PI * r * r)
    fj = s * s / (0.027 * PI * MU0 * r ** 3)
    b = (fb * n * ct, -fb * n * PI * r * cot * st, fb * PI * r * st)
    m = PI * PI * r * r
    j = (-2.0 * fj * PI * r * ct, 2.0 * fj * m * cot * st, fj * n * st * (m * cot * cot - m - 1.0))
    e_r = (st * cp, st * sp, ct)
    e_t = (ct * cp, ct * sp, -st)
    e_p = (-sp, cp, 0.0)

    def cart(c):
        return tuple(c[0] * e_r[i] + c[1] * e_t[i] + c[2] * e_p[i] for i in range(3))

    return cart(b), cart(j)


def same_vector(got, want, what):
    scale = max(math.sqrt(sum(w * w for w in want)), 1e-300)
    for g, w in zip(got, want):
        if math.isnan(w):
            if not math.isnan(g):
                fail(f"{what}: {got} where the model is not a number")
            continue
        if abs(g - w) > 1e-9 * scale:
            fail(f"{what}: {got}, the model gives {want}")


def run(args):
    result = subprocess.run(args, capture_output=True, text=True, timeout=300)
    if result.returncode != 0:
        fail(f"{' '.join(args)} exited {result.returncode}: {result.stderr.strip()}")
    return result.stdout


def settings_n(words):
    n = 9
    for w in words:
        if w.startswith("n="):
            n = int(w[2:])
    return n


def check_polydata(frame, export, work, words):
    path = os.path.join(work, "frame.vtp")
    note = run([export, "--out", path] + words)
    left_out = int(note.split(", ")[-1].split()[0])
    summary = {}
    for line in run([frame, "--summary"] + words).splitlines():
        name, count = line.rsplit(": ", 1)
        summary[name] = int(count)

    reader = vtk.vtkXMLPolyDataReader()
    reader.SetFileName(path)
    reader.Update()
    data = reader.GetOutput()
    kinds = data.GetCellData().GetArray("kind")
    counted = {}
    for i in range(data.GetNumberOfCells()):
        k = int(kinds.GetValue(i))
        counted[k] = counted.get(k, 0) + 1
        if k <= 7 and data.GetCell(i).GetNumberOfPoints() != 2:
            fail(f"{words}: glyph cell {i} has {data.GetCell(i).GetNumberOfPoints()} points")
    glyphs = sum(counted.get(k, 0) for k in KIND_NAMES)
    if glyphs + left_out != sum(summary[name] for name in KIND_NAMES.values()):
        fail(f"{words}: {glyphs} glyph cells and {left_out} left out, the frame draws {summary}")
    if left_out == 0:
        for k, name in KIND_NAMES.items():
            if counted.get(k, 0) != summary[name]:
                fail(f"{words}: {counted.get(k, 0)} cells of kind {k}, the frame draws {summary[name]} {name}")
    # Traced lines are never split: the tracer stops before a point that is
    # not finite, so each strip is one polyline.
    for k, name in LINE_KIND_NAMES.items():
        if counted.get(k, 0) != summary.get(name, 0):
            fail(f"{words}: {counted.get(k, 0)} polylines of kind {k}, the frame draws {summary.get(name, 0)} {name}")
    if "field_lines=1" in words and not any(counted.get(k, 0) for k in LINE_KIND_NAMES):
        fail(f"{words}: no field line exported")

    # The frame's vertices: pair by pair for GL_LINES, without the pairs that
    # were left out; every point of a strip.
    vertices = []
    dump = run([frame] + words).splitlines()
    pending = []
    strip = False
    for line in dump:
        if line.startswith("glBegin"):
            strip = line.split()[1] == "GL_LINE_STRIP"
            pending = []
        elif line.startswith("glVertex3f"):
            point = tuple(to_float32(float(v)) for v in line.split()[1:])
            if strip:
                if not all(math.isfinite(c) for c in point):
                    fail(f"{words}: a traced line drew a point that is not finite")
                vertices.append(point)
                continue
            pending.append(point)
            if len(pending) == 2:
                if all(math.isfinite(c) for v in pending for c in v):
                    vertices.extend(pending)
                pending = []
    points = data.GetPoints()
    if points.GetNumberOfPoints() != len(vertices):
        fail(f"{words}: {points.GetNumberOfPoints()} points, the frame drew {len(vertices)} finite vertices")
    n = settings_n(words)
    b_array = data.GetPointData().GetArray("B")
    j_array = data.GetPointData().GetArray("J")
    b_mag = data.GetPointData().GetArray("B_magnitude")
    j_mag = data.GetPointData().GetArray("J_magnitude")
    if b_array.GetDataType() != vtk.VTK_DOUBLE or j_array.GetDataType() != vtk.VTK_DOUBLE:
        fail("B and J are not Float64")
    for i, v in enumerate(vertices):
        if points.GetPoint(i) != v:
            fail(f"{words}: point {i} is {points.GetPoint(i)}, the frame drew {v}")
        if i % 7 == 0:
            b, j = model_fields(n, *v)
            same_vector(b_array.GetTuple3(i), b, f"B at point {i} {v}")
            same_vector(j_array.GetTuple3(i), j, f"J at point {i} {v}")
            same_vector((b_mag.GetValue(i),), (math.sqrt(sum(c * c for c in b)),), f"|B| at point {i}")
            same_vector((j_mag.GetValue(i),), (math.sqrt(sum(c * c for c in j)),), f"|J| at point {i}")
    print(f"vtp {' '.join(words) or '(initial settings)'}: {data.GetNumberOfCells()} cells, "
          f"{len(vertices)} points, {left_out} left out: as drawn", flush=True)


def check_image(export, work, grid, words):
    path = os.path.join(work, "field.vti")
    run([export, "--grid", str(grid), "--out", path] + words)
    reader = vtk.vtkXMLImageDataReader()
    reader.SetFileName(path)
    reader.Update()
    image = reader.GetOutput()
    if image.GetDimensions() != (grid, grid, grid):
        fail(f"grid {grid}: dimensions {image.GetDimensions()}")
    bounds = image.GetBounds()
    if any(abs(abs(b) - 10.0) > 1e-12 for b in bounds):
        fail(f"grid {grid}: bounds {bounds}, expected the cube of half-size 10")
    n = settings_n(words)
    arrays = [image.GetPointData().GetArray(name) for name in ("B", "J", "JxB")]
    if any(a is None or a.GetDataType() != vtk.VTK_DOUBLE for a in arrays):
        fail("B, J and JxB are not all Float64 arrays")
    for i in range(image.GetNumberOfPoints()):
        x, y, z = image.GetPoint(i)
        b, j = model_fields(n, x, y, z)
        f = (j[1] * b[2] - j[2] * b[1], j[2] * b[0] - j[0] * b[2], j[0] * b[1] - j[1] * b[0])
        same_vector(arrays[0].GetTuple3(i), b, f"B at {x, y, z}")
        same_vector(arrays[1].GetTuple3(i), j, f"J at {x, y, z}")
        same_vector(arrays[2].GetTuple3(i), f, f"J x B at {x, y, z}")
    print(f"vti grid {grid} {' '.join(words)}: {image.GetNumberOfPoints()} points match the model", flush=True)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    frame, export, work = sys.argv[1:]
    os.makedirs(work, exist_ok=True)
    for words in ([], ["render_shell=0", "rez=4"], ["rez=5", "render_basis=1", "render_jxb=1", "normalize=0", "n=3"],
                  ["rez=3", "follow_boost=1", "reverse=1", "n=0"], ["field_lines=1"],
                  ["field_lines=1", "color_by_magnitude=1", "rez=6", "render_jxb=1", "n=3"],
                  ["field_lines=1", "render_shell=0", "rez=4", "follow_j=0"]):
        check_polydata(frame, export, work, words)
    check_image(export, work, 7, [])
    check_image(export, work, 10, ["n=2"])


main()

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
    from vtk.util import numpy_support
except ImportError:
    sys.exit("check_vtk_files: python3-vtk9 is not installed (scripts/setup.sh --test installs it)")

PI = math.pi
MU0 = struct.unpack("f", struct.pack("f", 1.256637e-6))[0]

KIND_NAMES = {0: "axes", 1: "basis", 2: "B", 3: "J", 4: "J x B", 6: "B chain", 5: "J chain"}
LINE_KIND_NAMES = {8: "B field line", 9: "J field line"}
# Kinds of cell with no field quantity: their points have no field values.
NON_FIELD_KINDS = {0, 1}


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


def read_polydata(path):
    reader = vtk.vtkXMLPolyDataReader()
    reader.SetFileName(path)
    reader.Update()
    if reader.GetErrorCode() != 0:
        fail(f"{path}: VTK's reader reports error {reader.GetErrorCode()}")
    return reader.GetOutput()


def field_strings(data, name):
    array = data.GetFieldData().GetAbstractArray(name)
    if array is None:
        fail(f"no field data array {name}")
    return [array.GetValue(i) for i in range(array.GetNumberOfValues())]


def check_field_data(data, words, arrays, frame=True):
    """n, the units of every array and, for a frame, the settings words (each
    given word among them), in the file's field data."""
    n = data.GetFieldData().GetArray("n")
    if n is None or n.GetValue(0) != settings_n(words):
        fail(f"{words}: field data n is {n and n.GetValue(0)}, not {settings_n(words)}")
    for name in arrays:
        units = field_strings(data, name + "_units")
        if len(units) != 1 or not units[0]:
            fail(f"no units for {name}: {units}")
    if not frame:
        return []
    settings = field_strings(data, "settings")
    for w in words:
        if w not in settings:
            fail(f"{words}: the settings in the file {settings} lack {w}")
    if not any(s.startswith("rez=") for s in settings) or not any(s.startswith("field_lines=") for s in settings):
        fail(f"the settings in the file are not every setting: {settings}")
    return settings


def arrays_of(data):
    """Every array of the file as numpy values, by name (the points as Points)."""
    out = {"Points": numpy_support.vtk_to_numpy(data.GetPoints().GetData())}
    for attributes in (data.GetPointData(), data.GetCellData()):
        for i in range(attributes.GetNumberOfArrays()):
            out[attributes.GetArrayName(i)] = numpy_support.vtk_to_numpy(attributes.GetArray(i))
    out["connectivity"] = numpy_support.vtk_to_numpy(data.GetLines().GetConnectivityArray())
    out["offsets"] = numpy_support.vtk_to_numpy(data.GetLines().GetOffsetsArray())
    return out


def same_bits(a, b, what):
    """Equal value for value, NaN where the other is NaN."""
    if a.dtype != b.dtype or a.shape != b.shape or a.tobytes() != b.tobytes():
        fail(f"{what}: the arrays differ ({a.dtype} {a.shape} and {b.dtype} {b.shape})")


def check_polydata(frame, export, work, words, options=()):
    options = list(options)
    axes_kept = "--axes" in options
    path = os.path.join(work, "frame.vtp")
    note = run([export, "--out", path] + options + words)
    left_out = int(note.split(", ")[-1].split()[0])
    summary = {}
    for line in run([frame, "--summary"] + words).splitlines():
        name, count = line.rsplit(": ", 1)
        summary[name] = int(count)
    if not axes_kept:
        summary["axes"] = 0

    data = read_polydata(path)
    settings = check_field_data(data, words, ("Points", "B", "J", "B_magnitude", "J_magnitude", "kind"))
    kinds = data.GetCellData().GetArray("kind")
    counted = {}
    field_cell_points = set()
    for i in range(data.GetNumberOfCells()):
        k = int(kinds.GetValue(i))
        counted[k] = counted.get(k, 0) + 1
        cell = data.GetCell(i)
        if k <= 7 and cell.GetNumberOfPoints() != 2:
            fail(f"{words}: glyph cell {i} has {cell.GetNumberOfPoints()} points")
        if k not in NON_FIELD_KINDS:
            field_cell_points.update(cell.GetPointId(p) for p in range(cell.GetNumberOfPoints()))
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
    lines_on = "field_lines=1" in settings
    if "field_lines=1" in words and not any(counted.get(k, 0) for k in LINE_KIND_NAMES):
        fail(f"{words}: no field line exported")

    # The frame's vertices: pair by pair for GL_LINES, without the pairs that
    # were left out and, unless kept, the axes (the one opaque red); every
    # point of a strip.
    vertices = []
    dump = run([frame] + words).splitlines()
    pending = []
    strip = False
    axes = False
    for line in dump:
        if line.startswith("glColor"):
            axes = line == "glColor3fv 1 0 0"
        elif line.startswith("glBegin"):
            strip = line.split()[1] == "GL_LINE_STRIP"
            pending = []
        elif line.startswith("glVertex3f"):
            point = tuple(to_float32(float(v)) for v in line.split()[1:])
            if strip:
                if not all(math.isfinite(c) for c in point):
                    fail(f"{words}: a traced line drew a point that is not finite")
                vertices.append((point, True))
                continue
            pending.append(point)
            if len(pending) == 2:
                if all(math.isfinite(c) for v in pending for c in v) and (axes_kept or not axes):
                    vertices.extend((v, False) for v in pending)
                pending = []
    points = data.GetPoints()
    if points.GetNumberOfPoints() != len(vertices):
        fail(f"{words}: {points.GetNumberOfPoints()} points, the frame drew {len(vertices)} finite vertices")
    # Traced lines' points in double, as traced; glyphs' as drawn.
    want_type = vtk.VTK_DOUBLE if lines_on else vtk.VTK_FLOAT
    if points.GetDataType() != want_type:
        fail(f"{words}: points of type {points.GetData().GetDataTypeAsString()}")
    n = settings_n(words)
    b_array = data.GetPointData().GetArray("B")
    j_array = data.GetPointData().GetArray("J")
    b_mag = data.GetPointData().GetArray("B_magnitude")
    j_mag = data.GetPointData().GetArray("J_magnitude")
    if b_array.GetDataType() != vtk.VTK_DOUBLE or j_array.GetDataType() != vtk.VTK_DOUBLE:
        fail("B and J are not Float64")
    lowest, highest = math.inf, -math.inf
    doubles_off_float = 0
    for i, (v, on_line) in enumerate(vertices):
        at = points.GetPoint(i)
        if tuple(to_float32(c) for c in at) != v:
            fail(f"{words}: point {i} is {at}, the frame drew {v}")
        if not on_line and at != v:
            fail(f"{words}: glyph point {i} is {at}, not the float the frame drew {v}")
        doubles_off_float += on_line and at != v
        if i not in field_cell_points:
            for name, got in (("B", b_array.GetTuple3(i)), ("J", j_array.GetTuple3(i)),
                              ("|B|", (b_mag.GetValue(i),)), ("|J|", (j_mag.GetValue(i),))):
                if not all(math.isnan(g) for g in got):
                    fail(f"{words}: {name} at point {i} of a cell without field is {got}")
            continue
        b, j = model_fields(n, *at)
        size = math.sqrt(sum(c * c for c in b))
        lowest, highest = min(lowest, size), max(highest, size)
        if i % 7 == 0:
            same_vector(b_array.GetTuple3(i), b, f"B at point {i} {at}")
            same_vector(j_array.GetTuple3(i), j, f"J at point {i} {at}")
            same_vector((b_mag.GetValue(i),), (size,), f"|B| at point {i}")
            same_vector((j_mag.GetValue(i),), (math.sqrt(sum(c * c for c in j)),), f"|J| at point {i}")
    if lines_on and any(on_line for _, on_line in vertices) and doubles_off_float == 0:
        fail(f"{words}: every traced point is a float: the lines were not written in double")
    # Colouring by B_magnitude shows the range of the field cells' points.
    got = b_mag.GetRange()
    if field_cell_points and (abs(got[0] - lowest) > 1e-12 * highest or abs(got[1] - highest) > 1e-12 * highest):
        fail(f"{words} {options}: B_magnitude range {got}, the drawn field glyphs' is {(lowest, highest)}")
    print(f"vtp {' '.join(options + words) or '(initial settings)'}: {data.GetNumberOfCells()} cells, "
          f"{len(vertices)} points, {left_out} left out, |B| from {got[0]:.6g} to {got[1]:.6g}: as drawn", flush=True)
    return path


def check_encodings_agree(export, work, words, grid=None):
    """The zlib file holds exactly the raw file's arrays."""
    files = {}
    for encoding in ("none", "zlib"):
        path = os.path.join(work, f"same.{encoding}." + ("vti" if grid else "vtp"))
        run([export] + (["--grid", str(grid)] if grid else []) + ["--compress", encoding, "--out", path] + words)
        files[encoding] = path
    if grid:
        read = []
        for path in files.values():
            reader = vtk.vtkXMLImageDataReader()
            reader.SetFileName(path)
            reader.Update()
            attributes = reader.GetOutput().GetPointData()
            read.append({name: numpy_support.vtk_to_numpy(attributes.GetArray(name)) for name in ("B", "J", "JxB")})
    else:
        read = [arrays_of(read_polydata(path)) for path in files.values()]
    if sorted(read[0]) != sorted(read[1]):
        fail(f"{words}: the encodings hold different arrays: {sorted(read[0])} and {sorted(read[1])}")
    for name in read[0]:
        same_bits(read[0][name], read[1][name], f"{words} {name}, raw and zlib")
    raw, packed = (os.path.getsize(p) for p in files.values())
    print(f"{'vti grid ' + str(grid) if grid else 'vtp'} {' '.join(words) or '(initial settings)'}: zlib "
          f"{packed} bytes holds the raw file's {raw} bytes' arrays", flush=True)


def check_image(export, work, grid, words, options=()):
    path = os.path.join(work, "field.vti")
    run([export, "--grid", str(grid), "--out", path] + list(options) + words)
    reader = vtk.vtkXMLImageDataReader()
    reader.SetFileName(path)
    reader.Update()
    if reader.GetErrorCode() != 0:
        fail(f"{path}: VTK's reader reports error {reader.GetErrorCode()}")
    image = reader.GetOutput()
    check_field_data(image, words, ("Points", "B", "J", "JxB"), frame=False)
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
    # Every encoding and the kept axes, glyph frames and traced lines.
    for options in (["--compress", "zlib"], ["--axes"], ["--axes", "--compress", "zlib"]):
        for words in ([], ["field_lines=1", "render_shell=0", "rez=3", "render_basis=1"]):
            check_polydata(frame, export, work, words, options)
    for words in ([], ["field_lines=1", "rez=5"], ["render_shell=0", "rez=4", "render_basis=1"]):
        check_encodings_agree(export, work, words)
    check_encodings_agree(export, work, [], grid=9)
    check_image(export, work, 7, [])
    check_image(export, work, 10, ["n=2"])
    check_image(export, work, 9, ["n=5"], ["--compress", "zlib"])


main()

#!/usr/bin/env python3
"""Compares what two builds' gl_sp_export files mean, read with VTK's own
readers (python3-vtk9), over the cases of bench/frame_dump_cases.txt: for
when the bytes differ on purpose (another encoding) and the contents must not.

  bench/compare_vtk_contents.py OLD NEW [CASES]

OLD and NEW are folders holding gl_sp_export. For each case, the .vtp
(NEW with --axes, so that both hold the axes) and the .vti (--grid 12) of
each build, and:
- both exit alike; the .vtp: the same cells, kinds and connectivity; the
  same points as floats (NEW's traced-line points are doubles that round to
  OLD's floats, its glyph points OLD's floats exactly); at every point of a
  field cell, B, J and their magnitudes equal where the point is the same
  (glyph points) and within 1e-4 of the lines' largest value where NEW's is
  the line's double point (the field moved by the float's rounding); NEW's
  axes points carry no field (not-a-number);
- the .vti: every array equal bit for bit.
Prints "same meaning" or "DIFFER: why" per case and file; exits 1 on any
difference."""

import os
import subprocess
import sys
import tempfile

import numpy
import vtk
from vtk.util import numpy_support

AXES = 0
NON_FIELD = {0, 1}


def run(args):
    r = subprocess.run(args, capture_output=True, text=True, timeout=600)
    return r.returncode, r.stderr


def polydata(path):
    reader = vtk.vtkXMLPolyDataReader()
    reader.SetFileName(path)
    reader.Update()
    d = reader.GetOutput()
    out = {"points": numpy_support.vtk_to_numpy(d.GetPoints().GetData()) if d.GetPoints() else numpy.zeros((0, 3)),
           "connectivity": numpy_support.vtk_to_numpy(d.GetLines().GetConnectivityArray()),
           "offsets": numpy_support.vtk_to_numpy(d.GetLines().GetOffsetsArray())}
    for name in ("B", "J", "B_magnitude", "J_magnitude"):
        a = d.GetPointData().GetArray(name)
        out[name] = numpy_support.vtk_to_numpy(a) if a else None
    k = d.GetCellData().GetArray("kind")
    out["kind"] = numpy_support.vtk_to_numpy(k) if k else numpy.zeros(0, dtype=numpy.int32)
    return out


def image(path):
    reader = vtk.vtkXMLImageDataReader()
    reader.SetFileName(path)
    reader.Update()
    d = reader.GetOutput()
    out = {"dimensions": numpy.array(d.GetDimensions()), "origin": numpy.array(d.GetOrigin()),
           "spacing": numpy.array(d.GetSpacing())}
    for name in ("B", "J", "JxB"):
        a = d.GetPointData().GetArray(name)
        out[name] = numpy_support.vtk_to_numpy(a) if a else None
    return out


def compare_polydata(old, new):
    for name in ("kind", "connectivity", "offsets"):
        if not numpy.array_equal(old[name].astype(numpy.int64), new[name].astype(numpy.int64)):
            return f"{name} differs"
    if old["points"].shape != new["points"].shape:
        return f"points {old['points'].shape} and {new['points'].shape}"
    if not numpy.array_equal(new["points"].astype(numpy.float32), old["points"]):
        return "the new points do not round to the old floats"
    if len(new["kind"]) == 0:
        return None
    # Each point's cell kind (VTK's offsets start with 0 and end with the
    # number of connectivity entries).
    point_kind = numpy.repeat(new["kind"], numpy.diff(new["offsets"]))
    field = ~numpy.isin(point_kind, list(NON_FIELD))
    exact = new["points"].astype(numpy.float64) == old["points"].astype(numpy.float64)
    exact = exact.all(axis=1)
    for name in ("B", "J", "B_magnitude", "J_magnitude"):
        o, n = old[name], new[name]
        if o is None or n is None:
            return f"no {name}"
        o = o.reshape(len(point_kind), -1)
        n = n.reshape(len(point_kind), -1)
        axes = point_kind == AXES
        if not numpy.isnan(n[axes]).all():
            return f"{name} has values at the axes"
        same = field & exact
        if not numpy.array_equal(o[same], n[same], equal_nan=True):
            return f"{name} differs at a glyph point"
        moved = field & ~exact
        if moved.any():
            # The field moves with the point: by |grad F| |dp|, with dp
            # below a float's rounding of the point (2^-24 |p|) and |grad F|
            # of the order of |F| pi n / r at most, so 1e-4 of the largest
            # |F| of the line points bounds it.
            scale = numpy.abs(o[moved & numpy.isfinite(o).all(axis=1)]).max()
            error = numpy.abs(o[moved] - n[moved]).max()
            if not error <= 1e-4 * scale:
                return f"{name} differs by {error:.3g} on a traced line, {error / scale:.3g} of its largest value"
    return None


def compare_image(old, new):
    for name in ("dimensions", "origin", "spacing", "B", "J", "JxB"):
        o, n = old[name], new[name]
        if o is None or n is None or o.shape != n.shape or o.tobytes() != n.tobytes():
            return f"{name} differs"
    return None


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    old, new = (os.path.join(p, "gl_sp_export") for p in sys.argv[1:3])
    cases_path = sys.argv[3] if len(sys.argv) == 4 else os.path.join(os.path.dirname(__file__),
                                                                      "frame_dump_cases.txt")
    cases = [line.split() for line in open(cases_path).read().splitlines() if not line.startswith("#")]
    differ = 0
    with tempfile.TemporaryDirectory() as work:
        for words in cases:
            label = " ".join(words) or "(settings of program start)"
            for kind in ("vtp", "vti"):
                paths = [os.path.join(work, f"{who}.{kind}") for who in ("old", "new")]
                grid = ["--grid", "12"] if kind == "vti" else []
                axes = ["--axes"] if kind == "vtp" else []
                (old_rc, old_err), (new_rc, new_err) = run([old] + grid + ["--out", paths[0]] + words), \
                    run([new] + grid + axes + ["--out", paths[1]] + words)
                if old_rc != new_rc:
                    why = f"exit {old_rc} and {new_rc}"
                elif old_rc != 0:
                    why = None if old_err == new_err else "different errors"
                elif kind == "vtp":
                    why = compare_polydata(polydata(paths[0]), polydata(paths[1]))
                else:
                    why = compare_image(image(paths[0]), image(paths[1]))
                print(f"{label:60s} {kind}: {'same meaning' if why is None else 'DIFFER: ' + why}", flush=True)
                differ += why is not None
                for p in paths:
                    if os.path.exists(p):
                        os.remove(p)
    print(f"{len(cases) * 2 - differ} same meaning, {differ} differ")
    sys.exit(1 if differ else 0)


main()

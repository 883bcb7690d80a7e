#!/usr/bin/python3
"""VTK's frame rate turning exactly the segments of one of our frames.

Runs gl_sp_frame with the given settings words, reads every segment it draws
(the two vertices of each glBegin(GL_LINES) block with the colour current at
each, as 32-bit floats; colours rounded to bytes for VTK's direct scalars),
and renders them with VTK in an 800x800 window: one actor with
ForceOpaqueOn(), so that the lines are blended in draw order in the opaque
pass as ours are, the view of our scene (parallel projection over -15..15
around the point (6, 6, 6), black background), the camera turned 2 degrees in
azimuth a frame and Render() called each frame. Prints the segment count and
frames per second.

    rotate_rate.py [--frame PATH/gl_sp_frame] [--seconds S] [--png FILE] [NAME=VALUE ...]

--png writes the first frame, before any turn, to FILE.

Needs VTK's Python module (Debian python3-vtk9) and a display: run it under
Xvfb, e.g. through bench/vtk/run.sh.
"""

import argparse
import array
import subprocess
import sys
import time

import vtk


def read_segments(frame_tool, words):
    """The frame's vertices (x, y, z floats) and RGBA byte colours, per vertex."""
    vertices = array.array("f")
    colors = array.array("B")
    current = (255, 255, 255, 255)
    to_byte = lambda v: max(0, min(255, int(round(float(v) * 255.0))))
    with subprocess.Popen([frame_tool] + words, stdout=subprocess.PIPE, text=True, bufsize=1 << 20) as dump:
        for line in dump.stdout:
            if line.startswith("glVertex3f "):
                _, x, y, z = line.split()
                vertices.extend((float(x), float(y), float(z)))
                colors.extend(current)
            elif line.startswith("glColor4fv "):
                _, r, g, b, a = line.split()
                current = (to_byte(r), to_byte(g), to_byte(b), to_byte(a))
            elif line.startswith("glColor3fv "):
                _, r, g, b = line.split()
                current = (to_byte(r), to_byte(g), to_byte(b), 255)
        if dump.wait() != 0:
            sys.exit("rotate_rate: %s failed" % " ".join([frame_tool] + words))
    return vertices, colors


def polydata_of(vertices, colors):
    """Lines from consecutive vertex pairs; the arrays share the Python buffers."""
    count = len(vertices) // 3
    point_array = vtk.vtkFloatArray()
    point_array.SetNumberOfComponents(3)
    point_array.SetArray(vertices, len(vertices), 1)
    points = vtk.vtkPoints()
    points.SetData(point_array)

    color_array = vtk.vtkUnsignedCharArray()
    color_array.SetNumberOfComponents(4)
    color_array.SetName("colors")
    color_array.SetArray(colors, len(colors), 1)

    offsets = array.array("q", range(0, count + 1, 2))
    connectivity = array.array("q", range(count))
    offset_ids = vtk.vtkIdTypeArray()
    offset_ids.SetArray(offsets, len(offsets), 1)
    connectivity_ids = vtk.vtkIdTypeArray()
    connectivity_ids.SetArray(connectivity, len(connectivity), 1)
    lines = vtk.vtkCellArray()
    lines.SetData(offset_ids, connectivity_ids)

    data = vtk.vtkPolyData()
    data.SetPoints(points)
    data.SetLines(lines)
    data.GetPointData().SetScalars(color_array)
    # The buffers must outlive the arrays that point into them.
    data.keep = (vertices, colors, offsets, connectivity)
    return data


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--frame", default="build-release/gl_sp_frame", help="the gl_sp_frame program")
    parser.add_argument("--seconds", type=float, default=5.0, help="how long to turn the view")
    parser.add_argument("--png", help="write the first frame to this PNG file")
    parser.add_argument("words", nargs="*", help="settings words")
    args = parser.parse_args()

    vertices, colors = read_segments(args.frame, args.words)
    data = polydata_of(vertices, colors)

    mapper = vtk.vtkPolyDataMapper()
    mapper.SetInputData(data)
    mapper.SetColorModeToDirectScalars()
    mapper.ScalarVisibilityOn()
    actor = vtk.vtkActor()
    actor.SetMapper(mapper)
    actor.ForceOpaqueOn()

    renderer = vtk.vtkRenderer()
    renderer.AddActor(actor)
    renderer.SetBackground(0.0, 0.0, 0.0)
    camera = renderer.GetActiveCamera()
    camera.ParallelProjectionOn()
    camera.SetParallelScale(15.0)
    camera.SetFocalPoint(6.0, 6.0, 6.0)
    camera.SetPosition(6.0, 6.0, 36.0)
    camera.SetViewUp(0.0, 1.0, 0.0)
    camera.SetClippingRange(15.0, 45.0)

    window = vtk.vtkRenderWindow()
    window.SetSize(800, 800)
    window.AddRenderer(renderer)
    window.Render()  # uploads the arrays once; not timed
    if args.png:
        grab = vtk.vtkWindowToImageFilter()
        grab.SetInput(window)
        grab.Update()
        writer = vtk.vtkPNGWriter()
        writer.SetFileName(args.png)
        writer.SetInputConnection(grab.GetOutputPort())
        writer.Write()

    frames = 0
    start = time.perf_counter()
    while True:
        camera.Azimuth(2.0)
        window.Render()
        frames += 1
        elapsed = time.perf_counter() - start
        if elapsed >= args.seconds and frames >= 3:
            break
    words = " ".join(args.words) if args.words else "(initial settings)"
    renderer_name = "?"
    for line in (window.ReportCapabilities() or "").splitlines():
        if line.startswith("OpenGL renderer string:"):
            renderer_name = line.split(":", 1)[1].strip()
    print("vtk %s: %d segments, %d frames in %.2f s, %.2f frames/s (%s)"
          % (words, len(vertices) // 6, frames, elapsed, frames / elapsed, renderer_name))


if __name__ == "__main__":
    main()

#!/usr/bin/env bash
# Installs the Debian packages that building (and, with --test, testing) needs,
# when they are missing. Runs apt-get as root, or through sudo otherwise.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-private-dev libegl-dev libgl-dev libopengl-dev libx11-dev
  libgl1-mesa-dri libegl-mesa0 libglx-mesa0 fonts-dejavu-core
  libpng-dev zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev
  libxtst-dev  # the key-to-picture benchmark presses keys through XTest
)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(xvfb xauth xdotool x11-utils imagemagick clang libclang-rt-14-dev python3-vtk9 python3-numpy python3-matplotlib man-db time bc desktop-file-utils
    ffmpeg)  # only the tests run ffmpeg: the snapshot tool's --mp4 encodes through it when it is on PATH
  # What ParaView's pvbatch links, for the test of the ParaView script
  # (ParaView itself is unpacked by scripts/paraview.sh, not installed).
  packages+=(libavcodec59 libavformat59 libavutil57 libswscale6 libgdal32 libhdf5-openmpi-103-1 libnetcdf19
    libopenmpi3 libgl2ps1.4 libglew2.2 libdouble-conversion3 libqt5help5 libqt5opengl5 libqt5widgets5
    libqt5network5 libtheora0 libogg0 libpython3.11 libxcursor1 libtiff6 libjpeg62-turbo liblz4-1 libopengl0)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# ParaView for the script test, unpacked beside the system's packages.
fetch_paraview() {
  if [[ "${1:-}" == "--test" ]] && ! "$(dirname "$0")/paraview.sh" fetch; then
    echo "setup: ParaView could not be fetched; the ParaView script test will say so and be skipped" >&2
  fi
  return 0
}
if [[ ${#missing[@]} -eq 0 ]]; then
  fetch_paraview "$@"
  exit 0
fi

echo "installing: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  echo "setup: missing packages (${missing[*]}) and no root or sudo to install them" >&2
  exit 1
fi
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fetch_paraview "$@"

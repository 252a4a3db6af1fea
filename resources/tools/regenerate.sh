#!/bin/sh
# Rebuilds the art generator in build/artgen and rewrites every picture, the
# sound and the music under resources/pelgrove/, and Mapwright's pictures
# under resources/mapwright/. It also writes a contact sheet of the board and
# its buttons to build/artgen/sheet.png for a look.
set -eu
resources=$(cd "$(dirname "$0")/.." && pwd)
root=$(cd "$resources/.." && pwd)
build="$root/build/artgen"

generator=
if command -v ninja >/dev/null 2>&1; then generator="-G Ninja"; fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  # shellcheck disable=SC2086
  cmake -S "$resources" -B "$build" $generator -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build" --target pelgrove_artgen
# Qt wants a private runtime folder; give it one of our own if none is set.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$build/runtime"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
fi
"$build/pelgrove_artgen" "$resources/pelgrove" --sheet "$build" --mapwright "$resources/mapwright"

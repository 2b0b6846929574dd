#!/usr/bin/env bash
# Writes the desktop icons (hicolor PNGs from 16x16 to 256x256) from the
# images in res/gyrolith.ico, so the installed icon is the one the window
# shows; the scalable one is res/gyrolith.svg itself. Run after
# tools/draw-resources.py has changed the .ico and commit the PNGs it writes;
# -strip keeps the output free of timestamps, so an unchanged icon gives
# unchanged files.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
ico="$here/../res/gyrolith.ico"
# Image index in the .ico, and its size.
for entry in "0 32" "1 16" "2 48" "3 64" "4 128" "5 256"; do
  read -r index size <<<"$entry"
  convert "$ico[$index]" -strip -define png:exclude-chunks=date,time \
    "PNG32:$here/gyrolith-$size.png"
  actual=$(identify -format '%wx%h' "$here/gyrolith-$size.png")
  if [[ "$actual" != "${size}x${size}" ]]; then
    echo "make-icons: image $index of $ico is $actual, expected ${size}x${size}" >&2
    exit 1
  fi
done

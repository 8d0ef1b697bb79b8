#!/usr/bin/env bash
# Regenerates everything under assets/ from the sources in tools/. Each generator writes only its
# own files and gives the same bytes on every run.
set -euo pipefail
cd "$(dirname "$0")/.."
for generator in tools/art/make.sh tools/sound/make.sh tools/catalogues/make.sh; do
    if [ -f "$generator" ]; then
        echo "== $generator"
        bash "$generator"
    fi
done

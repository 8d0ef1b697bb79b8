#!/usr/bin/env bash
# Installs the Debian packages Sixfold needs, asking apt only for what is missing.
# Usage: scripts/install-deps.sh [build] [assets] [fuzz]   (default: build)
# Silent when everything is already there.
set -euo pipefail

build_packages=(
    cmake ninja-build g++ pkg-config
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libpng-dev libfontconfig-dev
    libgl1-mesa-dri libegl1 libgles2
    libjsoncpp-dev nettle-dev libssl-dev openssl libsqlite3-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    desktop-file-utils appstream file man-db binutils
    libcpp-httplib-dev libhiredis-dev redis-server
    default-jdk-headless
    fonts-noto-cjk fonts-wqy-microhei fonts-dejavu-core
)
# The generators under tools/ that rebuild assets/ from their sources.
assets_packages=(python3 python3-numpy librsvg2-bin imagemagick fonts-noto-cjk fonts-dejavu-core lame sox libsox-fmt-mp3 espeak-ng)
# libFuzzer targets, built with clang.
fuzz_packages=(clang libclang-rt-14-dev libfuzzer-14-dev)

groups=("$@")
[ ${#groups[@]} -eq 0 ] && groups=(build)

wanted=()
for group in "${groups[@]}"; do
    case "$group" in
        build) wanted+=("${build_packages[@]}") ;;
        assets) wanted+=("${assets_packages[@]}") ;;
        fuzz) wanted+=("${fuzz_packages[@]}") ;;
        *) echo "install-deps: unknown group '$group' (build, assets, fuzz)" >&2; exit 2 ;;
    esac
done

missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

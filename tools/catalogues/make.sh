#!/usr/bin/env bash
# Tidies the hand-written catalogues under assets/ (CR LF line ends, no byte-order mark) and
# writes zh_charset.txt, the non-ASCII characters the texts show. A second run changes no byte.
set -euo pipefail
cd "$(dirname "$0")/../.."
python3 tools/catalogues/catalogues.py

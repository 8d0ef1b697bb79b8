#!/bin/sh
# Fails when the library exports a name other than its Java entry points and JNI_OnLoad/OnUnload.
set -eu
names=$(nm -D --defined-only "$1" | awk '{print $3}')
echo "$names"
others=$(echo "$names" | grep -Ev '^(Java_[A-Za-z0-9_]+|JNI_OnLoad|JNI_OnUnload)$' || true)
if [ -n "$others" ]; then
    echo "exported beyond the entry points:" >&2
    echo "$others" >&2
    exit 1
fi
echo "$names" | grep -q '^Java_com_framework_common_AdsMgr_nativeOnVideoClosed$'

#!/bin/sh
# The first hour of a new user, walked with the keyboard under Xvfb and a window manager, leaving a screenshot
# after each step: scripts/first-hour-walk.sh BUILD_DIR OUT_DIR [LOCALE...] (default: zh_CN.UTF-8 en_US.UTF-8).
# Each locale starts from a fresh copy of BUILD_DIR/dist, so the welcome note of a first start is seen.
# Needs xvfb-run, openbox, xdotool and ImageMagick's import.
set -eu
build=$(cd "${1:-build}" && pwd)
out=${2:-/tmp/first-hour}
shift 2 || true
[ $# -gt 0 ] || set -- zh_CN.UTF-8 en_US.UTF-8
mkdir -p "$out"
out=$(cd "$out" && pwd)

walk() {
    locale=$1
    home=$out/home-$locale
    rm -rf "$home"
    cp -r "$build/dist" "$home"
    export LANG=$locale LC_ALL=$locale LANGUAGE=$locale
    export XDG_RUNTIME_DIR=$out/run-$locale
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    openbox >/dev/null 2>&1 &
    wm=$!
    "$home/ZelkorNoteBook" >"$out/$locale.log" 2>&1 &
    program=$!
    sleep 6
    xdotool search --name Zelkor windowactivate 2>/dev/null || true
    sleep 1
    shot() { import -window root "$out/$locale-$1.png"; }
    shot 1-welcome
    xdotool key ctrl+n; sleep 1
    xdotool type "Shopping"; sleep 0.5
    shot 2-new-note-named
    xdotool key Return; sleep 1
    xdotool type "milk and bread"; sleep 0.5
    xdotool key ctrl+s; sleep 1
    shot 3-saved
    xdotool key F5; sleep 0.5
    xdotool type "x"; sleep 0.5
    shot 4-read-only
    kill "$program" "$wm" 2>/dev/null || true
}

if [ -n "${ZK_WALK_SCREEN:-}" ]; then
    walk "$1"
    exit 0
fi
for locale in "$@"; do
    ZK_WALK_SCREEN=1 xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$build" "$out" "$locale"
    echo "$out/$locale-*.png"
done

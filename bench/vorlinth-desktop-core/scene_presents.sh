#!/bin/sh
# Presents per second of each scene kind in the built program, as a person
# sees them: the screen saver (`vorlinth /s`) playing one scene full screen
# on an X server of its own, read from the program's frame report.
#
#   scene_presents.sh PROGRAM [SCALE [WIDTHxHEIGHT [SECONDS [KINDS...]]]]
#   scene_presents.sh build/release/apps/desktop/vorlinth 2 3840x2160 8
#   scene_presents.sh build/release/apps/desktop/vorlinth 2 3840x2160 8 radar math-ising
#
# SCALE is Qt's device pixel ratio (QT_SCALE_FACTOR): the saver is a window
# of its own without the main window's zoom, so a 2x screen is 2 here. One
# line per kind: its id, the frame report's first line (frames, mean frame,
# mean painting, presents a second) and its slowest frame.
set -eu
program=$(realpath "$1")
scale=${2:-2}
screen=${3:-3840x2160}
seconds=${4:-8}
shift $(( $# < 4 ? $# : 4 ))
kinds=${*:-"rain network radar globe hex code crack scope gauges boot tunnel dragon pendulum sierpinski
  math-star math-orbits math-galton math-collatz math-sunflower math-tesseract math-tusi math-koch math-slit
  math-spiro math-chaos math-square-wheel math-corner math-ellipse math-pursuit math-parabola math-tautochrone
  math-honeycomb math-caustic math-pi math-mobius math-klein math-ising space-black-hole space-solar
  space-rosette space-alignment space-myth"}

work=$(mktemp -d /tmp/scene-presents.XXXXXX)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT INT TERM
display=:$(( 200 + $$ % 500 ))
Xvfb "$display" -screen 0 "${screen}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
sleep 1
echo "scale $scale screen $screen ${seconds}s per kind, $(uptime)"
for kind in $kinds; do
    home="$work/$kind"
    mkdir -p "$home"
    printf '{"os_saver_scene": "%s"}\n' "$kind" >"$home/ui.json"
    DISPLAY=$display QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale VORLINTH_CONFIG_DIR=$home \
        KESTRUNE_DATA_HOME=$home/data VORLINTH_FRAME_REPORT=$home/frames.txt \
        "$program" /s >"$home/log.txt" 2>&1 &
    saver=$!
    sleep "$seconds"
    kill -TERM "$saver"
    wait "$saver" || true
    if [ -f "$home/frames.txt" ]; then
        printf '%-18s %s | slowest %s\n' "$kind" "$(sed -n 1p "$home/frames.txt")" "$(sed -n 2p "$home/frames.txt")"
    else
        printf '%-18s no report (see %s)\n' "$kind" "$home/log.txt"
        trap 'kill "$xvfb" 2>/dev/null || true' EXIT INT TERM
    fi
done
echo "end $(uptime)"

#!/bin/sh
# `make bench`: runs the benchmarks of the build in BUILD_DIR and prints the table (Markdown).
# The corpus is generated under BUILD_DIR/bench-work (kept out of git, reused by later runs).
# Set ZK_BENCH_NOTES to measure a smaller library while trying things out, or ZK_BENCH_NOTES=100000 for the
# large size (its corpus, about 450 MB, is generated on the first run; the whole run takes about an hour).
set -eu
build=${1:-build}
notes=${ZK_BENCH_NOTES:-10000}
cmake --build "$build" --target zk_bench zelkor ZelkorNoteBook
echo "Machine: $(nproc) cores, $(uname -sr), $(date -u +%Y-%m-%d)"
exec "$build/bench/zk_bench" run "$build/dist" "$build/bench-work" "$notes"

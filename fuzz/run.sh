#!/usr/bin/env bash
# Runs fuzz targets of the fuzz preset, each on one core for a given time, in parallel.
#   fuzz/run.sh SECONDS [TARGET...]      (default: fuzz_scene_files fuzz_input_script fuzz_save_record)
# Seeds: fuzz/corpus/<name>/ (committed) and, for the scene target, nodes of assets/ (generated).
# New inputs go to build/fuzz/corpus/<target>/, findings to build/fuzz/artifacts/<target>/, the
# fuzzer's log to build/fuzz/logs/<target>.log; the last status line of each is printed at the end.
# Each target runs as one forked worker that carries on past a finding, so one run collects them all.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="$root/build/fuzz"
seconds="${1:?usage: fuzz/run.sh SECONDS [TARGET...]}"
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_scene_files fuzz_input_script fuzz_save_record)

# Leaks inside system libraries are theirs, not ours; leak detection itself stays on.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1}"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

pids=()
for t in "${targets[@]}"; do
    exe="$build/fuzz/$t"
    [ -x "$exe" ] || { echo "no $exe: cmake --preset fuzz && cmake --build --preset fuzz --target $t" >&2; exit 2; }
    name="${t#fuzz_}"
    corpus="$build/corpus/$t"
    artifacts="$build/artifacts/$t"
    mkdir -p "$corpus" "$artifacts" "$build/logs"
    seeds=()
    [ -d "$here/corpus/$name" ] && seeds+=("$here/corpus/$name")
    extra=()
    case "$t" in
    fuzz_scene_files)
        python3 "$here/seed_corpus.py" "$root/assets" "$build/seeds/$name" >/dev/null
        seeds+=("$build/seeds/$name")
        extra=(-max_len=8192 -timeout=30 -rss_limit_mb=3072 -malloc_limit_mb=2048)
        ;;
    fuzz_input_script)
        extra=(-max_len=4096 -timeout=30 -rss_limit_mb=3072 -malloc_limit_mb=2048 -dict="$here/input_script.dict")
        ;;
    esac
    "$exe" -fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
        -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts/" \
        "${extra[@]}" "$corpus" "${seeds[@]}" >"$build/logs/$t.log" 2>&1 &
    pids+=($!)
    echo "$t: pid $!, log $build/logs/$t.log"
done

status=0
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || status=1
    t="${targets[$i]}"
    echo "== $t"
    grep -E '^#[0-9]+' "$build/logs/$t.log" | tail -1 || true
    grep -E '^stat::' "$build/logs/$t.log" || true
    echo "findings: $(ls "$build/artifacts/$t" | wc -l) in $build/artifacts/$t"
done
exit $status

#!/usr/bin/env bash
# One run of the walk stage: the game with a walk option, in a fresh per-user folder seeded
# with a player's files, a capture folder and a time limit. It checks the exit code, the
# closing line (exactly one, with its prefix) or the one failure line expected, the report
# when asked, and that the player's files are byte-identical afterwards.
# Usage: tools/walk_run.sh GAME [--exit N] [--closing PREFIX] [--stderr LINE] [--report FILE]...
#        [--png NAME]... [--pngs N] [--save-has FILE TEXT]... [--xvfb WxHxD] [--limit SECONDS]
#        [--wait-for TEXT] -- walk options...
# --report FILE: that report must be in the capture folder, one JSON object. --png NAME: NAME.png
# must be there; --pngs N: at least N pictures. --save-has FILE TEXT: FILE, under the game's
# per-user folder (a walk's own save, such as walkthrough/climax-qa/climax_qa_chapter.json),
# must hold TEXT. --xvfb: under an X server of its own with that screen (no window manager).
# With --wait-for the game keeps running: once TEXT shows on its output it gets a close
# request (SIGTERM) and must end with exit 0.
set -uo pipefail
game=$1
shift
expect_exit=0 closing="" stderr_line="" limit=300 wait_for="" xvfb="" min_pngs=0
reports=() pngs=() saves=()
while [ $# -gt 0 ]; do
  case $1 in
    --exit) expect_exit=$2; shift 2 ;;
    --closing) closing=$2; shift 2 ;;
    --stderr) stderr_line=$2; shift 2 ;;
    --report) reports+=("$2"); shift 2 ;;
    --png) pngs+=("$2"); shift 2 ;;
    --pngs) min_pngs=$2; shift 2 ;;
    --save-has) saves+=("$2" "$3"); shift 3 ;;
    --xvfb) xvfb=$2; shift 2 ;;
    --limit) limit=$2; shift 2 ;;
    --wait-for) wait_for=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "walk_run: unknown option $1" >&2; exit 2 ;;
  esac
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data"
player="$XDG_DATA_HOME/砚灯纪 · Quillmarrow"
mkdir -p "$player" "$work/captures"
# A player's own files: a campaign save, preferences and a chapter save.
printf '{"flags": {"first_habit": true}, "last_room": "counter"}\n' >"$player/chapter_demo.json"
printf '[display]\nfullscreen=false\n' >"$player/preferences.cfg"
printf '{"flags": {"intro_seen": true}}\n' >"$player/rain_chapter_v1.json"
(cd "$player" && sha256sum chapter_demo.json preferences.cfg rain_chapter_v1.json) >"$work/player.sum"

# Under --xvfb the game runs on a server of its own, whose display number the server picks
# itself (runs that start together never share one).
with_xvfb="$(dirname "$0")/with_xvfb.sh"
if [ -n "$xvfb" ]; then
  run_game() { bash "$with_xvfb" "$xvfb" "$game" "$@"; }
else
  run_game() { "$game" "$@"; }
fi

start=$(date +%s.%N)
status=0
if [ -n "$wait_for" ]; then
  run_game "$@" "--capture=$work/captures" >"$work/out" 2>"$work/err" &
  pid=$!
  for _ in $(seq 1 $((limit * 10))); do
    grep -qF -- "$wait_for" "$work/out" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if ! grep -qF -- "$wait_for" "$work/out"; then
    echo "walk_run: \"$wait_for\" never showed" >&2
    kill "$pid" 2>/dev/null
    cat "$work/err" >&2
    exit 1
  fi
  kill -TERM "$pid"
  wait "$pid" || status=$?
else
  export -f run_game 2>/dev/null
  export game xvfb with_xvfb
  timeout "$limit" bash -c 'run_game "$@"' walk "$@" "--capture=$work/captures" >"$work/out" 2>"$work/err" || status=$?
fi
end=$(date +%s.%N)
printf 'walk_run: %s took %.1f s\n' "$*" "$(echo "$end - $start" | bc)"

fail() {
  echo "walk_run: $1" >&2
  echo "--- stdout (last lines)" >&2
  tail -n 20 "$work/out" >&2
  echo "--- stderr" >&2
  cat "$work/err" >&2
  exit 1
}
[ "$status" -eq "$expect_exit" ] || fail "exit $status, expected $expect_exit"
if [ -n "$closing" ]; then
  n=$(grep -c -- "^$closing" "$work/out" || true)
  [ "$n" -eq 1 ] || fail "$n closing lines beginning with $closing, expected one"
else
  for prefix in _QA_OK _EXPORT_OK _INPUT_OK SLOTS_QA_OK; do
    if grep -q -- "$prefix" "$work/out"; then fail "a closing line was printed after a failure"; fi
  done
fi
if [ -n "$stderr_line" ]; then
  [ "$(grep -c . "$work/err")" -eq 1 ] && grep -qxF -- "$stderr_line" "$work/err" ||
    fail "stderr is not the one line: $stderr_line"
elif grep -qE '^(QA FAILED: |RAIN_QA: |PUZZLE QA FAILED: )' "$work/err"; then
  fail "a failure line on stderr"
fi
for r in "${reports[@]}"; do
  [ -s "$work/captures/$r" ] || fail "no $r"
  [ "$(tr -d ' \n\r\t' <"$work/captures/$r" | head -c 1)" = "{" ] &&
    [ "$(tr -d ' \n\r\t' <"$work/captures/$r" | tail -c 1)" = "}" ] || fail "$r is not a JSON object"
done
for p in "${pngs[@]}"; do
  [ -s "$work/captures/$p.png" ] || fail "no $p.png"
done
for ((i = 0; i < ${#saves[@]}; i += 2)); do
  grep -qF -- "${saves[i + 1]}" "$player/${saves[i]}" 2>/dev/null || fail "${saves[i]} does not hold ${saves[i + 1]}"
done
n=$(find "$work/captures" -name '*.png' | wc -l)
[ "$n" -ge "$min_pngs" ] || fail "$n pictures, expected at least $min_pngs"
(cd "$player" && sha256sum -c --quiet "$work/player.sum") || fail "the player's files changed"
exit 0

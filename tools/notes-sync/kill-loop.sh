#!/usr/bin/env bash
# Kills the notes manager with SIGKILL again and again while it adds, edits and deletes notes
# against the sample platform, then lets one last run send what waits and compares both sides.
# Usage: tools/notes-sync/kill-loop.sh [KILLS] [PORT]   (from the top folder, after scripts/build)
# Exit status 0 when both sides hold the same notes and nothing waits.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${TARVEL_BUILD_DIR:-$root/build}"
kills="${1:-60}"
port="${2:-18707}"
work="$(mktemp -d /tmp/notes-kill-loop.XXXXXX)"
services="$work/services.ini"
item=7777

"$build/tools/sample-platform/sample-platform" --port "$port" --services "$services" >"$work/platform.log" 2>&1 &
platform=$!
trap 'kill "$platform" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -f "$services" ] && break; sleep 0.1; done
export TARVEL_SERVICES="$services" QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='*.debug=false;*.warning=false'

sync_tool="$build/tools/notes-sync/notes-sync"
for i in $(seq "$kills"); do
  "$sync_tool" --workdir "$work/wd" --uid 1001 --item "$item" --churn >/dev/null 2>&1 &
  child=$!
  # Somewhere between a fraction of a second and two seconds into its work.
  sleep "$(awk -v s="$RANDOM" 'BEGIN { srand(s); printf "%.3f", 0.2 + rand() * 1.8 }')"
  kill -9 "$child"
  wait "$child" 2>/dev/null || true
  printf '.'
done
echo
echo "$kills kills done; sending what waits and comparing"
"$sync_tool" --workdir "$work/wd" --uid 1001 --item "$item" --compare 2>/dev/null

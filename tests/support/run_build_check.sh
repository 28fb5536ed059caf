#!/usr/bin/env bash
# tools/run-build, fed the output of a failing build, exits with its status, shows the
# compiler's error and names the failed target, on a terminal (through script(1)) and off one.
set -uo pipefail
run_build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "run-build check: $*" >&2; exit 1; }

cat >"$work/ninja-fails" <<'STEPS'
#!/bin/sh
echo "[1/3] Building CXX object a.o"
echo "[2/3] Building CXX object b.o"
echo "FAILED: b.o "
echo "c++ -c b.cpp -o b.o"
echo "b.cpp:3:1: error: expected ';' before '}' token" >&2
echo "ninja: build stopped: subcommand failed."
exit 1
STEPS
cat >"$work/make-fails" <<'STEPS'
#!/bin/sh
echo "[ 50%] Building CXX object CMakeFiles/x.dir/x.cpp.o"
echo "x.cpp:1:1: error: unknown type name 'nope'"
echo "make[2]: *** [CMakeFiles/x.dir/build.make:76: CMakeFiles/x.dir/x.cpp.o] Error 1"
exit 2
STEPS
cat >"$work/builds" <<'STEPS'
#!/bin/sh
echo "[1/2] Building CXX object a.o"
echo "[2/2] Linking CXX executable a"
STEPS
chmod +x "$work"/*-fails "$work/builds"

expect() {  # output, text that must be in it, what it shows
  grep -qF -- "$2" <<<"$1" || fail "$3: missing \"$2\" in:"$'\n'"$1"
}

for mode in plain terminal; do
  run() {
    if [ $mode = plain ]; then
      "$run_build" "step" "$work/log" "$@" 2>&1 </dev/null | cat
      return "${PIPESTATUS[0]}"
    fi
    # script(1) gives the command a terminal; its own status is the command's.
    script -qec "$run_build step $work/log $*" /dev/null </dev/null
  }
  if [ $mode = terminal ] && ! command -v script >/dev/null; then
    echo "run-build check: no script(1), terminal mode not checked"
    continue
  fi
  out=$(run "$work/ninja-fails"); rc=$?
  [ $rc -eq 1 ] || fail "$mode: a failed ninja build exits $rc, not 1"
  expect "$out" "b.cpp:3:1: error: expected ';'" "$mode: the compiler's error"
  expect "$out" "step failed (exit 1) at: b.o" "$mode: the failed target"
  out=$(run "$work/make-fails"); rc=$?
  [ $rc -eq 2 ] || fail "$mode: a failed make build exits $rc, not 2"
  expect "$out" "x.cpp:1:1: error: unknown type name" "$mode: the compiler's error"
  expect "$out" "at: CMakeFiles/x.dir/build.make:76: CMakeFiles/x.dir/x.cpp.o" "$mode: the target"
  out=$(run "$work/builds"); rc=$?
  [ $rc -eq 0 ] || fail "$mode: a good build exits $rc"
  grep -q "failed" <<<"$out" && fail "$mode: a good build reports a failure: $out"
  if [ $mode = terminal ]; then
    # Progress rewrites one line: no step ends with a new line of its own.
    [ "$(grep -c 'Building CXX object' <<<"$out")" -le 1 ] || fail "terminal: one line per step: $out"
    expect "$out" $'\r' "terminal: the updating line"
    expect "$out" "step: 2 steps" "terminal: the summary"
  else
    expect "$out" "[2/2] Linking CXX executable a" "plain: every step"
  fi
done
echo "run-build check: passed"

#!/usr/bin/env bash
# Installs what the tests need and runs them, saying what it does and how
# long each step took:
#   - Chromium from the distribution's packages, for the browser tests (as
#     root, or through sudo);
#   - a virtual environment in .venv with the build tools, then tessivar with
#     its test and docs extras.
#
#   tools/run-tests.sh [PYTEST-ARGUMENTS...]   set up, build, run the tests
#   tools/run-tests.sh --setup-only            set up and build, run nothing
#
# The module is built in .build/ with the same tools every time, so after a
# change to Python code or tests nothing is compiled again and the set-up
# takes seconds: `tools/run-tests.sh tests/kit/test_kit.py` is the quick loop.
# The tests run on every core; TESSIVAR_TEST_WORKERS=N sets how many workers.
set -euo pipefail
cd "$(dirname "$0")/.."

VENV=.venv
BUILD_DIR=.build/cp313

setup_only=false
if [ "${1:-}" = --setup-only ]; then
  setup_only=true
  shift
fi

step_started=0
step() {
  echo "run-tests: $*"
  step_started=$SECONDS
}
step_done() {
  echo "run-tests: done in $((SECONDS - step_started)) s"
}

if [ "$setup_only" = false ] && [ ! -x /usr/bin/chromium ]; then
  if [ "$(id -u)" = 0 ]; then sudo=""; elif command -v sudo >/dev/null; then sudo="sudo"; else sudo="none"; fi
  if [ "$sudo" != none ] && command -v apt-get >/dev/null; then
    step "installing Chromium from the distribution's packages, for the browser tests (a minute or two)…"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends chromium
    step_done
  else
    echo "run-tests: cannot install Chromium here; the browser tests will be skipped" >&2
  fi
fi

if [ ! -x "$VENV/bin/python" ]; then
  step "making the virtual environment $VENV…"
  python3.13 -m venv "$VENV"
  step_done
fi

step "installing the build tools into $VENV…"
"$VENV/bin/python" -m pip install --progress-bar off 'scikit-build-core>=0.11' 'cmake>=3.24' 'ninja>=1.10' \
  | { grep --line-buffered -v '^Requirement already satisfied' || true; }
step_done

if [ -f "$BUILD_DIR/build.ninja" ]; then
  step "building the module in $BUILD_DIR, only what changed, and installing tessivar with its test and docs extras…"
else
  step "building the module in $BUILD_DIR, about a minute, and installing tessivar with its test and docs extras…"
fi
# Without build isolation the build tree sees the same tools every time, so
# CMake and Ninja rebuild only what changed; -v shows their progress.
"$VENV/bin/python" -m pip install --progress-bar off --no-build-isolation -v -Cbuild-dir="$BUILD_DIR" '.[test,docs]' \
  | { grep --line-buffered -E '^(Collecting|Installing collected|Successfully)' || true; }
step_done

if [ "$setup_only" = true ]; then
  exit 0
fi
# The tests run on every core (pytest-xdist), a file's tests on one worker so
# that each file's fixtures are made once; then the tests marked alone, which
# need the machine to themselves, one at a time. Either pass finding no test
# to run among the arguments is not a failure; a failure in the first ends the
# run where -x asks for that.
step "running the tests on every core, the tests marked alone after them…"
status=0
"$VENV/bin/python" -m pytest -n "${TESSIVAR_TEST_WORKERS:-auto}" --dist loadfile --alone exclude "$@" || status=$?
if [ "$status" = 0 ] || [ "$status" = 5 ] || [[ ! " $* " =~ " -x "|" --exitfirst " ]]; then
  alone_status=0
  "$VENV/bin/python" -m pytest --alone only "$@" || alone_status=$?
  if [ "$status" = 5 ] || { [ "$status" = 0 ] && [ "$alone_status" != 5 ]; }; then
    status=$alone_status
  fi
fi
step_done
exit "$status"

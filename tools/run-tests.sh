#!/usr/bin/env bash
# Installs what the tests need and runs them all:
#   - Chromium from the distribution's packages, for the gallery's browser
#     test (as root, or through sudo);
#   - a virtual environment in .venv with tessivar and its test extra.
# Arguments are passed on to pytest.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ ! -x /usr/bin/chromium ]; then
  if [ "$(id -u)" = 0 ]; then sudo=""; elif command -v sudo >/dev/null; then sudo="sudo"; else sudo="none"; fi
  if [ "$sudo" != none ] && command -v apt-get >/dev/null; then
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq chromium >/dev/null
  else
    echo "run-tests: cannot install Chromium here; the browser test will be skipped" >&2
  fi
fi

python3.13 -m venv .venv
.venv/bin/python -m pip install --quiet '.[test]'
exec .venv/bin/python -m pytest "$@"

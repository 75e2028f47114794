#!/usr/bin/env bash
# Installs, with apt-get, whatever the build and the tests need and the machine
# lacks (clang and its fuzzer runtime for scripts/fuzz.sh, valgrind for
# scripts/valgrind-e2e.sh), and generates a locale with a decimal comma for
# the locale tests.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
PKGS=(cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev locales
  clang libclang-rt-14-dev valgrind)
MISSING=()
for p in "${PKGS[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || MISSING+=("$p")
done
if [ ${#MISSING[@]} -gt 0 ]; then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${MISSING[@]}"
fi
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "warning: could not generate de_DE.UTF-8" >&2
fi

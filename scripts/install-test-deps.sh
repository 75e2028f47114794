#!/usr/bin/env bash
# Installs, with apt-get, what the tests, the fuzzing and the benchmarks need
# beyond the build (scripts/install-deps.sh, run first): GoogleTest and
# Google Benchmark, clang with its sanitizer and fuzzer run-time of the same
# version, valgrind, pkg-config for the installation test, and a locale with
# a decimal comma for the locale tests. Works as root, or as a user through
# sudo; installs only what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# shellcheck source=scripts/lib/apt.sh
. scripts/lib/apt.sh
# The GUI tests run on a virtual display (Xvfb; xauth and a font are only
# recommendations of its package, and without a font every label is boxes)
# and send real input through the X server's test extension.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev valgrind pkgconf locales binutils clang
  xvfb xauth fonts-dejavu-core libxtst-dev)
qmr_apt_install "${TEST_PACKAGES[@]}"

# The sanitizer and fuzzer run-time of the clang that is installed, whatever
# its version: the package named after clang's major version.
major=$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)
if [ -z "$major" ]; then
  echo "error: cannot read the version of clang" >&2
  exit 1
fi
qmr_apt_install "libclang-rt-$major-dev"

if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  qmr_as_root localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "warning: could not generate de_DE.UTF-8" >&2
fi

#!/usr/bin/env bash
# Installs, with apt-get, what building the library and the sample host and
# running them needs (the setup of scripts/run-example.sh). The test, fuzzing
# and benchmark toolchain is scripts/install-test-deps.sh. Works as root, or
# as a user through sudo; installs only what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib/apt.sh
. scripts/lib/apt.sh
# Add a package here when the build needs it (a GUI module adds its toolkit).
BUILD_PACKAGES=(cmake g++ make)
qmr_apt_install "${BUILD_PACKAGES[@]}"

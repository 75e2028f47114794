#!/usr/bin/env bash
# Installs, with apt-get, what building the library and the sample host and
# running them needs (the setup of scripts/run-example.sh). The test, fuzzing
# and benchmark toolchain is scripts/install-test-deps.sh. Works as root, or
# as a user through sudo; installs only what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib/apt.sh
. scripts/lib/apt.sh
# The dialog module is built on wxWidgets over GTK 3 (and pkg-config finds GTK).
BUILD_PACKAGES=(cmake g++ make pkgconf libwxgtk3.2-dev libgtk-3-dev)
qmr_apt_install "${BUILD_PACKAGES[@]}"

# Shared by the install scripts: installs Debian packages with apt-get, as
# root or through sudo. Source it, then call qmr_apt_install with package
# names; a name of the form "a|b" takes the first of a and b that the
# archive has (for packages renamed between Debian releases).

if [ "$(id -u)" -eq 0 ]; then
  QMR_SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  QMR_SUDO=(sudo)
else
  QMR_SUDO=()
fi
QMR_APT_UPDATED=0

qmr_as_root() {
  if [ "$(id -u)" -ne 0 ] && [ ${#QMR_SUDO[@]} -eq 0 ]; then
    echo "error: installing packages needs root; run as root or install sudo" >&2
    return 1
  fi
  "${QMR_SUDO[@]}" "$@"
}

qmr_apt_update() {
  if [ "$QMR_APT_UPDATED" -eq 0 ]; then
    qmr_as_root apt-get update
    QMR_APT_UPDATED=1
  fi
}

# True when one of the alternatives of a|b is installed.
qmr_installed() {
  local alt
  local IFS='|'
  for alt in $1; do
    if dpkg-query -W -f='${Status}' "$alt" 2>/dev/null | grep -q 'install ok installed'; then return 0; fi
  done
  return 1
}

# The first alternative of a|b that the archive has (after an update).
qmr_available() {
  local alt
  local IFS='|'
  for alt in $1; do
    if apt-cache show "$alt" >/dev/null 2>&1; then
      echo "$alt"
      return 0
    fi
  done
  return 1
}

qmr_apt_install() {
  local missing=() p name
  for p in "$@"; do
    qmr_installed "$p" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  qmr_apt_update || return 1
  local names=()
  for p in "${missing[@]}"; do
    if name=$(qmr_available "$p"); then
      names+=("$name")
    else
      echo "error: the package archive has none of: ${p//|/, }" >&2
      return 1
    fi
  done
  qmr_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${names[@]}"
}

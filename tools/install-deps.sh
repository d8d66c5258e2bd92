#!/usr/bin/env bash
# Installs the Debian 12 packages that building (and, with "test", testing)
# Listowiec needs. Safe to run again: apt-get skips what is already there.
set -euo pipefail
# media-types gives /etc/mime.types, the attachment types by file name;
# libxml2-dev reads HTML bodies for their plain-text part.
packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-multimedia-dev libgl-dev libssl-dev
          libsecret-1-dev libidn2-dev libxml2-dev qt6-translations-l10n ccache lld media-types)
if [[ "${1:-}" == test ]]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev python3 python3-aiosmtpd
             python3-cryptography openssl clang libclang-rt-14-dev
             dpkg-dev fakeroot file lintian man-db desktop-file-utils appstream spamassassin
             dbus gnome-keyring libsecret-tools strace exim4-daemon-light)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

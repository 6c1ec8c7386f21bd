#!/usr/bin/env bash
# Installs what the build needs on Debian 12, only where it is missing.
set -euo pipefail
pkgs=(build-essential cmake qt6-base-dev qt6-svg-dev libsqlite3-dev
      fonts-ipafont-gothic fonts-ipafont-mincho libbenchmark-dev
      qt6-translations-l10n)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi

#!/usr/bin/env bash
# Installs every Debian package the build and the tests need. Safe to run again: it only installs
# what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev qt6-serialport-dev
  qt6-image-formats-plugins
  # Qt's own buttons and dialogs in the program's languages.
  qt6-translations-l10n
  libqt6opengl6-dev libgl-dev
  zlib1g-dev libminizip-dev libhidapi-dev libcurl4-openssl-dev
  libudev-dev
  qtkeychain-qt6-dev libxlsxwriter-dev
  # Reads the web service's HTML into the small page the news window shows, in the page reader,
  # whose kernel filter keeps it from opening a file or a socket.
  libxml2-dev libseccomp-dev
  qt6-webengine-dev xvfb xauth
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # bench/side_by_side.sh compares two builds' figures with the benchmark library's compare.py.
  libbenchmark-tools python3-scipy
  # The fuzz targets (tests/fuzz) build with clang and link its fuzzer runtime.
  clang libclang-rt-14-dev
  # The format test lays every source out with this version.
  clang-format-14
  fonts-liberation fonts-liberation2 fonts-dejavu-core
  adwaita-icon-theme
  unzip
  poppler-utils
  # Reads the spreadsheet exports back in the tests.
  python3-openpyxl
  # Opens the spreadsheet and presentation exports in the tests, as an office suite on the desktop does.
  libreoffice-calc-nogui libreoffice-impress-nogui
  locales
  desktop-file-utils shared-mime-info libxml2-utils
  # The word list that tools/dictgen turns into the predictive-text dictionary data/texting/English.dic.
  wbritish
  # The desktop overlay: its X input shape, real clicks in tests, and the desktop the window-mode
  # tests start on their virtual display (a window manager and a compositing manager).
  libxcb-shape0-dev libxcb-xtest0-dev xcompmgr openbox
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=""
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq || true
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The number-text tests run once under a German locale (decimal comma) to show that the program's
# texts keep the point; make that locale available when it is not.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  echo "setup: generating the de_DE.UTF-8 locale"
  sudo_cmd=""
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
  if [ -f /etc/locale.gen ] && grep -q '^# *de_DE.UTF-8 UTF-8' /etc/locale.gen; then
    $sudo_cmd sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  elif ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | $sudo_cmd tee -a /etc/locale.gen >/dev/null
  fi
  $sudo_cmd locale-gen
fi

#!/usr/bin/env bash
# Installs every Debian package the player needs to build, test and run.
# Idempotent; run as root. Skips apt entirely when everything is already present.
set -euo pipefail

PACKAGES=(
  cmake ninja-build ccache pkg-config make g++ clang libclang-rt-14-dev python3
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libglew-dev libgl-dev libegl-dev libglu1-mesa-dev
  libgl1-mesa-dri libegl-mesa0 libglx-mesa0 xvfb xauth libxtst6
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev libswscale-dev ffmpeg iso-codes
  liblua5.4-dev lua5.4 lua-socket-dev lua-filesystem-dev lua-rex-pcre2-dev lua-sql-sqlite3-dev
  libpcre2-dev libsqlite3-dev libutf8proc-dev unicode-data binutils locales
  libasmjit-dev antlr4 libantlr4-runtime-dev uuid-dev glslang-dev glslang-tools
  libbox2d-dev libassimp-dev libglm-dev rapidjson-dev librapidxml-dev
  libfreetype-dev libharfbuzz-dev libfontconfig-dev fonts-dejavu-core
  libpng-dev libwebp-dev libjpeg62-turbo-dev libturbojpeg0-dev
  libogg-dev libvorbis-dev libopus-dev libopusfile-dev zlib1g-dev
  libcurl4-openssl-dev ca-certificates libssl-dev python3-fonttools libopenal-dev libstb-dev librsvg2-dev libcairo2-dev libpolyclipping-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages present"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages (${missing[*]}); run this script as root" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${PACKAGES[@]}"

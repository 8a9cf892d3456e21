#!/usr/bin/env bash
# Installs what the build, the programs and the tests need on Debian 12.
# Safe to run again: it installs only what is missing and refreshes node_modules
# only when the lock file changed.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config git
  zlib1g-dev libpng-dev libqpdf-dev qpdf libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  nodejs npm
  fp-utils            # chmcmd compiles the plug-in's help file
  poppler-utils       # pdftoppm, to look at the documents we make
  xdg-utils           # the desktop opener behind ShellExecuteA
  libsodium-dev       # Argon2id and XChaCha20-Poly1305 of the RP toolkit
  libdeflate-dev      # whole-buffer deflate: PRC sections compressed several times faster than zlib
  libocct-data-exchange-dev   # Open CASCADE STEP and IGES readers: the exchange route, the IGES tests' oracle
  libocct-ocaf-dev            # Open CASCADE documents (XDE): names, colours, layers and assemblies of STEP and IGES files
  libocct-modeling-algorithms-dev   # Open CASCADE BRepMesh: tessellates breps, surfaces and extrusions for display
  python3-ezdxf       # reads back the DXF files we write (tests/velio_dxf)
  libassimp-dev       # assimp, the STL and OBJ peer of the mesh-format tests and benchmarks
  admesh              # a second STL reader for the mesh-format tests
)

missing=()
for p in "${packages[@]}"; do
  if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != "install ok installed" ]; then
    missing+=("$p")
  fi
done
# Node.js may come from elsewhere than Debian; any working node and npm will do.
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for p in "${missing[@]}"; do [[ "$p" == nodejs || "$p" == npm ]] || filtered+=("$p"); done
  missing=("${filtered[@]+"${filtered[@]}"}")
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The reference 3DM reader for the tests (version pinned in package.json).
stamp=node_modules/.lock-hash
want=$(sha256sum package-lock.json | cut -d' ' -f1)
if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$want" ]; then
  echo "setup: npm ci"
  npm ci --no-audit --no-fund --loglevel=error
  echo "$want" > "$stamp"
fi

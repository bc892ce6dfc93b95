#!/bin/sh
# Installs every Debian package the project needs. Idempotent: when all are
# present it asks no package registry and returns at once.
set -eu

PACOTES="
cmake ninja-build ccache g++ make pkg-config
qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libqt6sql6-ibase libqt6sql6-mysql qt6-serialport-dev libqt6serialport6
libgl-dev
libfbclient2 firebird-dev firebird3.0-server-core firebird3.0-utils firebird3.0-server
libxml2-dev libxml2-utils libxmlsec1-dev xmlsec1 libssl-dev libcurl4-openssl-dev libqrencode-dev libzip-dev libsodium-dev
googletest libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
xvfb xauth socat fonts-dejavu-core fonts-dejavu-extra clang-format poppler-utils cups-client
"

faltando=""
for p in $PACOTES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        faltando="$faltando $p"
    fi
done

[ -z "$faltando" ] && exit 0

echo "Instalando:$faltando"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
# The full server package must not start a system-wide service nor ask questions.
echo "firebird3.0-server shared/firebird/enabled boolean false" | $SUDO debconf-set-selections 2>/dev/null || true
$SUDO apt-get update -qq
$SUDO apt-get install -y --no-install-recommends $faltando

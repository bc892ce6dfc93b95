#!/bin/sh
# Creates the demonstration installation DEMO with the program built in BUILD,
# unless it is already there (`make demo-reset` removes it first).
#   scripts/cria-demo.sh BUILD DEMO
set -eu
[ $# -eq 2 ] || { echo "uso: $0 BUILD DEMO" >&2; exit 2; }
BUILD=$1
DEMO=$2
if [ -f "$DEMO/DADOS/SAT.FDB" ] && [ -f "$DEMO/DADOS/TALVORA.FDB" ]; then
    exit 0
fi
SAT=$(find "$BUILD" -name libsatemulador.so -print -quit 2>/dev/null || true)
if [ -n "$SAT" ]; then
    set -- --sat "$(realpath "$SAT")"
else
    set --
fi
QT_QPA_PLATFORM=offscreen "$BUILD/pdv" --cria-demo "$DEMO" "$@"

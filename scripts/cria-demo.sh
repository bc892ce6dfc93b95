#!/bin/sh
# Creates the demonstration installation DEMO with the program built in BUILD; an
# existing one is kept as it is (`make demo-reset` removes it first). Prints where it
# is and the demo logins.
#   scripts/cria-demo.sh BUILD DEMO
set -eu
[ $# -eq 2 ] || { echo "uso: $0 BUILD DEMO" >&2; exit 2; }
BUILD=$1
DEMO=$2
SAT=$(find "$BUILD" -name libsatemulador.so -print -quit 2>/dev/null || true)
if [ -n "$SAT" ]; then
    set -- --sat "$(realpath "$SAT")"
else
    set --
fi
QT_QPA_PLATFORM=offscreen "$BUILD/pdv" --cria-demo "$DEMO" "$@"

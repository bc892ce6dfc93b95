#!/bin/sh
# Runs a Firebird 3 server in the foreground on a loopback port of its own, for
# tests and trials of the server mode. It uses the system's Firebird installation
# (its character sets and its SYSDBA, whose password Debian keeps in
# /etc/firebird/3.0/SYSDBA.password) with a private lock folder under PASTA, so it
# runs beside the system service and the embedded engine without sharing state.
# Databases are reached as "localhost/PORTA:/caminho/BANCO.FDB".
#   scripts/servidor-firebird.sh PASTA PORTA
set -eu
[ $# -eq 2 ] || { echo "uso: $0 PASTA PORTA" >&2; exit 2; }
PASTA=$(realpath -m "$1")
PORTA=$2
SERVIDOR=/usr/sbin/firebird
[ -x "$SERVIDOR" ] || { echo "$SERVIDOR não encontrado (pacote firebird3.0-server)" >&2; exit 3; }
case "$PORTA" in *[!0-9]* | "") echo "porta inválida: $PORTA" >&2; exit 2 ;; esac

mkdir -p "$PASTA/lock" "$PASTA/tmp"
export FIREBIRD_LOCK="$PASTA/lock" FIREBIRD_TMP="$PASTA/tmp"
exec "$SERVIDOR" -p "$PORTA"

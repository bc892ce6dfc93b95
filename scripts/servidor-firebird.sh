#!/bin/sh
# Runs a private Firebird 3 server in the foreground, for tests and trials of the
# server mode: its own configuration folder PASTA (firebird.conf, security
# database, locks), listening on 127.0.0.1:PORTA only, user SYSDBA with SENHA.
# Databases are reached as "localhost/PORTA:/caminho/BANCO.FDB".
#   scripts/servidor-firebird.sh PASTA PORTA SENHA
set -eu
[ $# -eq 3 ] || { echo "uso: $0 PASTA PORTA SENHA" >&2; exit 2; }
PASTA=$(realpath -m "$1")
PORTA=$2
SENHA=$3
FB=/usr/lib/x86_64-linux-gnu/firebird/3.0
SERVIDOR=/usr/sbin/firebird
[ -x "$SERVIDOR" ] || { echo "$SERVIDOR não encontrado (pacote firebird3.0-server)" >&2; exit 3; }
case "$SENHA" in *"'"*) echo "a senha não pode conter apóstrofo" >&2; exit 2 ;; esac

mkdir -p "$PASTA/lock" "$PASTA/tmp"
for item in plugins intl firebird.msg plugins.conf; do
    ln -sfn "$FB/$item" "$PASTA/$item"
done
: > "$PASTA/databases.conf"
cat > "$PASTA/firebird.conf" <<CONF
RemoteServicePort = $PORTA
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $PASTA/security3.fdb
AuthServer = Srp
UserManager = Srp
WireCrypt = Enabled
ServerMode = Super
CONF

export FIREBIRD="$PASTA" FIREBIRD_LOCK="$PASTA/lock" FIREBIRD_TMP="$PASTA/tmp"
if [ ! -f "$PASTA/security3.fdb" ]; then
    isql-fb -q -user SYSDBA > "$PASTA/isql.log" 2>&1 <<SQL
create database '$PASTA/security3.fdb';
create or alter user SYSDBA password '$SENHA' using plugin Srp;
commit;
SQL
fi
exec "$SERVIDOR"

#!/usr/bin/env bash
# Un clúster de PostgreSQL desechable para las pruebas y mediciones: initdb en una carpeta
# temporal, confianza solo en loopback, un puerto libre. El servidor se niega a correr como root,
# así que siendo root corre como el usuario `postgres`.
#   scripts/postgres-desechable.sh iniciar   → imprime la carpeta y la URL (CARPETA URL)
#   scripts/postgres-desechable.sh detener CARPETA
set -euo pipefail
BIN="${TOLVENA_PG_BIN:-/usr/lib/postgresql/15/bin}"

como_postgres() {
  if [[ $(id -u) -eq 0 ]]; then runuser -u postgres -- "$@"; else "$@"; fi
}

# Un puerto al azar en el que nadie escucha (si otro lo toma antes, pg_ctl falla y se prueba otro).
puerto_libre() {
  local p
  while :; do
    p=$((20000 + RANDOM % 40000))
    (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null || { echo "$p"; return; }
  done
}

iniciar() {
  local carpeta
  carpeta=$(mktemp -d /tmp/tolvena-pg-XXXXXX)
  chmod 0755 "$carpeta"
  [[ $(id -u) -eq 0 ]] && chown postgres: "$carpeta"
  como_postgres "$BIN/initdb" -D "$carpeta/datos" -U tolvena --auth=trust -E UTF8 --locale=C.UTF-8 >"$carpeta/initdb.log" 2>&1 ||
    { cat "$carpeta/initdb.log" >&2; exit 1; }
  local puerto
  for _ in 1 2 3 4 5; do
    puerto=$(puerto_libre)
    # Solo loopback; el socket Unix en la carpeta del clúster (no en /var/run). fsync queda como en
    # producción: las mediciones y la prueba de reinicio miden confirmaciones durables. Va en
    # postgresql.auto.conf para que un `pg_ctl start` posterior (las pruebas de reinicio) lo repita.
    printf "port = %s\nunix_socket_directories = '%s'\nlisten_addresses = '127.0.0.1'\nmax_connections = 300\n" \
      "$puerto" "$carpeta" | como_postgres tee "$carpeta/datos/postgresql.auto.conf" >/dev/null
    if como_postgres "$BIN/pg_ctl" -D "$carpeta/datos" -l "$carpeta/servidor.log" -w -t 60 start >/dev/null; then
      como_postgres "$BIN/createdb" -h 127.0.0.1 -p "$puerto" -U tolvena tolvena
      echo "$carpeta postgresql://tolvena@127.0.0.1:$puerto/tolvena"
      return 0
    fi
  done
  cat "$carpeta/servidor.log" >&2
  exit 1
}

detener() {
  local carpeta="$1"
  [[ -d "$carpeta/datos" ]] || return 0
  como_postgres "$BIN/pg_ctl" -D "$carpeta/datos" -m fast -w stop >/dev/null || true
  rm -rf "$carpeta"
}

case "${1:-}" in
  iniciar) iniciar ;;
  detener) detener "$2" ;;
  *) echo "Uso: $0 iniciar | detener CARPETA" >&2; exit 2 ;;
esac

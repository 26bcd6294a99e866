#!/usr/bin/env bash
# Entorno de las pruebas de ventana real: un Xvfb propio, una sesión D-Bus privada con
# gnome-keyring desbloqueado (Secret Service), trayer como bandeja del sistema (XEmbed) y un HOME
# temporal; corre dentro la orden dada y lo desarma todo al terminar.
# Uso: entorno.sh <programa> [argumentos…]
set -euo pipefail
tmp="$(mktemp -d -t tolvena-ventana-XXXXXX)"
xvfb=""
limpiar() {
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$tmp"
}
trap limpiar EXIT

# Xvfb anuncia el número de pantalla por el descriptor 3 cuando ya acepta clientes.
mkfifo "$tmp/pantalla"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$tmp/pantalla" 2>"$tmp/xvfb.log" &
xvfb=$!
read -r pantalla <"$tmp/pantalla"

mkdir -p "$tmp/home" "$tmp/runtime" "$tmp/tmp"
chmod 700 "$tmp/runtime"
export DISPLAY=":$pantalla" HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime" TMPDIR="$tmp/tmp"
export XDG_DATA_HOME="$tmp/home/.local/share" XDG_CACHE_HOME="$tmp/home/.cache" XDG_CONFIG_HOME="$tmp/home/.config"
export GDK_BACKEND=x11 NO_AT_BRIDGE=1 WEBKIT_DISABLE_COMPOSITING_MODE=1
export TOLVENA_PRUEBA_TMP="$tmp"

estado=0
dbus-run-session -- bash -c '
  set -euo pipefail
  printf "%s" "clave-de-prueba" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  trayer --edge top --align right --widthtype request --height 32 --SetDockType false --transparent false \
    --tint 0x202020 >"$TOLVENA_PRUEBA_TMP/trayer.log" 2>&1 &
  trayer=$!
  xdotool search --sync --class trayer >/dev/null
  estado=0
  "$@" || estado=$?
  kill "$trayer" 2>/dev/null || true
  exit "$estado"
' entorno "$@" || estado=$?
exit "$estado"

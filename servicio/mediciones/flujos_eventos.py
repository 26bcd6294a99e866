#!/usr/bin/env python3
"""Mediciones del flujo de cambios y de la descarga del catálogo contra un tolvena-servicio real.

Arranca el servicio en un puerto libre de 127.0.0.1 con datos temporales, crea una cuenta y mide:

  1. flujos SSE inactivos sostenidos por el proceso y su memoria (RSS) por flujo;
  2. el tiempo desde un cambio (POST /productos) hasta que cada flujo abierto recibe su evento;
  3. la descarga completa del catálogo con muchos productos.

Solo habla con 127.0.0.1 y todo está acotado en cantidad y tiempo. No es una prueba: imprime cifras.

Uso: servicio/mediciones/flujos_eventos.py [--binario RUTA] [--flujos 10000] [--abiertos 1000]
                                          [--cambios 20] [--productos 20000]
"""

import argparse
import asyncio
import http.client
import json
import os
import resource
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import uuid

RAIZ = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def puerto_libre():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for linea in f:
            if linea.startswith("VmRSS:"):
                return int(linea.split()[1])
    return 0


class Api:
    def __init__(self, puerto):
        self.puerto = puerto
        self.token = None
        self.local = threading.local()

    def _conexion(self):
        c = getattr(self.local, "c", None)
        if c is None:
            c = http.client.HTTPConnection("127.0.0.1", self.puerto, timeout=30)
            self.local.c = c
        return c

    def pedir(self, metodo, camino, cuerpo=None, dispositivo=None):
        cabeceras = {"content-type": "application/json"}
        if self.token:
            cabeceras["authorization"] = "Bearer " + self.token
        if dispositivo:
            cabeceras["x-dispositivo-id"] = dispositivo
        datos = None if cuerpo is None else json.dumps(cuerpo)
        for intento in range(2):
            c = self._conexion()
            try:
                c.request(metodo, "/api" + camino, body=datos, headers=cabeceras)
                r = c.getresponse()
                texto = r.read()
                break
            except (http.client.HTTPException, ConnectionError):
                self.local.c = None
                if intento:
                    raise
        if r.status >= 300:
            raise RuntimeError(f"{metodo} {camino}: {r.status} {texto[:200]!r}")
        return json.loads(texto) if texto else None, len(texto)


def esperar_salud(api, proceso, plazo=30):
    limite = time.monotonic() + plazo
    while time.monotonic() < limite:
        if proceso.poll() is not None:
            raise RuntimeError("el servicio terminó al arrancar")
        try:
            api.pedir("GET", "/salud")
            return
        except (OSError, RuntimeError):
            time.sleep(0.05)  # solo el script espera al arranque; las pruebas nunca duermen
    raise RuntimeError("el servicio no respondió a tiempo")


async def abrir_flujo(puerto, token, listos, cola=None):
    lector, escritor = await asyncio.open_connection("127.0.0.1", puerto)
    escritor.write(
        (
            "GET /api/sync/eventos HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n"
            f"Authorization: Bearer {token}\r\nx-dispositivo-id: medicion\r\n\r\n"
        ).encode()
    )
    await escritor.drain()
    cabeza = await lector.readuntil(b"\r\n\r\n")
    if not cabeza.startswith(b"HTTP/1.1 200"):
        raise RuntimeError(cabeza[:80])
    listo = False
    while True:
        linea = await lector.readline()
        if not linea:
            return
        if linea.startswith(b": conectado") and not listo:
            listo = True
            listos.append(1)
        elif linea.startswith(b"data: ") and b'"cambio"' in linea and cola is not None:
            cola.append(time.perf_counter())


async def medir_flujos(args, api, pid):
    base = rss_kib(pid)
    listos = []
    tareas = []
    inicio = time.perf_counter()
    for i in range(args.flujos):
        tareas.append(asyncio.create_task(abrir_flujo(api.puerto, api.token, listos)))
        if i % 500 == 499:
            await asyncio.sleep(0)
    limite = time.monotonic() + 120
    while len(listos) < args.flujos and time.monotonic() < limite:
        await asyncio.sleep(0.05)
    abiertos = time.perf_counter() - inicio
    # Que el servicio asiente sus búferes antes de leer la memoria.
    await asyncio.sleep(3)
    rss = rss_kib(pid)
    print(f"flujos inactivos: {len(listos)} de {args.flujos} abiertos en {abiertos:.1f} s")
    print(f"  RSS del servicio: {base / 1024:.1f} MiB sin flujos, {rss / 1024:.1f} MiB con ellos")
    if listos:
        print(f"  memoria por flujo: {(rss - base) * 1024 / len(listos) / 1024:.1f} KiB")
    for t in tareas:
        t.cancel()
    await asyncio.gather(*tareas, return_exceptions=True)


async def medir_latencia(args, api):
    listos = []
    colas = [[] for _ in range(args.abiertos)]
    tareas = [asyncio.create_task(abrir_flujo(api.puerto, api.token, listos, colas[i])) for i in range(args.abiertos)]
    limite = time.monotonic() + 60
    while len(listos) < args.abiertos and time.monotonic() < limite:
        await asyncio.sleep(0.02)
    print(f"latencia cambio → evento con {len(listos)} flujos abiertos, {args.cambios} cambios:")
    hasta_todos, por_flujo = [], []
    loop = asyncio.get_running_loop()
    # Los dos primeros cambios no cuentan (calentamiento).
    for n in range(args.cambios + 2):
        for c in colas:
            c.clear()
        cuerpo = {"sku": f"LAT-{n}-{uuid.uuid4().hex[:6]}", "nombre": f"Latencia {n}", "precio": "1000"}
        t0 = time.perf_counter()
        await loop.run_in_executor(None, api.pedir, "POST", "/productos", cuerpo)
        limite = time.monotonic() + 10
        while any(not c for c in colas[: len(listos)]) and time.monotonic() < limite:
            await asyncio.sleep(0.001)
        tiempos = [(c[0] - t0) * 1000 for c in colas[: len(listos)] if c]
        if tiempos and n >= 2:
            hasta_todos.append(max(tiempos))
            por_flujo.extend(tiempos)
    por_flujo.sort()
    if por_flujo:
        p = lambda q: por_flujo[min(len(por_flujo) - 1, int(q * len(por_flujo)))]
        print(
            f"  por flujo: mediana {p(0.5):.1f} ms, p95 {p(0.95):.1f} ms, p99 {p(0.99):.1f} ms, máx {por_flujo[-1]:.1f} ms"
        )
        print(f"  hasta el último flujo: mediana {statistics.median(hasta_todos):.1f} ms, máx {max(hasta_todos):.1f} ms")
        print("  (incluye el POST completo: validación, escritura, confirmación y reparto)")
    for t in tareas:
        t.cancel()
    await asyncio.gather(*tareas, return_exceptions=True)


def medir_catalogo(args, api):
    hilos = 8
    por_hilo = args.productos // hilos

    def crear(h):
        for i in range(por_hilo):
            api.pedir(
                "POST",
                "/productos",
                {"sku": f"C{h}-{i}", "nombre": f"Producto {h}-{i}", "precio": "2500", "codigoBarras": f"X{h}-{i}"},
            )

    t = time.perf_counter()
    ts = [threading.Thread(target=crear, args=(h,)) for h in range(hilos)]
    for x in ts:
        x.start()
    for x in ts:
        x.join()
    creados = por_hilo * hilos
    print(f"catálogo: {creados} productos creados por POST en {time.perf_counter() - t:.1f} s")
    for ronda in range(3):
        t = time.perf_counter()
        cursor = cursor_id = None
        paginas = recibidos = bytes_ = 0
        while True:
            camino = "/sync/catalogo"
            if cursor:
                camino += "?desde=" + cursor + ("&desdeId=" + cursor_id if cursor_id else "")
            pagina, n = api.pedir("GET", camino)
            paginas += 1
            bytes_ += n
            recibidos += len(pagina["productos"]) + len(pagina["terceros"])
            cursor, cursor_id = pagina.get("cursor") or cursor, pagina.get("cursorId")
            if not pagina["hayMas"] or paginas > 1000:
                break
        dt = time.perf_counter() - t
        print(
            f"  descarga completa {ronda + 1}: {recibidos} registros en {paginas} páginas, "
            f"{bytes_ / 1e6:.1f} MB, {dt:.2f} s ({recibidos / dt:.0f} registros/s)"
        )


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binario", default=os.path.join(RAIZ, "build/nativo/servicio/tolvena-servicio"))
    ap.add_argument("--flujos", type=int, default=10000)
    ap.add_argument("--abiertos", type=int, default=1000)
    ap.add_argument("--cambios", type=int, default=20)
    ap.add_argument("--productos", type=int, default=20000)
    args = ap.parse_args()

    # Cada flujo es un descriptor en el servicio y otro en este proceso: el límite se sube aquí
    # (el servicio lo hereda) y nunca por encima del máximo permitido.
    blando, duro = resource.getrlimit(resource.RLIMIT_NOFILE)
    deseado = min(duro, max(blando, args.flujos + 1024))
    resource.setrlimit(resource.RLIMIT_NOFILE, (deseado, duro))
    if args.flujos + 256 > deseado:
        args.flujos = deseado - 256
        print(f"(límite de descriptores {deseado}: se miden {args.flujos} flujos)")

    with tempfile.TemporaryDirectory(prefix="tolvena-medicion-") as datos:
        puerto = puerto_libre()
        proceso = subprocess.Popen(
            # Topes altos: se mide el proceso, no los topes de flujos por usuario ni de conexiones.
            [args.binario, "--puerto", str(puerto), "--datos", datos,
             "--maximo-flujos", "1000000,1000000", "--maximo-conexiones", "1000000,0"],
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        try:
            api = Api(puerto)
            esperar_salud(api, proceso)
            correo = f"medicion-{uuid.uuid4().hex[:8]}@ejemplo.co"
            cuenta, _ = api.pedir(
                "POST", "/auth/registro", {"nombre": "Medición", "correo": correo, "clave": "clave-larga-123", "aceptaTerminos": True}
            )
            api.token = cuenta.get("accessToken") or cuenta.get("token") or cuenta.get("tokenAcceso")
            if not api.token:
                raise RuntimeError(f"no encontré el token en {list(cuenta)}")
            asyncio.run(medir_flujos(args, api, proceso.pid))
            asyncio.run(medir_latencia(args, api))
            medir_catalogo(args, api)
        finally:
            proceso.terminate()
            try:
                proceso.wait(timeout=20)
            except subprocess.TimeoutExpired:
                proceso.kill()


if __name__ == "__main__":
    sys.exit(main())

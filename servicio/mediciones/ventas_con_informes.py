#!/usr/bin/env python3
"""Mediciones de carga contra un tolvena-servicio real en 127.0.0.1 (no es una prueba: imprime cifras).

  1. Latencia de una venta (POST /sync/comandos con una venta) de una empresa mientras otra empresa
     corre informes en paralelo sobre muchas líneas de venta: p50, p90, p99 y máximo, primero sin
     informes y luego con N hilos de informes.
  2. Memoria (RSS y su pico, VmHWM) del proceso bajo ráfagas de peticiones anónimas que piden derivar
     claves: restablecimientos con enlaces inventados, registros nuevos e ingresos fallidos.

Arranca el servicio en un puerto libre con datos temporales; todo está acotado en cantidad y tiempo.

Uso: servicio/mediciones/ventas_con_informes.py [--binario RUTA] [--lineas 200000] [--informes 8]
                                               [--ventas 400] [--rafaga 48]
"""

import argparse
import http.client
import json
import os
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import uuid
from datetime import datetime, timezone

RAIZ = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def puerto_libre():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def memoria_kib(pid):
    r = {}
    with open(f"/proc/{pid}/status") as f:
        for linea in f:
            clave, _, valor = linea.partition(":")
            if clave in ("VmRSS", "VmHWM"):
                r[clave] = int(valor.split()[0])
    return r


def pedir(puerto, metodo, camino, cuerpo=None, cabeceras=None, espera=120):
    c = http.client.HTTPConnection("127.0.0.1", puerto, timeout=espera)
    h = {"content-type": "application/json"}
    h.update(cabeceras or {})
    c.request(metodo, camino, body=None if cuerpo is None else json.dumps(cuerpo), headers=h)
    r = c.getresponse()
    datos = r.read()
    c.close()
    try:
        return r.status, json.loads(datos) if datos else None
    except ValueError:
        return r.status, None


class Empresa:
    def __init__(self, puerto, correo):
        self.puerto = puerto
        estado, r = pedir(puerto, "POST", "/api/auth/registro",
                          {"nombre": "Medición", "correo": correo, "clave": "Mostrador-2026", "aceptaTerminos": True})
        assert estado == 201, (estado, r)
        self.h = {"authorization": "Bearer " + r["accessToken"], "x-dispositivo-id": "medidor"}
        estado, b = pedir(puerto, "POST", "/api/bodegas", {"nombre": "Principal"}, self.h)
        assert estado == 201, b
        self.bodega = b["id"]
        estado, p = pedir(puerto, "POST", "/api/productos",
                          {"sku": "M-1", "nombre": "Pan", "precio": "1000", "ivaPorcentaje": "19", "categoria": "G"}, self.h)
        assert estado == 201, p
        self.producto = p["id"]

    def venta(self, lineas, creado):
        vid = str(uuid.uuid4())
        venta = {"id": vid, "serie": "CAJA", "bodegaId": self.bodega, "metodoPago": "efectivo", "creadoEn": creado,
                 "lineas": [{"productoId": self.producto, "cantidad": "1"} for _ in range(lineas)]}
        return {"id": vid, "dispositivoId": "medidor", "tipo": "venta.crear", "payload": venta, "creadoEn": creado}

    def enviar(self, comandos):
        estado, r = pedir(self.puerto, "POST", "/api/sync/comandos", {"comandos": comandos}, self.h)
        assert estado == 200, (estado, r)
        return r["resultados"]


def cifras(ms):
    ms = sorted(ms)
    p = lambda q: ms[min(len(ms) - 1, int(round(q * (len(ms) - 1))))]
    return f"n={len(ms)} p50={p(0.5):.1f} ms p90={p(0.9):.1f} ms p99={p(0.99):.1f} ms max={ms[-1]:.1f} ms"


def medir_ventas(empresa, cuantas, creado):
    ms = []
    for _ in range(cuantas):
        inicio = time.perf_counter()
        r = empresa.enviar([empresa.venta(3, creado)])
        ms.append((time.perf_counter() - inicio) * 1000)
        assert r[0]["estado"] == "aplicado", r
    return ms


def ventas_con_informes(puerto, lineas, hilos, ventas):
    ahora = datetime.now(timezone.utc)
    creado = ahora.strftime("%Y-%m-%dT%H:%M:%S.000Z")
    dia = ahora.strftime("%Y-%m-%d")
    grande = Empresa(puerto, "informes@medicion.co")
    tienda = Empresa(puerto, "ventas@medicion.co")
    print(f"Cargando {lineas} líneas de venta en la empresa de los informes…", flush=True)
    inicio = time.perf_counter()
    por_venta, por_lote = 100, 10
    cargadas = 0
    while cargadas < lineas:
        lote = [grande.venta(por_venta, creado) for _ in range(por_lote)]
        assert all(r["estado"] == "aplicado" for r in grande.enviar(lote))
        cargadas += por_venta * por_lote
    print(f"  {cargadas} líneas en {time.perf_counter() - inicio:.1f} s")

    print(f"Ventas de otra empresa sin informes: {cifras(medir_ventas(tienda, ventas, creado))}", flush=True)

    caminos = ["resumen", "ventas/serie?agrupar=dia", "ventas/por-dimension?dimension=producto", "margen",
               "productos/top", "iva/por-tarifa", "contabilidad/balanza", "flujo"]
    parar = threading.Event()
    cuenta = {"ok": 0, "ocupado": 0, "otro": 0, "ms": []}
    candado = threading.Lock()

    def informes(i):
        while not parar.is_set():
            camino = caminos[i % len(caminos)]
            sep = "&" if "?" in camino else "?"
            t0 = time.perf_counter()
            estado, _ = pedir(puerto, "GET", f"/api/informes/{camino}{sep}desde={dia}&hasta={dia}", None, grande.h)
            with candado:
                if estado == 200:
                    cuenta["ok"] += 1
                    cuenta["ms"].append((time.perf_counter() - t0) * 1000)
                elif estado == 503:
                    cuenta["ocupado"] += 1
                else:
                    cuenta["otro"] += 1
            if estado == 503:
                time.sleep(0.4)  # como el cliente web: reintenta una lectura pasajera a los 400 ms

    trabajadores = [threading.Thread(target=informes, args=(i,), daemon=True) for i in range(hilos)]
    for t in trabajadores:
        t.start()
    time.sleep(1.0)  # que los informes ya estén corriendo
    ms = medir_ventas(tienda, ventas, creado)
    parar.set()
    for t in trabajadores:
        t.join()
    print(f"Ventas de otra empresa con {hilos} hilos de informes: {cifras(ms)}")
    if cuenta["ms"]:
        print(f"  informes: {cuenta['ok']} respondidos ({cifras(cuenta['ms'])}), "
              f"{cuenta['ocupado']} respondidos 503 (ocupado), {cuenta['otro']} otros")
    ms = medir_ventas(grande, max(50, ventas // 4), creado)
    print(f"Ventas de la misma empresa de los informes (después): {cifras(ms)}")


def rafagas(puerto, pid, n):
    print(f"Memoria: al empezar {memoria_kib(pid)['VmRSS'] / 1024:.0f} MiB", flush=True)

    def en_paralelo(nombre, hacer):
        estados = {}
        candado = threading.Lock()
        barrera = threading.Barrier(n)

        def uno(i):
            barrera.wait()
            e = hacer(i)
            with candado:
                estados[e] = estados.get(e, 0) + 1

        hilos = [threading.Thread(target=uno, args=(i,)) for i in range(n)]
        pico = 0
        for h in hilos:
            h.start()
        while any(h.is_alive() for h in hilos):
            pico = max(pico, memoria_kib(pid)["VmRSS"])
            time.sleep(0.005)
        for h in hilos:
            h.join()
        m = memoria_kib(pid)
        print(f"  {n} {nombre} en paralelo: respuestas {dict(sorted(estados.items()))}; "
              f"RSS máx. visto {pico / 1024:.0f} MiB, pico del proceso (VmHWM) {m['VmHWM'] / 1024:.0f} MiB")

    en_paralelo("restablecimientos con enlace inventado",
                lambda i: pedir(puerto, "POST", "/api/auth/restablecer",
                                {"token": f"inventado-{i:04d}-{uuid.uuid4().hex}", "clave": "Nueva-clave-2026"})[0])
    en_paralelo("registros nuevos",
                lambda i: pedir(puerto, "POST", "/api/auth/registro",
                                {"nombre": "Ráfaga", "correo": f"rafaga{i}-{uuid.uuid4().hex[:6]}@medicion.co",
                                 "clave": "Mostrador-2026", "aceptaTerminos": True})[0])
    en_paralelo("ingresos con clave equivocada",
                lambda i: pedir(puerto, "POST", "/api/auth/login",
                                {"correo": f"nadie{i}@medicion.co", "clave": "Equivocada-2026"})[0])


def main():
    a = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    a.add_argument("--binario", default=os.path.join(RAIZ, "build/nativo/servicio/tolvena-servicio"))
    a.add_argument("--lineas", type=int, default=200_000)
    a.add_argument("--informes", type=int, default=8)
    a.add_argument("--ventas", type=int, default=400)
    a.add_argument("--rafaga", type=int, default=48)
    o = a.parse_args()
    with tempfile.TemporaryDirectory(prefix="tolvena-medicion-") as datos:
        for fase in ("ventas", "memoria"):
            puerto = puerto_libre()
            carpeta = os.path.join(datos, fase)
            proc = subprocess.Popen([o.binario, "--puerto", str(puerto), "--datos", carpeta],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                for _ in range(200):
                    try:
                        if pedir(puerto, "GET", "/salud")[0] == 200:
                            break
                    except OSError:
                        time.sleep(0.05)
                if fase == "ventas":
                    ventas_con_informes(puerto, o.lineas, o.informes, o.ventas)
                else:
                    rafagas(puerto, proc.pid, o.rafaga)
            finally:
                proc.terminate()
                proc.wait(timeout=30)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env bash
# Construye los objetivos de fuzz de los lectores (clang con libFuzzer, AddressSanitizer y
# UndefinedBehaviorSanitizer). No forma parte de ./tolvena probar.
# Uso: nucleo/pruebas/importar/fuzz/construir.sh [carpeta]   y luego, por ejemplo:
#   build/fuzz/fuzz_xlsx -max_total_time=300 build/fuzz/corpus_xlsx nucleo/pruebas/importar/datos
set -euo pipefail
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../.." && pwd)"
SALIDA="${1:-$RAIZ/build/fuzz}"
mkdir -p "$SALIDA/obj"
BANDERAS=(-std=c++20 -O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
  -I"$RAIZ/nucleo/include" -I"$RAIZ/nucleo/src" -DBOOST_JSON_NO_LIB -DBOOST_CONTAINER_NO_LIB)
objetos=()
while IFS= read -r fuente; do
  obj="$SALIDA/obj/$(echo "${fuente#"$RAIZ/nucleo/src/"}" | tr '/' '_').o"
  if [[ ! -f "$obj" || "$fuente" -nt "$obj" ]]; then clang++ "${BANDERAS[@]}" -c "$fuente" -o "$obj" & fi
  objetos+=("$obj")
  while (($(jobs -r | wc -l) >= ${TOLVENA_NUCLEOS:-4})); do wait -n; done
done < <(find "$RAIZ/nucleo/src" -name '*.cpp' | sort)
wait
for objetivo in fuzz_xlsx fuzz_xls fuzz_csv; do
  clang++ "${BANDERAS[@]}" -fsanitize=fuzzer "$RAIZ/nucleo/pruebas/importar/fuzz/$objetivo.cpp" "${objetos[@]}" -lz -lcctz \
    -o "$SALIDA/$objetivo"
  mkdir -p "$SALIDA/corpus_${objetivo#fuzz_}"
done
echo "Objetivos en $SALIDA"

#!/usr/bin/env bash
# Runs scripts/check-layers on small made-up trees, one per case, and holds
# both its exit status and the line it reports.
# Usage: check_layers_test.sh [SOURCE_ROOT]
set -uo pipefail

source_root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
check="$source_root/scripts/check-layers"
if [[ ! -f "$check" ]]; then
  echo "check_layers_test: no script at $check" >&2
  exit 2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

order_line='Layer order, bottom to top: platform → engine → archive → graphics → sound → interaction → text → save → plugin → shell'

# A tree that holds; every case starts from it, then writes its own files over
# it. The offending include of a case sits on line 2, so the reported line
# number is checked too.
base_files=(
  "README.md:# Fixture\n\n## Layout\n\n$order_line\n"
  'src/platform/files.h:#pragma once\n#include <cstdio>'
  'src/platform/sdl/window.cpp:#include "platform/files.h"'
  'src/engine/a.h:#pragma once\n#include "platform/files.h"'
  'src/engine/a.cpp:#include "a.h"\n#include <string>'
  'src/graphics/b.h:#pragma once\n#include "engine/a.h"'
  'src/text/t.h:#pragma once\n#include "graphics/b.h"'
  'src/shell/app.h:#pragma once\n#include "text/t.h"'
  'src/main.cpp:#include "shell/app.h"'
  'tools/tool.cpp:#include "shell/app.h"\n#include <iostream>'
)

# name | expected exit status | text the output must contain | files...
cases=(
  'clean tree|0|files, include order holds'
  'engine includes graphics|1|src/engine/a.cpp:2: engine includes graphics/b.h (above it in the layer order)|src/engine/a.cpp:#include "a.h"\n#include "graphics/b.h"'
  'graphics includes text|1|src/graphics/c.cpp:2: graphics includes text/t.h (above it in the layer order)|src/graphics/c.cpp:#include "b.h"\n#include "text/t.h"'
  'indented include is still read|1|src/graphics/c.cpp:2: graphics includes text/t.h|src/graphics/c.cpp:#include "b.h"\n  #  include "text/t.h"'
  'include of a lower folder|0|include order holds|src/graphics/c.cpp:#include "b.h"\n#include "platform/files.h"'
  'same folder without slash|0|include order holds|src/graphics/c.cpp:#include "b.h"\n#include "c.h"'
  'count of several violations|1|check-layers: 2 violations|src/engine/a.cpp:#include "a.h"\n#include "graphics/b.h"\n#include "text/t.h"'
  'platform includes SDL|0|include order holds|src/platform/sdl/window.cpp:#include "platform/files.h"\n#include <SDL.h>'
  'graphics includes SDL|1|src/graphics/c.cpp:2: third-party header <SDL.h> outside src/platform|src/graphics/c.cpp:#include "b.h"\n#include <SDL.h>'
  'main includes a library header|1|src/main.cpp:2: third-party header <png.h> outside src/platform|src/main.cpp:#include "shell/app.h"\n#include <png.h>'
  'engine includes a library folder|1|src/engine/a.cpp:2: third-party header <libavcodec/avcodec.h> outside src/platform|src/engine/a.cpp:#include "a.h"\n#include <libavcodec/avcodec.h>'
  'engine uses standard and system headers|0|include order holds|src/engine/a.cpp:#include "a.h"\n#include <vector>\n#include <unistd.h>\n#include <immintrin.h>\n#include <xmmintrin.h>\n#include <cstdio>\n#include <stdio.h>\n#include <sys/stat.h>\n#include <cpuid.h>'
  'tool includes a library header|1|tools/tool.cpp:2: third-party header <zlib.h> outside src/platform|tools/tool.cpp:#include "shell/app.h"\n#include <zlib.h>'
  'tool includes any folder|0|include order holds|tools/tool.cpp:#include "shell/app.h"\n#include "engine/a.h"'
  'text includes the aggregate state|1|src/text/t.cpp:2: shell/engine_state.h may be included only from src/shell and src/main.cpp|src/text/t.cpp:#include "graphics/b.h"\n#include "shell/engine_state.h"'
  'shell includes the aggregate state|0|include order holds|src/shell/x.cpp:#include "app.h"\n#include "shell/engine_state.h"'
  'main includes the aggregate state|0|include order holds|src/main.cpp:#include "shell/app.h"\n#include "shell/engine_state.h"'
  'README without the order line|1|README.md:|README.md:# Fixture\n\n## Layout\n\nno order stated here\n'
  'README with another order|1|README.md:|README.md:# Fixture\n\nLayer order, bottom to top: engine → platform → archive → graphics → sound → interaction → text → save → plugin → shell\n'
  'include of an unknown folder|1|src/engine/a.cpp:2: includes "widgets/w.h": unknown folder widgets|src/engine/a.cpp:#include "a.h"\n#include "widgets/w.h"'
  'file in an unknown folder|1|src/widgets/: unknown folder widgets|src/widgets/w.cpp:#include "engine/a.h"'
)

passed=0
failed=0

fail() {
  echo "FAIL: $1"
  shift
  printf '  %s\n' "$@"
  failed=$((failed + 1))
}

write_files() {
  local tree="$1" spec path
  shift
  for spec in "$@"; do
    path="$tree/${spec%%:*}"
    mkdir -p "$(dirname "$path")"
    printf '%b\n' "${spec#*:}" >"$path"
  done
}

index=0
for entry in "${cases[@]}"; do
  IFS='|' read -r -a fields <<<"$entry"
  name="${fields[0]}" want_status="${fields[1]}" want_text="${fields[2]}"
  index=$((index + 1))
  tree="$work/case$index"
  write_files "$tree" "${base_files[@]}" "${fields[@]:3}"

  output="$(bash "$check" "$tree" 2>&1)"
  status=$?
  if [[ "$status" != "$want_status" ]]; then
    fail "$name" "exit status $status, expected $want_status" "$output"
  elif [[ "$output" != *"$want_text"* ]]; then
    fail "$name" "output lacks: $want_text" "$output"
  else
    passed=$((passed + 1))
  fi
done

# Misuse is told apart from a tree that breaks the order.
mkdir -p "$work/no_src"
misuse=(
  "a root without src/|$work/no_src"
  "a root that does not exist|$work/nowhere"
  "two roots|$work/case1 $work/case1"
  "an unknown option|--strict"
)
for entry in "${misuse[@]}"; do
  name="${entry%%|*}"
  read -r -a args <<<"${entry#*|}"
  output="$(bash "$check" "${args[@]}" 2>&1)"
  status=$?
  if [[ "$status" != 2 ]]; then
    fail "$name" "exit status $status, expected 2" "$output"
  else
    passed=$((passed + 1))
  fi
done

# The project's own tree holds the order, and a wrong-way include planted in
# a copy of it is caught: the script core reaching up for the whole game.
real="$work/real"
mkdir -p "$real"
cp -r "$source_root/src" "$source_root/README.md" "$real/"
[[ -d "$source_root/tools" ]] && cp -r "$source_root/tools" "$real/"
output="$(bash "$check" "$real" 2>&1)"
status=$?
if [[ "$status" != 0 ]]; then
  fail "the project's tree holds" "exit status $status, expected 0" "$output"
else
  passed=$((passed + 1))
fi
planted="$real/src/engine/labels.cpp"
sed -i '1a #include "graphics/surface.h"' "$planted"
output="$(bash "$check" "$real" 2>&1)"
status=$?
want='src/engine/labels.cpp:2: engine includes graphics/surface.h (above it in the layer order)'
if [[ "$status" != 1 || "$output" != *"$want"* ]]; then
  fail "an include planted in the project's tree" "exit status $status, expected 1 with: $want" "$output"
else
  passed=$((passed + 1))
fi

echo "$passed passed, $failed failed"
((failed == 0))

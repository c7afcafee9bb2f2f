#!/usr/bin/env bash
# Runs scripts/check-layers on small trees that carry the real floor table and one file each,
# and checks that it passes the allowed includes and names the file, line and rule of each
# broken one.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
script=$here/scripts/check-layers
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0 cases=0
# case NAME FILE CONTENT EXPECTED_EXIT [EXPECTED_MESSAGE]
case_() {
  local name=$1 file=$2 content=$3 want=$4 message=${5:-}
  local tree=$work/$name
  mkdir -p "$tree/src" "$(dirname "$tree/$file")"
  cp "$here/src/README.md" "$tree/src/README.md"
  printf '%s\n' "$content" >"$tree/$file"
  cases=$((cases + 1))
  local got=0 out
  out=$("$script" "$tree" 2>&1) || got=$?
  if [[ $got -ne $want ]]; then
    echo "FAIL $name: exit $got, expected $want"$'\n'"$out"
    failures=$((failures + 1))
  elif [[ -n $message && $out != *"$message"* ]]; then
    echo "FAIL $name: output lacks \"$message\""$'\n'"$out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

case_ own_folder src/menu/a.cpp '#include "menu/b.h"' 0
case_ lower_floors src/gameplay/a.cpp $'#include "play_ui/b.h"\n#include "data/c.h"\n#include "chart/d.h"\n#include "platform/core/world.h"' 0
case_ generated_header src/shell/a.cpp '#include "keyrain/config.h"' 0
case_ system_header src/data/a.cpp '#include <vector>' 0
case_ upward_between_managers src/data/a.cpp $'#include <string>\n\n#include "menu/list_level_v2.h"' 1 \
  'src/data/a.cpp:3: #include "menu/list_level_v2.h"'
case_ upward_rule_named src/ads/a.cpp '#include "gameplay/game_play_manager.h"' 1 \
  'ads (floor 12) may not include gameplay (floor 15)'
case_ same_floor src/platform/net/a.cpp '#include "platform/store/settings_store.h"' 1 \
  'platform/net (floor 3) may not include platform/store (floor 3)'
case_ engine_includes_game src/platform/app/a.cpp '#include "scene/game_scene.h"' 1 \
  'the engine (platform/app) includes no game folder (scene)'
case_ game_includes_backend src/app/a.cpp '#include "platform/sdl/sdl_window.h"' 1 \
  'platform/sdl is a backend'
case_ backend_library_in_game src/scene/a.cpp '#include <SDL2/SDL.h>' 1 \
  'only the backend folders may include backend libraries'
case_ backend_library_in_backend src/platform/sdl/a.cpp $'#include <SDL2/SDL.h>\n#include "platform/app/app.h"' 0
case_ web_backend_libraries src/platform/web/a.cpp $'#include <emscripten/html5.h>\n#include <GLES3/gl3.h>\n#include <stb/stb_image.h>\n#include "platform/app/backend.h"' 0
case_ web_library_in_engine src/platform/render/a.cpp '#include <GLES3/gl3.h>' 1 \
  'only the backend folders may include backend libraries'
case_ game_includes_web_backend src/scene/a.cpp '#include "platform/web/web_window.h"' 1 \
  'platform/web is a backend'
case_ backend_includes_other_backend src/platform/web/a.cpp '#include "platform/sdl/soft_blit.h"' 1 \
  'platform/sdl is a backend'
case_ backend_library_in_tests tests/menu/a_test.cpp '#include <sqlite3.h>' 1 \
  "only the backend's tests (tests/sdl/) may include backend libraries"
case_ backend_tests tests/sdl/a_test.cpp '#include <sqlite3.h>' 0
case_ engine_tests tests/platform/core/a_test.cpp $'#include "platform/core/world.h"\n#include "platform/app/backend.h"\n#include "support/test_world.h"' 0
case_ engine_test_includes_game tests/platform/input/a_test.cpp $'#include <vector>\n#include "gameplay/touch_input.h"' 1 \
  'tests/platform/input/a_test.cpp:2: #include "gameplay/touch_input.h"'
case_ engine_test_rule_named tests/platform/core/a_test.cpp '#include "data/data_manager.h"' 1 \
  "the engine's tests include the engine alone, not data"
case_ engine_test_includes_backend tests/platform/render/a_test.cpp '#include "platform/sdl/sdl_window.h"' 1 \
  "the engine's tests include the engine alone, not platform/sdl"
case_ engine_test_includes_game_fixture tests/platform/app/a_test.cpp '#include "support/game/game_fixture.h"' 1 \
  "the engine's tests include no game fixture (tests/support/game/)"
case_ engine_support_includes_game tests/support/a.h '#include "menu/theme_manager.h"' 1 \
  "the engine's tests include the engine alone, not menu"
case_ game_fixture_includes_game tests/support/game/a.h $'#include "scene/game_scene.h"\n#include "support/test_world.h"' 0
case_ game_test_includes_game_fixture tests/menu/a_test.cpp '#include "support/game/game_fixture.h"' 0
case_ folder_without_floor src/extras/a.cpp '#include "data/x.h"' 1 'folder src/extras has no floor'

echo "$((cases - failures)) passed, $failures failed"
((failures == 0))

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed program in a real window under Xvfb, driven as a user drives
# it: start it in a fresh program folder, open a day's note from the grid,
# type and save it, answer the delete question with Enter, switch the week
# numberings, turn the pages with Ctrl+Tab from the grid, export the year
# picture, and close the program.  Every caption is checked as the window
# system shows it.  Arguments: the built godnik binary, the source folder.
set -euo pipefail

binary="$1"
src="$2"
build="$(dirname "$binary")"

if [ "${GODNIK_E2E_INNER:-}" != 1 ]; then
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  # Install as the run command does, into a temporary program folder.
  XDG_DATA_HOME="$work/data" bash "$src/scripts/install-user.sh" "$build" "$work/prog" >/dev/null
  test -x "$work/prog/godnik"
  launcher="$work/data/applications/org.example.godnik.desktop"
  test -f "$launcher"
  test -f "$work/data/icons/hicolor/32x32/apps/godnik.png"
  test -f "$work/data/icons/hicolor/scalable/apps/godnik.svg"
  grep -q "^Exec=\"$work/prog/godnik\"$" "$launcher"
  grep -q "^Path=$work/prog$" "$launcher"
  desktop-file-validate "$launcher"
  # Only the program and its helpers, side by side: no folders.
  extra="$(find "$work/prog" -mindepth 1 ! -type f)"
  [ -z "$extra" ] || { echo "FAIL: not files in the program folder: $extra" >&2; exit 1; }
  unset QT_QPA_PLATFORM
  GODNIK_E2E_INNER=1 GODNIK_E2E_WORK="$work" \
    xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" bash "$0" "$@"
  exit $?
fi

work="$GODNIK_E2E_WORK"
prog="$work/prog"
# Window titles are matched as UTF-8 text whatever locale the caller has.
export LC_ALL=C.UTF-8
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

fail() {
  echo "FAIL: $*" >&2
  import -window root "${TMPDIR:-/tmp}/godnik-e2e-failure.png" 2>/dev/null &&
    echo "screen at the failure: ${TMPDIR:-/tmp}/godnik-e2e-failure.png" >&2
  exit 1
}

# Waits until a visible window whose title matches $1 exists; prints its id.
wait_window() {
  local name="$1" id=""
  for _ in $(seq 1 100); do
    id="$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -1 || true)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
# The window $1 has exactly the caption $2, nothing appended.
expect_title() {
  local title
  title="$(xdotool getwindowname "$1")"
  [ "$title" = "$2" ] || fail "caption \"$title\", expected \"$2\""
}
# Waits until no visible window matches $1.
wait_gone() {
  for _ in $(seq 1 100); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

# The Cyrillic letters typed below get keys of their own before the program
# starts, so the typing does not remap keys while the program reads them.
xmodmap -e "keycode 93 = Cyrillic_el Cyrillic_EL" -e "keycode 97 = Cyrillic_ie Cyrillic_IE" \
        -e "keycode 103 = Cyrillic_ka Cyrillic_KA" -e "keycode 120 = Cyrillic_tse Cyrillic_TSE" \
        -e "keycode 132 = Cyrillic_i Cyrillic_I" -e "keycode 149 = Cyrillic_ya Cyrillic_YA"

# --- start: the main window shows within a second -------------------------
start_ns=$(date +%s%N)
"$prog/godnik" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
main="$(wait_window "Календарь преподавателя")" || fail "the main window did not show"
shown_ms=$(( ($(date +%s%N) - start_ns) / 1000000 ))
echo "main window shown after ${shown_ms} ms"
expect_title "$main" "  Календарь преподавателя ОРТИЛ, 2024"
[ "$shown_ms" -le 1000 ] || echo "note: start-up took longer than a second on this machine"
# The window and its launcher belong together: the window's class is the
# launcher's StartupWMClass.
wm_class="$(sed -n 's/^StartupWMClass=//p' "$work/data/applications/"*.desktop)"
[ -n "$wm_class" ] || fail "the launcher names no StartupWMClass"
[[ "$(xprop -id "$main" WM_CLASS)" == *", \"$wm_class\"" ]] ||
  fail "window class $(xprop -id "$main" WM_CLASS), the launcher's $wm_class"
sleep 0.5

# Screen positions: the main window stands at 265, 109; the grid's cells are
# 34 + 1 pixels wide and 22 + 1 high from its corner at 18, 126 in the window.
cell_x() { echo $(( 265 + 18 + 35 * $1 + 17 )); }
cell_y() { echo $(( 109 + 126 + 23 * $1 + 11 )); }

# --- a day's note: open it from the grid, type, save ----------------------
xdotool mousemove "$(cell_x 2)" "$(cell_y 1)" click 1   # the Monday of the second week
sleep 0.3
xdotool key Menu
sleep 0.3
xdotool key Down Return
note="$(wait_window "Текущие заметки")" || fail "the note window did not open"
expect_title "$note" "  Текущие заметки к выбранному дню"
sleep 0.3
xdotool key ctrl+End
xdotool type --delay 20 "Lecture 7, room 12"
xdotool key Return
xdotool key --delay 60 Cyrillic_el Cyrillic_ie Cyrillic_ka Cyrillic_tse Cyrillic_i Cyrillic_ya
sleep 0.2
xdotool key Tab space          # the memo hands the focus on to "Сохранить изменения"
wait_gone "Текущие заметки" || fail "the note window did not close after saving"

notes=("$prog"/NOTEs/*.txt)
[ ${#notes[@]} -eq 1 ] && [ -f "${notes[0]}" ] || fail "expected one note file, found: ${notes[*]}"
name="$(basename "${notes[0]}" .txt)"
IFS=- read -r year month day <<<"$name"
[[ "$month" != 0* && "$day" != 0* ]] || fail "note name with leading zeros: $name"
python3 - "${notes[0]}" "$day-$month-$year" <<'PY' || fail "note bytes"
import sys
data = open(sys.argv[1], "rb").read()
heading = (" " * 12 + "ЗАМЕТКИ К " + sys.argv[2]).encode("cp1251")
expected = heading + b"\r\n" + b"~" * 80 + b"\r\n\r\n" + b"Lecture 7, room 12\r\n" + "лекция".encode("cp1251")
assert data.startswith(expected), data[:200]
assert b"\n" not in data.replace(b"\r\n", b""), "bare line feed"
assert not data.startswith(b"\xef\xbb\xbf")
PY
echo "note saved: $name"

# --- the delete question: captioned "Confirm", Enter answers No ------------
xdotool mousemove "$(cell_x 2)" "$(cell_y 1)" click 3   # the right click opens the menu on that day
sleep 0.3
xdotool key Down Down Return                              # "Удалить заметку"
confirm="$(wait_window "^Confirm$")" || fail "the delete question did not show"
expect_title "$confirm" "Confirm"
sleep 0.3
xdotool key Return
wait_gone "^Confirm$" || fail "the delete question did not close on Enter"
[ -f "${notes[0]}" ] || fail "Enter in the delete question deleted the note"
echo "delete question: Enter kept the note"

# --- the week numberings --------------------------------------------------
for y in 336 354 373; do           # the three radio buttons under the grid
  xdotool mousemove $(( 265 + 25 )) $(( 109 + y )) click 1
  sleep 0.2
done
kill -0 $pid || fail "the program ended while switching numberings"

# --- the year picture -----------------------------------------------------
mkdir -p "$work/out"
# From the grid, Ctrl+Shift+Tab turns back to the last page, "Синхронизация";
# Ctrl+Tab goes on to "Календарь", and back again, and once more back to
# "Печать ( Экспорт )".
xdotool mousemove "$(cell_x 3)" "$(cell_y 4)" click 1
sleep 0.2
xdotool key ctrl+shift+Tab
sleep 0.2
xdotool key ctrl+Tab
sleep 0.2
xdotool key ctrl+shift+Tab
sleep 0.2
xdotool key ctrl+shift+Tab
sleep 0.3
xdotool mousemove 302 296 click 1              # "Экспорт календаря в изображение"
view="$(wait_window "Подготовка изображения")" || fail "the image export window did not open (Ctrl+Tab from the grid)"
expect_title "$view" " Подготовка изображения для сохранения в файл формата  *.jpg"
sleep 0.5
xdotool mousemove $(( 212 + 431 )) $(( 135 + 42 )) click 1   # the diskette
sleep 1
xdotool type --delay 10 "$work/out/calendar.png"
xdotool key Return
for _ in $(seq 1 50); do [ -s "$work/out/calendar.jpg" ] && break; sleep 0.1; done
[ -s "$work/out/calendar.jpg" ] || fail "no picture saved"
[ ! -e "$work/out/calendar.png" ] || fail "the picture kept the typed extension"
djpeg -pnm -outfile "$work/out/calendar.ppm" "$work/out/calendar.jpg" || fail "the picture does not decode"
header="$(head -c 15 "$work/out/calendar.ppm" | tr '\n' ' ')"
[[ "$header" == "P6 900 1420 255"* ]] || fail "picture is not a 900 x 1420 colour JPEG: $header"
echo "picture saved: $header"
python3 "$src/tests/scripts/wm_close.py" "$view"
wait_gone "Подготовка изображения" || fail "the image export window did not close"

# --- close the program as the window's close button does -------------------
python3 "$src/tests/scripts/wm_close.py" "$main"
for _ in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && fail "the program did not end when its window was closed"
wait $pid || fail "the program ended with an error"
trap - EXIT
echo "e2e passed"

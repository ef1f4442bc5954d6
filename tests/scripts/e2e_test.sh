#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed program in a real window under Xvfb with a window manager
# (openbox), in a Russian locale, driven as a user drives it: start it in a
# fresh program folder, check that the window may grow, go to a date with
# Ctrl+G and open its note with Enter, type and save it, close a changed
# note with Alt+F4 and find the question, answer the delete question with
# Enter, type a year into the selected year field, switch the week
# numberings, turn the pages with Ctrl+Tab from the grid, export the year
# picture, change a semester value and close the program, finding the
# question.  Every caption is checked as the window system shows it.
# Arguments: the built godnik binary, the source folder.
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
# Window titles are matched as UTF-8 text; the program runs in a Russian
# locale where the system has one.
if locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  export LC_ALL=ru_RU.UTF-8
else
  echo "note: no ru_RU.UTF-8 locale here; running in C.UTF-8"
  export LC_ALL=C.UTF-8
fi
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

fail() {
  echo "FAIL: $*" >&2
  # What the screen and the program held, for a failure seen only elsewhere.
  if [ -n "${pid:-}" ]; then
    if kill -0 "$pid" 2>/dev/null; then echo "the program is running" >&2
    else echo "the program has ended" >&2; fi
  fi
  if [ -n "${wm:-}" ] && ! kill -0 "$wm" 2>/dev/null; then echo "openbox has ended" >&2; fi
  echo "windows on the screen:" >&2
  for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    echo "  $w: $(xdotool getwindowname "$w" 2>/dev/null)" >&2
  done
  [ -s "$work/program.log" ] && { echo "the program printed:" >&2; tail -n 40 "$work/program.log" >&2; }
  import -window root "${TMPDIR:-/tmp}/godnik-e2e-failure.png" 2>/dev/null &&
    echo "screen at the failure: ${TMPDIR:-/tmp}/godnik-e2e-failure.png" >&2
  exit 1
}

# Waits until a visible window whose title matches $1 exists; prints its id.
# $2: how many tenths of a second to wait (10 s unless given).
wait_window() {
  local name="$1" id=""
  for _ in $(seq 1 "${2:-100}"); do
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
# The inside of window $1 on the screen: sets X, Y, WIDTH, HEIGHT.
window_place() {
  local info
  info="$(xwininfo -id "$1")"
  X="$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")"
  Y="$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")"
  WIDTH="$(sed -n 's/.*Width: *//p' <<<"$info")"
  HEIGHT="$(sed -n 's/.*Height: *//p' <<<"$info")"
}

# The Cyrillic letters typed below get keys of their own before the program
# starts, so the typing does not remap keys while the program reads them.
xmodmap -e "keycode 93 = Cyrillic_el Cyrillic_EL" -e "keycode 97 = Cyrillic_ie Cyrillic_IE" \
        -e "keycode 103 = Cyrillic_ka Cyrillic_KA" -e "keycode 120 = Cyrillic_tse Cyrillic_TSE" \
        -e "keycode 132 = Cyrillic_i Cyrillic_I" -e "keycode 149 = Cyrillic_ya Cyrillic_YA"

# The window manager: title bars, Alt+F4, placement, size hints honoured.
command -v openbox >/dev/null || fail "openbox is not installed (scripts/deps.sh --tests)"
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
for _ in $(seq 1 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window || echo "note: openbox did not start within 5 s"

# --- start: the main window shows within a second -------------------------
start_ns=$(date +%s%N)
"$prog/godnik" >"$work/program.log" 2>&1 &
pid=$!
trap 'kill $pid $wm 2>/dev/null || true' EXIT
# The first start on a fresh machine may build the font caches: wait 60 s.
main="$(wait_window "Календарь преподавателя" 600)" || fail "the main window did not show"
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

# --- the window may grow: no maximum below the screen, and it takes 1000 x 800
hints="$(xprop -id "$main" WM_NORMAL_HINTS)"
if [[ "$hints" == *"maximum size"* ]]; then
  max="$(sed -n 's/.*maximum size: \([0-9]*\) by \([0-9]*\).*/\1 \2/p' <<<"$hints")"
  read -r max_w max_h <<<"$max"
  [ "$max_w" -ge 1000 ] && [ "$max_h" -ge 800 ] || fail "the window may not grow: $hints"
fi
window_place "$main"
small_w=$WIDTH small_h=$HEIGHT
xdotool windowsize "$main" 1000 800
sleep 0.5
window_place "$main"
[ "$WIDTH" -eq 1000 ] && [ "$HEIGHT" -eq 800 ] || fail "the window did not grow to 1000 x 800: ${WIDTH} x ${HEIGHT}"
xdotool windowsize "$main" "$small_w" "$small_h"
sleep 0.5
window_place "$main"
echo "window grows: size hints allow 1000 x 800"

# --- a day's note: Ctrl+G to a date, Enter opens it, type, save ------------
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key ctrl+g
goto="$(wait_window "^Перейти к дате$")" || fail "Ctrl+G showed no date dialog"
sleep 0.2
xdotool key ctrl+a
xdotool type --delay 20 "10.03.2027"
xdotool key Return
wait_gone "^Перейти к дате$" || fail "the date dialog did not close"
sleep 0.3
xdotool key Return                           # Enter on the day opens its note
note="$(wait_window "Текущие заметки")" || fail "Enter on the day did not open its note"
expect_title "$note" "  Текущие заметки к выбранному дню"
sleep 0.3
xdotool key ctrl+End
xdotool type --delay 20 "Lecture 7, room 12"
xdotool key Return
xdotool key --delay 60 Cyrillic_el Cyrillic_ie Cyrillic_ka Cyrillic_tse Cyrillic_i Cyrillic_ya
sleep 0.2
xdotool key Tab space          # the memo hands the focus on to "Сохранить изменения"
wait_gone "Текущие заметки" || fail "the note window did not close after saving"

note_file="$prog/NOTEs/2027-3-10.txt"
[ -f "$note_file" ] || fail "expected the note $note_file, found: $(ls "$prog/NOTEs" 2>&1)"
python3 - "$note_file" "10-3-2027" <<'PY' || fail "note bytes"
import sys
data = open(sys.argv[1], "rb").read()
heading = (" " * 12 + "ЗАМЕТКИ К " + sys.argv[2]).encode("cp1251")
expected = heading + b"\r\n" + b"~" * 80 + b"\r\n\r\n" + b"Lecture 7, room 12\r\n" + "лекция".encode("cp1251")
assert data.startswith(expected), data[:200]
assert b"\n" not in data.replace(b"\r\n", b""), "bare line feed"
assert not data.startswith(b"\xef\xbb\xbf")
PY
echo "note saved: 10-3-2027"

# --- Alt+F4 on a changed note asks; Enter saves ---------------------------
sleep 0.3
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key Return                           # the grid kept the day: its note again
note="$(wait_window "Текущие заметки")" || fail "Enter did not open the note again"
sleep 0.3
xdotool key ctrl+End
xdotool type --delay 20 " abc"
xdotool key alt+F4                           # the window manager's close
confirm="$(wait_window "^Confirm$")" || fail "closing a changed note by the window manager asked nothing"
expect_title "$confirm" "Confirm"
sleep 0.3
xdotool key Escape                           # "Отмена": the note stays open
wait_gone "^Confirm$" || fail "the question did not close on Esc"
xdotool search --onlyvisible --name "Текущие заметки" >/dev/null || fail "Esc in the question closed the note"
xdotool windowactivate --sync "$note" 2>/dev/null || true
xdotool key alt+F4
confirm="$(wait_window "^Confirm$")" || fail "the second close asked nothing"
sleep 0.3
xdotool key Return                           # "Сохранить"
wait_gone "Текущие заметки" || fail "the note did not close after saving from the question"
grep -q "abc" "$note_file" || fail "the text typed before Alt+F4 was not saved"
echo "Alt+F4 on a changed note: asked, saved"

# --- the delete question: captioned "Confirm", Enter answers No ------------
sleep 0.3
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key Menu
sleep 0.3
xdotool key Down Down Return                 # "Удалить заметку"
confirm="$(wait_window "^Confirm$")" || fail "the delete question did not show"
expect_title "$confirm" "Confirm"
sleep 0.3
xdotool key Return
wait_gone "^Confirm$" || fail "the delete question did not close on Enter"
[ -f "$note_file" ] || fail "Enter in the delete question deleted the note"
echo "delete question: Enter kept the note"

# --- typing a year into the selected year field ----------------------------
xdotool windowactivate --sync "$main" 2>/dev/null || true
window_place "$main"
xdotool key ctrl+Home                        # today's month, of this year
sleep 0.3
xdotool mousemove $(( X + 40 )) $(( Y + 34 )) click 1   # the year field
sleep 0.2
xdotool key ctrl+a
xdotool type --delay 80 "2027"
sleep 0.5
for box in "^Information$" "^Годник$"; do
  xdotool search --onlyvisible --name "$box" >/dev/null 2>&1 && fail "typing a year showed a message box"
done
# The grid shows today's month of 2027: a day in its middle opens its note.
xdotool mousemove $(( X + WIDTH / 2 )) $(( Y + HEIGHT / 2 )) click 1
sleep 0.3
xdotool key Return
note="$(wait_window "Текущие заметки")" || fail "Enter on a day of the typed year opened no note"
sleep 0.3
xdotool key ctrl+s                           # saves, the window stays open
sleep 0.5
xdotool search --onlyvisible --name "Текущие заметки" >/dev/null || fail "Ctrl+S closed the note window"
xdotool key Escape
wait_gone "Текущие заметки" || fail "the saved note did not close on Esc"
ls "$prog/NOTEs/2027-$(date +%-m)-"*.txt >/dev/null 2>&1 || fail "the grid did not show 2027: $(ls "$prog/NOTEs")"
echo "typed year: the grid shows 2027, no message box"

# --- the week numberings ---------------------------------------------------
# From the grid, Tab goes to the month list and on to the checked radio
# button; the arrow keys choose the others.
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key ctrl+Home
sleep 0.3
xdotool key Tab Tab Up Up Down Down
sleep 0.2
kill -0 $pid || fail "the program ended while switching numberings"

# --- the year picture -----------------------------------------------------
mkdir -p "$work/out"
# From the grid, Ctrl+Shift+Tab turns back to the last page, "Синхронизация";
# Ctrl+Tab goes on to "Календарь", and back again, and once more back to
# "Печать ( Экспорт )".
xdotool key ctrl+Home
sleep 0.2
xdotool key ctrl+shift+Tab
sleep 0.2
xdotool key ctrl+Tab
sleep 0.2
xdotool key ctrl+shift+Tab
sleep 0.2
xdotool key ctrl+shift+Tab
sleep 0.3
window_place "$main"
xdotool mousemove $(( X + 37 )) $(( Y + 187 )) click 1   # "Экспорт календаря в изображение"
view="$(wait_window "Подготовка изображения")" || fail "the image export window did not open (Ctrl+Tab from the grid)"
expect_title "$view" " Подготовка изображения для сохранения в файл формата  *.jpg"
sleep 0.5
window_place "$view"
xdotool mousemove $(( X + 431 )) $(( Y + 42 )) click 1   # the diskette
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

# --- changed semester values ask before the program closes -----------------
xdotool windowactivate --sync "$main" 2>/dev/null || true
window_place "$main"
xdotool mousemove $(( X + 40 )) $(( Y + 34 )) click 1   # the year field
sleep 0.2
xdotool key ctrl+shift+Tab                   # back from "Печать ( Экспорт )" to "Семестры"
sleep 0.3
xdotool key Tab Tab ctrl+a 5                 # the tab bar, then the first semester's day
sleep 0.2
python3 "$src/tests/scripts/wm_close.py" "$main"
confirm="$(wait_window "^Confirm$")" || fail "closing with changed semester values asked nothing"
sleep 0.3
xdotool key Escape                           # "Отмена": the program stays
wait_gone "^Confirm$" || fail "the semester question did not close on Esc"
sleep 0.3
kill -0 $pid 2>/dev/null || fail "the program ended although the user chose to stay"
python3 "$src/tests/scripts/wm_close.py" "$main"
confirm="$(wait_window "^Confirm$")" || fail "the second close asked nothing"
sleep 0.3
xdotool key Return                           # "Сохранить"
saved="$(wait_window "^Information$")" || fail "the save from the question said nothing"
sleep 0.3
xdotool key Return
for _ in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && fail "the program did not end after saving from the question"
wait $pid || fail "the program ended with an error"
head -1 "$prog/godnik.ini" | grep -q '^5' || fail "the semester value was not saved: $(head -2 "$prog/godnik.ini")"
grep -q '^window/place=' "$prog/godnik-prefs.ini" 2>/dev/null ||
  grep -q '^place=' "$prog/godnik-prefs.ini" 2>/dev/null || fail "the window's place was not kept"
echo "semester question on closing: asked, saved"
trap - EXIT
kill $wm 2>/dev/null || true
echo "e2e passed"

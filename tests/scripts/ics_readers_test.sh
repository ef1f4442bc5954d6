#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The calendar files read by independent readers: python3-icalendar parses
# them, and khal, a calendar client, imports them into a temporary calendar
# and lists the weeks of chosen days.  The files are written by the program's
# own command line (godnik --export-ics, --export-holidays) from a settings
# file, as real processes without a display.
#
# usage: ics_readers_test.sh <godnik program> <source folder>
set -euo pipefail

program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
# The Debian python, which has python3-icalendar, before any other on PATH.
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3

# Semester settings: start day, month, length (0: 17, 1: 18, 2: 19 weeks),
# first study week (0: 1, 1: 2), for the autumn and then the spring semester.
settings() { printf '%s\r\n' "$@" > "$work/$1.ini.tmp"; tail -n +2 "$work/$1.ini.tmp" > "$work/$1.ini"; }
# 1 September for 19 weeks, first study week 2; 1 February for 18 weeks.
settings long 1 9 2 1 1 2 1 0
# A: 1 September for 19 weeks; B: 8 September for 17 weeks, so that B's
# weeks move and A's weeks 18 and 19 are no longer there.
settings a 1 9 2 0 1 2 1 0
settings b 8 9 0 0 1 2 1 0

# The program reads the settings file beside itself when its folder is the
# user's to write: a copy of it in a folder of its own, with the settings.
godnik_with() {  # settings name, then the options
    local dir="$work/prog-$1"
    shift
    mkdir -p "$dir" "$work/home"
    [ -x "$dir/godnik" ] || cp "$program" "$dir/godnik"
    cp "$work/${dir##*/prog-}.ini" "$dir/godnik.ini"
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work/home" "$dir/godnik" "$@"
}
# The weeks the file holds, the cancelled ones not counted.
live_weeks() { echo $(( $(grep -c '^BEGIN:VEVENT' "$1") - $(grep -c '^STATUS:CANCELLED' "$1" || true) )); }
write() { godnik_with "$2" --export-ics "$work/$3" --year "$1" || fail "godnik --export-ics $*"; }
write 2024 long weeks2024.ics
[ "$(live_weeks "$work/weeks2024.ics")" -eq 56 ] || fail "2024: $(live_weeks "$work/weeks2024.ics") weeks written"
# "-": the same calendar on standard output.
godnik_with long --export-ics - --year 2025 >"$work/weeks2025.ics" || fail "godnik --export-ics - --year 2025"

# --- python3-icalendar ---------------------------------------------------------
"$python" - "$work/weeks2024.ics" "$work/weeks2025.ics" <<'EOF'
import datetime, re, sys
from icalendar import Calendar

D = datetime.date
def read(path):
    raw = open(path, 'rb').read()
    cal = Calendar.from_ical(raw)
    assert cal.name == 'VCALENDAR' and str(cal['VERSION']) == '2.0' and str(cal['PRODID'])
    return raw, [c for c in cal.walk() if c.name == 'VEVENT']

raw, events = read(sys.argv[1])
uids = [str(e['UID']) for e in events]
assert len(set(uids)) == len(uids), 'UIDs repeat'
live = [e for e in events if e.get('STATUS') != 'CANCELLED']
cancelled = [e for e in events if e.get('STATUS') == 'CANCELLED']
# The autumn semester of 2023 (from Friday 1 September; its week 19 is the
# first week of January), the 18 spring weeks, the autumn semester of 2024,
# its week 18 cut by 31 December: all 19 + 18 + 19 weeks whole; spring week
# 19 cancelled.
assert len(live) == 56 and len(cancelled) == 1, (len(live), len(cancelled))
assert str(cancelled[0]['UID']).startswith('godnik-sem-2024-spring-week-19@'), cancelled[0]['UID']
covered = {}
for e in events:
    start, end = e['DTSTART'].dt, e['DTEND'].dt
    assert type(start) is datetime.date and type(end) is datetime.date, (start, end)
    assert e['DTSTAMP'].dt.tzinfo is not None
    assert int(e['SEQUENCE']) > 0
    assert 1 <= (end - start).days <= 7 and start.isocalendar()[:2] == (end - datetime.timedelta(1)).isocalendar()[:2]
    m = re.fullmatch(r'godnik-sem-(\d{4})-(autumn|spring)-week-(\d+)@godnik', str(e['UID']))
    assert m, e['UID']
    first = int(m[1]) if m[2] == 'autumn' else int(m[1]) - 1
    season = 'Осенний' if m[2] == 'autumn' else 'Весенний'
    assert e['CATEGORIES'].cats == ['%s семестр %d/%02d' % (season, first, (first + 1) % 100)], e['CATEGORIES'].cats
    if e in cancelled:
        continue
    summary = str(e['SUMMARY'])
    assert re.fullmatch(r'Неделя семестра %s, учебная неделя [12]' % m[3], summary), summary
    day = start
    while day < end:
        assert day not in covered, day
        covered[day] = (m[1], m[2], summary)
        day += datetime.timedelta(days=1)
expect = {
    D(2024, 1, 1): ('2023', 'autumn', 'Неделя семестра 19, учебная неделя 2'),
    D(2024, 1, 7): ('2023', 'autumn', 'Неделя семестра 19, учебная неделя 2'),
    D(2024, 2, 1): ('2024', 'spring', 'Неделя семестра 1, учебная неделя 1'),
    D(2024, 6, 2): ('2024', 'spring', 'Неделя семестра 18, учебная неделя 2'),
    D(2024, 9, 2): ('2024', 'autumn', 'Неделя семестра 1, учебная неделя 2'),
    D(2024, 12, 30): ('2024', 'autumn', 'Неделя семестра 18, учебная неделя 1'),
    D(2025, 1, 5): ('2024', 'autumn', 'Неделя семестра 18, учебная неделя 1'),
    D(2023, 12, 31): ('2023', 'autumn', 'Неделя семестра 18, учебная неделя 1'),
    D(2025, 1, 12): ('2024', 'autumn', 'Неделя семестра 19, учебная неделя 2'),
}
for day, value in expect.items():
    assert covered.get(day) == value, (day, covered.get(day))
for day in (D(2024, 1, 8), D(2024, 1, 31), D(2024, 6, 3), D(2024, 9, 1), D(2025, 1, 13)):
    assert day not in covered, day
assert 'Неделя семестра 1\\, учебная неделя 1'.encode() in raw

# The semester both files hold is the same events in both, the week cut by
# 31 December included.
def key(e):
    return (str(e['UID']), e['DTSTART'].dt, e['DTEND'].dt, str(e['SUMMARY']), e.get('STATUS'))
later = {str(e['UID']): key(e) for e in read(sys.argv[2])[1]}
shared = [e for e in events if str(e['UID']).startswith('godnik-sem-2024-autumn-')]
assert len(shared) == 19
for e in shared:
    assert later[str(e['UID'])] == key(e), (key(e), later[str(e['UID'])])
assert key(shared[17])[1:3] == (D(2024, 12, 30), D(2025, 1, 6)), key(shared[17])
EOF

# --- khal ----------------------------------------------------------------------
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$XDG_CONFIG_HOME/khal"
cat > "$XDG_CONFIG_HOME/khal/config" <<EOF
[calendars]
[[semesters]]
path = $work/semesters
type = calendar
[[changed]]
path = $work/changed
type = calendar
[[holidays]]
path = $work/holidays
type = calendar
[locale]
local_timezone = Europe/Moscow
default_timezone = Europe/Moscow
timeformat = %H:%M
dateformat = %Y-%m-%d
longdateformat = %Y-%m-%d
datetimeformat = %Y-%m-%d %H:%M
longdatetimeformat = %Y-%m-%d %H:%M
EOF
mkdir -p "$work/semesters" "$work/changed" "$work/holidays"

# What khal lists of one calendar, as "day|CANCELLED |title" lines, one per
# event and day.
listing() {
    khal list -a "$1" --day-format "={date}" --format "{cancelled}|{title}" "$2" "$3" |
        awk '/^=/ { day = substr($0, 2); next } NF { print day "|" $0 }'
}

khal import --batch -a semesters "$work/weeks2024.ics" >/dev/null 2>&1 || fail "khal import"
sleep 1
write 2024 long again.ics
cmp -s "$work/weeks2024.ics" "$work/again.ics" && fail "the second file has the same time stamps"
khal import --batch -a semesters "$work/again.ics" >/dev/null 2>&1 || fail "khal import again"
listed=$(listing semesters 2024-01-01 2025-01-05 | grep -v '^[^|]*|CANCELLED')
# 1 to 7 January, 1 February to 2 June, 2 September to 5 January.
[ "$(wc -l <<<"$listed")" -eq $((7 + 123 + 126)) ] || fail "khal lists $(wc -l <<<"$listed") event days"
[ -z "$(cut -d'|' -f1 <<<"$listed" | uniq -d)" ] || fail "khal lists a day twice"
while IFS='|' read -r day expected; do
    got=$(grep "^$day|" <<<"$listed" | cut -d'|' -f3 || true)
    [ "$got" = "$expected" ] || fail "khal on $day: '$got', expected '$expected'"
done <<'EOF'
2024-01-01|Неделя семестра 19, учебная неделя 2
2024-01-07|Неделя семестра 19, учебная неделя 2
2024-01-08|
2024-02-01|Неделя семестра 1, учебная неделя 1
2024-06-02|Неделя семестра 18, учебная неделя 2
2024-06-03|
2024-09-01|
2024-09-02|Неделя семестра 1, учебная неделя 2
2024-12-31|Неделя семестра 18, учебная неделя 1
2025-01-05|Неделя семестра 18, учебная неделя 1
EOF
[ "$(ls "$work/semesters" | wc -l)" -eq 57 ] || fail "the calendar holds $(ls "$work/semesters" | wc -l) events"

# A semester change: A, then B.  khal replaces every event by its UID, so
# no week of A stays as it was; the weeks B does not reach stay listed,
# marked CANCELLED.  Deleting those, as the README says, leaves B alone.
write 2027 a a.ics
sleep 1
write 2027 b b.ics
khal import --batch -a changed "$work/a.ics" >/dev/null 2>&1 || fail "khal import A"
khal import --batch -a changed "$work/b.ics" >/dev/null 2>&1 || fail "khal import B"
rm -rf "$work/semesters"/*
khal import --batch -a semesters "$work/b.ics" >/dev/null 2>&1 || fail "khal import B alone"
only_b=$(listing semesters 2026-12-01 2028-01-31)
after=$(listing changed 2026-12-01 2028-01-31)
[ "$(grep -v '|CANCELLED' <<<"$after")" = "$(grep -v '|CANCELLED' <<<"$only_b")" ] ||
    fail "after A and B khal lists other weeks than B alone: $(diff <(echo "$after") <(echo "$only_b") | head)"
# A's week 18 (27 December to 2 January) is B's week 17 now; B's week 18
# would start on 3 January.
grep -qx '2027-12-27||Неделя семестра 17, учебная неделя 1' <<<"$after" || fail "27 December is not B's week 17"
grep -qx '2028-01-03|CANCELLED |Неделя семестра 18 (нет в семестре)' <<<"$after" ||
    fail "A's week 18 not marked cancelled"
grep -l 'STATUS:CANCELLED' "$work/changed"/*.ics | xargs rm
[ "$(listing changed 2026-12-01 2028-01-31)" = "$(grep -v '|CANCELLED' <<<"$only_b")" ] ||
    fail "without the cancelled weeks khal lists other weeks than B"

# --- the holidays ----------------------------------------------------------------
godnik_with long --export-holidays "$work/holidays2026.ics" --year 2026 || fail "godnik --export-holidays"
"$python" - "$work/holidays2026.ics" <<'EOF'
import datetime, sys
from icalendar import Calendar
cal = Calendar.from_ical(open(sys.argv[1], 'rb').read())
events = {e['DTSTART'].dt: e for e in cal.walk('VEVENT')}
D = datetime.date
assert events[D(2026, 1, 7)]['SUMMARY'] == 'Рождество Христово'
assert events[D(2026, 6, 12)]['SUMMARY'] == 'День России'
assert events[D(2026, 1, 9)]['SUMMARY'] == 'Перенесённый выходной'
assert events[D(2026, 12, 31)]['SUMMARY'] == 'Перенесённый выходной'
for day, e in events.items():
    assert type(day) is D and e['DTEND'].dt == day + datetime.timedelta(1), day
    assert str(e['UID']) == 'godnik-day-%s@godnik' % day.strftime('%Y%m%d'), e['UID']
assert len(events) == 18, len(events)
EOF
khal import --batch -a holidays "$work/holidays2026.ics" >/dev/null 2>&1 || fail "khal import holidays"
hol=$(listing holidays 2026-01-01 2026-12-31)
[ "$(wc -l <<<"$hol")" -eq 18 ] || fail "khal lists $(wc -l <<<"$hol") holidays"
grep -qx '2026-11-04||День народного единства' <<<"$hol" || fail "khal: no 4 November"

# --- the command line from a real process --------------------------------------
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work/home" "$program" "$@"; }
run --help >"$work/out" 2>"$work/err" || fail "--help exited with $?"
grep -q -- '--export-ics' "$work/out" || fail "--help does not list --export-ics"
status=0
run --export-ics "$work/old.ics" --year 1581 >"$work/out" 2>"$work/err" || status=$?
[ "$status" -ne 0 ] || fail "year 1581 exited with 0"
[ ! -e "$work/old.ics" ] || fail "year 1581 wrote a file"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "year 1581: not one line on stderr: $(cat "$work/err")"

# --version and an unknown option: no window, no display needed.
run --version >"$work/out" 2>"$work/err" || fail "--version exited with $?"
grep -q '^godnik [0-9]' "$work/out" || fail "--version printed: $(cat "$work/out")"
status=0
run --frobnicate >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 2 ] || fail "an unknown option exited with $status"
grep -q '^Использование: godnik' "$work/err" || fail "an unknown option: no usage on stderr"
[ ! -s "$work/out" ] || fail "an unknown option printed to stdout"

echo "ok"

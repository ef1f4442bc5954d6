#!/usr/bin/env bash
# The calendar file of the semester weeks from the command line, read by
# independent readers: python3-icalendar parses it, and khal, a calendar
# client, imports it twice into a temporary calendar and lists the weeks of
# chosen days.  The program runs without a display, from a temporary program
# folder whose settings file holds the semesters.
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

mkdir -p "$work/prog" "$work/home"
cp "$program" "$work/prog/godnik"
# First semester from 1 September for 19 weeks, first study week 2; second
# from 1 February for 18 weeks, first study week 1.
printf '1\r\n9\r\n2\r\n1\r\n1\r\n2\r\n1\r\n0\r\n' > "$work/prog/godnik.ini"

# No display at all: the export must not need one.
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work/home" "$work/prog/godnik" "$@"; }

# --- the export --------------------------------------------------------------
status=0
run --export-ics "$work/weeks.ics" --year 2024 >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 0 ] || fail "export exited with $status: $(cat "$work/err")"
[ ! -s "$work/out" ] && [ ! -s "$work/err" ] || fail "export printed: $(cat "$work/out" "$work/err")"
[ -s "$work/weeks.ics" ] || fail "no calendar file"

# --- python3-icalendar ---------------------------------------------------------
"$python" - "$work/weeks.ics" <<'EOF'
import datetime, re, sys
from icalendar import Calendar

raw = open(sys.argv[1], 'rb').read()
cal = Calendar.from_ical(raw)
assert cal.name == 'VCALENDAR', cal.name
assert str(cal['VERSION']) == '2.0'
assert str(cal['PRODID'])
events = [c for c in cal.walk() if c.name == 'VEVENT']
# 18 weeks of the second semester; 17 whole weeks of the first and its week
# 18, cut by 31 December.
assert len(events) == 36, len(events)
uids = [str(e['UID']) for e in events]
assert len(set(uids)) == len(uids), 'UIDs repeat'
covered = {}
for e in events:
    start, end = e['DTSTART'].dt, e['DTEND'].dt
    assert type(start) is datetime.date and type(end) is datetime.date, (start, end)
    assert e['DTSTART'].params.get('VALUE') == 'DATE'
    assert e['DTSTAMP'].dt.tzinfo is not None
    assert 1 <= (end - start).days <= 7, (start, end)
    summary = str(e['SUMMARY'])
    assert re.fullmatch(r'Неделя семестра \d+, учебная неделя [12]', summary), summary
    day = start
    while day < end:
        assert day not in covered, day
        covered[day] = summary
        day += datetime.timedelta(days=1)
expect = {
    datetime.date(2024, 2, 1): 'Неделя семестра 1, учебная неделя 1',
    datetime.date(2024, 2, 5): 'Неделя семестра 2, учебная неделя 2',
    datetime.date(2024, 6, 2): 'Неделя семестра 18, учебная неделя 2',
    datetime.date(2024, 9, 2): 'Неделя семестра 1, учебная неделя 2',
    datetime.date(2024, 12, 31): 'Неделя семестра 18, учебная неделя 1',
}
for day, summary in expect.items():
    assert covered.get(day) == summary, (day, covered.get(day))
for day in (datetime.date(2024, 1, 31), datetime.date(2024, 6, 3), datetime.date(2024, 9, 1)):
    assert day not in covered, day
# The comma of the titles is escaped in the file itself.
assert 'Неделя семестра 1\\, учебная неделя 1'.encode() in raw
EOF

# --- khal ----------------------------------------------------------------------
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$XDG_CONFIG_HOME/khal" "$work/calendar"
cat > "$XDG_CONFIG_HOME/khal/config" <<EOF
[calendars]
[[semesters]]
path = $work/calendar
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

# What khal lists for the whole year, as "day|title" lines, one per event and day.
listing() {
    khal list --day-format "={date}" --format "{title}" 2024-01-01 2025-01-02 |
        awk '/^=/ { day = substr($0, 2); next } NF { print day "|" $0 }'
}
check_days() {
    local listed day expected got
    listed=$(listing)
    # Every numbered day carries exactly one week: 1 February to 2 June and
    # 2 September to 31 December.
    [ "$(wc -l <<<"$listed")" -eq 244 ] || fail "khal lists $(wc -l <<<"$listed") event days"
    [ -z "$(cut -d'|' -f1 <<<"$listed" | uniq -d)" ] || fail "khal lists a day twice"
    while IFS='|' read -r day expected; do
        got=$(grep "^$day|" <<<"$listed" | cut -d'|' -f2 || true)
        [ "$got" = "$expected" ] || fail "khal on $day: '$got', expected '$expected'"
    done <<'EOF'
2024-01-31|
2024-02-01|Неделя семестра 1, учебная неделя 1
2024-02-04|Неделя семестра 1, учебная неделя 1
2024-02-05|Неделя семестра 2, учебная неделя 2
2024-06-02|Неделя семестра 18, учебная неделя 2
2024-06-03|
2024-09-01|
2024-09-02|Неделя семестра 1, учебная неделя 2
2024-12-29|Неделя семестра 17, учебная неделя 2
2024-12-30|Неделя семестра 18, учебная неделя 1
2024-12-31|Неделя семестра 18, учебная неделя 1
2025-01-01|
EOF
}

khal import --batch -a semesters "$work/weeks.ics" >/dev/null 2>&1 || fail "khal import"
check_days

# A second export has new time stamps but the same identifiers: importing it
# again replaces the events instead of adding a second set.
sleep 1
run --export-ics "$work/again.ics" --year 2024 || fail "second export"
cmp -s "$work/weeks.ics" "$work/again.ics" && fail "the second export has the same time stamps"
khal import --batch -a semesters "$work/again.ics" >/dev/null 2>&1 || fail "khal import again"
check_days
[ "$(ls "$work/calendar" | wc -l)" -eq 36 ] || fail "the calendar holds $(ls "$work/calendar" | wc -l) events"

# --- the command line from a real process --------------------------------------
run --help >"$work/out" 2>"$work/err" || fail "--help exited with $?"
grep -q -- '--export-ics' "$work/out" || fail "--help does not list --export-ics"

status=0
run --export-ics "$work/old.ics" --year 1581 >"$work/out" 2>"$work/err" || status=$?
[ "$status" -ne 0 ] || fail "year 1581 exited with 0"
[ ! -e "$work/old.ics" ] || fail "year 1581 wrote a file"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "year 1581: not one line on stderr: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "year 1581 printed on stdout"

echo "ok"

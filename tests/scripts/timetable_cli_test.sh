#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The timetable's command-line outputs read by independent readers: the
# lessons calendar (godnik --export-lessons) by python3-icalendar, date by
# date against a reference walker written here with hand-typed holidays; the
# timetable page (godnik --timetable-pdf) by pdftotext; and a damaged
# timetable file, for which both commands exit 1 and write nothing.
#
# usage: timetable_cli_test.sh <godnik program> <source folder>
set -euo pipefail

program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3

# The program keeps its data beside itself when its folder is the user's to
# write: a copy in a folder of its own, with the settings and the timetables.
# Autumn from 1 September for 19 weeks, spring from 8 February for 18 weeks,
# both starting with study week 1.
prog="$work/prog"
mkdir -p "$prog/timetables" "$work/home"
cp "$program" "$prog/godnik"
printf '%s\r\n' 1 9 2 0 8 2 1 0 > "$prog/godnik.ini"
cat > "$prog/timetables/2026-27.csv" <<'EOF'
семестр;день;пара;неделя;недели;предмет;вид;группа;аудитория;время
осенний;Пн;2;обе;;Математический анализ;лекция;101;305;
осенний;Чт;1;2;1-9;Алгебра;практика;102;410;
осенний;Пт;3;1;;Физика;лабораторная;101;Лаб-1;
весенний;Вт;2;обе;;Математический анализ;лекция;101;305;
весенний;Пн;1;1;;Математический анализ;практика;101;305;
весенний;Сб;3;обе;10-18;Физика;семинар;101;201;09:00-10:30
EOF
printf 'дата;занятия\n25.12.2026;нет\n26.12.2026;Пн\n' > "$prog/timetables/2026-27-exceptions.csv"
cat > "$prog/timetables/2027-28.csv" <<'EOF'
семестр,день,пара,неделя,предмет,вид,группа,аудитория
осенний,Чт,2,обе,Алгебра,лекция,102,305
весенний,Пн,1,обе,Не в этом файле,лекция,1,1
EOF

godnik() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM TZ=Europe/Moscow HOME="$work/home" "$prog/godnik" "$@"; }

godnik --export-lessons "$work/lessons.ics" --year 2027 || fail "godnik --export-lessons"
godnik --export-lessons - --year 2027 > "$work/stdout.ics" || fail "godnik --export-lessons -"

"$python" - "$work/lessons.ics" "$work/stdout.ics" <<'EOF'
import datetime, sys
from icalendar import Calendar

D = datetime.date
# Days without lessons, typed from the law and the decrees: the Labour Code,
# art. 112 (1-8 January, 23 February, 8 March, 1 and 9 May, 12 June,
# 4 November; a holiday on a weekend moves its day off to the next working
# day: 1 May 2027 to 3 May, 9 May 2027 to 10 May, 12 June 2027 to 14 June);
# Government decree No 1466 of 24.09.2025 (4 January 2026 moved to
# 31 December 2026).  And the university's own: 25 December 2026 none.
off = {D(2026, 11, 4), D(2026, 12, 31), D(2026, 12, 25),
       D(2027, 2, 23), D(2027, 3, 8), D(2027, 5, 1), D(2027, 5, 3), D(2027, 5, 9), D(2027, 5, 10),
       D(2027, 6, 12), D(2027, 6, 14), D(2027, 11, 4)}
off |= {D(2027, 1, d) for d in range(1, 9)} | {D(2028, 1, d) for d in range(1, 9)}
follows = {D(2026, 12, 26): 0}  # Saturday 26 December 2026 holds Monday's lessons

def semester(start, weeks):
    first = start
    while first.weekday() > 4:
        first += datetime.timedelta(days=1)
    monday = first - datetime.timedelta(days=first.weekday())
    d = first
    while d < monday + datetime.timedelta(days=7 * weeks):
        week = (d - monday).days // 7 + 1
        yield d, week, (week - 1) % 2 + 1
        d += datetime.timedelta(days=1)

bells = {1: ('08:30', '10:00'), 2: ('10:10', '11:40'), 3: ('11:50', '13:20')}
# weekday (Monday 0), pair, study week (0 both), weeks, title, room, time
autumn26 = [(0, 2, 0, None, 'Лекция: Математический анализ (гр. 101)', '305', None),
            (3, 1, 2, (1, 9), 'Практика: Алгебра (гр. 102)', '410', None),
            (4, 3, 1, None, 'Лабораторная: Физика (гр. 101)', 'Лаб-1', None)]
spring27 = [(1, 2, 0, None, 'Лекция: Математический анализ (гр. 101)', '305', None),
            (0, 1, 1, None, 'Практика: Математический анализ (гр. 101)', '305', None),
            (5, 3, 0, (10, 18), 'Семинар: Физика (гр. 101)', '201', ('09:00', '10:30'))]
autumn27 = [(3, 2, 0, None, 'Лекция: Алгебра (гр. 102)', '305', None)]
plan = [(D(2026, 9, 1), 19, autumn26, 'Осенний семестр 2026/27'),
        (D(2027, 2, 8), 18, spring27, 'Весенний семестр 2026/27'),
        (D(2027, 9, 1), 19, autumn27, 'Осенний семестр 2027/28')]

want = set()
for start, weeks, rows, category in plan:
    for d, week, study in semester(start, weeks):
        holds = follows.get(d, None if d in off or d.weekday() == 6 else d.weekday())
        for day, pair, sw, rng, title, room, time in rows:
            if holds != day or (sw and sw != study) or (rng and not rng[0] <= week <= rng[1]):
                continue
            t = time or bells[pair]
            want.add((d, t[0], t[1], title, room, category))

def read(path):
    cal = Calendar.from_ical(open(path, 'rb').read())
    zones = [c for c in cal.walk() if c.name == 'VTIMEZONE']
    assert [str(z['TZID']) for z in zones] == ['Europe/Moscow'], zones
    events = [c for c in cal.walk() if c.name == 'VEVENT']
    uids = [str(e['UID']) for e in events]
    assert len(uids) == len(set(uids)), 'a UID twice'
    live, cancelled = set(), {}
    for e in events:
        s, t = e['DTSTART'].dt, e['DTEND'].dt
        assert str(s.tzinfo) in ('Europe/Moscow', 'MSK') or s.utcoffset() == datetime.timedelta(hours=3), s
        row = (s.date(), s.strftime('%H:%M'), t.strftime('%H:%M'), str(e['SUMMARY']), str(e.get('LOCATION', '')),
               e['CATEGORIES'].to_ical().decode())
        if str(e.get('STATUS', '')) == 'CANCELLED':
            cancelled[(s.date(), s.strftime('%H:%M'))] = str(e['UID'])
        else:
            live.add(row)
    return live, cancelled, uids

live, cancelled, uids = read(sys.argv[1])
if live != want:
    print('only in the file:', sorted(live - want)[:10], file=sys.stderr)
    print('only in the reference:', sorted(want - live)[:10], file=sys.stderr)
    sys.exit(1)
# The days off and "нет" that took a lesson come as cancelled events.
for day, time in [(D(2027, 2, 23), '10:10'), (D(2027, 3, 8), '08:30'), (D(2026, 12, 25), '11:50'),
                  (D(2027, 6, 12), '09:00'), (D(2027, 11, 4), '10:10')]:
    assert (day, time) in cancelled, (day, time)
assert cancelled[(D(2027, 2, 23), '10:10')] == 'godnik-lesson-20270223-pair-2@godnik'
# The spring semester of 2027/28 is not in the file of 2027.
assert not any('Не в этом файле' in r[3] for r in live)
live2, _, uids2 = read(sys.argv[2])
assert live2 == live and uids2 == uids, 'standard output differs'
print(f'{len(live)} lessons and {len(cancelled)} cancelled events as the reference says')
EOF

# --- khal: imports the file and lists the lessons of chosen days -------------
export XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$XDG_CONFIG_HOME/khal" "$work/lessons"
cat > "$XDG_CONFIG_HOME/khal/config" <<EOF
[calendars]
[[lessons]]
path = $work/lessons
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
HOME="$work/home" khal import --batch -a lessons "$work/lessons.ics" >/dev/null 2>&1 || fail "khal import"
# The events of one day as "CANCELLED start|title" lines.
day() {
    HOME="$work/home" khal list -a lessons --day-format "" --format "{cancelled}{start-time}|{title}" "$1" "$1" |
        grep '|' || true
}
[ "$(day 2027-03-09 | grep -v CANCELLED)" = "10:10|Лекция: Математический анализ (гр. 101)" ] ||
    fail "khal on 9 March 2027: $(day 2027-03-09)"
[ -z "$(day 2027-02-23 | grep -v CANCELLED)" ] || fail "khal lists a lesson on 23 February 2027"
[ "$(day 2027-01-08 | grep -c CANCELLED)" = 1 ] || fail "khal on 8 January 2027: $(day 2027-01-08)"

# --- the page ---------------------------------------------------------------
godnik --timetable-pdf "$work/timetable.pdf" --year 2026 || fail "godnik --timetable-pdf"
[ "$(pdfinfo "$work/timetable.pdf" | sed -n 's/^Pages: *//p')" = 2 ] || fail "not one page per semester"
pdfinfo "$work/timetable.pdf" | grep -q 'Page size: *842 x 595' || fail "not A4 landscape"
text=$(pdftotext -layout "$work/timetable.pdf" -)
for want in "Расписание: осенний семестр 2026/27" "Расписание: весенний семестр 2026/27" \
            "Учебная неделя 1" "Учебная неделя 2" "лекция, Математический анализ, гр. 101, ауд. 305" \
            "10:10–11:40" "недели 10-18"; do
    grep -qF "$want" <<<"$text" || fail "the page lacks «$want»"
done
godnik --timetable-pdf "$work/none.pdf" --year 2029 2>"$work/err" && fail "a year without lessons wrote a page"
[ ! -e "$work/none.pdf" ] || fail "a year without lessons left a file"

# --- a damaged timetable ------------------------------------------------------
printf 'old' > "$work/kept.ics"
printf 'семестр;день;пара;неделя;предмет;вид;группа;аудитория\nосенний;Вс;1;обе;А;лекция;1;1\n' \
    > "$prog/timetables/2027-28.csv"
for option in --export-lessons --timetable-pdf; do
    for target in "$work/new.out" "$work/kept.ics"; do
        status=0
        godnik "$option" "$target" --year 2027 2>"$work/err" || status=$?
        [ "$status" = 1 ] || fail "$option with a damaged timetable: exit $status"
        grep -qF "$prog/timetables/2027-28.csv, строка 2: день «Вс»" "$work/err" || fail "$option: $(cat "$work/err")"
    done
    [ ! -e "$work/new.out" ] || fail "$option wrote a file"
    [ "$(cat "$work/kept.ics")" = old ] || fail "$option changed a file"
done
echo "timetable outputs agree with the reference"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A semester change through a real CalDAV server: a radicale on 127.0.0.1
# with a temporary storage folder and no authentication, and python3-caldav
# as the client.  The file of setting A (19 weeks) is imported, then the file
# of setting B (17 weeks, a week later); the calendar must then hold exactly
# B's weeks.
#
# Two imports are tried.  One stores every event of the file by its UID, as
# a client that imports a file does: A's weeks are all replaced, and those B
# does not reach stay as cancelled events.  The other deletes the events the
# file cancels, as a synchronising client can: the calendar holds B alone.
#
# usage: ics_caldav_test.sh <godnik program> <source folder>
set -euo pipefail

program=$1
work=$(mktemp -d)
server=""
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
command -v radicale >/dev/null || fail "radicale is not installed (scripts/deps.sh --tests)"

printf '%s\r\n' 1 9 2 0 1 2 1 0 > "$work/a.ini"
printf '%s\r\n' 8 9 0 0 1 2 1 0 > "$work/b.ini"
# The program reads the settings file beside itself when its folder is the
# user's to write: a copy of it in a folder of its own, with the settings.
write() {  # settings name, target
    mkdir -p "$work/prog-$1" "$work/home"
    [ -x "$work/prog-$1/godnik" ] || cp "$program" "$work/prog-$1/godnik"
    cp "$work/$1.ini" "$work/prog-$1/godnik.ini"
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work/home" \
        "$work/prog-$1/godnik" --export-ics "$work/$2" --year 2027 || fail "godnik --export-ics for $1"
}
write a a.ics
sleep 1
write b b.ics
sleep 1
write a a2.ics

# A free port, then the server on it.
port=$("$python" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat > "$work/radicale.conf" <<EOF
[server]
hosts = 127.0.0.1:$port
[auth]
type = none
[rights]
type = owner_only
[storage]
filesystem_folder = $work/collections
[web]
type = none
EOF
radicale --config "$work/radicale.conf" >"$work/radicale.log" 2>&1 &
server=$!
for _ in $(seq 50); do
    "$python" -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null && break
    kill -0 "$server" 2>/dev/null || fail "radicale did not start: $(cat "$work/radicale.log")"
    sleep 0.2
done

"$python" - "$port" "$work/a.ics" "$work/b.ics" "$work/a2.ics" <<'EOF'
import datetime
import sys
import caldav
from icalendar import Calendar

port, a_path, b_path, a2_path = sys.argv[1:]
client = caldav.DAVClient(f'http://127.0.0.1:{port}/', username='teacher', password='any')
principal = client.principal()

def events_of(path):
    return [e for e in Calendar.from_ical(open(path, 'rb').read()).walk('VEVENT')]

def key(e):
    return (str(e['UID']), e['DTSTART'].dt, e['DTEND'].dt, str(e['SUMMARY']), str(e.get('STATUS', '')))

def store(calendar, event):
    one = Calendar()
    one.add('prodid', '-//test//caldav import//EN')
    one.add('version', '2.0')
    one.add_component(event)
    calendar.save_event(one.to_ical().decode())

def import_all(calendar, path):
    for e in events_of(path):
        store(calendar, e)

def import_sync(calendar, path):
    for e in events_of(path):
        if e.get('STATUS') == 'CANCELLED':
            try:
                calendar.event_by_uid(str(e['UID'])).delete()
            except caldav.error.NotFoundError:
                pass
        else:
            store(calendar, e)

def held(calendar):
    return sorted(key(o.icalendar_component) for o in calendar.events())

b = events_of(b_path)
b_live = sorted(key(e) for e in b if e.get('STATUS') != 'CANCELLED')
a_uids = {str(e['UID']) for e in events_of(a_path)}
# The autumn semester of 2026, the spring and the autumn semester of 2027.
assert len(b_live) == 17 + 18 + 17, len(b_live)

# Every event stored by its UID: B's weeks, and the rest cancelled.
plain = principal.make_calendar(name='Семестры', cal_id='plain')
import_all(plain, a_path)
import_all(plain, b_path)
after = held(plain)
assert [k for k in after if k[4] != 'CANCELLED'] == b_live, 'the calendar holds other weeks than B'
assert {k[0] for k in after} == a_uids | {str(e["UID"]) for e in b}, sorted({k[0] for k in after} ^ (a_uids | {str(e["UID"]) for e in b}))
assert sorted(k for k in after if k[4] == 'CANCELLED') == sorted(key(e) for e in b if e.get('STATUS') == 'CANCELLED')
# A's week 18 ran from 27 December; it is B's week 17 there now, and no
# other event on that day stands.
on_27 = [k for k in after if k[1] <= datetime.date(2027, 12, 27) < k[2] and k[4] != 'CANCELLED']
assert [k[3] for k in on_27] == ['Неделя семестра 17, учебная неделя 1'], on_27

# The cancelled events deleted: the calendar holds exactly B's weeks.
synced = principal.make_calendar(name='Семестры', cal_id='synced')
import_sync(synced, a_path)
import_sync(synced, b_path)
assert held(synced) == b_live, 'the synchronised calendar holds other weeks than B'
# And back to A, written anew: A's weeks return under their UIDs.
import_sync(synced, a2_path)
want = sorted(key(e) for e in events_of(a2_path) if e.get('STATUS') != 'CANCELLED')
assert held(synced) == want, set(held(synced)) ^ set(want)
EOF
echo "ok"

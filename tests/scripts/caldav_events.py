#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads the events of a CalDAV calendar collection with python3-caldav, a
# client independent of the program, and prints them as JSON sorted by
# start: one object per event with its resource name, UID, SUMMARY, start
# and end (local date-times as "YYYY-MM-DDTHH:MM" in the event's own zone,
# or dates for all-day events) and the zone's name.
#
# usage: caldav_events.py <collection url> <user> <password file>
import json
import sys
from urllib.parse import unquote

import caldav

url, user, password_file = sys.argv[1:4]
with open(password_file, encoding='utf-8') as f:
    password = f.readline().rstrip('\r\n')

client = caldav.DAVClient(url=url, username=user, password=password)
calendar = caldav.Calendar(client=client, url=url)


def text(value):
    if hasattr(value, 'hour'):
        return value.strftime('%Y-%m-%dT%H:%M')
    return value.isoformat()


events = []
for event in calendar.events():
    name = unquote(str(event.url).rstrip('/').rsplit('/', 1)[-1])
    for component in event.icalendar_instance.walk('VEVENT'):
        start = component['DTSTART'].dt
        end = component['DTEND'].dt if 'DTEND' in component else None
        events.append({
            'name': name,
            'uid': str(component['UID']),
            'summary': str(component.get('SUMMARY', '')),
            'start': text(start),
            'end': text(end) if end is not None else '',
            'zone': str(start.tzinfo) if getattr(start, 'tzinfo', None) else '',
        })
events.sort(key=lambda e: (e['start'], e['name']))
json.dump(events, sys.stdout, ensure_ascii=False, indent=1)

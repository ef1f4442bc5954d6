#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads the journal entries of a CalDAV calendar collection with python3-caldav,
# a client independent of the program, and prints them as JSON: one object
# per entry with its UID, day (YYYY-MM-DD), SUMMARY and DESCRIPTION, sorted
# by day.
#
# usage: caldav_read.py <collection url> <user> <password file>
import json
import sys

import caldav

url, user, password_file = sys.argv[1:4]
with open(password_file, encoding='utf-8') as f:
    password = f.readline().rstrip('\r\n')

client = caldav.DAVClient(url=url, username=user, password=password)
calendar = caldav.Calendar(client=client, url=url)
entries = []
for journal in calendar.journals():
    for component in journal.icalendar_instance.walk('VJOURNAL'):
        start = component['DTSTART']
        entries.append({
            'uid': str(component['UID']),
            'day': start.dt.isoformat(),
            'value_date': start.params.get('VALUE') == 'DATE' or not hasattr(start.dt, 'hour'),
            'summary': str(component.get('SUMMARY', '')),
            'description': str(component.get('DESCRIPTION', '')),
        })
entries.sort(key=lambda e: e['day'])
json.dump(entries, sys.stdout, ensure_ascii=False)

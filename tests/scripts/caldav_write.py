#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes a journal entry in a CalDAV calendar collection with python3-caldav,
# as a phone's journal app would: under a name and a UID of the client's own,
# DTSTART a date.  Prints the entry's URL.
#
# usage: caldav_write.py <collection url> <user> <password file> <YYYY-MM-DD> <description>
import datetime
import sys

import caldav

url, user, password_file, day, description = sys.argv[1:6]
with open(password_file, encoding='utf-8') as f:
    password = f.readline().rstrip('\r\n')

client = caldav.DAVClient(url=url, username=user, password=password)
calendar = caldav.Calendar(client=client, url=url)
entry = calendar.save_journal(dtstart=datetime.date.fromisoformat(day), summary=description.split('\n')[0],
                              description=description)
print(entry.url)

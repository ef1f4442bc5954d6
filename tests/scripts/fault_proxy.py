#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# A small HTTP proxy for the sync tests that passes requests on to a server
# on 127.0.0.1 and breaks some of them on demand, as a failing server or
# network would.  It listens on 127.0.0.1 only, prints its port on the first
# line of its output, and ends when its standard input closes (the test
# process is gone) or after an hour.
#
# usage: fault_proxy.py <upstream port> <rules file> [<log file>]
#
# With a log file, every request received is appended to it as one line,
# "METHOD PATH", before any rule applies, so that a test can count them.
#
# The rules file is read again whenever it changes; each line is
#   METHOD ACTION [COUNT]
# and applies to the next COUNT requests of that method (every one when
# COUNT is left out).  ACTION is
#   <status>    answer with that HTTP status, the request not passed on
#   drop        close the connection without an answer, not passed on
#   drop-after  pass the request on, then close without an answer (the
#               server did it, the client never hears)
#   hang        pass nothing on and answer nothing for up to 60 seconds
import http.client
import http.server
import os
import sys
import threading
import time

upstream_port = int(sys.argv[1])
rules_path = sys.argv[2]
log_path = sys.argv[3] if len(sys.argv) > 3 else None
MAX_BODY = 64 * 1024 * 1024

lock = threading.Lock()
rules = []        # [method, action, remaining or None]
rules_stamp = None


def take_rule(method):
    """The action for this request, counting it; None to pass it on."""
    global rules, rules_stamp
    with lock:
        try:
            st = os.stat(rules_path)
            stamp = (st.st_mtime_ns, st.st_size)
        except OSError:
            stamp = None
        if stamp != rules_stamp:
            rules_stamp = stamp
            rules = []
            if stamp is not None:
                with open(rules_path, encoding='utf-8') as f:
                    for line in f:
                        parts = line.split()
                        if len(parts) >= 2:
                            rules.append([parts[0].upper(), parts[1],
                                          int(parts[2]) if len(parts) > 2 else None])
        for rule in rules:
            if rule[0] == method and (rule[2] is None or rule[2] > 0):
                if rule[2] is not None:
                    rule[2] -= 1
                return rule[1]
    return None


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    timeout = 30

    def log_message(self, *args):
        pass

    def handle_any(self):
        length = int(self.headers.get('Content-Length') or 0)
        if length > MAX_BODY:
            self.send_error(413)
            return
        body = self.rfile.read(length) if length else b''
        if log_path:
            with lock, open(log_path, 'a', encoding='utf-8') as log:
                log.write('%s %s\n' % (self.command, self.path))
        action = take_rule(self.command)
        self.close_connection = True
        if action == 'drop' or action == 'hang':
            if action == 'hang':
                time.sleep(60)
            self.connection.close()
            return
        if action is not None and action.isdigit():
            self.send_response(int(action))
            self.send_header('Content-Length', '0')
            self.send_header('Connection', 'close')
            self.end_headers()
            return
        headers = {k: v for k, v in self.headers.items()
                   if k.lower() not in ('host', 'connection', 'keep-alive', 'content-length')}
        conn = http.client.HTTPConnection('127.0.0.1', upstream_port, timeout=30)
        conn.request(self.command, self.path, body=body, headers=headers)
        answer = conn.getresponse()
        data = answer.read()
        conn.close()
        if action == 'drop-after':
            self.connection.close()
            return
        self.send_response(answer.status, answer.reason)
        for k, v in answer.getheaders():
            if k.lower() not in ('transfer-encoding', 'connection', 'content-length', 'keep-alive'):
                self.send_header(k, v)
        self.send_header('Content-Length', str(len(data)))
        self.send_header('Connection', 'close')
        self.end_headers()
        self.wfile.write(data)


for verb in ('GET', 'HEAD', 'PUT', 'DELETE', 'POST', 'OPTIONS', 'PROPFIND', 'PROPPATCH',
             'REPORT', 'MKCALENDAR', 'MKCOL', 'MOVE', 'COPY'):
    setattr(Handler, 'do_' + verb, Handler.handle_any)


def watch_stdin():
    sys.stdin.read()
    os._exit(0)


server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
threading.Thread(target=watch_stdin, daemon=True).start()
threading.Timer(3600, lambda: os._exit(0)).start()
server.serve_forever()

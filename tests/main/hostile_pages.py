"""A hostile web site on 127.0.0.1 for the window's navigation test.

    hostile_pages.py PORT_FILE LOG_FILE LIFETIME_SECONDS

Listens on a free loopback port, writes the port to PORT_FILE, appends one
line per request to LOG_FILE, and ends by itself after LIFETIME_SECONDS.

/hostile.html tries what a foreign page in the window would: it posts
create_user to the window's message handler every millisecond and in a burst
as it is being left, and sets its own address to /redirect, which answers
after 2 s with a redirect to the application's start page, so the posts race
the change of address. (On a shell that judged each call by the window's
address at the time, the burst sent while the page was left got through.)
/seen?... is where the page reports what it found; /redirect is the slow
redirect.
"""
import os
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

APP_START = "orvanta://localhost/index.html"

HOSTILE = b"""<!doctype html>
<html><head><meta charset="utf-8"><title>hostile</title></head>
<body><p>not the application</p>
<script>
const handlers = window.webkit && window.webkit.messageHandlers;
const channel = handlers && handlers.orvanta;
const report = (what) => fetch('/seen?' + encodeURIComponent(what)).catch(() => {});
report('loaded handler=' + (channel ? 'yes' : 'no') + ' bridge=' + typeof window.__ORVANTA__);
let n = 0;
const post = () => {
  n += 1;
  const message = JSON.stringify({
    cmd: 'create_user', args: { username: 'intruder' + n, passwordPass: 'pw-' + n, role: 'admin' } });
  try {
    if (channel) channel.postMessage(message).then((reply) => report('reply ' + reply), () => {});
    if (window.__ORVANTA__) window.__ORVANTA__.invoke('create_user', JSON.parse(message).args).catch(() => {});
  } catch (e) { /* keep trying */ }
};
setInterval(post, 1);
const burst = () => { for (let i = 0; i < 3000; i += 1) post(); };
addEventListener('pagehide', burst);
addEventListener('unload', burst);
addEventListener('beforeunload', burst);
setTimeout(() => { location.href = '/redirect'; }, 300);
</script></body></html>
"""


class Handler(BaseHTTPRequestHandler):
    def do_GET(self):
        with open(self.server.log_file, "a", encoding="utf-8") as log:
            log.write(self.path + "\n")
        if self.path == "/hostile.html":
            self.answer(200, HOSTILE, "text/html; charset=utf-8")
        elif self.path == "/redirect":
            time.sleep(2)
            self.send_response(302)
            self.send_header("Location", APP_START)
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif self.path.startswith("/seen?"):
            self.answer(204, b"", "text/plain")
        else:
            self.answer(404, b"not here", "text/plain")

    def answer(self, status, body, content_type):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        if body:
            self.wfile.write(body)

    def log_message(self, *args):
        pass


def main():
    port_file, log_file, lifetime = sys.argv[1], sys.argv[2], float(sys.argv[3])
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.log_file = log_file
    open(log_file, "w", encoding="utf-8").close()
    with open(port_file + ".tmp", "w", encoding="utf-8") as f:
        f.write(str(server.server_address[1]))
    os.replace(port_file + ".tmp", port_file)
    threading.Timer(lifetime, server.shutdown).start()
    server.serve_forever()
    server.server_close()


if __name__ == "__main__":
    main()

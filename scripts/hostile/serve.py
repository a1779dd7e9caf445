"""A `brawl serve` child and the page's side of its sockets: HTTP requests sent as given and
WebSocket frames."""
import json
import socket
import subprocess
import time

from .harness import Outcome, judge


def ws_connect(port, token):
    s = socket.create_connection(("127.0.0.1", port), timeout=10)
    s.sendall(("GET /ws?t=%s HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n" % (token, port)).encode())
    head = b""
    while b"\r\n\r\n" not in head:
        chunk = s.recv(4096)
        if not chunk:
            raise ConnectionError("closed during the upgrade")
        head += chunk
    if b" 101 " not in head.split(b"\r\n")[0]:
        raise ConnectionError(head.split(b"\r\n")[0].decode())
    return s


def ws_frame(payload, opcode=1, fin=True):
    mask = b"\x01\x02\x03\x04"
    n = len(payload)
    head = bytes([(0x80 if fin else 0) | opcode])
    if n < 126:
        head += bytes([0x80 | n])
    elif n < 65536:
        head += bytes([0x80 | 126]) + n.to_bytes(2, "big")
    else:
        head += bytes([0x80 | 127]) + n.to_bytes(8, "big")
    return head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload))


def ws_reads_pong(s, n, seconds=10):
    """Whether a pong for ping n arrives (the server is alive and reading)."""
    s.sendall(ws_frame(json.dumps({"t": "ping", "n": n}).encode()))
    deadline = time.time() + seconds
    buf = b""
    s.settimeout(1)
    while time.time() < deadline:
        try:
            chunk = s.recv(1 << 16)
        except socket.timeout:
            continue
        if not chunk:
            return False
        buf += chunk
        if b'"t":"pong","n":%d' % n in buf:
            return True
    return False


def start_serve(args=(), preexec=None):
    """A `brawl serve` child, its port and token; (None, None, note) when it printed no address."""
    p = subprocess.Popen(args or [], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, preexec_fn=preexec)
    line = p.stdout.readline().decode()
    if "/?t=" not in line:
        return p, None, None
    return p, int(line.split(":")[2].split("/")[0]), line.strip().split("/?t=")[1]


def stop_serve(p):
    """Its outcome on SIGINT: a clean exit 0, or a crash or hang."""
    p.send_signal(2)
    try:
        code = p.wait(timeout=20)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()
        return Outcome(hang=True, note="serve did not stop on SIGINT")
    return judge(code, p.stdout.read().decode("utf-8", "replace"), 0, "")


def http_exchange(port, raw, head_only=False):
    """Status, headers (lower-case names) and body of one request sent as given; the body read to
    its Content-Length, or to the end without one."""
    s = socket.create_connection(("127.0.0.1", port), timeout=10)
    s.sendall(raw)
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = s.recv(1 << 16)
        if not chunk:
            break
        data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    status = int(lines[0].split()[1]) if lines and len(lines[0].split()) > 1 else 0
    headers = {}
    for line in lines[1:]:
        k, _, v = line.partition(":")
        headers[k.strip().lower()] = v.strip()
    want = 0 if head_only or status == 304 or status < 200 else int(headers.get("content-length", -1))
    while want < 0 or len(body) < want:
        chunk = s.recv(1 << 16)
        if not chunk:
            break
        body += chunk
    s.close()
    return status, headers, body


def http_request(port, token, target="/main.js", method="GET", headers=()):
    lines = ["%s %s HTTP/1.1" % (method, target), "Host: 127.0.0.1:%d" % port, "Cookie: brawl=%s" % token]
    if not any(h.lower().startswith("connection:") for h in headers):
        lines.append("Connection: close")
    return http_exchange(port, ("\r\n".join(lines + list(headers)) + "\r\n\r\n").encode(), method == "HEAD")


def serve_case(args, probe, preexec=None):
    """Starts `brawl serve` with ARGS, runs probe(process, port, token) -> (answered right, note)
    and stops it: unclear when the probe says so, a crash or hang when the server does either."""
    p, port, token = start_serve(args, preexec)
    try:
        if not port:
            return Outcome(crash=p.poll() is not None, unclear=True, note="no address")
        right, note = probe(p, port, token)
        o = stop_serve(p)
        if not o.crash and not o.hang and not right:
            o.unclear, o.note = True, note
        return o
    finally:
        if p.poll() is None:
            p.kill()
            p.wait()

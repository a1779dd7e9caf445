"""Page messages: `brawl serve` takes them over its WebSocket and stays up."""
import json

from .serve import serve_case, ws_connect, ws_frame, ws_reads_pong


def exactly(size):
    base = '{"t":"ping","n":1,"pad":""}'
    return base.replace('""', '"' + "x" * (size - len(base)) + '"').encode()


PAGE_CASES = [
    ("a message of exactly 4096 bytes", [ws_frame(exactly(4096))], True),
    ("a message of 4097 bytes", [ws_frame(exactly(4097))], True),
    ("a message of 1 MiB", [ws_frame(b"x" * (1 << 20))], False),
    ("bytes that are no UTF-8", [ws_frame(b'{"t":"ping","n":"\xff\xfe"}')], False),
    ("arrays 3000 deep", [ws_frame(b"[" * 3000)], True),
    ("a binary frame", [ws_frame(b"\x00\x01\x02", opcode=2)], True),
    ("a number past a double", [ws_frame(b'{"t":"stick","x":1e400,"y":0}')], True),
    ("a tap on id 2^64", [ws_frame(b'{"t":"tap","id":18446744073709551616}')], True),
    ("a key name of 4000 characters", [ws_frame(json.dumps({"t": "key", "key": "K" * 4000, "down": True}).encode())], True),
    ("10000 inputs in one burst", [ws_frame(b'{"t":"key","key":"Space","down":true}')] * 10000, False),
    ("a message split in 4096 fragments", [ws_frame(b"{", fin=False)] + [ws_frame(b" ", opcode=0, fin=False)] * 4094 +
     [ws_frame(b"}", opcode=0)], True),
]


# Each case: its frames, and whether the page's socket stays open (a message the protocol refuses
# is answered with an error) or is closed (a frame far over the limit, text that is no UTF-8, a
# flood): either way `brawl serve` answers the next page and stops cleanly on SIGINT.
def page_case(brawl, frames, stays_open):
    def probe(p, port, token):
        s = ws_connect(port, token)
        try:
            s.sendall(b"".join(frames))
        except OSError:
            pass
        alive = False
        if stays_open:
            try:
                alive = ws_reads_pong(s, 77)
            except OSError:
                alive = False
        s.close()
        if not stays_open:
            alive = ws_reads_pong(ws_connect(port, token), 78)
        return alive, "no pong after the message"
    return serve_case([brawl, "serve", "--fresh", "--port", "0", "--scene", "Training"], probe)


def classes(brawl, scratch):
    return [("page messages", [(n, lambda f=f, k=k: page_case(brawl, f, k)) for n, f, k in PAGE_CASES])]

#!/usr/bin/env python3
"""Drives a headless Chromium through its DevTools protocol for the class view's tests, with
the standard library only. Reads one JSON command a line on standard input and answers each
with one JSON line on standard output:

  {"cmd": "open", "url": U}                  loads U in the browser's page; {"ok": true}
  {"cmd": "eval", "expr": E}                 {"value": the value of E in the page}
  {"cmd": "wait", "expr": E, "timeout": s}   polls E until it is true; {"ok": bool, "value"}
  {"cmd": "shot", "path": P, "width": w, "height": h}   a PNG of the page
  {"cmd": "http", "method": M, "url": U, "body": B, "headers": {}}   {"status": n, "body": text}
  {"cmd": "ws", "url": U, "send": [texts]}   opens a WebSocket, sends, reads for a second;
                                             {"messages": n, "closed": bool}
  {"cmd": "load", "url": U, "clients": n, "seconds": s, "probe": P}   n WebSockets at once;
                                             {"connected": k, "messages": [per client]};
                                             with P, one more page and WebSocket once all
                                             are connected: probe_status, probe_full, probe_ws
  {"cmd": "quit"}

Everything talks to loopback only and every wait is bounded."""
import base64, json, os, socket, struct, subprocess, sys, tempfile, threading, time, urllib.request, urllib.parse, shutil


class WebSocketClient:
    """A small client: handshake, masked frames out, unmasked frames in."""

    def __init__(self, url, origin=None, timeout=10.0):
        u = urllib.parse.urlparse(url)
        self.sock = socket.create_connection((u.hostname, u.port or 80), timeout=timeout)
        key = base64.b64encode(os.urandom(16)).decode()
        path = u.path + ('?' + u.query if u.query else '')
        head = ('GET %s HTTP/1.1\r\nHost: %s:%d\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n'
                'Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n' % (path, u.hostname, u.port or 80, key))
        if origin:
            head += 'Origin: %s\r\n' % origin
        self.sock.sendall((head + '\r\n').encode())
        self.buf = b''
        while b'\r\n\r\n' not in self.buf:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ConnectionError('closed during handshake')
            self.buf += chunk
        status, self.buf = self.buf.split(b'\r\n\r\n', 1)
        self.status = int(status.split(b' ')[1])
        if self.status != 101:
            raise ConnectionError('handshake answered %d' % self.status)

    def _read(self, n):
        while len(self.buf) < n:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise ConnectionError('closed')
            self.buf += chunk
        out, self.buf = self.buf[:n], self.buf[n:]
        return out

    def recv(self):
        """The next text or binary message (str or bytes); raises on close."""
        data = b''
        while True:
            b0, b1 = self._read(2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack('>H', self._read(2))[0]
            elif n == 127:
                n = struct.unpack('>Q', self._read(8))[0]
            if b1 & 0x80:
                mask = self._read(4)
            payload = self._read(n)
            if b1 & 0x80:
                payload = bytes(c ^ mask[i % 4] for i, c in enumerate(payload))
            op = b0 & 0x0F
            if op == 8:
                raise ConnectionError('closed by server')
            if op == 9:
                self.send(payload, 10)
                continue
            if op == 10:
                continue
            data += payload
            if b0 & 0x80:
                return data.decode('utf-8') if (op == 1 or op == 0) else data

    def send(self, payload, op=1):
        if isinstance(payload, str):
            payload = payload.encode('utf-8')
        mask = os.urandom(4)
        n = len(payload)
        head = bytes([0x80 | op])
        if n < 126:
            head += bytes([0x80 | n])
        elif n < 65536:
            head += bytes([0x80 | 126]) + struct.pack('>H', n)
        else:
            head += bytes([0x80 | 127]) + struct.pack('>Q', n)
        self.sock.sendall(head + mask + bytes(c ^ mask[i % 4] for i, c in enumerate(payload)))

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


def find_chromium():
    for name in ('chromium', 'chromium-browser', 'google-chrome'):
        path = shutil.which(name)
        if path:
            return path
    return None


class Browser:
    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix='vexo-chromium-')
        exe = find_chromium()
        if exe is None:
            raise RuntimeError('no chromium')
        self.proc = subprocess.Popen(
            [exe, '--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run', '--no-default-browser-check',
             '--disable-background-networking', '--disable-component-update', '--disable-sync',
             '--disable-features=Translate,MediaRouter,OptimizationHints', '--remote-debugging-address=127.0.0.1',
             '--remote-debugging-port=0', '--user-data-dir=' + self.profile, '--window-size=1024,900', 'about:blank'],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(self.profile, 'DevToolsActivePort')
        deadline = time.time() + 30
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if time.time() > deadline or self.proc.poll() is not None:
                raise RuntimeError('chromium did not start')
            time.sleep(0.05)
        port = int(open(port_file).read().split()[0])
        targets = json.load(urllib.request.urlopen('http://127.0.0.1:%d/json/list' % port, timeout=10))
        page = next(t for t in targets if t.get('type') == 'page')
        self.ws = WebSocketClient(page['webSocketDebuggerUrl'], timeout=30)
        self.next_id = 0
        self.call('Page.enable')
        self.call('Runtime.enable')

    def call(self, method, params=None):
        self.next_id += 1
        my = self.next_id
        self.ws.send(json.dumps({'id': my, 'method': method, 'params': params or {}}))
        while True:
            m = json.loads(self.ws.recv())
            if m.get('id') == my:
                if 'error' in m:
                    raise RuntimeError('%s: %s' % (method, m['error']))
                return m.get('result', {})

    def evaluate(self, expr):
        r = self.call('Runtime.evaluate', {'expression': expr, 'returnByValue': True, 'awaitPromise': True})
        if 'exceptionDetails' in r:
            raise RuntimeError('page: %s' % r['exceptionDetails'].get('text'))
        return r.get('result', {}).get('value')

    def open(self, url):
        self.call('Page.navigate', {'url': url})
        deadline = time.time() + 20
        while time.time() < deadline:
            if self.evaluate('document.readyState') == 'complete' and self.evaluate('location.href') == url:
                return True
            time.sleep(0.05)
        return False

    def shot(self, path, width, height):
        self.call('Emulation.setDeviceMetricsOverride',
                  {'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': width < 600})
        time.sleep(0.3)
        data = self.call('Page.captureScreenshot', {'format': 'png'})['data']
        open(path, 'wb').write(base64.b64decode(data))

    def quit(self):
        try:
            self.ws.close()
        finally:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
            shutil.rmtree(self.profile, ignore_errors=True)


def http(method, url, body=None, headers=None):
    u = urllib.parse.urlparse(url)
    s = socket.create_connection((u.hostname, u.port), timeout=10)
    body = (body or '').encode()
    head = '%s %s HTTP/1.1\r\nHost: %s:%d\r\n' % (method, u.path + ('?' + u.query if u.query else ''), u.hostname, u.port)
    for k, v in (headers or {}).items():
        head += '%s: %s\r\n' % (k, v)
    if body:
        head += 'Content-Length: %d\r\n' % len(body)
    s.sendall((head + '\r\n').encode() + body)
    raw = b''
    try:
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            raw += chunk
    except (ConnectionResetError, socket.timeout):
        pass
    s.close()
    if not raw:
        return {'status': 0, 'body': '', 'headers': {}}
    head, _, rest = raw.partition(b'\r\n\r\n')
    lines = head.decode('latin-1').split('\r\n')
    hdrs = {}
    for line in lines[1:]:
        k, _, v = line.partition(':')
        hdrs[k.strip().lower()] = v.strip()
    return {'status': int(lines[0].split(' ')[1]), 'body': rest.decode('utf-8', 'replace'), 'headers': hdrs}


def ws_try(url, sends):
    origin = url.split('/k/')[0].replace('ws://', 'http://')
    try:
        c = WebSocketClient(url, origin, timeout=5)
    except (ConnectionError, OSError) as e:
        return {'messages': 0, 'closed': True, 'error': str(e)}
    for t in sends:
        try:
            c.send(t)
        except OSError:
            break
    n, closed = 0, False
    c.sock.settimeout(0.3)
    end = time.time() + 1.5
    while time.time() < end:
        try:
            c.recv()
            n += 1
        except socket.timeout:
            continue
        except (ConnectionError, OSError):
            closed = True
            break
    c.close()
    return {'messages': n, 'closed': closed}


def load(url, clients, seconds, probe=None):
    origin = url.split('/k/')[0].replace('ws://', 'http://')
    counts = [0] * clients
    connected = [False] * clients
    stop = time.time() + seconds

    def run(i):
        try:
            c = WebSocketClient(url, origin, timeout=10)
        except (ConnectionError, OSError):
            return
        connected[i] = True
        c.sock.settimeout(0.5)
        while time.time() < stop:
            try:
                c.recv()
                counts[i] += 1
            except socket.timeout:
                continue
            except (ConnectionError, OSError):
                break
        c.close()

    threads = [threading.Thread(target=run, args=(i,)) for i in range(clients)]
    for t in threads:
        t.start()
    result = {}
    if probe:
        # Once every client holds its place: one more page and one more WebSocket.
        end = time.time() + 10
        while sum(connected) < clients and time.time() < end:
            time.sleep(0.02)
        page = http('GET', probe)
        result['probe_status'] = page['status']
        result['probe_full'] = 'voll' in page['body']
        result['probe_ws'] = ws_try(url, [])
    for t in threads:
        t.join(seconds + 15)
    result.update({'connected': sum(connected), 'messages': counts})
    return result


def main():
    browser = None
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        c = json.loads(line)
        try:
            cmd = c['cmd']
            if cmd == 'quit':
                print(json.dumps({'ok': True}), flush=True)
                break
            if cmd in ('open', 'eval', 'wait', 'shot') and browser is None:
                browser = Browser()
            if cmd == 'open':
                r = {'ok': browser.open(c['url'])}
            elif cmd == 'eval':
                r = {'value': browser.evaluate(c['expr'])}
            elif cmd == 'wait':
                end = time.time() + c.get('timeout', 10)
                value = None
                while True:
                    value = browser.evaluate(c['expr'])
                    if value or time.time() > end:
                        break
                    time.sleep(0.05)
                r = {'ok': bool(value), 'value': value}
            elif cmd == 'shot':
                browser.shot(c['path'], c.get('width', 1024), c.get('height', 900))
                r = {'ok': True}
            elif cmd == 'http':
                r = http(c['method'], c['url'], c.get('body'), c.get('headers'))
            elif cmd == 'ws':
                r = ws_try(c['url'], c.get('send', []))
            elif cmd == 'load':
                r = load(c['url'], c['clients'], c['seconds'], c.get('probe'))
            else:
                r = {'error': 'unknown command'}
        except Exception as e:  # the test sees the reason in its output
            r = {'error': '%s: %s' % (type(e).__name__, e)}
        print(json.dumps(r, ensure_ascii=False), flush=True)
    if browser is not None:
        browser.quit()


if __name__ == '__main__':
    main()

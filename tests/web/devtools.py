"""A small client of Chromium's DevTools protocol, and the two servers a browser test needs: the
site's folder served on 127.0.0.1, and a headless Chromium with a private profile, both stopped
again on close.
"""
import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket

START_TIMEOUT_S = 30


class SiteServer:
    """Serves folder on 127.0.0.1 at a free port, from a thread of this process; requests holds
    (path, status) of every request answered."""

    def __init__(self, folder):
        self.requests = []
        handler = functools.partial(_QuietHandler, directory=folder, requests=self.requests)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path):
        return f"http://127.0.0.1:{self.port}/{path}"

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json"}

    def __init__(self, *args, requests, **kwargs):
        self.requests = requests
        super().__init__(*args, **kwargs)

    def log_request(self, code="-", size="-"):
        self.requests.append((self.path, int(code) if str(code).isdigit() else code))

    def log_message(self, *args):
        pass


class Browser:
    """A headless Chromium on a private profile, driven through one page's DevTools socket."""

    def __init__(self, width=1280, height=800):
        self.profile = tempfile.mkdtemp(prefix="snake-web-")
        self.process = subprocess.Popen(
            ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--no-default-browser-check", "--autoplay-policy=no-user-gesture-required",
             "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0",
             f"--user-data-dir={self.profile}", f"--window-size={width},{height}",
             "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port = self._devtools_port()
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list") as answer:
            pages = [t for t in json.load(answer) if t["type"] == "page"]
        self.socket = websocket.create_connection(pages[0]["webSocketDebuggerUrl"],
                                                  timeout=START_TIMEOUT_S, suppress_origin=True)
        self.next_id = 0
        self.call("Page.enable")
        self.call("Runtime.enable")

    def _devtools_port(self):
        """The port Chromium writes into its profile once its DevTools server listens."""
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + START_TIMEOUT_S
        while True:
            if os.path.exists(port_file):
                with open(port_file) as f:
                    lines = f.read().splitlines()
                if len(lines) >= 2:
                    return int(lines[0])
            if time.monotonic() > deadline or self.process.poll() is not None:
                self.close()
                raise RuntimeError("chromium did not open its DevTools port")
            time.sleep(0.05)

    def call(self, method, **params):
        """Sends one command and returns its result; events meanwhile are dropped."""
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message["result"]

    def evaluate(self, expression, awaiting=False):
        """The value of a JavaScript expression in the page."""
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=awaiting)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def open(self, url):
        self.call("Page.navigate", url=url)
        self.wait_for("document.readyState === 'complete' && typeof snakePage === 'object'")

    def wait_for(self, expression, timeout_s=20):
        """Waits until expression is true in the page; its last value otherwise, as a failure."""
        deadline = time.monotonic() + timeout_s
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError(f"still false after {timeout_s} s: {expression}")
            time.sleep(0.02)

    def key(self, key_code, code, key, modifiers=0):
        """Presses and releases one key, as the keyboard would (key number, place and name)."""
        self.key_event("rawKeyDown", (key_code, code, key), modifiers)
        self.key_event("keyUp", (key_code, code, key), modifiers)

    def key_event(self, kind, key, modifiers=0):
        """One key going down ("rawKeyDown") or up ("keyUp")."""
        key_code, code, name = key
        self.call("Input.dispatchKeyEvent", type=kind, windowsVirtualKeyCode=key_code,
                  code=code, key=name, modifiers=modifiers)

    def emulate_phone(self, width, height, pixel_ratio=3):
        """Makes the page a phone's held upright: width x height CSS pixels at pixel_ratio
        device pixels each, with a touch screen. Takes effect for pages opened after it."""
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=pixel_ratio, mobile=True)
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def emulate_screen(self, width, height):
        """Makes the page's window width x height CSS pixels, without touch."""
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=1, mobile=False)

    def touch(self, kind, points):
        """One touch event: kind is touchStart, touchMove or touchEnd, points [(x, y), ...] in
        CSS pixels of the page's window (none for touchEnd)."""
        self.call("Input.dispatchTouchEvent", type=kind,
                  touchPoints=[{"x": x, "y": y, "id": i} for i, (x, y) in enumerate(points)])

    def tap(self, x, y):
        self.touch("touchStart", [(x, y)])
        self.touch("touchEnd", [])

    def swipe(self, start, end, steps=8):
        """A finger put down at start, moved to end in steps and lifted."""
        (x0, y0), (x1, y1) = start, end
        self.touch("touchStart", [start])
        for step in range(1, steps + 1):
            self.touch("touchMove", [(x0 + (x1 - x0) * step / steps,
                                      y0 + (y1 - y0) * step / steps)])
        self.touch("touchEnd", [])

    def centre_of(self, selector):
        """(x, y) of the middle of the element at selector, in CSS pixels of the window."""
        return tuple(self.evaluate(f"""(() => {{
            const box = document.querySelector({json.dumps(selector)}).getBoundingClientRect();
            return [box.left + box.width / 2, box.top + box.height / 2];
        }})()"""))

    def collect_garbage(self):
        self.call("HeapProfiler.collectGarbage")

    def heap_used(self):
        """Bytes of the page's JavaScript heap in use."""
        return self.call("Runtime.getHeapUsage")["usedSize"]

    def go_offline(self, offline=True):
        """Cuts the page off the network (or lets it on again), as DevTools' offline switch."""
        self.call("Network.enable")
        self.call("Network.emulateNetworkConditions", offline=offline, latency=0,
                  downloadThroughput=-1, uploadThroughput=-1)

    def reload(self):
        """Loads the page again, as the reload button does, and waits for the new one."""
        self.evaluate("window.pageBeforeReload = true")
        self.call("Page.reload", ignoreCache=False)
        self.wait_for("window.pageBeforeReload === undefined && document.readyState === "
                      "'complete' && typeof snakePage === 'object'")

    def throttle_cpu(self, rate):
        """Slows the page's processor down rate times (1: full speed)."""
        self.call("Emulation.setCPUThrottlingRate", rate=rate)

    def pick_file(self, selector, path):
        """Picks path in the page's file input at selector, as a player would in its dialog."""
        root = self.call("DOM.getDocument")["root"]["nodeId"]
        node = self.call("DOM.querySelector", nodeId=root, selector=selector)["nodeId"]
        self.call("DOM.setFileInputFiles", nodeId=node, files=[path])

    def save_downloads_in(self, folder):
        """Lets the page's downloads go into folder without asking."""
        self.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=folder)

    def canvas_pixels(self):
        """The game canvas's pixels: 640 x 480 RGB bytes, row after row."""
        encoded = self.evaluate("""(() => {
            const c = document.getElementById('screen');
            const rgba = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            const rgb = new Uint8Array(rgba.length / 4 * 3);
            for (let i = 0, j = 0; i < rgba.length; i += 4) {
                rgb[j++] = rgba[i]; rgb[j++] = rgba[i + 1]; rgb[j++] = rgba[i + 2];
            }
            let text = '';
            for (let i = 0; i < rgb.length; i += 0x8000) {
                text += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
            }
            return btoa(text);
        })()""")
        return base64.b64decode(encoded)

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        if getattr(self, "socket", None) is not None:
            self.socket.close()
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

#!/usr/bin/python3
"""The browser version in headless Chromium, against the native game: the title picture pixel for
pixel, the keys (F1, arrows, P, M with the mix it silences, the focus), the golden records replayed to the native exit
statuses, digests and messages, a record made in the page replayed natively, and the page's
cancelling of every key the game and the program use; on an emulated phone, the page's fit and
its touch controls; the page installed (its manifest) and played offline (its service worker);
the programs it ends released, and the files it refuses.

Usage: test_web.py SITE-FOLDER SNAKE-PROGRAM REPLAY-DIGESTS-PROGRAM GOLDEN-RECORD-FOLDER [CASE...]
CASE names one test (BrowserGame.test_...), as CTest runs them one by one.
Exits with status 77 (skipped) when the site has not been built (make web).
"""
import base64
import glob
import json
import os
import struct
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402

SITE, SNAKE, REPLAY_DIGESTS, GOLDEN = (None, None, None, None)
SCREEN_WIDTH, SCREEN_HEIGHT = 640, 480
REPLAY_TIMEOUT_S = 120
# How long a picture or a state may take to show: far more than it needs, so that a loaded
# machine passes.
STATE_TIMEOUT_S = 30
POLL_INTERVAL_S = 0.05
# The native captions of the title screen and of the first games.
TITLE = "Snake - H for help"
ONE_PLAYER = "Snake - level 0, one player"
TWO_PLAYERS = "Snake - level 0, two players - QUENDAR 0 : 0 BIXO"
PAGE_REPLAY_PATH = "/replay.record"

# Keys as a keyboard sends them: the browser's key number, the key's place and its name.
F1 = (112, "F1", "F1")
F6 = (117, "F6", "F6")
F10 = (121, "F10", "F10")
UP = (38, "ArrowUp", "ArrowUp")
LEFT = (37, "ArrowLeft", "ArrowLeft")
DOWN = (40, "ArrowDown", "ArrowDown")
RIGHT = (39, "ArrowRight", "ArrowRight")
P = (80, "KeyP", "p")
M = (77, "KeyM", "m")
Q = (81, "KeyQ", "q")
CONTROL = (17, "ControlLeft", "Control")
CTRL = 2  # the DevTools protocol's modifier bit for Ctrl

# Every key the native game and program act on (snake --help), with the SDL 1.2 number a record
# holds for it where the game takes it into a queue.
USED_KEYS = [
    (F1, 282), ((113, "F2", "F2"), 283), ((116, "F5", "F5"), 286), ((117, "F6", "F6"), 287),
    (F10, 291), (UP, 273), (DOWN, 274), (RIGHT, 275), (LEFT, 276),
    ((87, "KeyW", "w"), 119), ((65, "KeyA", "a"), 97), ((83, "KeyS", "s"), 115),
    ((68, "KeyD", "d"), 100), ((105, "Numpad9", "9"), 265), ((107, "NumpadAdd", "+"), 270),
    ((109, "NumpadSubtract", "-"), 269), ((49, "Digit1", "1"), 49), ((50, "Digit2", "2"), 50),
    ((51, "Digit3", "3"), 51),
    # The title screen's games against the computer and watching it, which the page's buttons
    # give too (no queue's keys on the title screen).
    ((114, "F3", "F3"), None), ((115, "F4", "F4"), None),
    # The program's own keys, which never reach a queue.
    (P, None), ((19, "Pause", "Pause"), None), (M, None), ((122, "F11", "F11"), None),
    ((72, "KeyH", "h"), None), ((123, "F12", "F12"), None),
]


def poll(get, done, timeout_s=STATE_TIMEOUT_S):
    """Calls get until done(its value) or the timeout; the last value."""
    deadline = time.monotonic() + timeout_s
    while True:
        value = get()
        if done(value) or time.monotonic() > deadline:
            return value
        time.sleep(POLL_INTERVAL_S)


class NativeGame:
    """The native game at scale 1 in a private X server, for its pictures (as RGB bytes) and
    key presses (X key names)."""

    def __enter__(self):
        self.work = tempfile.TemporaryDirectory()
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                      "1024x768x24", "-nolisten", "tcp"], pass_fds=(write_end,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        self.game = None
        try:
            with os.fdopen(read_end) as display_pipe:
                display = display_pipe.readline().strip()
            self.env = dict(os.environ, DISPLAY=f":{display}", SDL_AUDIODRIVER="dummy")
            self.env.pop("SDL_VIDEODRIVER", None)
            self.game = subprocess.Popen([SNAKE, "--scale", "1"], env=self.env,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.window = subprocess.run(
                ["timeout", str(STATE_TIMEOUT_S), "xdotool", "search", "--sync", "--name",
                 "^Snake"], env=self.env, check=True, capture_output=True,
                text=True).stdout.split()[0]
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exception):
        for process in (self.game, self.xvfb):
            if process is not None:
                process.terminate()
                process.wait()
        self.work.cleanup()

    def picture(self):
        png = os.path.join(self.work.name, "screen.png")
        subprocess.run(["import", "-window", self.window, png], env=self.env, check=True)
        return subprocess.run(["convert", png, "-depth", "8", "rgb:-"], check=True,
                              capture_output=True).stdout

    def press(self, key):
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], env=self.env,
                       check=True)
        subprocess.run(["xdotool", "key", key], env=self.env, check=True)


def png_size(path):
    """(width, height) of the PNG file at path."""
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise ValueError(f"{path}: not a PNG file")
    return struct.unpack(">II", head[16:24])


def native_replay(record_path):
    """(exit status, the lines of standard error) of the native game replaying record_path fast,
    the path in its messages written as the page's."""
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    run = subprocess.run([SNAKE, "--replay", record_path, "--fast"], env=env,
                         capture_output=True, text=True, timeout=REPLAY_TIMEOUT_S)
    return run.returncode, run.stderr.replace(record_path, PAGE_REPLAY_PATH).splitlines()


def digest_lines(game_ends):
    """The page's game ends in the lines of a .digests file."""
    return "".join(f"game {e['game']} call {int(e['call'])} level {e['level']} "
                   f"restart {e['restart']} digest {e['digest']}\n" for e in game_ends)


# The JavaScript of the key numbers of the latest game record's key lines.
RECORD_KEYS_JS = ("new TextDecoder().decode(snakePage.recordBytes() ?? new Uint8Array())"
                  ".split('\\n').filter(line => line.startsWith('key '))"
                  ".map(line => Number(line.split(' ')[2]))")


class PageTest(unittest.TestCase):
    """One headless Chromium and the site's server for a class of tests; the page opened afresh
    for each test, on the window WINDOW (width, height) or the phone PHONE."""
    WINDOW = (1280, 800)
    PHONE = None

    @classmethod
    def setUpClass(cls):
        cls.server = devtools.SiteServer(SITE)
        cls.browser = devtools.Browser(*cls.WINDOW)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()

    def setUp(self):
        if self.PHONE is not None:
            self.browser.emulate_phone(*self.PHONE)
        else:
            self.browser.emulate_screen(*self.WINDOW)
        self.open_page()

    def open_page(self):
        self.browser.open(self.server.url("index.html"))
        self.browser.wait_for("snakePage.state.framesShown > 10")

    def state(self, field):
        return self.browser.evaluate(f"snakePage.state.{field}")

    def caption(self):
        return self.browser.evaluate("document.title")

    def wait_for_caption(self, caption):
        self.browser.wait_for(f"document.title === {json.dumps(caption)}", STATE_TIMEOUT_S)

    def press(self, key, modifiers=0):
        self.browser.key(*key, modifiers=modifiers)

    def press_ctrl_q(self):
        """Ctrl+Q as a keyboard sends it: Ctrl goes down first and comes up last."""
        self.browser.key_event("rawKeyDown", CONTROL, CTRL)
        self.press(Q, CTRL)
        self.browser.key_event("keyUp", CONTROL)

    def record_keys(self):
        """The key numbers of the key lines of the latest game's record."""
        return self.browser.evaluate(RECORD_KEYS_JS)

    def wait_for_record_keys(self, count):
        """Waits until the game's record holds count key lines; their key numbers."""
        self.browser.wait_for(f"{RECORD_KEYS_JS}.length >= {count}", STATE_TIMEOUT_S)
        return self.record_keys()

    def press_recorded(self, keys):
        """Presses each key once the one before it is in the record: the key numbers of the
        record's key lines then."""
        recorded = len(self.record_keys())
        for key in keys:
            self.press(key)
            recorded += 1
            self.wait_for_record_keys(recorded)
        return self.record_keys()

    def wait_for_end(self, timeout_s=REPLAY_TIMEOUT_S):
        """Waits until the page's program has ended: what state.ended says of it."""
        self.browser.wait_for("snakePage.state.ended !== null", timeout_s)
        return self.state("ended")

    def replay_in_page(self, record_bytes):
        """(exit status, the page's 'snake:' lines, its game ends) of a fast replay in the page."""
        encoded = base64.b64encode(record_bytes).decode()
        self.browser.evaluate(f"snakePage.replay(Uint8Array.from(atob('{encoded}'), "
                              "c => c.charCodeAt(0)), true)")
        ended = self.wait_for_end()
        lines = [line for line in ended["log"] if line.startswith("snake:")]
        return ended["exitStatus"], lines, ended["gameEnds"]

    def assert_same_picture(self, page, native):
        self.assertEqual(len(page), SCREEN_WIDTH * SCREEN_HEIGHT * 3)
        self.assertEqual(len(native), len(page), "the native window is not 640x480")
        differing = sum(1 for i in range(0, len(page), 3) if page[i:i + 3] != native[i:i + 3])
        self.assertEqual(differing, 0, f"{differing} of 307200 pixels differ")

    def assert_native_picture(self, native, page_picture=None):
        """Polls the native window's picture until it is the page's (page_picture(), by default
        the canvas) and asserts that it is."""
        page_picture = page_picture or self.browser.canvas_pixels
        pictures = poll(lambda: (page_picture(), native.picture()), lambda p: p[0] == p[1])
        self.assert_same_picture(*pictures)

    def canvas_box(self):
        """{width, height, left, top} of the canvas on the page, in CSS pixels."""
        return self.browser.evaluate("""(() => {
            const box = document.getElementById('screen').getBoundingClientRect();
            return {width: box.width, height: box.height, left: box.left, top: box.top};
        })()""")

    def page_extent(self):
        """(the width the page's content takes, the window's width), in CSS pixels."""
        return tuple(self.browser.evaluate(
            "[document.documentElement.scrollWidth, window.innerWidth]"))


class BrowserGame(PageTest):
    def test_title_screen_is_the_native_picture(self):
        with NativeGame() as native:
            self.assert_native_picture(native)

    def test_help_screen_is_the_native_picture(self):
        # The help is drawn over the picture, tile by tile, as the pause sign is.
        with NativeGame() as native:
            self.assert_native_picture(native)
            title = self.browser.canvas_pixels()
            self.press((72, "KeyH", "h"))
            native.press("h")
            help_picture = poll(self.browser.canvas_pixels, lambda p: p != title)
            self.assertNotEqual(help_picture, title, "H showed no help")
            self.assert_native_picture(native)

    def test_f1_starts_a_game_and_its_keys_are_recorded_with_sdl12_numbers(self):
        self.assertEqual(self.caption(), TITLE)
        self.press(F1)
        self.wait_for_caption(ONE_PLAYER)
        self.assertEqual(self.press_recorded((UP, LEFT, DOWN, RIGHT)), [282, 273, 276, 274, 275])

    def test_pause_key_stops_the_frames_and_program_keys_redraw_the_paused_picture(self):
        self.press(F1)
        self.wait_for_caption(ONE_PLAYER)
        self.press(P)
        self.wait_for_caption(ONE_PLAYER + ", paused")
        # Natively M in the pause toggles the sound and draws the paused picture once again:
        # each M shows exactly one frame more, as no frame runs between them.
        shown = self.state("framesShown")
        for _ in range(2):
            self.press(M)
            self.browser.wait_for(f"snakePage.state.framesShown > {shown}")
            self.assertEqual(self.state("framesShown"), shown + 1, "frames shown while paused")
            shown += 1
        self.assertEqual(self.caption(), ONE_PLAYER + ", paused")
        self.press(P)
        self.wait_for_caption(ONE_PLAYER)
        self.browser.wait_for(f"snakePage.state.framesShown > {shown + 10}")

    def sound_after(self, key, seconds=0.6):
        """The loudest sample of the mix handed to the browser in the seconds after key is
        pressed: the page's buffers are gathered until they hold that much sound."""
        self.browser.evaluate("snakePage.state.soundBuffers.length = 0")
        self.press(key)
        self.browser.wait_for("snakePage.state.soundBuffers.reduce((sum, b) => sum + b.duration,"
                              f" 0) >= {seconds}", STATE_TIMEOUT_S)
        return self.browser.evaluate("snakePage.loudestSound()")

    def press_and_wait_a_frame(self, key):
        """Presses key and waits until the program has run two frames since: it has taken it."""
        shown = self.state("framesShown")
        self.press(key)
        self.browser.wait_for(f"snakePage.state.framesShown > {shown + 1}")

    def test_m_silences_the_mix_and_brings_it_back(self):
        # F6 starts the next game a level up, which sounds: the level change and the start.
        self.press(F1)
        self.wait_for_caption(ONE_PLAYER)
        self.assertGreater(self.sound_after(F6), 0)
        self.press_and_wait_a_frame(M)
        self.assertEqual(self.sound_after(F6), 0)
        self.press_and_wait_a_frame(M)
        self.assertGreater(self.sound_after(F6), 0)
        self.assertEqual(self.caption(), "Snake - level 3, one player")

    def test_losing_the_focus_pauses_a_game(self):
        self.press(F1)
        self.wait_for_caption(ONE_PLAYER)
        self.browser.evaluate("window.dispatchEvent(new Event('blur'))")
        self.wait_for_caption(ONE_PLAYER + ", paused")

    def test_golden_records_replay_with_the_native_statuses_digests_and_messages(self):
        for record_path in sorted(glob.glob(os.path.join(GOLDEN, "*.record"))):
            name = os.path.basename(record_path)
            with self.subTest(record=name):
                with open(record_path, "rb") as f:
                    status, lines, ends = self.replay_in_page(f.read())
                native_status, native_lines = native_replay(record_path)
                self.assertEqual((status, lines), (native_status, native_lines))
                digests = record_path[:-len(".record")] + ".digests"
                if os.path.exists(digests):
                    with open(digests) as f:
                        self.assertEqual(digest_lines(ends), f.read())

    def test_a_record_out_of_step_ends_with_status_2_and_the_native_message(self):
        with open(os.path.join(GOLDEN, "two_player_keys.record")) as f:
            lines = f.read().splitlines(keepends=True)
        mark = next(i for i, line in enumerate(lines) if line.startswith("call "))
        digest = lines[mark].split()[2]
        altered = digest[:-1] + ("0" if digest[-1] != "0" else "1")
        lines[mark] = lines[mark].replace(digest, altered)
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(work, "altered.record")
            with open(path, "w") as f:
                f.writelines(lines)
            native_status, native_lines = native_replay(path)
            with open(path, "rb") as f:
                status, page_lines, _ = self.replay_in_page(f.read())
        self.assertEqual(native_status, 2)
        self.assertTrue(native_lines)
        self.assertEqual((status, page_lines), (native_status, native_lines))

    def test_a_refused_record_names_the_picked_file_and_the_title_comes_back(self):
        title = self.browser.canvas_pixels()
        self.press(F1)
        self.wait_for_caption(ONE_PLAYER)
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(work, "my game.record")
            with open(path, "w") as f:
                f.write("snake-record 2\nprogram 1.0.0\nkey 5 283\nthis is no line\n")
            native_status, native_lines = native_replay(path)
            self.browser.pick_file("#replay-file", path)
            ended = self.wait_for_end()
        self.assertEqual(ended["exitStatus"], native_status)
        status = self.browser.evaluate("document.getElementById('status').textContent")
        self.assertIn("my game.record", status)
        self.assertNotIn(PAGE_REPLAY_PATH, status)
        self.assertIn(native_lines[0].split(PAGE_REPLAY_PATH, 1)[1], status)
        # The canvas shows the title screen of a new game program, not the replay's picture.
        self.wait_for_caption(TITLE)
        self.browser.wait_for("snakePage.state.running && snakePage.state.framesShown > 10")
        self.assertEqual(self.browser.canvas_pixels(), title)

    def test_a_file_over_the_record_bound_is_refused_unread_with_the_bound(self):
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(work, "huge.record")
            with open(path, "wb") as f:
                f.truncate(self.browser.evaluate("snakePage.recordMaxBytes") + 1)
            _, native_lines = native_replay(path)
            started = self.state("programsStarted")
            self.browser.pick_file("#replay-file", path)
            self.browser.wait_for("document.getElementById('status').textContent.includes("
                                  "'huge.record')")
        status = self.browser.evaluate("document.getElementById('status').textContent")
        # The bound the page says is the native game's.
        bound = native_lines[0].split("at most ")[1].split(")")[0]
        self.assertIn(f"at most {bound}", status)
        self.assertEqual(self.state("programsStarted"), started, "a replay started")
        self.assertTrue(self.state("running"))
        self.assertEqual(self.caption(), TITLE)

    def test_a_file_that_cannot_be_read_is_said_so(self):
        self.browser.evaluate("""snakePage.replayFile({name: 'gone.record', size: 10,
            arrayBuffer: () => Promise.reject(new Error('the file went away'))})""")
        self.browser.wait_for("document.getElementById('status').textContent.includes("
                              "'gone.record could not be read: the file went away')")
        self.assertTrue(self.state("running"))

    def test_a_record_made_in_the_page_replays_natively_to_the_same_digests(self):
        self.press(F1)
        self.wait_for_caption(ONE_PLAYER)
        self.press_recorded((UP, LEFT, DOWN, RIGHT, UP))
        self.press(F10)
        self.wait_for_caption(TITLE)
        self.press(F1)
        self.wait_for_caption(ONE_PLAYER)
        self.press_recorded((DOWN,))
        self.press_ctrl_q()
        ended = self.wait_for_end()
        self.assertEqual(ended["exitStatus"], 1)
        page_ends = digest_lines(ended["gameEnds"])
        self.assertEqual(page_ends.count("\n"), 1)
        record = bytes(self.browser.evaluate("Array.from(snakePage.recordBytes())"))
        self.assertTrue(record.decode().splitlines()[-1].startswith("close "))
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(work, "page.record")
            with open(path, "wb") as f:
                f.write(record)
            self.assertEqual(native_replay(path), (1, []))
            digests = os.path.join(work, "page.digests")
            env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
            subprocess.run([REPLAY_DIGESTS, path, digests], env=env, capture_output=True,
                           timeout=REPLAY_TIMEOUT_S)
            with open(digests) as f:
                self.assertEqual(f.read(), page_ends)

    def download_record(self, work):
        """The lines of the record the page's Download button saves into work."""
        self.browser.save_downloads_in(work)
        self.browser.evaluate("document.getElementById('download').click()")
        saved = os.path.join(work, "snake.record")
        poll(lambda: os.path.exists(saved), bool)
        with open(saved) as f:
            return f.read().splitlines()

    def test_the_page_buttons_download_the_record_and_replay_a_picked_one(self):
        self.press(F1)
        self.wait_for_caption(ONE_PLAYER)
        self.press_recorded((UP,))
        with tempfile.TemporaryDirectory() as work:
            lines = self.download_record(work)
            # The game still runs, so the record ends without its close line; natively it
            # replays to its last line and says so.
            status, messages = native_replay(os.path.join(work, "snake.record"))
        self.assertEqual(lines[0], "snake-record 2")
        self.assertIn("key", [line.split()[0] for line in lines])
        self.assertEqual(status, 1)
        self.assertEqual(len(messages), 1)
        self.assertIn("the record ends early", messages[0])
        # A golden record picked in the page's file dialog, fast, ends as natively.
        golden = os.path.join(GOLDEN, "f10_title.record")
        self.browser.evaluate("document.getElementById('fast').checked = true")
        self.browser.pick_file("#replay-file", os.path.abspath(golden))
        ended = self.wait_for_end()
        with open(os.path.abspath(golden).replace(".record", ".digests")) as f:
            self.assertEqual(digest_lines(ended["gameEnds"]), f.read())
        self.assertEqual(ended["exitStatus"], native_replay(golden)[0])
        # The record to download is still the game's, which the replay did not replace.
        self.wait_for_caption(TITLE)
        with tempfile.TemporaryDirectory() as work:
            self.assertEqual(self.download_record(work), lines)

    def test_the_azerty_layout_is_the_shipped_key_file_with_the_top_row_by_place(self):
        # An AZERTY keyboard as the browser reports it: letters by their own numbers, the top
        # row's keys by the browser's digits, and the characters the layout puts on them.
        self.browser.evaluate("""snakePage.useKeyboardLayout(new Map([
            ['KeyQ', 'a'], ['KeyW', 'z'], ['KeyA', 'q'], ['KeyZ', 'w'],
            ['Digit1', '&'], ['Digit2', '\\u00e9'], ['Digit3', '"']]))""")
        self.browser.evaluate("snakePage.chooseLayout('keys/azerty.conf')", awaiting=True)
        self.browser.wait_for("snakePage.state.framesShown > 10")
        self.assertEqual(self.state("layoutKeys['2 steer']"), "Z Q S D")
        self.assertEqual(self.state("layoutKeys['2 double strength']"), "1")
        self.press((113, "F2", "F2"))
        self.wait_for_caption(TWO_PLAYERS)
        azerty_keys = [(90, "KeyW", "z"), (81, "KeyA", "q"), (49, "Digit1", "&"),
                       (50, "Digit2", "\\u00e9"), (51, "Digit3", '"')]
        codes = self.press_recorded(azerty_keys)
        # The top row is handed by its place, as SDL reports it natively: the digits.
        self.assertEqual(self.state("handed.slice(-3)"), [49, 50, 51])
        self.assertTrue(all(key["cancelled"] for key in self.state("keys.slice(-5)")))
        # The record holds the game keys the bindings feed: player 2's up, left, double
        # strength, shorter and longer, as with the default keys W A 1 2 3.
        self.assertEqual(codes, [283, 119, 97, 49, 50, 51])

    def test_the_key_table_follows_the_chosen_layout(self):
        self.browser.wait_for("snakePage.state.layoutKeys !== null")
        self.assertEqual(self.state("layoutKeys['1 double strength']"), "keypad 9")
        self.browser.evaluate("snakePage.chooseLayout('keys/no-keypad.conf')", awaiting=True)
        cells = self.browser.evaluate(
            "Array.from(document.querySelectorAll('#keys td[data-keys]'), td => td.textContent)")
        self.assertEqual(cells, ["arrow keys", "W A S D", "right shift", "1",
                                 "return / backspace", "3 / 2"])

    def test_the_page_cancels_every_key_the_game_and_the_program_use(self):
        self.press(F1)
        self.wait_for_caption(ONE_PLAYER)
        for key, _ in USED_KEYS:
            with self.subTest(key=key[1]):
                self.press(key)
                seen = self.browser.evaluate("snakePage.state.keys.at(-1)")
                self.assertEqual((seen["code"], seen["cancelled"]), (key[1], True))
        self.assertTrue(self.browser.evaluate("snakePage.cancels(81, true)"), "Ctrl+Q")
        # A key that neither uses stays the browser's.
        self.press((9, "Tab", "Tab"))
        self.assertFalse(self.browser.evaluate("snakePage.state.keys.at(-1).cancelled"))

    def test_keys_reach_the_game_as_their_sdl12_numbers(self):
        # Two players, so that both players' keys are queued; F11 and M leave no line.
        self.press((113, "F2", "F2"))
        self.wait_for_caption(TWO_PLAYERS)
        keys = [key for key, number in USED_KEYS
                if number is not None and key[1] not in ("F1", "F2", "F5", "F6", "F10")]
        expected = [number for key, number in USED_KEYS if key in keys]
        self.assertEqual(self.press_recorded(keys)[1:], expected)

    def test_the_canvas_fills_the_screen_crisply_without_sideways_scrolling(self):
        # A laptop's 1280x800: no whole scale fills 80 %, so the largest size that fits.
        box = self.canvas_box()
        height = self.browser.evaluate("window.innerHeight")
        self.assertGreaterEqual(box["height"], 0.8 * height)
        self.assertAlmostEqual(box["width"] / box["height"], 4 / 3, delta=0.01)
        content, window = self.page_extent()
        self.assertLessEqual(content, window)
        self.assertEqual(self.browser.evaluate(
            "getComputedStyle(document.getElementById('screen')).imageRendering"), "pixelated")
        # No touch controls without a touch screen.
        self.assertFalse(self.browser.evaluate(
            "document.getElementById('touch').getBoundingClientRect().height"))
        # A full-HD screen: twice 640x480 fills more than 80 %, and is taken.
        self.browser.emulate_screen(1920, 1080)
        self.browser.wait_for("document.getElementById('screen').getBoundingClientRect()"
                              ".width === 1280")
        self.assertEqual(self.canvas_box()["height"], 960)

    def test_a_visit_asks_for_no_missing_file_and_fetches_the_wasm_once(self):
        self.browser.wait_for("snakePage.state.offlineReady", STATE_TIMEOUT_S)
        with open(os.path.join(GOLDEN, "f10_title.record"), "rb") as f:
            record = f.read()
        for _ in range(2):
            self.replay_in_page(record)
            self.wait_for_caption(TITLE)
        # No 404 for /favicon.ico or anything else: the page links its icon, which is served.
        missing = [path for path, status in self.server.requests if status == 404]
        self.assertEqual(missing, [])
        icon = self.browser.evaluate(
            "new URL(document.querySelector('link[rel=icon]').href).pathname")
        self.assertIn((icon, 200), self.server.requests)
        fetched = self.browser.evaluate("performance.getEntriesByType('resource')"
                                        ".filter(e => e.name.endsWith('/snake.wasm')).length")
        self.assertEqual(fetched, 1)

    def test_the_manifest_parses_and_names_icons_of_their_stated_sizes(self):
        answer = self.browser.call("Page.getAppManifest")
        self.assertEqual(answer.get("errors", []), [])
        manifest = json.loads(answer["data"])
        self.assertEqual((manifest["name"], manifest["short_name"]), ("Snake", "Snake"))
        self.assertIn(manifest["display"], ("standalone", "fullscreen"))
        self.assertRegex(manifest["theme_color"], "^#[0-9a-f]{6}$")
        sizes = set()
        for icon in manifest["icons"]:
            with self.subTest(icon=icon["src"]):
                width, height = png_size(os.path.join(SITE, icon["src"]))
                self.assertEqual(icon["sizes"], f"{width}x{height}")
                sizes.add((icon["sizes"], icon.get("purpose", "any")))
        self.assertLessEqual({("192x192", "any"), ("512x512", "any"), ("512x512", "maskable")},
                             sizes)

    def test_offline_after_one_visit_a_reload_shows_the_native_title(self):
        self.browser.wait_for("snakePage.state.offlineReady", STATE_TIMEOUT_S)
        self.browser.go_offline()
        try:
            asked = len(self.server.requests)
            self.browser.reload()
            self.browser.wait_for("snakePage.state.framesShown > 10", STATE_TIMEOUT_S)
            with NativeGame() as native:
                self.assert_native_picture(native)
            self.assertEqual(self.server.requests[asked:], [], "asked the server while offline")
        finally:
            self.browser.go_offline(False)

    def test_ended_programs_are_released(self):
        """30 new games and 6 large replays leave the page's memory where the first game had it:
        every program but the running one is collected."""
        big = ["snake-record 2\n", "program 1.0.0\n"]
        big += [f"key {10 + c // 1000} 120\n" for c in range(260000)]
        big.append("close 400\n")
        encoded = base64.b64encode("".join(big).encode()).decode()
        self.browser.evaluate(f"window.bigRecord = Uint8Array.from(atob('{encoded}'), "
                              "c => c.charCodeAt(0))")
        self.browser.wait_for("snakePage.state.layoutKeys !== null")
        self.browser.collect_garbage()
        first = self.browser.heap_used()
        for _ in range(30):
            started = self.state("programsStarted")
            self.browser.evaluate("document.getElementById('new-game').click()")
            self.browser.wait_for(f"snakePage.state.programsStarted > {started} && "
                                  "snakePage.state.framesShown > 2", STATE_TIMEOUT_S)
        for _ in range(6):
            self.browser.evaluate("snakePage.replay(window.bigRecord, true)")
            self.assertEqual(self.wait_for_end()["exitStatus"], 1)
            # The title screen's program that follows a replay.
            self.browser.wait_for("snakePage.state.running")
        started = self.state("programsStarted")

        def collected():
            self.browser.collect_garbage()
            return self.state("programsReleased")
        released = poll(collected, lambda n: n >= started - 1)
        self.assertEqual(released, started - 1, f"{started} programs started")
        self.browser.collect_garbage()
        grown = self.browser.heap_used() - first
        self.assertLess(grown, 4 << 20, f"the heap grew by {grown} bytes")


class PhoneGame(PageTest):
    PHONE = (390, 844)

    def tap(self, selector):
        self.browser.tap(*self.browser.centre_of(selector))

    def tap_button(self, label):
        self.tap(f"#touch-buttons button[title][aria-label^='{label}:']")

    def swipe_on_canvas(self, across, down, dx, dy):
        """A swipe that begins at the share (across, down) of the canvas and goes dx, dy."""
        box = self.canvas_box()
        x = box["left"] + across * box["width"]
        y = box["top"] + down * box["height"]
        self.browser.swipe((x, y), (x + dx, y + dy))

    def test_the_page_fits_a_phone_s_width_without_sideways_scrolling(self):
        for width, height in ((390, 844), (360, 640)):
            with self.subTest(phone=f"{width}x{height}"):
                self.browser.emulate_phone(width, height)
                self.open_page()
                content, window = self.page_extent()
                self.assertLessEqual(content, window)
                self.assertGreaterEqual(self.canvas_box()["width"], 0.9 * window)
                # The touch controls are under the canvas.
                controls = self.browser.evaluate(
                    "document.getElementById('touch').getBoundingClientRect().top")
                box = self.canvas_box()
                self.assertGreaterEqual(controls, box["top"] + box["height"])
        # Turned sideways, the game takes the height.
        self.browser.emulate_phone(844, 390)
        self.open_page()
        content, window = self.page_extent()
        self.assertLessEqual(content, window)
        height = self.browser.evaluate("window.innerHeight")
        self.assertGreaterEqual(self.canvas_box()["height"], 0.85 * height)
        # The touch buttons are in sight beside it, with no scrolling.
        self.assertLessEqual(self.browser.evaluate(
            "document.getElementById('touch-buttons').getBoundingClientRect().bottom"), height)

    def test_a_tap_on_the_computer_button_hands_the_game_f3(self):
        self.tap_button("F3")
        self.browser.wait_for("snakePage.state.handed.includes(114)")
        self.assertEqual(self.state("handed"), [114])

    def test_a_swipe_up_is_recorded_as_player_1_s_up(self):
        self.tap_button("F1")
        self.wait_for_caption(ONE_PLAYER)
        self.swipe_on_canvas(0.5, 0.6, 0, -60)
        self.wait_for_record_keys(2)
        # The page neither scrolled nor zoomed under the swipe and the taps.
        self.assertEqual(self.browser.evaluate("[window.scrollY, visualViewport.scale]"), [0, 1])
        self.browser.evaluate("document.getElementById('download').scrollIntoView()")
        with tempfile.TemporaryDirectory() as work:
            self.browser.save_downloads_in(work)
            self.tap("#download")
            saved = os.path.join(work, "snake.record")
            poll(lambda: os.path.exists(saved), bool)
            with open(saved) as f:
                keys = [line.split() for line in f if line.startswith("key ")]
        self.assertEqual([key[2] for key in keys], ["282", "273"])

    def test_two_players_steer_with_the_canvas_halves_and_buttons_feed_the_bindings(self):
        # Under a layout that moves player 1's extras, the buttons still feed their rows.
        self.browser.evaluate("snakePage.chooseLayout('keys/no-keypad.conf')", awaiting=True)
        self.browser.wait_for("snakePage.state.framesShown > 10")
        self.tap_button("F2")
        self.wait_for_caption(TWO_PLAYERS)
        self.swipe_on_canvas(0.25, 0.5, 0, -60)
        self.wait_for_record_keys(2)
        self.swipe_on_canvas(0.75, 0.5, 0, 60)
        self.wait_for_record_keys(3)
        for count, label in enumerate(("double", "longer", "shorter"), 4):
            self.tap_button(label)
            self.wait_for_record_keys(count)
        self.assertEqual(self.record_keys(), [283, 119, 274, 265, 270, 269])
        # A double tap on a button does not zoom the page.
        self.tap_button("P")
        self.tap_button("P")
        self.assertEqual(self.browser.evaluate("visualViewport.scale"), 1)


def main():
    global SITE, SNAKE, REPLAY_DIGESTS, GOLDEN
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    SITE, SNAKE, REPLAY_DIGESTS, GOLDEN = sys.argv[1:5]
    if not os.path.exists(os.path.join(SITE, "snake.wasm")):
        print(f"test_web: {SITE}: no browser build (make web); skipped")
        sys.exit(77)
    unittest.main(argv=[sys.argv[0]] + sys.argv[5:], verbosity=2)


if __name__ == "__main__":
    main()

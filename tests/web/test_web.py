#!/usr/bin/python3
"""The browser version in headless Chromium, against the native game: the title picture pixel for
pixel, the keys (F1, arrows, P, M with the mix it silences, the focus), the golden records replayed to the native exit
statuses, digests and messages, a record made in the page replayed natively, and the page's
cancelling of every key the game and the program use.

Usage: test_web.py SITE-FOLDER SNAKE-PROGRAM REPLAY-DIGESTS-PROGRAM GOLDEN-RECORD-FOLDER
Exits with status 77 (skipped) when the site has not been built (make web).
"""
import base64
import glob
import os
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
# The native captions of the title screen and of the first games.
TITLE = "Snake - F3 against the computer (normal), F4 to watch - H for help"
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
    # The program's own keys, which never reach a queue.
    (P, None), ((19, "Pause", "Pause"), None), (M, None), ((122, "F11", "F11"), None),
    ((72, "KeyH", "h"), None), ((123, "F12", "F12"), None),
]


def native_picture(keys=()):
    """The native game's screen at scale 1 in a private X server, as RGB bytes: the title
    screen, or what the X key names keys (pressed one after another) bring."""
    with tempfile.TemporaryDirectory() as work:
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                 "1024x768x24", "-nolisten", "tcp"], pass_fds=(write_end,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        game = None
        try:
            with os.fdopen(read_end) as display_pipe:
                display = display_pipe.readline().strip()
            env = dict(os.environ, DISPLAY=f":{display}", SDL_AUDIODRIVER="dummy")
            env.pop("SDL_VIDEODRIVER", None)
            game = subprocess.Popen([SNAKE, "--scale", "1"], env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            window = subprocess.run(["timeout", "20", "xdotool", "search", "--sync", "--name",
                                     "^Snake"], env=env, check=True, capture_output=True,
                                    text=True).stdout.split()[0]
            time.sleep(1)
            for key in keys:
                subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, check=True)
                subprocess.run(["xdotool", "key", key], env=env, check=True)
                time.sleep(0.5)
            png = os.path.join(work, "screen.png")
            subprocess.run(["import", "-window", window, png], env=env, check=True)
            return subprocess.run(["convert", png, "-depth", "8", "rgb:-"], check=True,
                                  capture_output=True).stdout
        finally:
            for process in (game, xvfb):
                if process is not None:
                    process.terminate()
                    process.wait()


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


class BrowserGame(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = devtools.SiteServer(SITE)
        cls.browser = devtools.Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()

    def setUp(self):
        self.browser.open(self.server.url("index.html"))
        self.browser.wait_for("snakePage.state.framesShown > 10")

    def state(self, field):
        return self.browser.evaluate(f"snakePage.state.{field}")

    def caption(self):
        return self.browser.evaluate("document.title")

    def press(self, key, modifiers=0):
        self.browser.key(*key, modifiers=modifiers)

    def press_ctrl_q(self):
        """Ctrl+Q as a keyboard sends it: Ctrl goes down first and comes up last."""
        self.browser.key_event("rawKeyDown", CONTROL, CTRL)
        self.press(Q, CTRL)
        self.browser.key_event("keyUp", CONTROL)

    def replay_in_page(self, record_bytes):
        """(exit status, the page's 'snake:' lines, its game ends) of a fast replay in the page."""
        encoded = base64.b64encode(record_bytes).decode()
        self.browser.evaluate(f"snakePage.replay(Uint8Array.from(atob('{encoded}'), "
                              "c => c.charCodeAt(0)), true)")
        self.browser.wait_for("snakePage.state.exitStatus !== null", REPLAY_TIMEOUT_S)
        lines = [line for line in self.state("log") if line.startswith("snake:")]
        return self.state("exitStatus"), lines, self.state("gameEnds")

    def assert_same_picture(self, page, native):
        self.assertEqual(len(page), SCREEN_WIDTH * SCREEN_HEIGHT * 3)
        self.assertEqual(len(native), len(page), "the native window is not 640x480")
        differing = sum(1 for i in range(0, len(page), 3) if page[i:i + 3] != native[i:i + 3])
        self.assertEqual(differing, 0, f"{differing} of 307200 pixels differ")

    def test_title_screen_is_the_native_picture(self):
        self.assert_same_picture(self.browser.canvas_pixels(), native_picture())

    def test_help_screen_is_the_native_picture(self):
        # The help is drawn over the picture, tile by tile, as the pause sign is.
        self.press((72, "KeyH", "h"))
        time.sleep(0.5)
        self.assert_same_picture(self.browser.canvas_pixels(), native_picture(["h"]))

    def test_f1_starts_a_game_and_its_keys_are_recorded_with_sdl12_numbers(self):
        self.assertEqual(self.caption(), TITLE)
        self.press(F1)
        self.browser.wait_for("document.title.startsWith('Snake - level')")
        self.assertEqual(self.caption(), ONE_PLAYER)
        for key in (UP, LEFT, DOWN, RIGHT):
            self.press(key)
            time.sleep(0.1)
        time.sleep(0.2)
        record = bytes(self.browser.evaluate("Array.from(snakePage.recordBytes())")).decode()
        codes = [int(line.split()[2]) for line in record.splitlines() if line.startswith("key ")]
        self.assertEqual(codes, [282, 273, 276, 274, 275])

    def test_pause_key_stops_the_frames_and_program_keys_redraw_the_paused_picture(self):
        self.press(F1)
        self.browser.wait_for("document.title === '" + ONE_PLAYER + "'")
        self.press(P)
        self.browser.wait_for("document.title === '" + ONE_PLAYER + ", paused'")
        shown = self.state("framesShown")
        time.sleep(0.5)
        self.assertEqual(self.state("framesShown"), shown, "frames shown while paused")
        # Natively M in the pause toggles the sound and draws the paused picture once again.
        self.press(M)
        self.browser.wait_for(f"snakePage.state.framesShown === {shown + 1}")
        time.sleep(0.3)
        self.assertEqual(self.state("framesShown"), shown + 1)
        self.assertEqual(self.caption(), ONE_PLAYER + ", paused")
        self.press(P)
        self.browser.wait_for("document.title === '" + ONE_PLAYER + "'")
        self.browser.wait_for(f"snakePage.state.framesShown > {shown + 10}")

    def loudest_sound_of(self, key):
        """The loudest sample of the mix in the half second after key is pressed."""
        time.sleep(0.3)  # the mix runs ahead of the clock: let what was queued play out
        self.browser.evaluate("snakePage.state.soundBuffers.length = 0")
        self.press(key)
        time.sleep(0.6)
        return self.browser.evaluate("snakePage.loudestSound()")

    def test_m_silences_the_mix_and_brings_it_back(self):
        # F6 starts the next game a level up, which sounds: the level change and the start.
        self.press(F1)
        self.browser.wait_for("document.title === '" + ONE_PLAYER + "'")
        self.assertGreater(self.loudest_sound_of(F6), 0)
        self.press(M)
        self.assertEqual(self.loudest_sound_of(F6), 0)
        self.press(M)
        self.assertGreater(self.loudest_sound_of(F6), 0)
        self.assertEqual(self.caption(), "Snake - level 3, one player")

    def test_losing_the_focus_pauses_a_game(self):
        self.press(F1)
        self.browser.wait_for("document.title === '" + ONE_PLAYER + "'")
        self.browser.evaluate("window.dispatchEvent(new Event('blur'))")
        self.browser.wait_for("document.title === '" + ONE_PLAYER + ", paused'")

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

    def test_a_record_made_in_the_page_replays_natively_to_the_same_digests(self):
        self.press(F1)
        self.browser.wait_for("document.title === '" + ONE_PLAYER + "'")
        for key in (UP, LEFT, DOWN, RIGHT, UP):
            self.press(key)
            time.sleep(0.15)
        self.press(F10)
        self.browser.wait_for("document.title === '" + TITLE + "'")
        self.press(F1)
        self.browser.wait_for("document.title === '" + ONE_PLAYER + "'")
        self.press(DOWN)
        time.sleep(0.3)
        self.press_ctrl_q()
        self.browser.wait_for("snakePage.state.exitStatus !== null")
        self.assertEqual(self.state("exitStatus"), 1)
        page_ends = digest_lines(self.state("gameEnds"))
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

    def test_the_page_buttons_download_the_record_and_replay_a_picked_one(self):
        self.press(F1)
        self.browser.wait_for("document.title === '" + ONE_PLAYER + "'")
        self.press(UP)
        time.sleep(0.3)
        with tempfile.TemporaryDirectory() as work:
            self.browser.save_downloads_in(work)
            self.browser.evaluate("document.getElementById('download').click()")
            saved = os.path.join(work, "snake.record")
            deadline = time.monotonic() + 10
            while not os.path.exists(saved) and time.monotonic() < deadline:
                time.sleep(0.05)
            with open(saved) as f:
                lines = f.read().splitlines()
            # The game still runs, so the record ends without its close line; natively it
            # replays to its last line and says so.
            status, messages = native_replay(saved)
        self.assertEqual(lines[0], "snake-record 2")
        self.assertIn("key", [line.split()[0] for line in lines])
        self.assertEqual(status, 1)
        self.assertEqual(len(messages), 1)
        self.assertIn("the record ends early", messages[0])
        # A golden record picked in the page's file dialog, fast, ends as natively.
        golden = os.path.join(GOLDEN, "f10_title.record")
        self.browser.evaluate("document.getElementById('fast').checked = true")
        self.browser.pick_file("#replay-file", os.path.abspath(golden))
        self.browser.wait_for("snakePage.state.exitStatus !== null", REPLAY_TIMEOUT_S)
        with open(os.path.abspath(golden).replace(".record", ".digests")) as f:
            self.assertEqual(digest_lines(self.state("gameEnds")), f.read())
        self.assertEqual(self.state("exitStatus"), native_replay(golden)[0])

    def test_the_azerty_layout_is_the_shipped_key_file_with_the_keyboard_s_characters(self):
        # An AZERTY keyboard as the browser reports it: letters by their own numbers, the top
        # row's keys by the browser's digits, and the characters the layout puts on them.
        self.browser.evaluate("""snakePage.useKeyboardLayout(new Map([
            ['KeyQ', 'a'], ['KeyW', 'z'], ['KeyA', 'q'], ['KeyZ', 'w'],
            ['Digit1', '&'], ['Digit2', '\u00e9'], ['Digit3', '"']]))""")
        self.browser.evaluate("snakePage.chooseLayout('keys/azerty.conf')", awaiting=True)
        self.browser.wait_for("snakePage.state.framesShown > 10")
        self.press((113, "F2", "F2"))
        self.browser.wait_for("document.title === '" + TWO_PLAYERS + "'")
        azerty_keys = [(90, "KeyW", "z"), (81, "KeyA", "q"), (49, "Digit1", "&"),
                       (50, "Digit2", "\u00e9"), (51, "Digit3", '"')]
        for key in azerty_keys:
            self.press(key)
            self.assertTrue(self.browser.evaluate("snakePage.state.keys.at(-1).cancelled"))
            time.sleep(0.05)
        time.sleep(0.2)
        record = bytes(self.browser.evaluate("Array.from(snakePage.recordBytes())")).decode()
        codes = [int(line.split()[2]) for line in record.splitlines() if line.startswith("key ")]
        # The record holds the game keys the bindings feed: player 2's up, left, double
        # strength, shorter and longer, as with the default keys W A 1 2 3.
        self.assertEqual(codes, [283, 119, 97, 49, 50, 51])

    def test_the_page_cancels_every_key_the_game_and_the_program_use(self):
        self.press(F1)
        self.browser.wait_for("document.title === '" + ONE_PLAYER + "'")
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
        self.browser.wait_for("document.title === '" + TWO_PLAYERS + "'")
        expected = []
        for key, number in USED_KEYS:
            if number is None or key[1] in ("F1", "F2", "F5", "F6", "F10"):
                continue
            self.press(key)
            expected.append(number)
            time.sleep(0.05)
        time.sleep(0.2)
        record = bytes(self.browser.evaluate("Array.from(snakePage.recordBytes())")).decode()
        codes = [int(line.split()[2]) for line in record.splitlines() if line.startswith("key ")]
        self.assertEqual(codes[1:], expected)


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

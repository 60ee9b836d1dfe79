// The page around the game: starts the program (snake.js, built by Emscripten), hands it the
// keys, scales its canvas, and moves records in and out of its memory file system.
'use strict';

const snakePage = (() => {
    const SCREEN_WIDTH = 640;
    const SCREEN_HEIGHT = 480;
    const PANEL_WIDTH = 340;  // the key panel beside the canvas, with its margin
    const MARGIN = 16;
    // Every game records to this file, so that its record can be downloaded at any time.
    const RECORD_PATH = '/snake.record';
    const REPLAY_PATH = '/replay.record';

    // Browser key numbers (KeyboardEvent.keyCode, which follows the keyboard's layout as the
    // game's letters do) of every key the game or the program uses. The page cancels the
    // browser's own action for each, so that a key of the game does nothing else (F1 help, F3
    // find, F4 and F6 and F10 focus, F5 reload, F11 fullscreen, F12 developer tools). With a layout's key file
    // (KEY_LAYOUTS), which may bind any key, every key without Ctrl or Alt is the game's but Tab.
    const GAME_KEYS = {
        37: 'Left', 38: 'Up', 39: 'Right', 40: 'Down',
        65: 'A', 68: 'D', 83: 'S', 87: 'W',
        49: '1', 50: '2', 51: '3',
        105: 'keypad 9', 107: 'keypad +', 109: 'keypad -',
        112: 'F1', 113: 'F2', 114: 'F3', 115: 'F4', 116: 'F5', 117: 'F6', 121: 'F10',
        19: 'Pause', 77: 'M', 80: 'P', 122: 'F11', 72: 'H', 123: 'F12',
    };
    const KEY_Q = 81;
    const KEY_M = 77;
    const KEY_F11 = 122;
    const KEY_TAB = 9;
    // Keypad keys by their place (KeyboardEvent.code), so that they are the keypad's keys with
    // Num Lock on or off, as natively.
    const KEYPAD_KEY_NUMBERS = {
        Numpad0: 96, Numpad1: 97, Numpad2: 98, Numpad3: 99, Numpad4: 100, Numpad5: 101,
        Numpad6: 102, Numpad7: 103, Numpad8: 104, Numpad9: 105, NumpadMultiply: 106,
        NumpadAdd: 107, NumpadSubtract: 109, NumpadDecimal: 110, NumpadDivide: 111,
    };
    // The keyboard layouts the page offers: the game's own key files, shipped beside the page
    // ([label, file]), so that a layout is the game's key bindings and records stay the same.
    // The chosen one is written into the program's file system and named with --keys.
    const KEY_LAYOUTS = [
        ['QWERTY: the game\'s own keys', null],
        ['AZERTY (keys/azerty.conf)', 'keys/azerty.conf'],
        ['Keypad-free (keys/no-keypad.conf)', 'keys/no-keypad.conf'],
    ];
    const KEYS_PATH = '/keys.conf';
    let layoutFile = null;  // the chosen layout's key file text, null for the game's own keys

    // The arguments and files that give the program the chosen layout.
    function layoutArguments() {
        return layoutFile === null ? [[], []] : [['--keys', KEYS_PATH], [[KEYS_PATH, layoutFile]]];
    }

    // The keyboard's own layout, where the browser tells it (KeyboardEvent.code to the character
    // the key writes unshifted): a writing key is handed to the game by that character, as SDL
    // 1.2 numbers it natively (the AZERTY top row gives & é " where the browser's key numbers
    // say 1 2 3). Without it the browser's key numbers stand.
    let keyboardLayout = null;
    const CHARACTER_KEY = 1 << 15;  // web_events.cpp reads this bit and the character's code
    const CHARACTER_LIMIT = 256;

    const canvas = document.getElementById('screen');
    const stage = document.getElementById('stage');
    const status = document.getElementById('status');
    const soundNote = document.getElementById('sound-note');
    const soundButton = document.getElementById('sound');
    const fastBox = document.getElementById('fast');

    // What the tests and the benchmark read.
    const state = {
        running: false,       // a program is running
        exitStatus: null,     // its exit status once it has ended
        log: [],              // the lines it wrote to standard output and standard error
        framesShown: 0,       // frames it has shown since it started
        gameEnds: [],         // {game, call, level, restart, digest} of each game that ended
        keys: [],             // every key-down the page saw: {keyCode, code, cancelled}
        measurement: null,    // {work: [ms], shown: [ms]} while measuring
        soundBuffers: [],     // the latest buffers of the mix handed to the browser
    };
    const SOUND_BUFFERS_KEPT = 64;

    // The loudest sample, from 0 to 1, of the mix's latest buffers.
    function loudestSound() {
        let loudest = 0;
        for (const buffer of state.soundBuffers) {
            for (let c = 0; c < buffer.numberOfChannels; ++c) {
                for (const sample of buffer.getChannelData(c)) {
                    loudest = Math.max(loudest, Math.abs(sample));
                }
            }
        }
        return loudest;
    }

    let program = null;        // the running program's module
    let lastRecord = null;     // the record of the game program a replay replaced
    let programKeys = null;    // where the running program's SDL listens for keys
    let muted = false;
    let soundAllowed = false;
    const audioContexts = [];

    // The emulation makes its audio context when the game opens its sound; the page keeps each,
    // to start it with the first key press (browsers start sound only after one) and to close it
    // with its program.
    if (window.AudioContext) {
        const PageAudioContext = class extends window.AudioContext {
            constructor(options) {
                super(options);
                audioContexts.push(this);
                if (soundAllowed) {
                    this.resume();
                }
            }

            // The emulation hands the mix to the browser in buffers it asks for here; the tests
            // look into the latest.
            createBuffer(...args) {
                const buffer = super.createBuffer(...args);
                state.soundBuffers.push(buffer);
                state.soundBuffers.splice(0, state.soundBuffers.length - SOUND_BUFFERS_KEPT);
                return buffer;
            }
        };
        window.AudioContext = PageAudioContext;
    }

    function allowSound() {
        if (soundAllowed) {
            return;
        }
        soundAllowed = true;
        soundNote.hidden = true;
        for (const context of audioContexts) {
            context.resume();
        }
    }

    // The largest whole scale at which the canvas fits the browser window (or the screen, in
    // fullscreen), with the key panel beside it where there is room and under it where not.
    function fitCanvas() {
        const full = document.fullscreenElement === stage;
        const width = full ? window.screen.width : window.innerWidth - 2 * MARGIN;
        const height = full ? window.screen.height : window.innerHeight - 2 * MARGIN;
        const beside = Math.floor((width - PANEL_WIDTH) / SCREEN_WIDTH);
        const scale = Math.max(1, Math.min(full ? width / SCREEN_WIDTH : beside,
                                           height / SCREEN_HEIGHT) | 0);
        canvas.style.width = `${SCREEN_WIDTH * scale}px`;
        canvas.style.height = `${SCREEN_HEIGHT * scale}px`;
        document.body.classList.toggle('narrow', !full && beside < 1);
    }

    // A key event as the emulation reads it, without the browser's event: the emulation cancels
    // every event it is handed, and the page decides that itself.
    function forwardedKey(event, keyCode) {
        return {type: event.type, keyCode, location: event.location, preventDefault() {}};
    }

    // The browser's key number of a key event, the keypad's by its place.
    function browserKeyNumber(event) {
        return KEYPAD_KEY_NUMBERS[event.code] ?? event.keyCode;
    }

    // The key number the game is handed for a key event.
    function gameKeyNumber(event) {
        if (event.code in KEYPAD_KEY_NUMBERS) {
            return KEYPAD_KEY_NUMBERS[event.code];
        }
        const character = keyboardLayout?.get(event.code);
        // Letters keep the browser's numbers, which already follow the layout.
        if (character?.length === 1 && !/[a-z]/.test(character) &&
            character.charCodeAt(0) < CHARACTER_LIMIT) {
            return CHARACTER_KEY | character.charCodeAt(0);
        }
        return event.keyCode;
    }

    // True when the page cancels the browser's action for a key-down with keyCode. A layout's
    // key file may bind any key without Ctrl or Alt: then all of those are the game's but Tab.
    function cancels(keyCode, ctrl, alt = false) {
        if (ctrl || alt) {
            return ctrl && keyCode === KEY_Q;
        }
        return keyCode in GAME_KEYS || (layoutFile !== null && keyCode !== KEY_TAB);
    }

    function onKey(event) {
        const keyCode = browserKeyNumber(event);
        if (event.type === 'keydown') {
            allowSound();
            const cancelled = cancels(keyCode, event.ctrlKey, event.altKey || event.metaKey);
            state.keys.push({keyCode, code: event.code, cancelled});
            if (cancelled) {
                event.preventDefault();
            }
            // Natively a held key gives one key-down; the browser repeats it.
            if (event.repeat) {
                return;
            }
            if (keyCode === KEY_M && !event.ctrlKey) {
                showSound(!muted);
            }
        }
        // F11 is the page's fullscreen, which a key press may ask for; the emulation's own would
        // come a frame later, outside the key press, and resize the canvas.
        if (keyCode === KEY_F11) {
            if (event.type === 'keydown') {
                toggleFullscreen();
            }
            return;
        }
        // Keys typed into the page's own controls stay theirs.
        if (event.target instanceof HTMLInputElement && event.target.type !== 'checkbox') {
            return;
        }
        programKeys?.handlers[event.type]?.(forwardedKey(event, gameKeyNumber(event)));
    }

    function toggleFullscreen() {
        if (document.fullscreenElement) {
            document.exitFullscreen();
        } else {
            stage.requestFullscreen?.();
        }
    }

    function showSound(nowMuted) {
        muted = nowMuted;
        soundButton.textContent = muted ? 'Sound on' : 'Sound off';
    }

    // Hands the running program a key press of keyCode, as if typed.
    function pressKey(keyCode) {
        for (const type of ['keydown', 'keyup']) {
            programKeys?.handlers[type]?.({type, keyCode, location: 0, preventDefault() {}});
        }
    }

    function showStatus(text) {
        status.textContent = text;
    }

    // Stops the running program for good: its pending waits never come back, and its sound ends.
    function stopProgram() {
        if (program !== null) {
            lastRecord = readRecord() ?? lastRecord;
            program.stopped = true;
        }
        for (const context of audioContexts.splice(0)) {
            context.close();
        }
        program = null;
        programKeys = null;
        state.running = false;
    }

    // Takes note that the running program, what it was, ended with exitStatus, and stops its sound.
    function ended(exitStatus, what) {
        state.running = false;
        state.exitStatus = exitStatus;
        for (const context of audioContexts.splice(0)) {
            context.close();
        }
        const lines = state.log.filter(line => line.startsWith('snake:')).join(' ');
        showStatus(`${what} ended (exit status ${exitStatus}). ${lines}`);
    }

    // Starts the program afresh with args, the files [path, bytes] written into its file
    // system first; what names it in the status line, note says what it does meanwhile.
    function startProgram(args, files, what, note) {
        stopProgram();
        const keys = {handlers: {}, addEventListener(type, handler) { this.handlers[type] = handler; },
                      removeEventListener() {}};
        programKeys = keys;
        state.running = true;
        state.exitStatus = null;
        state.log = [];
        state.framesShown = 0;
        state.gameEnds = [];
        showSound(args.includes('--mute'));
        showStatus(note);
        const keepLine = line => {
            state.log.push(line);
            console.log(line);
        };
        const options = {
            canvas,
            arguments: args,
            keyboardListeningElement: keys,
            emulationBlits: new URLSearchParams(location.search).get('blits') === 'emulation',
            print: keepLine,
            printErr: keepLine,
            preRun: [module => {
                for (const [path, bytes] of files) {
                    module.FS.writeFile(path, bytes);
                }
            }],
            postRun: [() => {
                mainSuspended = true;
            }],
            // Called at every exit, also while the emulation's sound keeps the runtime alive
            // (when onExit is not); throwing the exit unwinds the program. When the program
            // first waits, Asyncify returns main to JavaScript with 0, which Emscripten takes
            // for an exit: the game itself never ends with 0 from the page's arguments.
            quit: (exitStatus, exit) => {
                if (program === module && (mainSuspended || exitStatus !== 0)) {
                    ended(exitStatus, what);
                }
                throw exit;
            },
            onFrameShown: () => {
                state.framesShown++;
                state.measurement?.shown.push(performance.now());
            },
            onCallWork: ms => state.measurement?.work.push(ms),
            onGameEnd: end => state.gameEnds.push(end),
        };
        const module = options;
        let mainSuspended = false;
        program = module;
        createSnake(options);
        canvas.focus();
    }

    // Starts a new game with the key file at file (null: the game's own keys).
    async function chooseLayout(file) {
        layoutFile = file === null ? null : await (await fetch(file)).text();
        playGame();
    }

    function playGame() {
        const [args, files] = layoutArguments();
        startProgram(['--record', RECORD_PATH, ...args], files, 'The game', '');
    }

    // Replays the record bytes from the program's start state; as fast as it goes with fast.
    function replay(bytes, fast) {
        const args = ['--replay', REPLAY_PATH];
        if (fast) {
            args.push('--fast');
        }
        startProgram(args, [[REPLAY_PATH, bytes]], 'The replay',
                     "Replaying the record; the keys are the replay's but for P, Pause, M and F11.");
    }

    // The running (or ended) program's record, or null when it keeps none.
    function readRecord() {
        try {
            return program?.FS?.readFile(RECORD_PATH) ?? null;
        } catch (error) {
            return null;
        }
    }

    // The record of the latest game program (the running one, or the one a replay replaced), in
    // the native format; null before any.
    function recordBytes() {
        return readRecord() ?? lastRecord;
    }

    function downloadRecord() {
        const bytes = recordBytes();
        if (bytes === null) {
            showStatus('No game has been recorded yet: a record begins with a game.');
            return;
        }
        const link = document.createElement('a');
        link.href = URL.createObjectURL(new Blob([bytes], {type: 'text/plain'}));
        link.download = 'snake.record';
        link.click();
        // Some browsers read the link only after the click has returned.
        setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    }

    function start() {
        for (const type of ['keydown', 'keyup']) {
            window.addEventListener(type, onKey, {capture: true});
        }
        window.addEventListener('resize', fitCanvas);
        document.addEventListener('fullscreenchange', fitCanvas);
        document.getElementById('fullscreen').addEventListener('click', () => {
            allowSound();
            toggleFullscreen();
        });
        soundButton.addEventListener('click', () => {
            allowSound();
            pressKey(KEY_M);
            showSound(!muted);
        });
        document.getElementById('download').addEventListener('click', downloadRecord);
        const layoutChoice = document.getElementById('layout');
        for (const [label, file] of KEY_LAYOUTS) {
            layoutChoice.add(new Option(label, file ?? ''));
        }
        layoutChoice.addEventListener('change', () => chooseLayout(layoutChoice.value || null));
        navigator.keyboard?.getLayoutMap?.().then(map => {
            keyboardLayout = map;
        }, () => {});
        document.getElementById('new-game').addEventListener('click', playGame);
        document.getElementById('replay-file').addEventListener('change', async event => {
            const file = event.target.files[0];
            if (file) {
                replay(new Uint8Array(await file.arrayBuffer()), fastBox.checked);
            }
            event.target.value = '';
        });
        // The keys go back to the game after a click, so that Space or Enter cannot press the
        // button again.
        for (const control of document.querySelectorAll('#buttons button, #buttons input')) {
            control.addEventListener('click', () => canvas.focus());
        }
        fitCanvas();
        playGame();
    }

    return {
        start,
        state,
        replay,
        playGame,
        recordBytes,
        pressKey,
        cancels,
        loudestSound,
        gameKeys: GAME_KEYS,
        keyLayouts: KEY_LAYOUTS,
        chooseLayout,
        useKeyboardLayout(map) { keyboardLayout = map; },
        startMeasuring() { state.measurement = {work: [], shown: []}; },
    };
})();

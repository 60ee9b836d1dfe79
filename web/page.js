// The page around the game: starts the program (snake.js, built by Emscripten), hands it the
// keys and the touch controls, fits its canvas to the screen, moves records in and out of its
// memory file system, and lets the site be installed and played offline (service-worker.js).
'use strict';

const snakePage = (() => {
    const SCREEN_WIDTH = 640;
    const SCREEN_HEIGHT = 480;
    const PANEL_WIDTH = 340;  // the key panel beside the canvas, with its gap
    const MARGIN = 16;        // around the page where it is wide
    const NARROW_MARGIN = 6;  // around the page where the panel goes under the canvas
    // A whole scale is taken where it fills at least this much of the largest size that fits.
    const WHOLE_SCALE_SHARE = 0.8;
    // The panel goes under the canvas when that gives a canvas larger by more than this factor.
    const BESIDE_PREFERENCE = 1.2;
    // Every game records to this file, so that its record can be downloaded at any time.
    const RECORD_PATH = '/snake.record';
    const REPLAY_PATH = '/replay.record';
    // The largest record the program reads (RECORD_MAX_BYTES of rules/record.h): the
    // page refuses a larger file before reading it.
    const RECORD_MAX_BYTES = 64 * 1024 * 1024;
    const WASM_FILE = 'snake.wasm';
    // What the emulation takes for a quiet end of the program's run: thrown at its exit in
    // place of Emscripten's ExitStatus, whose constructor would keep the whole program alive
    // wherever the browser keeps the exception (an unhandled rejection's, in the console).
    const UNWIND = 'unwind';

    // Browser key numbers (KeyboardEvent.keyCode, which follows the keyboard's layout as the
    // game's letters do) of every key the game or the program uses, from keys.js, which the build
    // writes from the game's key tables. The page cancels the browser's own action for each, so
    // that a key of the game does nothing else (F1 help, F3 find, F5 reload, F6 and F10 focus,
    // F11 fullscreen, F12 developer tools). With a layout's key file (KEY_LAYOUTS), which may bind
    // any key, every key without Ctrl or Alt is the game's but Tab.
    const GAME_KEYS = snakeKeys.used;
    const KEY_Q = snakeKeys.program.quit[0];
    const KEY_M = snakeKeys.program.mute[0];
    const KEY_F11 = snakeKeys.program.fullscreen[0];
    const KEY_TAB = snakeKeys.numbers.TAB;
    // Keypad keys by their place (KeyboardEvent.code), so that they are the keypad's keys with
    // Num Lock on or off, as natively.
    const KEYPAD_KEY_NUMBERS = {
        Numpad0: 96, Numpad1: 97, Numpad2: 98, Numpad3: 99, Numpad4: 100, Numpad5: 101,
        Numpad6: 102, Numpad7: 103, Numpad8: 104, Numpad9: 105, NumpadMultiply: 106,
        NumpadAdd: 107, NumpadSubtract: 109, NumpadDecimal: 110, NumpadDivide: 111,
    };
    // The main keyboard's top row of digits, handed by its place as SDL does natively (there the
    // top row gives the digits 1 to 0 whatever the keyboard's layout writes on it).
    const TOP_ROW_DIGIT = /^Digit[0-9]$/;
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
    // the key writes unshifted): a writing key off the top row is handed to the game by that
    // character, as SDL 1.2 numbers it natively. Without it the browser's key numbers stand.
    let keyboardLayout = null;
    const CHARACTER_KEY = 1 << 15;  // web_events.cpp reads this bit and the character's code
    const CHARACTER_LIMIT = 256;
    // A touch control is handed as this bit and the game key of its row (SDL 1.2's number of
    // the default key); web_events.cpp hands it on as the key that feeds that row.
    const GAME_KEY = 1 << 14;

    // The game keys (SDL 1.2 numbers) that touch enters: each player's steering, and player 1's
    // extras.
    const STEERING = {1: snakeKeys.player1, 2: snakeKeys.player2};
    // The touch controls under the canvas: [label, what it does, browser key number or game
    // key]. The program's keys go as the keyboard's keys; player 1's extras as game keys.
    const TOUCH_BUTTONS = [
        ['F1', 'a game for one player', {key: snakeKeys.numbers.F1}],
        ['F2', 'a game for two players', {key: snakeKeys.numbers.F2}],
        ['F3', 'a game against the computer', {key: snakeKeys.numbers.F3}],
        ['F4', 'watch the computer play', {key: snakeKeys.numbers.F4}],
        ['P', 'pause and go on', {key: snakeKeys.numbers.P}],
        ['H', 'help: the keys and the pills', {key: snakeKeys.numbers.H}],
        ['M', 'sound off and on', {key: KEY_M}],
        ['F10', 'back to the title screen', {key: snakeKeys.numbers.F10}],
        ['double', 'QUENDAR\'s double strength', {gameKey: snakeKeys.player1.double_strength}],
        ['longer', 'QUENDAR longer', {gameKey: snakeKeys.player1.longer}],
        ['shorter', 'QUENDAR shorter', {gameKey: snakeKeys.player1.shorter}],
    ];
    // A drag on the canvas steers once it has gone this far (CSS pixels, about 4 mm).
    const SWIPE_DISTANCE = 15;
    const TWO_PLAYER_CAPTION = 'two players';

    const canvas = document.getElementById('screen');
    const stage = document.getElementById('stage');
    const panel = document.getElementById('panel');
    const touchControls = document.getElementById('touch');
    const status = document.getElementById('status');
    const soundNote = document.getElementById('sound-note');
    const soundButton = document.getElementById('sound');
    const fastBox = document.getElementById('fast');

    // What the tests and the benchmark read.
    const state = {
        running: false,       // a program is running
        ended: null,          // {what, exitStatus, log, gameEnds} of the latest program ended
        log: [],              // the lines the running program wrote to its standard streams
        framesShown: 0,       // frames it has shown since it started
        gameEnds: [],         // {game, call, level, restart, digest} of each game that ended
        keys: [],             // every key-down the page saw: {keyCode, code, cancelled}
        handed: [],           // every key number handed to a program, key-downs only
        measurement: null,    // {work: [ms], shown: [ms]} while measuring
        soundBuffers: [],     // the latest buffers of the mix handed to the browser
        programsStarted: 0,   // programs (game, replay, key list) started in this visit
        programsReleased: 0,  // of those, the ones the browser has collected
        layoutKeys: null,     // the key table's text for the chosen layout, once shown
        offlineReady: false,  // the service worker has stored the site
    };
    const SOUND_BUFFERS_KEPT = 64;
    const HANDED_KEYS_KEPT = 256;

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
    let lastRecord = null;     // the record of the latest game program that played
    let programKeys = null;    // where the running program's SDL listens for keys
    let muted = false;
    let soundAllowed = false;
    // The program whose start runs now (from its preRun to its postRun or its exit, which
    // Emscripten runs in one go with main up to its first wait): what it hooks onto the page
    // (event listeners, audio contexts) is its own, and goes when it does.
    let startingProgram = null;
    const released = new FinalizationRegistry(() => {
        state.programsReleased++;
    });

    // The emulation makes its audio context when the game opens its sound; the page keeps each
    // with its program, to start it with the first key press (browsers start sound only after
    // one) and to close it with its program.
    if (window.AudioContext) {
        const PageAudioContext = class extends window.AudioContext {
            constructor(options) {
                super(options);
                this.closedByPage = false;
                (startingProgram ?? program)?.audioContexts.push(this);
                if (soundAllowed) {
                    this.resume();
                }
            }

            // The emulation feeds the mix from a loop of timers that reads the clock first:
            // once the page has closed the context, that read ends the loop, and with it the
            // last hold on the program.
            get currentTime() {
                if (this.closedByPage) {
                    throw UNWIND;
                }
                return super.currentTime;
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

    // The emulation hooks its listeners onto the window, the document and the canvas; the
    // page notes each with the program starting, to take them off when the program goes.
    for (const target of [window, document, canvas]) {
        const add = target.addEventListener.bind(target);
        target.addEventListener = (type, listener, options) => {
            startingProgram?.listeners.push([target, type, listener, options]);
            add(type, listener, options);
        };
    }

    // The WebAssembly, fetched and compiled once a visit, for every program the page starts.
    let compiledWasm = null;
    function wasmModule() {
        compiledWasm ??= fetch(WASM_FILE).then(answer => {
            if (!answer.ok) {
                throw new Error(`${WASM_FILE}: ${answer.status} ${answer.statusText}`);
            }
            // Compiled as it comes where the server names it application/wasm, else whole.
            return WebAssembly.compileStreaming(answer.clone()).catch(
                () => answer.arrayBuffer().then(bytes => WebAssembly.compile(bytes)));
        });
        return compiledWasm;
    }

    // Emscripten's instantiateWasm: the page's compiled module instantiated for module.
    function instantiate(module) {
        return (imports, receive) => {
            wasmModule().then(compiled => WebAssembly.instantiate(compiled, imports)).then(
                instance => {
                    if (!module.stopped) {
                        receive(instance, null);
                    }
                },
                error => {
                    compiledWasm = null;
                    module.onStartFailure?.(error);
                });
            return {};
        };
    }

    function allowSound() {
        if (soundAllowed) {
            return;
        }
        soundAllowed = true;
        soundNote.hidden = true;
        for (const context of program?.audioContexts ?? []) {
            context.resume();
        }
    }

    // The largest 4:3 size within width x height: a whole multiple of 640x480 where that fills
    // at least WHOLE_SCALE_SHARE of it (the crispest), otherwise any; in CSS pixels.
    function canvasWidthWithin(width, height) {
        const fits = Math.min(width / SCREEN_WIDTH, height / SCREEN_HEIGHT);
        if (fits <= 0) {
            return 0;
        }
        const whole = Math.floor(fits);
        const scale = whole >= 1 && whole / fits >= WHOLE_SCALE_SHARE ? whole : fits;
        return Math.floor(SCREEN_WIDTH * scale / 4) * 4;
    }

    // Fits the canvas to the browser window (or the screen, in fullscreen): with the key panel
    // beside it where that keeps it about as large, else with the panel under it (the page then
    // scrolls down to the panel, never sideways).
    function fitCanvas() {
        const full = document.fullscreenElement === stage;
        let width;
        let narrow = false;
        if (full) {
            width = canvasWidthWithin(window.screen.width, window.screen.height);
        } else {
            const viewWidth = document.documentElement.clientWidth;
            const viewHeight = window.innerHeight;
            const beside = canvasWidthWithin(viewWidth - 2 * MARGIN - PANEL_WIDTH,
                                             viewHeight - 2 * MARGIN);
            const under = canvasWidthWithin(viewWidth - 2 * NARROW_MARGIN,
                                            viewHeight - 2 * NARROW_MARGIN);
            narrow = under > beside * BESIDE_PREFERENCE;
            width = narrow ? under : beside;
        }
        // Through the page's style: the emulation clears the canvas's own width and height
        // whenever a program sets its video mode.
        const page = document.documentElement.style;
        page.setProperty('--canvas-width', `${width}px`);
        page.setProperty('--canvas-height', `${width * SCREEN_HEIGHT / SCREEN_WIDTH}px`);
        document.body.classList.toggle('narrow', narrow);
        // The touch controls go where a finger finds them without scrolling: under the canvas
        // where the panel is under it too, at the top of the panel where it is beside.
        if (narrow || full) {
            soundNote.before(touchControls);
        } else {
            panel.prepend(touchControls);
        }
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
        if (TOP_ROW_DIGIT.test(event.code)) {
            return event.code.charCodeAt(event.code.length - 1);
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

    // Hands the running program one key event (its SDL's own listener).
    function handToProgram(event) {
        if (event.type === 'keydown') {
            state.handed.push(event.keyCode);
            state.handed.splice(0, state.handed.length - HANDED_KEYS_KEPT);
        }
        programKeys?.handlers[event.type]?.(event);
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
        handToProgram(forwardedKey(event, gameKeyNumber(event)));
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
            handToProgram({type, keyCode, location: 0, preventDefault() {}});
        }
    }

    // Hands the running program the game key gameKey of a binding's row, as a touch control.
    function pressGameKey(gameKey) {
        pressKey(GAME_KEY | gameKey);
    }

    // The program's M, from a button: the sound goes off or on and the button says so.
    function toggleSound() {
        allowSound();
        pressKey(KEY_M);
        showSound(!muted);
    }

    // --- Touch ----------------------------------------------------------------------------

    // The drags on the canvas under way: pointer id to {x, y, player, heading}, where x, y is
    // where the drag last steered (or began) and heading the way it steered.
    const drags = new Map();

    // The player a touch at clientX steers: in a two-player game the left half of the canvas
    // is player 2's (BIXO, who has the keyboard's left side too), the right half player 1's.
    function playerAt(clientX) {
        if (!document.title.includes(TWO_PLAYER_CAPTION)) {
            return 1;
        }
        const box = canvas.getBoundingClientRect();
        return clientX < box.left + box.width / 2 ? 2 : 1;
    }

    function onPointerDown(event) {
        allowSound();
        drags.set(event.pointerId,
                  {x: event.clientX, y: event.clientY, player: playerAt(event.clientX),
                   heading: null});
        canvas.setPointerCapture?.(event.pointerId);
        event.preventDefault();
        canvas.focus();
    }

    // A drag steers each time it has gone SWIPE_DISTANCE from where it last steered, the way it
    // went most; it steers again only when that way changes.
    function onPointerMove(event) {
        const drag = drags.get(event.pointerId);
        if (drag === undefined) {
            return;
        }
        const dx = event.clientX - drag.x;
        const dy = event.clientY - drag.y;
        if (Math.max(Math.abs(dx), Math.abs(dy)) < SWIPE_DISTANCE) {
            return;
        }
        const heading = Math.abs(dx) > Math.abs(dy) ? (dx > 0 ? 'right' : 'left')
                                                    : (dy > 0 ? 'down' : 'up');
        drag.x = event.clientX;
        drag.y = event.clientY;
        if (heading !== drag.heading) {
            drag.heading = heading;
            pressGameKey(STEERING[drag.player][heading]);
        }
        event.preventDefault();
    }

    function onPointerEnd(event) {
        drags.delete(event.pointerId);
    }

    // The touch buttons, made from TOUCH_BUTTONS. They act as the finger comes down, as a key
    // does, and a click that follows it is not taken again.
    function makeTouchButtons() {
        const pad = document.getElementById('touch-buttons');
        for (const [label, what, input] of TOUCH_BUTTONS) {
            const button = document.createElement('button');
            button.type = 'button';
            button.textContent = label;
            button.title = what;
            button.setAttribute('aria-label', `${label}: ${what}`);
            let pressedAt = -Infinity;
            const act = () => {
                allowSound();
                if (input.gameKey !== undefined) {
                    pressGameKey(input.gameKey);
                } else if (input.key === KEY_M) {
                    toggleSound();
                } else {
                    pressKey(input.key);
                }
            };
            button.addEventListener('pointerdown', event => {
                event.preventDefault();
                pressedAt = event.timeStamp;
                act();
            });
            button.addEventListener('click', event => {
                if (event.timeStamp - pressedAt > 1000) {
                    act();
                }
            });
            pad.append(button);
        }
    }

    // Touch controls show on touch screens: where the browser says so, or once a finger is used.
    function showTouchControls() {
        document.body.classList.add('touch');
        fitCanvas();
    }

    // --- Programs -------------------------------------------------------------------------

    function showStatus(text) {
        status.textContent = text;
    }

    // Lets module go: its pending waits never come back, its listeners and its sound end.
    function release(module) {
        module.stopped = true;
        for (const [target, type, listener, options] of module.listeners.splice(0)) {
            target.removeEventListener(type, listener, options);
        }
        for (const context of module.audioContexts.splice(0)) {
            context.closedByPage = true;
            context.close();
        }
    }

    // Stops the running program for good, keeping the record of a game that played.
    function stopProgram() {
        if (program !== null) {
            keepRecord();
            release(program);
        }
        program = null;
        programKeys = null;
        state.running = false;
    }

    // The running (or ended) program's record, or null when it keeps none.
    function readRecord() {
        try {
            return program?.FS?.readFile(RECORD_PATH) ?? null;
        } catch (error) {
            return null;
        }
    }

    // A record with at least one key taken: one of a game that played.
    function holdsKeys(bytes) {
        return bytes !== null && /\nkey /.test(new TextDecoder().decode(bytes));
    }

    function keepRecord() {
        const bytes = readRecord();
        if (holdsKeys(bytes)) {
            lastRecord = bytes;
        }
    }

    // The lines of the program's messages for the status line, what names the replayed file
    // in place of the page's own path in the program's file system.
    function messageText(lines, replayName) {
        return lines.filter(line => line.startsWith('snake:'))
            .map(line => line.split(REPLAY_PATH).join(replayName)).join(' ');
    }

    // Takes note that module ended with exitStatus: the status line says how, and a replay
    // gives the canvas back to the title screen.
    function ended(module, exitStatus) {
        keepRecord();
        release(module);
        state.running = false;
        state.ended = {what: module.what, exitStatus, log: state.log, gameEnds: state.gameEnds};
        const messages = messageText(state.log, module.replayName ?? REPLAY_PATH);
        showStatus(`${module.what} ended (exit status ${exitStatus}). ${messages}`);
        if (module.replayName !== undefined) {
            // Once the exit has unwound; unless another program has started meanwhile. (A
            // closure of the ended module would keep it alive as long as the new program.)
            const programsStarted = state.programsStarted;
            setTimeout(() => {
                if (state.programsStarted === programsStarted) {
                    startGame(true);
                }
            });
        }
    }

    // The options every program of the page starts with: where it draws and listens, and the
    // page's own wasm.
    function programOptions(args, files) {
        const module = {
            arguments: args,
            listeners: [],
            audioContexts: [],
            preRun: [m => {
                startingProgram = module;
                for (const [path, bytes] of files) {
                    m.FS.writeFile(path, bytes);
                }
            }],
        };
        module.instantiateWasm = instantiate(module);
        released.register(module, null);
        state.programsStarted++;
        return module;
    }

    // Starts the program afresh with args, the files [path, bytes] written into its file
    // system first; what names it in the status line, note says what it does meanwhile; a
    // replay names the file it replays (replayName). keepEnded keeps the note of the program
    // that ended last.
    function startProgram(args, files, {what, note, replayName, keepEnded = false}) {
        stopProgram();
        const keys = {handlers: {}, addEventListener(type, handler) { this.handlers[type] = handler; },
                      removeEventListener() {}};
        programKeys = keys;
        state.running = true;
        if (!keepEnded) {
            state.ended = null;
        }
        state.log = [];
        state.framesShown = 0;
        state.gameEnds = [];
        showSound(args.includes('--mute'));
        if (!keepEnded) {
            showStatus(note);
        }
        const keepLine = line => {
            state.log.push(line);
            console.log(line);
        };
        const module = programOptions(args, files);
        let mainSuspended = false;
        Object.assign(module, {
            what,
            replayName,
            canvas,
            keyboardListeningElement: keys,
            emulationBlits: new URLSearchParams(location.search).get('blits') === 'emulation',
            print: keepLine,
            printErr: keepLine,
            postRun: [() => {
                startingProgram = null;
                mainSuspended = true;
            }],
            // Called at every exit, also while the emulation's sound keeps the runtime alive
            // (when onExit is not); throwing unwinds the program. When the program first waits,
            // Asyncify returns main to JavaScript with 0, which Emscripten takes for an exit:
            // the game itself never ends with 0 from the page's arguments.
            quit: exitStatus => {
                startingProgram = null;
                if (program === module && (mainSuspended || exitStatus !== 0)) {
                    ended(module, exitStatus);
                }
                throw UNWIND;
            },
            onStartFailure: error => {
                if (program === module) {
                    state.running = false;
                    showStatus(`The game could not start: ${error.message}. Reload the page ` +
                               'to try again.');
                }
            },
            onFrameShown: () => {
                state.framesShown++;
                state.measurement?.shown.push(performance.now());
            },
            onCallWork: ms => state.measurement?.work.push(ms),
            onGameEnd: end => state.gameEnds.push(end),
        });
        program = module;
        createSnake(module);
        canvas.focus();
    }

    // Runs the program with args to its end, unseen, and gives the lines it wrote.
    function runUnseen(args, files) {
        return new Promise(resolve => {
            const lines = [];
            const module = programOptions(args, files);
            Object.assign(module, {
                canvas: document.createElement('canvas'),
                keyboardListeningElement: {addEventListener() {}, removeEventListener() {}},
                print: line => lines.push(line),
                printErr: line => lines.push(line),
                quit: exitStatus => {
                    startingProgram = null;
                    release(module);
                    resolve(lines);
                    throw UNWIND;
                },
                onStartFailure: () => resolve(lines),
            });
            createSnake(module);
        });
    }

    // The name the key table shows for a key file's key name.
    function shownKeyName(name) {
        const keypad = /^\[(.+)\]$/.exec(name);
        if (keypad) {
            return `keypad ${keypad[1] === '-' ? '\u2212' : keypad[1]}`;
        }
        return name.length === 1 ? name.toUpperCase() : name;
    }

    // Fills the page's key table from the keys in force under the chosen layout, as the game
    // itself prints them (--print-keys): the first key of each player's row, gamepads aside.
    async function showLayoutKeys() {
        const [args, files] = layoutArguments();
        const lines = await runUnseen([...args, '--print-keys'], files);
        const keys = {};
        for (const line of lines) {
            const row = /^player([12]) (up|down|left|right|double strength|longer|shorter) = (.+)$/
                .exec(line);
            if (row && !/^(hat|button|axis) /.test(row[3])) {
                keys[`${row[1]} ${row[2]}`] ??= shownKeyName(row[3]);
            }
        }
        const text = {};
        for (const player of ['1', '2']) {
            const key = action => keys[`${player} ${action}`] ?? '\u2013';
            const steer = ['up', 'left', 'down', 'right'].map(key);
            text[`${player} steer`] = steer.join(' ') === 'up left down right' ? 'arrow keys'
                                                                             : steer.join(' ');
            text[`${player} double strength`] = key('double strength');
            text[`${player} longer / shorter`] = `${key('longer')} / ${key('shorter')}`;
        }
        for (const cell of document.querySelectorAll('#keys td[data-keys]')) {
            cell.textContent = text[cell.dataset.keys];
        }
        state.layoutKeys = text;
    }

    // Starts a new game with the key file at file (null: the game's own keys).
    async function chooseLayout(file) {
        if (file === null) {
            layoutFile = null;
        } else {
            try {
                const answer = await fetch(file);
                if (!answer.ok) {
                    throw new Error(`${answer.status} ${answer.statusText}`);
                }
                layoutFile = await answer.text();
            } catch (error) {
                showStatus(`The layout ${file} could not be read: ${error.message}.`);
                return;
            }
        }
        state.layoutKeys = null;
        playGame();
        await showLayoutKeys();
    }

    // The game program on its title screen; keepEnded as startProgram's.
    function startGame(keepEnded) {
        const [args, files] = layoutArguments();
        startProgram(['--record', RECORD_PATH, ...args], files,
                     {what: 'The game', note: '', keepEnded});
    }

    function playGame() {
        startGame(false);
    }

    // Replays the record bytes from the program's start state; as fast as it goes with fast.
    // name is the file's name, which the page's messages give.
    function replay(bytes, fast, name = 'the record') {
        const args = ['--replay', REPLAY_PATH];
        if (fast) {
            args.push('--fast');
        }
        startProgram(args, [[REPLAY_PATH, bytes]], {
            what: 'The replay', replayName: name,
            note: `Replaying ${name}; the keys are the replay's but for P, Pause, M and F11.`,
        });
    }

    // Replays the picked file, which is read only when it is within the program's bound.
    async function replayFile(file) {
        if (file.size > RECORD_MAX_BYTES) {
            showStatus(`${file.name} is not a snake record: it holds ${file.size} bytes, and a ` +
                       `record holds at most ${RECORD_MAX_BYTES / (1024 * 1024)} MiB.`);
            return;
        }
        let bytes;
        try {
            bytes = new Uint8Array(await file.arrayBuffer());
        } catch (error) {
            showStatus(`${file.name} could not be read: ${error.message}`);
            return;
        }
        replay(bytes, fastBox.checked, file.name);
    }

    // The record of the latest game program that played (the running one, or an earlier one),
    // in the native format; null before any.
    function recordBytes() {
        const bytes = readRecord();
        return holdsKeys(bytes) || lastRecord === null ? bytes : lastRecord;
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

    // Installs the service worker, which keeps the site for offline play.
    function keepOffline() {
        if (!('serviceWorker' in navigator)) {
            return;
        }
        navigator.serviceWorker.addEventListener('message', event => {
            if (event.data === 'stored') {
                state.offlineReady = true;
            }
        });
        navigator.serviceWorker.register('service-worker.js').then(
            () => navigator.serviceWorker.ready,
        ).then(registration => {
            registration.active?.postMessage('stored?');
        }, () => {});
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
        soundButton.addEventListener('click', toggleSound);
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
        document.getElementById('replay-file').addEventListener('change', event => {
            const file = event.target.files[0];
            event.target.value = '';
            if (file) {
                replayFile(file);
            }
        });
        // The keys go back to the game after a click, so that Space or Enter cannot press the
        // button again.
        for (const control of document.querySelectorAll('#buttons button, #buttons input')) {
            control.addEventListener('click', () => canvas.focus());
        }
        canvas.addEventListener('pointerdown', onPointerDown);
        canvas.addEventListener('pointermove', onPointerMove);
        canvas.addEventListener('pointerup', onPointerEnd);
        canvas.addEventListener('pointercancel', onPointerEnd);
        makeTouchButtons();
        if (navigator.maxTouchPoints > 0 || window.matchMedia('(any-pointer: coarse)').matches) {
            showTouchControls();
        }
        window.addEventListener('touchstart', showTouchControls, {once: true, passive: true});
        fitCanvas();
        playGame();
        showLayoutKeys();
        keepOffline();
    }

    return {
        start,
        state,
        replay,
        replayFile,
        playGame,
        recordBytes,
        pressKey,
        cancels,
        loudestSound,
        fitCanvas,
        gameKeys: GAME_KEYS,
        keyLayouts: KEY_LAYOUTS,
        recordMaxBytes: RECORD_MAX_BYTES,
        chooseLayout,
        useKeyboardLayout(map) { keyboardLayout = map; },
        startMeasuring() { state.measurement = {work: [], shown: []}; },
    };
})();

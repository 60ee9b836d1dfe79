# The game's key tables as Python reads them: SDL 1.2's keys (snake/rules/sdl12_keys.def) and
# what keys do (snake/rules/key_actions.def), for the page's generated keys and the check of the
# manuals' key tables. The rows are the C++ macro calls those files hold.
import os
import re

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SDL12_KEYS = os.path.join(SOURCE_DIR, 'snake', 'rules', 'sdl12_keys.def')
KEY_ACTIONS = os.path.join(SOURCE_DIR, 'snake', 'rules', 'key_actions.def')

TOKEN = re.compile(r'\s*(?:"((?:[^"\\]|\\.)*)"|([(),])|([^\s"(),]+))')


def _unescaped(text):
    return re.sub(r'\\(.)', r'\1', text)


def _calls(path, names):
    """The macro calls of names in path, as (name, [argument]), each argument a str for C
    string literals (concatenated) or the argument's text otherwise."""
    text = '\n'.join(line for line in open(path, encoding='utf-8').read().splitlines()
                     if not line.lstrip().startswith(('//', '#')))
    calls = []
    position = 0
    call = re.compile(r'\b(' + '|'.join(names) + r')\(')
    while (found := call.search(text, position)) is not None:
        arguments, current, depth, position = [], [], 0, found.end()
        strings = []
        while True:
            token = TOKEN.match(text, position)
            if token is None:
                raise ValueError(f'{path}: cannot read the row at {text[found.start():][:60]!r}')
            position = token.end()
            literal, mark, word = token.groups()
            if literal is not None:
                strings.append(_unescaped(literal))
                continue
            if depth == 0 and mark in (',', ')'):
                arguments.append(''.join(strings) if strings else ' '.join(current))
                current, strings = [], []
                if mark == ')':
                    break
                continue
            depth += {'(': 1, ')': -1}.get(mark, 0)
            current.append(mark or word)
        calls.append((found.group(1), arguments))
    return calls


class Key:
    def __init__(self, number, ident, sdl_name, other_name, screen_name, label, browser_key):
        self.number = int(number)
        self.ident = ident
        self.sdl_name = sdl_name
        self.other_name = other_name
        self.screen_name = screen_name
        self.label = label
        self.browser_key = int(browser_key)


def sdl12_keys():
    """Every SDL 1.2 key of the list, by its constant's name (KEY_UP)."""
    keys = {}
    for _, arguments in _calls(SDL12_KEYS, ['SDL12_KEY']):
        key = Key(*arguments[:7])
        keys['KEY_' + key.ident] = key
    return keys


class Actions:
    """key_actions.def: the default keys of each player's and each shared action, and the
    program's keys."""

    def __init__(self):
        calls = _calls(KEY_ACTIONS,
                       ['PLAYER_ACTION', 'SHARED_ACTION', 'PROGRAM_ACTION', 'PROGRAM_KEY',
                        'TITLE_KEY'])
        # [(action, KEY_ constant)] for player 1, player 2 and the shared actions.
        self.player_keys = [[], []]
        self.shared_keys = []
        # [(action, KEY_ constant, modifiers)]
        self.program_keys = []
        # The key file's words for the player actions and the shared ones.
        self.player_words = []
        self.shared_words = []
        # The program actions whose keys are the program's only after a network session; the
        # browser build plays none.
        self.after_session = set()
        # The keys the title screen reads itself (the computer's games): [KEY_ constant].
        self.title_keys = []
        for name, arguments in calls:
            if name == 'PLAYER_ACTION':
                self.player_keys[0].append((arguments[0], arguments[3]))
                self.player_keys[1].append((arguments[0], arguments[5]))
                self.player_words.append(arguments[1])
            elif name == 'SHARED_ACTION':
                self.shared_keys.append((arguments[0], arguments[2]))
                self.shared_words.append(arguments[1])
            elif name == 'TITLE_KEY':
                self.title_keys.append(arguments[1])
            elif name == 'PROGRAM_ACTION':
                if arguments[1] == 'after_session':
                    self.after_session.add(arguments[0])
            else:
                self.program_keys.append((arguments[0], arguments[1], arguments[2]))

    def program_keys_always(self):
        """The program's keys that are its own whenever pressed, as (action, key, modifiers)."""
        return [row for row in self.program_keys if row[0] not in self.after_session]

    def default_keys(self):
        """Every key the game takes by default: player 1's, player 2's, the shared ones and the
        title screen's own."""
        return [key for rows in (*self.player_keys, self.shared_keys) for _, key in rows] + \
            self.title_keys


def program_key_label(keys, key, modifiers):
    """A program key as the manuals name it: "M", "Ctrl+Q"."""
    label = keys[key].label
    return label if modifiers == '0' else 'Ctrl+' + label

// SPDX-License-Identifier: MIT
// The page around the program: a console made of the browser's own text and
// input, and a few lines that move bytes between it and the program.
// Everything the user sees in the console comes from the program itself, the
// line editing included; the page adds only a notice when a run starts, ends
// or is stopped, and says the bell in words.
//
// What the program writes is plain text with CR, LF, BS and BEL and no escape
// sequence, so the console is lines of text in a log, which the browser
// wraps between words, scrolls by finger, selects and copies, and reads to a
// screen reader. The keys come from a real text field, so that a phone's
// keyboard, its suggestions, dictation, composition and paste reach the
// program as they reach any field: whatever the field gains is typed, and
// whatever it loses is a Backspace.
'use strict';

// KeyResult, ProgramExit and ResumableProgram, which the Node.js package
// shares, come from src/host/wasm/asyncify.js, which the build puts in
// front of this script in the page's page.js.
(function () {
    const bellMilliseconds = 150;
    const encoder = new TextEncoder();

    // One run of the program, in an instance of its own so that it starts
    // as a new process would. Its reads wait without blocking the browser
    // until a key or the end of a wait comes.
    class Run {
        constructor(screen, onEnd) {
            this.screen = screen;
            this.onEnd = onEnd;
            this.keys = [];
            this.abandoned = false;
        }

        async start(compiling, commandLine) {
            const instance = await WebAssembly.instantiate(await compiling, {
                page: {
                    write: (address, count) => this.write(address, count),
                    readByte: (timeout) => this.readByte(timeout),
                    exit: (status) => { throw new ProgramExit(status); },
                },
            });
            if (this.abandoned)
                return;
            this.program = instance.exports;
            this.refusedInWords =
                `Not taken: a number has at most ${this.program.numberTextCapacity()} characters.`;
            for (const byte of encoder.encode(commandLine))
                this.program.addCommandLineByte(byte);
            this.resumable = new ResumableProgram(this.program,
                () => this.program.startProgram(), (status) => this.onEnd(status));
            this.resumable.proceed();
        }

        readByte(timeout) {
            return this.resumable.wait(timeout, () => this.keys.shift());
        }

        write(address, count) {
            this.screen.write(new Uint8Array(this.program.memory.buffer, address, count));
        }

        type(bytes) {
            this.keys.push(...bytes);
            if (this.resumable && this.resumable.waiting)
                this.resumable.resume(this.keys.shift());
        }

        abandon() {
            this.abandoned = true;
            if (this.resumable)
                this.resumable.stop();
        }
    }

    // The lines written so far, as a terminal would show them: each finished
    // line a span ending in a line break, and the line being written last,
    // with the column where the next character goes. A carriage return goes
    // back to the line's start, a backspace one column back, a bell rings.
    class Screen {
        constructor(log, view, onBell) {
            this.log = log;
            this.view = view;
            this.onBell = onBell;
            this.decoder = new TextDecoder();
            this.line = '';
            this.column = 0;
            this.current = this.newLine('');
        }

        newLine(text, kind) {
            const line = document.createElement('span');
            if (kind)
                line.className = kind;
            line.textContent = text;
            this.log.append(line);
            return line;
        }

        write(bytes) {
            for (const character of this.decoder.decode(bytes, {stream: true}))
                this.put(character);
            // Blanks after the column are what an erase (BS, blank, BS) left.
            if (this.line.slice(this.column).trim() === '')
                this.line = this.line.slice(0, this.column);
            this.current.textContent = this.line;
            this.view.scrollTop = this.view.scrollHeight;
        }

        put(character) {
            switch (character) {
            case '\r':
                this.column = 0;
                break;
            case '\n':
                this.current.textContent = this.line + '\n';
                this.line = '';
                this.column = 0;
                this.current = this.newLine('');
                break;
            case '\b':
                this.column = Math.max(0, this.column - 1);
                break;
            case '\x07':
                this.onBell();
                break;
            default:
                if (character < ' ' || character === '\x7f')
                    break;
                this.line = this.line.slice(0, this.column) + character + this.line.slice(this.column + 1);
                ++this.column;
            }
        }

        // A notice of the page's own, dimmed so that it stands apart from the
        // program's output, on a line of its own.
        notice(text) {
            if (this.line !== '') {
                this.current.textContent = this.line + '\n';
                this.current = this.newLine('');
            }
            this.current.className = 'notice';
            this.current.textContent = `[${text}]\n`;
            this.line = '';
            this.column = 0;
            this.current = this.newLine('');
            this.view.scrollTop = this.view.scrollHeight;
        }
    }

    // The bytes the keys with no text of their own send, as a terminal
    // sends them: what the terminal line editor reads.
    const keyBytes = {
        Enter: '\r', Backspace: '\x7f', Tab: '\t', Escape: '\x1b',
        ArrowUp: '\x1b[A', ArrowDown: '\x1b[B', ArrowRight: '\x1b[C', ArrowLeft: '\x1b[D',
        Home: '\x1b[H', End: '\x1b[F', Insert: '\x1b[2~', Delete: '\x1b[3~',
        PageUp: '\x1b[5~', PageDown: '\x1b[6~',
        F1: '\x1bOP', F2: '\x1bOQ', F3: '\x1bOR', F4: '\x1bOS', F5: '\x1b[15~', F6: '\x1b[17~',
        F7: '\x1b[18~', F8: '\x1b[19~', F9: '\x1b[20~', F10: '\x1b[21~', F11: '\x1b[23~',
        F12: '\x1b[24~',
    };
    // Ctrl with these gives the control characters beyond Ctrl-A to Ctrl-Z.
    const controlPunctuation = {'@': 0, ' ': 0, '[': 0x1b, '\\': 0x1c, ']': 0x1d, '^': 0x1e, '_': 0x1f};

    // What a key pressed sends, or null when the browser should have it:
    // text goes into the field and on from there; Shift+Tab leaves the
    // console; Ctrl+C with a selection copies it; Ctrl+V, Ctrl+Shift+V and
    // Shift+Insert paste.
    function bytesOfKey(event, hasSelection) {
        if (event.isComposing || event.altKey || event.metaKey)
            return null;
        if (event.ctrlKey) {
            if (event.shiftKey || event.key.length !== 1)
                return null;
            const key = event.key.toLowerCase();
            if (key === 'v' || (key === 'c' && hasSelection))
                return null;
            if (key >= 'a' && key <= 'z')
                return String.fromCharCode(key.charCodeAt(0) - 96);
            return key in controlPunctuation ? String.fromCharCode(controlPunctuation[key]) : null;
        }
        if (event.shiftKey && (event.key === 'Tab' || event.key === 'Insert'))
            return null;
        return keyBytes[event.key] || null;
    }

    // The field that takes the keys. It holds one blank that the program
    // never sees, so that a Backspace always has something to delete (a soft
    // keyboard sends nothing for an empty field); what it gains is typed,
    // the blank lost is a Backspace, and then it holds its blank alone
    // again. A composition may rewrite what it has put in so far, so what it
    // gives is taken once it ends; meanwhile the field shows it.
    class KeyField {
        constructor(field, type) {
            this.field = field;
            this.type = type;
            this.reset();
            field.addEventListener('compositionstart', () => field.classList.add('composing'));
            field.addEventListener('compositionend', () => {
                field.classList.remove('composing');
                this.take();
            });
            field.addEventListener('input', (event) => {
                if (!event.isComposing)
                    this.take();
            });
            // Pasted text is typed as it stands, line breaks as Enter, where
            // a field would drop them.
            field.addEventListener('paste', (event) => {
                const text = event.clipboardData && event.clipboardData.getData('text/plain');
                if (!text)
                    return;
                event.preventDefault();
                this.type(text.replace(/\r\n?|\n/g, '\r'));
            });
        }

        reset() {
            this.field.value = KeyField.kept;
            this.field.setSelectionRange(1, 1);
        }

        // What the field holds besides its blank is typed, wherever the
        // caret put it; the blank gone, the field is empty: a Backspace.
        take() {
            const now = this.field.value;
            const kept = KeyField.kept;
            this.reset();
            if (now.length < kept.length) {
                this.type('\x7f');
                return;
            }
            const at = now.startsWith(kept) ? 0 : now.endsWith(kept) ? now.length - kept.length
                : now.indexOf(kept);
            const typed = at < 0 ? now : now.slice(0, at) + now.slice(at + kept.length);
            if (typed !== '')
                this.type(typed);
        }
    }
    KeyField.kept = ' ';

    // The command line is the address's query string, decoded: index.html?1Ah%20/b
    // runs as "quorvane 1Ah /b" would.
    function commandLineFromAddress() {
        const text = location.search.slice(1);
        try {
            return decodeURIComponent(text);
        } catch (malformed) {
            return text;
        }
    }

    function showCommandLineInAddress(commandLine) {
        const query = commandLine === '' ? '' : '?' + encodeURIComponent(commandLine).replace(/%2F/g, '/');
        try {
            history.replaceState(null, '', location.pathname + query);
        } catch (refused) {
            // Some browsers keep the address of a page opened from a file as it is.
        }
    }

    // The page is as tall as what is visible of it: an on-screen keyboard
    // shrinks the visual viewport, where some phones leave the layout as it
    // was. Scaled back by the zoom, so that pinching changes nothing.
    function followVisibleHeight() {
        const visible = window.visualViewport;
        if (!visible)
            return;
        const follow = () => document.documentElement.style.setProperty(
            '--visible-height', `${visible.height * visible.scale}px`);
        visible.addEventListener('resize', follow);
        follow();
    }

    // A console at its end stays there when its size changes (an on-screen
    // keyboard opens or closes, the phone turns, the window is resized), so
    // that the line being typed stays in sight with no key pressed; one
    // scrolled back through the history is left where it is. Whether it was
    // at its end is known from its last scroll, since a change of size
    // moves no scroll position itself. A scroll reported once the size has
    // changed, before the change is seen here, says nothing of where the
    // console was (a browser may report a scroll of the old size late).
    function keepTheEndInView(view) {
        let atEnd = true;
        let width = 0;
        let height = 0;
        view.addEventListener('scroll', () => {
            if (view.clientWidth === width && view.clientHeight === height)
                atEnd = view.scrollHeight - view.clientHeight - view.scrollTop < 2;
        });
        new ResizeObserver(() => {
            width = view.clientWidth;
            height = view.clientHeight;
            if (atEnd)
                view.scrollTop = view.scrollHeight;
        }).observe(view);
    }

    // Served, the page is an app (its manifest) and keeps its files with a
    // service worker, so that it installs and opens again with no network;
    // opened from a file, it has its files already, and a browser refuses
    // it the manifest. It says nothing unless keeping its files fails.
    function keepForUseOffline() {
        if (!/^https?:$/.test(location.protocol))
            return;
        const manifest = document.createElement('link');
        manifest.rel = 'manifest';
        manifest.href = 'manifest.json';
        document.head.append(manifest);
        if (!('serviceWorker' in navigator))
            return;
        navigator.serviceWorker.register('service-worker.js').catch((error) => {
            status.textContent = `Not kept for use offline: ${error.message}`;
        });
    }

    const field = document.getElementById('command-line');
    const status = document.getElementById('status');
    const view = document.getElementById('session');
    const log = document.getElementById('output');
    const keys = document.getElementById('keys');
    const bellWords = document.getElementById('bell-words');

    // Each bell flashes for the whole of its time, one soon after another
    // too, and is said in words for those who do not see the flash. It rings
    // only where the line editor refuses a character past the most that a
    // number may have, which the run's program gives (Run.start).
    let bellTimer = null;
    function ringBell() {
        const refusedInWords = run.refusedInWords;
        clearTimeout(bellTimer);
        view.classList.remove('bell');
        void view.offsetWidth;  // lets the flash start again
        view.classList.add('bell');
        bellTimer = setTimeout(() => view.classList.remove('bell'), bellMilliseconds);
        // The same words again are news too: a screen reader speaks a change.
        bellWords.textContent = bellWords.textContent === refusedInWords ? `${refusedInWords}\u00a0` : refusedInWords;
    }

    const programBytes = Uint8Array.from(atob(quorvaneProgram), (c) => c.charCodeAt(0));
    const compiling = WebAssembly.compile(programBytes);
    const screen = new Screen(log, view, ringBell);
    let run = null;
    let ended = false;

    function startRun(commandLine) {
        if (run && !ended) {
            run.abandon();
            screen.notice('Quorvane stopped.');
        }
        ended = false;
        status.textContent = 'Running.';
        run = new Run(screen, (exitStatus) => endRun(exitStatus));
        run.start(compiling, commandLine).then(() => {
            // Until the program writes, the page says that it is starting.
            const starting = document.getElementById('starting');
            if (starting)
                starting.remove();
        });
    }

    function endRun(exitStatus) {
        ended = true;
        status.textContent = `Ended with exit status ${exitStatus}.`;
        screen.notice(`Quorvane ended with exit status ${exitStatus}. Press any key or Run to start again.`);
    }

    // What is typed goes to the program; once a run has ended, a key starts
    // a new one and goes no further.
    function type(text) {
        if (ended)
            startRun(field.value);
        else
            run.type(encoder.encode(text));
    }

    function hasSelection() {
        const selection = window.getSelection();
        return selection !== null && !selection.isCollapsed && selection.toString() !== '';
    }

    // The keyboard belongs to the console unless the user is in the command
    // field or on the Run button: a key pressed anywhere else goes to the
    // program, its text and pastes through the key field, which it is
    // given to; with text selected, any other key stays the browser's (Ctrl+C
    // copies).
    // A tap or a click on the console that selects nothing gives it the
    // field too, and so the phone's keyboard.
    function forConsole(event) {
        return !(event.target instanceof Element && event.target.closest('#command'));
    }

    // A key whose text or paste the field should take.
    function givesText(event) {
        if (event.ctrlKey || event.metaKey)
            return event.key.toLowerCase() === 'v';
        return event.key.length === 1 || (event.shiftKey && event.key === 'Insert');
    }

    function listen() {
        new KeyField(keys, type);
        document.addEventListener('keydown', (event) => {
            if (!forConsole(event))
                return;
            const selected = hasSelection();
            const bytes = bytesOfKey(event, selected);
            if (document.activeElement !== keys && (!selected || bytes !== null || givesText(event)))
                keys.focus({preventScroll: true});
            if (bytes === null)
                return;
            event.preventDefault();
            type(bytes);
        });
        window.addEventListener('focus', () => {
            if (document.activeElement === document.body || document.activeElement === null)
                keys.focus({preventScroll: true});
        });
        view.addEventListener('click', () => {
            if (!hasSelection())
                keys.focus({preventScroll: true});
        });

        document.getElementById('command').addEventListener('submit', (event) => {
            event.preventDefault();
            showCommandLineInAddress(field.value);
            startRun(field.value);
            keys.focus({preventScroll: true});
        });
    }

    // The address's command line runs as it stands: the field cannot hold
    // a line break (a browser takes them out of a text field), which the
    // program refuses in a command line, as its manual says.
    followVisibleHeight();
    keepTheEndInView(view);
    listen();
    const commandLine = commandLineFromAddress();
    field.value = commandLine;
    startRun(commandLine);
    keys.focus({preventScroll: true});
    window.addEventListener('load', keepForUseOffline);
})();

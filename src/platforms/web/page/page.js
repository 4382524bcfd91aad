// The page around the program: a terminal view, and a few lines that move
// bytes between it and the program. Everything the user sees in the terminal
// comes from the program itself, the line editing included; the page adds
// only a notice when a run ends or is stopped, and says the bell in words.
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
        constructor(terminal, onEnd) {
            this.terminal = terminal;
            this.onEnd = onEnd;
            this.keys = [];
            this.abandoned = false;
        }

        // Starts once the page's notices so far are on the screen.
        async start(compiling, commandLine, noticesShown) {
            await noticesShown;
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
            this.terminal.write(new Uint8Array(this.program.memory.buffer, address, count).slice());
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

    const field = document.getElementById('command-line');
    const status = document.getElementById('status');
    const view = document.getElementById('terminal');
    const bellWords = document.getElementById('bell-words');

    // The bell rings only where the line editor refuses a character past
    // the 17 that a number may have.
    const refusedInWords = 'Not taken: a number has at most 17 characters.';

    // Every line the program writes stays whole on one row: the font is as
    // large as lets the longest, the instructions' 63 characters, fit, with
    // half a cell to spare for rounding, down to 9 pixels. The page brings
    // Inconsolata, whose characters are half as wide as high where most
    // monospace fonts' are 0.6: at 360 pixels the type is then 10.75 pixels,
    // and 12 from 412 pixels up, the least size that Lighthouse calls legible.
    const fontFamily = 'Inconsolata, DejaVu Sans Mono, Menlo, Consolas, monospace';
    const longestLine = 63;
    const fontSizes = { largest: 16, smallest: 9 };
    const scrollBarWidth = 14;  // what the fit addon keeps for xterm.js's scroll bar
    const measuring = document.createElement('canvas').getContext('2d');

    // A cell of the terminal at a font size, as xterm.js measures it (where
    // a browser gives no font height, a guess, which the fit puts right).
    function cellSize(fontSize) {
        measuring.font = `${fontSize}px ${fontFamily}`;
        const metrics = measuring.measureText('W');
        const pixels = window.devicePixelRatio;
        const height = (metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent) || fontSize * 1.2;
        return { width: metrics.width, height: Math.ceil(height * pixels) / pixels };
    }

    function roomForTerminal() {
        const style = getComputedStyle(view);
        return { width: parseInt(style.width) - scrollBarWidth, height: parseInt(style.height) };
    }

    function fittingFontSize(room) {
        const widthPerPixel = cellSize(100).width / 100;
        const fitting = Math.floor(room.width / (longestLine + 0.5) / widthPerPixel * 4) / 4;
        return Math.min(fontSizes.largest, Math.max(fontSizes.smallest, fitting));
    }

    // The terminal made at the size it will have, so that it is laid out
    // once rather than made at xterm.js's own size and then resized.
    function makeTerminal() {
        const room = roomForTerminal();
        const fontSize = fittingFontSize(room);
        const cell = cellSize(fontSize);
        return new Terminal({
            cursorBlink: true,
            fontFamily,
            fontSize,
            cols: Math.max(2, Math.floor(room.width / cell.width)),
            rows: Math.max(1, Math.floor(room.height / cell.height)),
            theme: { background: '#1e1e1e', foreground: '#d8d8d8' },
        });
    }

    function fitTerminal(terminal, fit) {
        const fontSize = fittingFontSize(roomForTerminal());
        if (terminal.options.fontSize !== fontSize)
            terminal.options.fontSize = fontSize;
        fit.fit();
        while (terminal.cols < longestLine && terminal.options.fontSize > fontSizes.smallest) {
            terminal.options.fontSize -= 0.25;
            fit.fit();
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

    // Gives the browser its turn, so that the start is several short tasks
    // and a key or a paint need not wait for all of it.
    const browsersTurn = () => new Promise((resolve) => setTimeout(resolve, 0));

    const programBytes = Uint8Array.from(atob(quorvaneProgram), (c) => c.charCodeAt(0));
    const compiling = WebAssembly.compile(programBytes);
    let terminal = null;
    let run = null;
    let ended = false;

    // A notice of the page's own, dimmed so that it stands apart from the
    // program's output, on a line of its own once that output is shown.
    let noticesShown = Promise.resolve();
    function writeNotice(text) {
        noticesShown = noticesShown.then(() => new Promise((shown) => {
            terminal.write('', () => {
                const lineBreak = terminal.buffer.active.cursorX === 0 ? '' : '\r\n';
                terminal.write(`${lineBreak}\x1b[2m[${text}]\x1b[0m\r\n`, shown);
            });
        }));
    }

    function startRun(commandLine) {
        if (run && !ended) {
            run.abandon();
            writeNotice('Quorvane stopped.');
        }
        ended = false;
        status.textContent = 'Running.';
        run = new Run(terminal, (exitStatus) => endRun(exitStatus));
        run.start(compiling, commandLine, noticesShown);
        terminal.focus();
    }

    function endRun(exitStatus) {
        ended = true;
        status.textContent = `Ended with exit status ${exitStatus}.`;
        writeNotice(`Quorvane ended with exit status ${exitStatus}. Press any key or Run to start again.`);
    }

    // Each bell flashes for the whole of its time, one soon after another
    // too, and is said in words for those who do not see the flash.
    let bellTimer = null;
    function ringBell() {
        clearTimeout(bellTimer);
        view.classList.remove('bell');
        void view.offsetWidth;  // lets the flash start again
        view.classList.add('bell');
        bellTimer = setTimeout(() => view.classList.remove('bell'), bellMilliseconds);
        // The same words again are news too: a screen reader speaks a change.
        bellWords.textContent = bellWords.textContent === refusedInWords ? `${refusedInWords}\u00a0` : refusedInWords;
    }

    // Ctrl-C copies when there is a selection; without one it is the
    // program's interrupt key, as in a terminal. Ctrl-V (Cmd-V on a Mac)
    // is left to the browser, which pastes, as in any other text box of a
    // page; the pasted text comes in as keys typed.
    function isCopy(event) {
        return event.ctrlKey && !event.shiftKey && !event.altKey && event.key === 'c' &&
            terminal.hasSelection();
    }
    function isPaste(event) {
        return (event.ctrlKey || event.metaKey) && !event.shiftKey && !event.altKey &&
            event.key.toLowerCase() === 'v';
    }

    function listen() {
        terminal.onData((data) => {
            if (ended)
                startRun(field.value);  // the key that starts the new run goes no further
            else
                run.type(encoder.encode(data));
        });
        terminal.onBell(ringBell);
        terminal.attachCustomKeyEventHandler((event) =>
            !(event.type === 'keydown' && (isCopy(event) || isPaste(event))));
        // The keyboard belongs to the terminal unless the user picks the
        // field or the button: a key pressed anywhere else goes to it.
        const focusTerminal = () => {
            if (document.activeElement === document.body)
                terminal.focus();
        };
        window.addEventListener('focus', focusTerminal);
        document.addEventListener('keydown', focusTerminal, true);

        document.getElementById('command').addEventListener('submit', (event) => {
            event.preventDefault();
            showCommandLineInAddress(field.value);
            startRun(field.value);
        });
    }

    // The run starts at once, and keys typed early wait for it, while the
    // terminal is shown in steps of its own.
    // The font comes as base64, which a page opened from a file can load
    // where it is refused a font file; without it the page goes on with
    // one of the others.
    async function loadFont() {
        try {
            const bytes = Uint8Array.from(atob(quorvaneFont), (c) => c.charCodeAt(0));
            document.fonts.add(await new FontFace('Inconsolata', bytes).load());
        } catch (unreadable) {
            console.warn('The terminal font could not be read:', unreadable);
        }
    }

    async function open() {
        followVisibleHeight();
        await loadFont();
        terminal = makeTerminal();
        const fit = new FitAddon.FitAddon();
        terminal.loadAddon(fit);
        listen();
        // The address's command line runs as it stands: the field cannot hold
        // a line break (a browser takes them out of a text field), which the
        // program refuses in a command line, as its manual says.
        const commandLine = commandLineFromAddress();
        field.value = commandLine;
        startRun(commandLine);
        await browsersTurn();
        terminal.open(view);
        // The page says how to leave the terminal, and so is the terminal
        // described to a screen reader.
        terminal.textarea.setAttribute('aria-describedby', 'terminal-keys');
        terminal.focus();
        await browsersTurn();
        // The screen's text in the page for screen readers, a step of its own.
        terminal.options.screenReaderMode = true;
        await browsersTurn();
        fitTerminal(terminal, fit);
        new ResizeObserver(() => fitTerminal(terminal, fit)).observe(view);
    }

    open();
})();

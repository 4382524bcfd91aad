// The page around the program: a terminal view, and a few lines that move
// bytes between it and the program. Everything the user sees in the terminal
// comes from the program itself, the line editing included; the page adds
// only a notice when a run ends or is stopped.
'use strict';

(function () {
    // What readByte gives the program besides a byte (0 to 255): the values
    // of enum class KeyResult in src/console/host/terminal_input.h.
    const KeyResult = Object.freeze({endOfInput: -1, nothingYet: -2, continued: -3, extendedKey: -4});
    const bellMilliseconds = 150;
    const encoder = new TextEncoder();

    class ProgramExit {
        constructor(status) {
            this.status = status;
        }
    }

    // One run of the program, in an instance of its own so that it starts
    // as a new process would. Its reads wait without blocking the browser:
    // when no key is waiting, the program's stack is set aside (unwound), and
    // rebuilt (rewound) when a key or the end of a wait comes.
    class Run {
        constructor(terminal, onEnd) {
            this.terminal = terminal;
            this.onEnd = onEnd;
            this.keys = [];
            this.waiting = false;
            this.rewinding = false;
            this.abandoned = false;
            this.timer = null;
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
            this.savedStack = this.program.asyncifyData();
            this.savedStackEnd = this.savedStack + 8 + this.program.asyncifyStackSize();
            this.proceed();
        }

        // Runs the program until it waits for a key or ends.
        proceed() {
            try {
                this.program.startProgram();
            } catch (error) {
                if (!(error instanceof ProgramExit))
                    throw error;
                this.onEnd(error.status);
                return;
            }
            this.program.asyncify_stop_unwind();
            this.waiting = true;
            if (this.timeout >= 0)
                this.timer = setTimeout(() => this.resume(KeyResult.nothingYet), this.timeout);
        }

        resume(value) {
            clearTimeout(this.timer);
            this.waiting = false;
            this.resumeValue = value;
            this.rewinding = true;
            this.program.asyncify_start_rewind(this.savedStack);
            this.proceed();
        }

        readByte(timeout) {
            if (this.rewinding) {
                this.program.asyncify_stop_rewind();
                this.rewinding = false;
                return this.resumeValue;
            }
            if (this.keys.length > 0)
                return this.keys.shift();
            this.timeout = timeout;
            const bounds = new Uint32Array(this.program.memory.buffer, this.savedStack, 2);
            bounds[0] = this.savedStack + 8;
            bounds[1] = this.savedStackEnd;
            this.program.asyncify_start_unwind(this.savedStack);
            return 0;
        }

        write(address, count) {
            this.terminal.write(new Uint8Array(this.program.memory.buffer, address, count).slice());
        }

        type(bytes) {
            this.keys.push(...bytes);
            if (this.waiting)
                this.resume(this.keys.shift());
        }

        abandon() {
            this.abandoned = true;
            this.waiting = false;
            clearTimeout(this.timer);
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
    const terminal = new Terminal({
        screenReaderMode: true,
        cursorBlink: true,
        fontFamily: 'DejaVu Sans Mono, Menlo, Consolas, monospace',
        fontSize: 16,
        theme: { background: '#1e1e1e', foreground: '#d8d8d8' },
    });
    const fit = new FitAddon.FitAddon();
    terminal.loadAddon(fit);
    terminal.open(view);
    fit.fit();
    new ResizeObserver(() => fit.fit()).observe(view);

    const programBytes = Uint8Array.from(atob(quorvaneProgram), (c) => c.charCodeAt(0));
    const compiling = WebAssembly.compile(programBytes);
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

    function startRun() {
        if (run && !ended) {
            run.abandon();
            writeNotice('Quorvane stopped.');
        }
        ended = false;
        status.textContent = 'Running.';
        run = new Run(terminal, (exitStatus) => endRun(exitStatus));
        run.start(compiling, field.value, noticesShown);
        terminal.focus();
    }

    function endRun(exitStatus) {
        ended = true;
        status.textContent = `Ended with exit status ${exitStatus}.`;
        writeNotice(`Quorvane ended with exit status ${exitStatus}. Press any key or Run to start again.`);
    }

    terminal.onData((data) => {
        if (ended)
            startRun();  // the key that starts the new run goes no further
        else
            run.type(encoder.encode(data));
    });

    // Each bell flashes for the whole of its time, one soon after another too.
    let bellTimer = null;
    terminal.onBell(() => {
        clearTimeout(bellTimer);
        view.classList.remove('bell');
        void view.offsetWidth;  // lets the flash start again
        view.classList.add('bell');
        bellTimer = setTimeout(() => view.classList.remove('bell'), bellMilliseconds);
    });

    // Ctrl-C copies when there is a selection; without one it is the
    // program's interrupt key, as in a terminal.
    terminal.attachCustomKeyEventHandler((event) =>
        !(event.type === 'keydown' && event.ctrlKey && !event.shiftKey && !event.altKey &&
          event.key === 'c' && terminal.hasSelection()));

    // The keyboard belongs to the terminal unless the user picks the field
    // or the button: a key pressed anywhere else goes to it.
    const focusTerminal = () => {
        if (document.activeElement === document.body)
            terminal.focus();
    };
    window.addEventListener('focus', focusTerminal);
    document.addEventListener('keydown', focusTerminal, true);

    document.getElementById('command').addEventListener('submit', (event) => {
        event.preventDefault();
        showCommandLineInAddress(field.value);
        startRun();
    });

    field.value = commandLineFromAddress();
    startRun();
})();

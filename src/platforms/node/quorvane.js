#!/usr/bin/env node
// Quorvane under Node.js: the program itself is quorvane.wasm, the same
// core, line editor and piped-input reader as every other platform's; this
// host only moves bytes between it and the process, and stands in for the
// parts of a terminal that Node's raw mode turns off.
'use strict';

const fs = require('fs');
const path = require('path');
const tty = require('tty');
// What a key read gives the program besides a byte, and how the program
// waits for one, written once for the page and this script.
const { KeyResult, ProgramExit, ResumableProgram } = require('../lib/asyncify.js');

const standardInput = 0;
const standardOutput = 1;

// A descriptor set non-blocking by whoever shares it answers EAGAIN where a
// blocking one would wait; this waits a little and tries again.
const pause = new Int32Array(new SharedArrayBuffer(4));
function waitBriefly() {
    Atomics.wait(pause, 0, 0, 5);
}

function retrying(call) {
    for (;;) {
        try {
            return call();
        } catch (error) {
            if (error.code !== 'EAGAIN' && error.code !== 'EINTR')
                throw error;
            if (error.code === 'EAGAIN')
                waitBriefly();
        }
    }
}

// Ends the process by the signal, as a POSIX program's default action would,
// so that its parent sees the same status (a shell says 130 for SIGINT).
// Node ignores SIGPIPE and handles SIGINT and SIGTERM itself; a listener
// taken off again leaves the default action in place.
function endBySignal(signal) {
    const nothing = () => {};
    process.on(signal, nothing);
    process.removeListener(signal, nothing);
    process.kill(process.pid, signal);
}

// Whether the process is in the foreground of its terminal. Linux says so
// in /proc; elsewhere it is taken to be, which only matters for a run
// brought back to the background.
function inForeground() {
    let stat;
    try {
        stat = fs.readFileSync('/proc/self/stat', 'latin1');
    } catch (unknown) {
        return true;
    }
    // After the program's name, which may hold anything but ends with ')'.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const processGroup = fields[2];
    const terminalForeground = fields[5];
    return processGroup === terminalForeground;
}

// Standard output, written at once, except while the user holds it with
// Ctrl-S, as a terminal's flow control does; Ctrl-Q lets it go on.
class Output {
    constructor(onGone) {
        this.onGone = onGone;
        this.held = null;
    }

    write(bytes) {
        if (this.held) {
            this.held.push(Buffer.from(bytes));
            return bytes.length;
        }
        try {
            return retrying(() => fs.writeSync(standardOutput, bytes));
        } catch (error) {
            if (error.code === 'EPIPE')
                this.onGone();
            return -1;
        }
    }

    hold() {
        this.held = this.held || [];
    }

    release() {
        const held = this.held;
        this.held = null;
        for (const bytes of held || [])
            this.write(bytes);
    }

    // A signal key throws away what the terminal held, and lets output go on.
    discard() {
        this.held = null;
    }

    // For what the host itself shows (^C and the like): no failure matters.
    show(text) {
        try {
            fs.writeSync(standardOutput, text);
        } catch (ignored) {
            // nowhere left to show it
        }
    }
}

// The keys a terminal driver acts on itself when its signals and flow control
// are on, which Node's raw mode switches off: the program never sees them.
const interruptKey = 0x03;  // Ctrl-C
const quitKey = 0x1C;       // Ctrl-\
const stopKey = 0x1A;       // Ctrl-Z
const holdKey = 0x13;       // Ctrl-S
const goOnKey = 0x11;       // Ctrl-Q
const shownKeys = { SIGINT: '^C\r\n', SIGQUIT: '^\\\r\n', SIGTSTP: '^Z' };
const endingSignals = ['SIGINT', 'SIGTERM', 'SIGHUP', 'SIGQUIT'];

// Standard input as a terminal: in raw mode during each read, and in the
// user's own settings otherwise. While it is in raw mode, the signals that
// end or stop the process have listeners that give the settings back first;
// otherwise they keep their default actions, as nothing then needs undoing.
class Terminal {
    constructor(output) {
        this.output = output;
        this.input = process.stdin;
        this.keys = [];
        this.ended = false;
        this.continuedUnseen = false;
        this.onKeys = () => {};
        this.listeners = {};
        for (const signal of endingSignals)
            this.listeners[signal] = () => this.end(signal);
        this.listeners.SIGTSTP = () => this.stop();
        this.input.on('data', (bytes) => this.take(bytes));
        // Node reports a failed switch of the settings as an error of the
        // stream too; enter and leave judge that one themselves.
        this.input.on('error', (error) => {
            if (error.syscall !== 'setRawMode')
                this.goneAway();
        });
        this.input.on('end', () => this.goneAway());
        this.input.on('close', () => this.goneAway());
        this.input.pause();
    }

    // Settings read afresh for every read, so that what the user set while
    // the program was stopped is what is given back. In the foreground the
    // listeners come first, so that no signal finds the terminal switched
    // and nothing to give it back. From the background the switch stops the
    // process (SIGTTOU) until it is brought to the foreground, as a read
    // there would; the listeners come only then, so that a signal sent while
    // it is stopped (kill %1) ends it by its default action, and the read
    // shows its line again, since the shell has written over the screen.
    enter() {
        if (this.ended)
            return false;
        const background = !inForeground();
        if (!background)
            this.listen();
        this.input.setRawMode(true);
        if (!this.input.isRaw) {
            this.unlisten();
            if (!tty.isatty(standardInput))
                this.goneAway();
            // Still a terminal, but not this run's to read (the background
            // of a group whose shell has gone): the input ends there.
            this.ended = true;
            return false;
        }
        if (background) {
            this.listen();
            this.continuedUnseen = true;
        }
        this.input.resume();
        return true;
    }

    // Settings first: a signal arriving in between then gives them back once
    // more, which is harmless, rather than not at all.
    leave() {
        if (this.input.isRaw) {
            this.input.setRawMode(false);
            this.input.pause();
        }
        this.unlisten();
    }

    listen() {
        for (const [signal, listener] of Object.entries(this.listeners))
            process.on(signal, listener);
    }

    unlisten() {
        for (const [signal, listener] of Object.entries(this.listeners))
            process.removeListener(signal, listener);
    }

    // The terminal has been hung up: its input ended, or it is no longer a
    // terminal at all. The hang-up brings SIGHUP too, which Node never leaves
    // ignored, but a listener taken off before Node hands the signal on loses
    // it (a hang-up between the listeners and the switch, say); so whichever
    // of these the host meets first, the run ends by SIGHUP itself, at once.
    goneAway() {
        if (this.ended)
            return;
        this.ended = true;
        this.end('SIGHUP');
    }

    take(bytes) {
        for (const byte of bytes) {
            if (byte === interruptKey)
                return this.end('SIGINT');
            if (byte === quitKey)
                return this.end('SIGQUIT');
            // What was typed with it or before it, and not yet read, is
            // thrown away, as the terminal flushes its input at a signal key.
            if (byte === stopKey)
                return this.stop();
            if (byte === holdKey)
                this.output.hold();
            else if (byte === goOnKey)
                this.output.release();
            else
                this.keys.push(byte);
        }
        this.onKeys();
    }

    end(signal) {
        this.leave();
        this.output.discard();
        if (shownKeys[signal])
            this.output.show(shownKeys[signal]);
        endBySignal(signal);
    }

    // Stops the process as the terminal's stop key does, and takes the
    // terminal back once it goes on: in the foreground, or, continued in the
    // background (bg), stopped again until it is brought back (enter).
    stop() {
        this.keys.length = 0;
        this.leave();
        this.output.discard();
        this.output.show(shownKeys.SIGTSTP);
        process.kill(process.pid, 'SIGTSTP');
        if (this.enter())
            this.continuedUnseen = true;
        this.onKeys();
    }

    // The next key for a read, or what stands in for one; undefined when
    // the read must wait.
    next(timeoutMilliseconds) {
        if (this.keys.length > 0)
            return this.keys.shift();
        if (this.ended)
            return KeyResult.endOfInput;
        // Only an endless wait reports the continue, which shows the line
        // again; a timed one, within a key, leaves it for the next wait.
        if (this.continuedUnseen && timeoutMilliseconds < 0) {
            this.continuedUnseen = false;
            return KeyResult.continued;
        }
        return undefined;
    }
}

// The program, whose terminal reads wait without blocking Node until a key,
// the end of a wait or the end of input comes.
class Program {
    constructor(module, terminalInput) {
        this.output = new Output(() => {
            if (this.terminal)
                this.terminal.leave();
            endBySignal('SIGPIPE');
        });
        this.terminal = terminalInput ? new Terminal(this.output) : null;
        const instance = new WebAssembly.Instance(module, {
            node: {
                write: (address, count) => this.output.write(this.bytes(address, count)),
                read: (address, size) => this.read(address, size),
                inputIsTerminal: () => (this.terminal ? 1 : 0),
                beginTerminalRead: () => (this.terminal.enter() ? 1 : 0),
                endTerminalRead: () => this.terminal.leave(),
                readTerminalByte: (timeout) => this.readTerminalByte(timeout),
                exit: (status) => {
                    throw new ProgramExit(status);
                },
            },
        });
        this.exports = instance.exports;
        this.resumable = new ResumableProgram(this.exports,
            () => this.exports.startProgram(this.argumentCount), (status) => this.end(status));
        if (this.terminal)
            this.terminal.onKeys = () => this.keysArrived();
    }

    bytes(address, count) {
        return new Uint8Array(this.exports.memory.buffer, address, count);
    }

    // The arguments, each ended by a NUL, cut where the area ends: so much
    // text makes a tail that no shell could pass, and is refused as a whole.
    start(argumentList) {
        const area = this.bytes(this.exports.commandLineArea(), this.exports.commandLineAreaSize());
        let used = 0;
        let count = 0;
        for (const argument of argumentList) {
            if (used >= area.length)
                break;
            const encoded = Buffer.from(argument + '\0');
            area.set(encoded.subarray(0, area.length - used), used);
            used += encoded.length;
            count += 1;
        }
        this.argumentCount = count;
        this.resumable.proceed();
    }

    keysArrived() {
        const resumable = this.resumable;
        if (!resumable.waiting)
            return;
        const key = this.terminal.next(resumable.timeout);
        if (key !== undefined)
            resumable.resume(key);
        else if (this.terminal.continuedUnseen)
            resumable.resume(KeyResult.nothingYet);  // a timed wait ends at once
    }

    readTerminalByte(timeout) {
        return this.resumable.wait(timeout, () => this.terminal.next(timeout));
    }

    // Piped or redirected input: a blocking read, as the POSIX program's.
    read(address, size) {
        try {
            return retrying(() => fs.readSync(standardInput, this.bytes(address, size), 0, size, null));
        } catch (error) {
            return error.code === 'EOF' ? 0 : -1;
        }
    }

    end(status) {
        if (this.terminal)
            this.terminal.leave();
        this.output.release();
        closeHungUpTerminals();
        process.exit(status);
    }
}

// Node gives every terminal among standard input, output and error its
// settings from the start back as it exits, and aborts when that fails, as
// it does once the terminal has been hung up. A descriptor closed first is
// left alone.
const terminalsAtStart = [0, 1, 2].filter((descriptor) => tty.isatty(descriptor));
function closeHungUpTerminals() {
    for (const descriptor of terminalsAtStart) {
        if (!tty.isatty(descriptor))
            fs.closeSync(descriptor);
    }
}

function main() {
    const module = new WebAssembly.Module(fs.readFileSync(path.join(__dirname, '..', 'lib', 'quorvane.wasm')));
    const program = new Program(module, tty.isatty(standardInput));
    // However the process ends otherwise (an error in the host, say), the
    // terminal gets the user's settings back.
    process.on('exit', () => {
        if (program.terminal)
            program.terminal.leave();
    });
    program.start(process.argv.slice(2));
}

main();

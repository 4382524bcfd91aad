#!/bin/sh
':' // SPDX-License-Identifier: MIT
':' //; ignored=; [ -r /proc/$$/status ] && while read -r field value; do [ "$field" = SigIgn: ] && ignored=$value && break; done < /proc/$$/status
':' //; closed=; [ -d /proc/$$/fd ] && ! [ -h /proc/$$/fd/1 ] && closed=1
':' //; export QUORVANE_IGNORED_SIGNALS="$ignored" QUORVANE_OUTPUT_CLOSED="$closed"; exec node -- "$0" "$@"
// Quorvane under Node.js: the program itself is quorvane.wasm, the same
// core, line editor and piped-input reader as every other platform's; this
// host only moves bytes between it and the process, and stands in for the
// parts of a terminal that Node's raw mode turns off.
//
// The file is a shell script and a Node script at once: the three lines above
// are the shell's, and Node takes them for strings and comments. Node sets
// every signal back to its default as it starts, so the shell learns first
// which ones the process was started with ignored (SIGHUP under nohup,
// SIGINT for a background job of a script), from Linux's /proc, and passes
// the mask on; and Node opens /dev/null in place of a standard output that
// is closed, so the shell tells from /proc whether it is. Then it becomes
// Node, which runs this file from its real path, so that ../lib is found
// through the links npm makes to it.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const tty = require('tty');
const util = require('util');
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

// The signals the process was started with ignored, as the launcher above
// found them: a mask in hexadecimal, bit 0 for signal 1. Without /proc (or
// run by `node` directly) there is no mask, and none is taken as ignored.
function signalsIgnoredAtStart() {
    const mask = process.env.QUORVANE_IGNORED_SIGNALS || '';
    delete process.env.QUORVANE_IGNORED_SIGNALS;
    const ignored = new Set();
    if (!/^[0-9a-fA-F]+$/.test(mask))
        return ignored;
    const bits = BigInt('0x' + mask);
    for (const [name, number] of Object.entries(os.constants.signals)) {
        if ((bits >> BigInt(number - 1)) & 1n)
            ignored.add(name);
    }
    return ignored;
}

// A signal the process was started with ignored stays ignored: whoever
// started it asked for that. A listener that does nothing is Node's nearest
// to ignoring one; Node ignores SIGPIPE itself, and its end is the host's to
// leave out (Output).
const ignoredAtStart = signalsIgnoredAtStart();
for (const signal of ['SIGHUP', 'SIGINT', 'SIGQUIT', 'SIGTERM', 'SIGTSTP']) {
    if (ignoredAtStart.has(signal))
        process.on(signal, () => {});
}

// Ends the process by the signal, as a POSIX program's default action would,
// so that its parent sees the same status (a shell says 130 for SIGINT).
// Node ignores SIGPIPE and handles SIGINT and SIGTERM itself; a listener
// taken off again leaves the default action in place. Sent to the process
// group (0), it ends the rest of the job as well, as the terminal's own keys
// would.
function endBySignal(signal, whom = process.pid) {
    const nothing = () => {};
    process.on(signal, nothing);
    process.removeListener(signal, nothing);
    process.kill(whom, signal);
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
// A write that fails ends the run (onFailed), as it does the native program.
// A standard output that was closed when the run began (see the top) fails
// every write as it would have without Node's /dev/null.
const outputClosedAtStart = process.env.QUORVANE_OUTPUT_CLOSED === '1';
delete process.env.QUORVANE_OUTPUT_CLOSED;

function writeStandardOutput(bytes) {
    if (outputClosedAtStart) {
        const error = new Error('standard output closed');
        error.code = 'EBADF';
        error.errno = -os.constants.errno.EBADF;
        throw error;
    }
    return fs.writeSync(standardOutput, bytes);
}

class Output {
    constructor(onFailed) {
        this.onFailed = onFailed;
        this.held = null;
    }

    write(bytes) {
        if (this.held) {
            this.held.push(Buffer.from(bytes));
            return bytes.length;
        }
        try {
            return retrying(() => writeStandardOutput(bytes));
        } catch (error) {
            this.onFailed(error);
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

    // For what the host itself shows (^C and the like), a byte for each
    // character: no failure matters.
    show(text) {
        try {
            fs.writeSync(standardOutput, Buffer.from(text, 'latin1'));
        } catch (ignored) {
            // nowhere left to show it
        }
    }
}

// The keys a terminal driver acts on itself when its signals and flow control
// are on, which Node's raw mode switches off: the program never sees them.
// These are the usual ones; the terminal's own come from `stty -a`.
const usualKeys = Object.freeze({
    intr: 0x03,   // Ctrl-C
    quit: 0x1C,   // Ctrl-\
    susp: 0x1A,   // Ctrl-Z
    stop: 0x13,   // Ctrl-S
    start: 0x11,  // Ctrl-Q
    isig: true,
    ixon: true,
    ixany: false,
    noflsh: false,
    echo: true,
    echoctl: true,
});
// The signal keys' names as stty gives them, and what follows the key shown:
// a stop leaves the line break to the shell, which reports the stopped job on
// a line of its own.
const signalKeys = Object.freeze({
    SIGINT: { name: 'intr', after: '\r\n' },
    SIGQUIT: { name: 'quit', after: '\r\n' },
    SIGTSTP: { name: 'susp', after: '' },
});

// Every signal that ends a process unless it is handled and that Node lets
// a listener take: whichever comes during a read, the terminal is given
// back. Node gives no listener the real-time signals; SIGSEGV it handles
// itself, the terminal's settings given back, for V8's guard of WebAssembly's
// memory; and a listener for the other faults (SIGBUS, SIGFPE, SIGILL) would
// take a real fault again and again, since a listener runs only once the
// handler has returned to the faulting code, rather than end the process.
const endingSignals = [
    'SIGHUP', 'SIGINT', 'SIGQUIT', 'SIGTRAP', 'SIGABRT', 'SIGUSR1', 'SIGUSR2', 'SIGPIPE',
    'SIGALRM', 'SIGTERM', 'SIGSTKFLT', 'SIGXCPU', 'SIGXFSZ', 'SIGVTALRM', 'SIGPROF', 'SIGIO',
    'SIGPWR', 'SIGSYS',
].filter((signal) => signal in os.constants.signals && !ignoredAtStart.has(signal));
// Sent from outside, or by the terminal to a background process that reads
// it or sets it; these stop the run as SIGTSTP does.
const terminalStops = ['SIGTTIN', 'SIGTTOU'].filter((signal) => !ignoredAtStart.has(signal));

// The status of a run whose output could not be written, and the line on
// standard error that says so (src/host/write_failure.h states the same).
const writeFailedText = 'quorvane: write error: ';
const writeFailedStatus = 2;

// A key as the terminal echoes it in the user's settings: nothing without
// echo; with echoctl a control character as ^ and the character 40h away
// (^C, ^? for DEL), otherwise the byte itself.
function keyAsEchoed(keys, key) {
    if (!keys.echo || key === null || key === undefined)
        return '';
    const control = key < 0x20 || key === 0x7F || (key >= 0x80 && key < 0xA0);
    if (!keys.echoctl || !control || key === 0x09)
        return String.fromCharCode(key);
    return '^' + String.fromCharCode(key ^ 0x40);
}

// What the terminal would show for the key that sent the signal.
function shownForKey(keys, signal) {
    const key = signalKeys[signal];
    return key ? keyAsEchoed(keys, keys[key.name]) + key.after : '';
}

// A character as stty shows it: ^C, ^? for DEL, M- in front of one with the
// high bit set, a plain character as itself; <undef> (none) gives null.
function characterShownByStty(shown) {
    let highBit = 0;
    if (shown.length > 2 && shown.startsWith('M-')) {
        highBit = 0x80;
        shown = shown.slice(2);
    }
    if (shown === '^?')
        return highBit | 0x7F;
    if (shown.length === 2 && shown[0] === '^')
        return highBit | (shown.charCodeAt(1) ^ 0x40);
    if (shown.length === 1)
        return highBit | shown.charCodeAt(0);
    return null;
}

// The terminal's signal and flow-control keys, and whether each kind is on,
// from `stty -a`, whose words are the same on Linux, the BSDs and macOS. A
// terminal stty cannot read keeps the usual keys.
function terminalKeys() {
    const keys = { ...usualKeys };
    let settings;
    try {
        settings = childProcess.spawnSync('stty', ['-a'], {
            stdio: [standardInput, 'pipe', 'ignore'], encoding: 'latin1',
        });
    } catch (unknown) {
        return keys;
    }
    if (settings.status !== 0 || typeof settings.stdout !== 'string')
        return keys;
    for (const [, name, shown] of settings.stdout.matchAll(/\b(intr|quit|susp|stop|start) = ([^;]+?);/g))
        keys[name] = characterShownByStty(shown);
    for (const [, off, name] of settings.stdout.matchAll(/(?:^|\s)(-?)(isig|ixon|ixany|noflsh|echo|echoctl)(?=\s|$)/g))
        keys[name] = off === '';
    return keys;
}

// The signal a key sends, with the terminal's signal keys on.
function signalOfKey(keys, byte) {
    if (!keys.isig)
        return null;
    if (byte === keys.intr)
        return 'SIGINT';
    if (byte === keys.quit)
        return 'SIGQUIT';
    if (byte === keys.susp)
        return 'SIGTSTP';
    return null;
}

// Standard input as a terminal: in raw mode during each read, and in the
// user's own settings otherwise. While it is in raw mode, the signals that
// end or stop the process have listeners that give the settings back first;
// otherwise they keep their default actions, as nothing then needs undoing.
class Terminal {
    constructor(output) {
        this.output = output;
        this.input = process.stdin;
        this.keys = [];
        this.terminalKeys = null;
        this.ended = false;
        this.continuedUnseen = false;
        this.onKeys = () => {};
        // For the signals sent to this process alone (kill); the terminal's
        // keys go to the whole job (take).
        // A signal sent by a process shows no key. SIGTTIN and SIGTTOU are
        // listened to only while the terminal is in raw mode: a listener
        // keeps the system from stopping a background process that sets
        // the terminal, which would then be sent SIGTTOU again and again.
        this.listeners = {};
        for (const signal of endingSignals)
            this.listeners[signal] = () => this.end(signal, process.pid, false);
        if (!ignoredAtStart.has('SIGTSTP'))
            this.listeners.SIGTSTP = () => this.stop(process.pid, 'SIGTSTP', false);
        this.stopListeners = {};
        for (const signal of terminalStops)
            this.stopListeners[signal] = () => this.stop(process.pid, signal, false);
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
        this.terminalKeys = this.terminalKeys || terminalKeys();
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
        this.listen(this.stopListeners);
        this.input.resume();
        return true;
    }

    // Settings first: a signal arriving in between then gives them back once
    // more, which is harmless, rather than not at all; but the terminal's
    // stops go first, as the switch may be made from the background.
    leave() {
        this.unlisten(this.stopListeners);
        if (this.input.isRaw) {
            this.input.setRawMode(false);
            this.input.pause();
        }
        this.unlisten();
    }

    listen(listeners = this.listeners) {
        for (const [signal, listener] of Object.entries(listeners))
            process.on(signal, listener);
    }

    unlisten(listeners = this.listeners) {
        for (const [signal, listener] of Object.entries(listeners))
            process.removeListener(signal, listener);
    }

    // The terminal has been hung up: its input ended, or it is no longer a
    // terminal at all. The hang-up brings SIGHUP too, but a listener taken
    // off before Node hands the signal on loses it (a hang-up between the
    // listeners and the switch, say); so whichever of these the host meets
    // first, the run ends by SIGHUP itself, at once. Started with SIGHUP
    // ignored, the run finds the end of its input instead.
    goneAway() {
        if (this.ended)
            return;
        this.ended = true;
        if (ignoredAtStart.has('SIGHUP')) {
            this.leave();
            this.onKeys();
        } else {
            this.end('SIGHUP', process.pid);
        }
    }

    // The terminal's own keys, as its driver takes them: flow control
    // first, then the signal keys, whose signal goes to the whole job, a
    // wrapper such as npx or sh -c included; with ixany, any other key lets
    // held output go on too. What comes after a signal key is typed after
    // it. A signal the run was started with ignored still reaches the rest
    // of the job.
    take(bytes) {
        for (const byte of bytes) {
            const keys = this.terminalKeys || usualKeys;
            const signal = signalOfKey(keys, byte);
            if (keys.ixon && byte === keys.stop) {
                this.output.hold();
            } else if (keys.ixon && byte === keys.start) {
                this.output.release();
            } else if (!signal) {
                if (keys.ixon && keys.ixany)
                    this.output.release();
                this.keys.push(byte);
            } else {
                this.flushForSignalKey(keys);
                if (ignoredAtStart.has(signal))
                    process.kill(0, signal);
                else if (signal === 'SIGTSTP')
                    this.stop(0, signal, true);
                else
                    return this.end(signal, 0, true);
            }
        }
        this.onKeys();
    }

    // As the terminal does at a signal key: unless noflsh is set, what was
    // typed before it and not yet read is thrown away, and so is the output
    // held; with noflsh both are kept, and the output goes on.
    flushForSignalKey(keys) {
        if (keys.noflsh) {
            this.output.release();
        } else {
            this.keys.length = 0;
            this.output.discard();
        }
    }

    // A signal that ends the process takes what it held with it; the key
    // that sent it is shown as the terminal would echo it.
    end(signal, whom, byKey) {
        this.leave();
        this.output.discard();
        if (byKey)
            this.output.show(shownForKey(this.terminalKeys || usualKeys, signal));
        endBySignal(signal, whom);
    }

    // Stops the process as the terminal's stop key does (with the whole job
    // when whom is 0), and takes the terminal back once it goes on: in the
    // foreground, or, continued in the background (bg), stopped again until
    // it is brought back (enter). The user may have changed the terminal's
    // keys meanwhile, so they are read again. Keys typed ahead and output
    // held stay, as the terminal keeps them for a stop sent by kill.
    stop(whom, signal, byKey) {
        this.leave();
        if (byKey)
            this.output.show(shownForKey(this.terminalKeys || usualKeys, signal));
        process.kill(whom, signal);
        this.terminalKeys = null;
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
        this.output = new Output((error) => this.writeFailed(error));
        this.terminal = terminalInput ? new Terminal(this.output) : null;
        const instance = new WebAssembly.Instance(module, {
            node: {
                write: (address, count) => this.output.write(this.bytes(address, count)),
                read: (address, size) => this.read(address, size),
                inputIsTerminal: () => (this.terminal ? 1 : 0),
                beginTerminalRead: () => (this.terminal.enter() ? 1 : 0),
                endTerminalRead: () => this.terminal.leave(),
                readByte: (timeout) => this.readTerminalByte(timeout),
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
            const encoded = Buffer.concat([argument, Buffer.from([0])]);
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

    // A reader of the output that has gone ends the run by SIGPIPE, as it
    // would the native program; a terminal hung up under the output, by
    // SIGHUP. With that signal ignored, or for any other failure, the run
    // ends with the terminal given back, the error named on standard error
    // and the status that says the output was lost.
    writeFailed(error) {
        if (this.terminal)
            this.terminal.leave();
        if (error.code === 'EPIPE' && !ignoredAtStart.has('SIGPIPE'))
            endBySignal('SIGPIPE');
        const hungUp = error.code === 'EIO' && terminalsAtStart.includes(standardOutput) &&
            !tty.isatty(standardOutput);
        if (hungUp && !ignoredAtStart.has('SIGHUP'))
            endBySignal('SIGHUP');
        const reason = util.getSystemErrorMap().get(error.errno);
        try {
            fs.writeSync(2, writeFailedText + (reason ? reason[1] : error.code) + '\n');
        } catch (ignored) {
            // nowhere left to say it
        }
        closeHungUpTerminals();
        process.exit(writeFailedStatus);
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

// The arguments as the bytes they were. Node hands the script its arguments
// decoded from UTF-8, with every byte that is not UTF-8 made into three
// (U+FFFD); Linux keeps the bytes in /proc, Node's own arguments first, each
// ended by a NUL. Where there is no /proc, or it does not match what Node
// gives, the decoded text is all there is.
function argumentBytes() {
    const decoded = process.argv.slice(2);
    const asDecoded = decoded.map((argument) => Buffer.from(argument));
    let commandLine;
    try {
        commandLine = fs.readFileSync('/proc/self/cmdline');
    } catch (unknown) {
        return asDecoded;
    }
    const fields = [];
    for (let start = 0; start < commandLine.length;) {
        const end = commandLine.indexOf(0, start);
        if (end < 0)
            return asDecoded;  // cut short
        fields.push(commandLine.subarray(start, end));
        start = end + 1;
    }
    const ours = fields.slice(fields.length - decoded.length);
    if (fields.length < decoded.length || ours.some((bytes, i) => bytes.toString() !== decoded[i]))
        return asDecoded;
    return ours;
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
    program.start(argumentBytes());
}

main();

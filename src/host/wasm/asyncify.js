// SPDX-License-Identifier: MIT
// The host's side of a WebAssembly program made resumable by binaryen's
// Asyncify pass, for the page and the Node.js package alike. An import with
// nothing to give yet sets the program's stack aside (unwinds it), so that
// the export it was called from returns and the host goes on; once the value
// comes, the export is called again and rebuilds the stack (rewinds it), the
// import giving the value this time. The page's build puts this file in front
// of the page's script, so that the page still makes one request for it and
// runs from a file; the package's script requires it.
'use strict';

// What a key read gives the program besides a byte (0 to 255): the values
// of enum class KeyResult in src/host/terminal_input.h.
const KeyResult = Object.freeze({endOfInput: -1, nothingYet: -2, continued: -3, extendedKey: -4});

// Thrown by the program's exit import, through the program, to the host.
class ProgramExit {
    constructor(status) {
        this.status = status;
    }
}

class ResumableProgram {
    // run calls the export that runs the program; onEnd gets its exit status.
    constructor(exports, run, onEnd) {
        this.exports = exports;
        this.run = run;
        this.onEnd = onEnd;
        this.savedStack = exports.asyncifyData();
        this.savedStackEnd = this.savedStack + 8 + exports.asyncifyStackSize();
        this.rewinding = false;
        this.waiting = false;
        this.timeout = -1;
        this.timer = null;
    }

    // Runs the program until it waits or ends. A wait with a timeout ends
    // with nothingYet when nothing has come by then.
    proceed() {
        try {
            this.run();
        } catch (error) {
            if (!(error instanceof ProgramExit))
                throw error;
            this.onEnd(error.status);
            return;
        }
        this.exports.asyncify_stop_unwind();
        this.waiting = true;
        if (this.timeout >= 0)
            this.timer = setTimeout(() => this.resume(KeyResult.nothingYet), this.timeout);
    }

    // The program goes on, its waiting import giving the value.
    resume(value) {
        this.stop();
        this.resumeValue = value;
        this.rewinding = true;
        this.exports.asyncify_start_rewind(this.savedStack);
        this.proceed();
    }

    // The waiting import's body: what next gives at once, or, when it gives
    // nothing (undefined), a wait for resume, or for timeout milliseconds
    // when that is not negative.
    wait(timeout, next) {
        if (this.rewinding) {
            this.exports.asyncify_stop_rewind();
            this.rewinding = false;
            return this.resumeValue;
        }
        const value = next();
        if (value !== undefined)
            return value;
        this.timeout = timeout;
        const bounds = new Uint32Array(this.exports.memory.buffer, this.savedStack, 2);
        bounds[0] = this.savedStack + 8;
        bounds[1] = this.savedStackEnd;
        this.exports.asyncify_start_unwind(this.savedStack);
        return 0;
    }

    // The wait ends with nothing given: no key and no timeout will come.
    stop() {
        clearTimeout(this.timer);
        this.waiting = false;
    }
}

if (typeof module === 'object')
    module.exports = {KeyResult, ProgramExit, ResumableProgram};

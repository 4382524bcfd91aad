// SPDX-License-Identifier: MIT
// Runs a batch file in DOSBox-X (the WebAssembly build of the npm package
// "emulators"), headless under node, for run_dos.py.
//
// usage: node dosbox_x.js FOLDER CONF
//
// Every file of FOLDER goes onto drive C, CONF is the machine's configuration
// (its [autoexec] runs the batch file). The emulator's files are not the
// host's, so each case's files are copied back into FOLDER as soon as the
// case's mark Dnnnn.TXT appears, the mark last; the helper ends once END.TXT
// appears. A crash of the emulator ends it with status 2. A case that never
// finishes is the caller's to notice: it stops this process.
"use strict";

const fs = require("fs");
const path = require("path");
const Module = require("module");

const dist = path.join(__dirname, "..", "..", "node_modules", "emulators", "dist");
const POLL_MILLISECONDS = 50;

// The emulator is C++ made asynchronous by binaryen's Asyncify: now and then
// (24 ms after it last did) it unwinds its whole call stack to let node's
// event loop run, and rewinds it afterwards. When a program ends, DOS closes
// its files; closing a file the program wrote asks the emulated DOS for the
// date, which runs the emulator's loop, which may take that pause. Resuming
// through DOS_CloseFile then fails ("RuntimeError: null function or function
// signature mismatch"). With 8.4.2 on two loaded cores, 27 of 60 starts that
// each ran the program three times with its input and output redirected
// crashed so, every one right after that pause; with the pause declined
// there, none of 60. The emulator skips this pause anyway whenever it paused
// less than 24 ms before, so declining it changes only when node runs.
function declinePausesInFileClose() {
    const glue = path.join(dist, "wdosbox-x.js");
    const symbols = fs.readFileSync(path.join(dist, "wdosbox-x.js.symbols"), "utf8");
    const closeFunction = symbols.match(/^(\d+):DOS_CloseFile\(/m);
    const skippablePause = "if(!nonSkippable&&now-Module.last_wakeup<24){return}";
    if (!closeFunction)
        throw new Error("DOSBox-X: no DOS_CloseFile among the emulator's symbols");
    const inFileClose = `wasm-function[${closeFunction[1]}]`;
    globalThis.quorvaneInFileClose = () => {
        const limit = Error.stackTraceLimit;
        Error.stackTraceLimit = Infinity;
        const stack = new Error().stack;
        Error.stackTraceLimit = limit;
        return stack.includes(inFileClose);
    };
    const compile = Module._extensions[".js"];
    let declined = false;
    Module._extensions[".js"] = (module, filename) => {
        if (filename !== glue)
            return compile(module, filename);
        const source = fs.readFileSync(filename, "utf8");
        if (source.split(skippablePause).length !== 2)
            throw new Error("DOSBox-X: the emulator's pause is no longer where this helper declines it");
        module._compile(source.replace(skippablePause,
            "if(!nonSkippable&&(now-Module.last_wakeup<24||globalThis.quorvaneInFileClose())){return}"),
            filename);
        declined = true;
    };
    return () => {
        if (!declined)
            throw new Error("DOSBox-X: the emulator was not loaded through node's require, so its pause stays");
    };
}

function crashed(error) {
    process.stderr.write(`DOSBox-X crashed: ${error && error.stack ? error.stack : error}\n`);
    process.exit(2);
}
process.on("uncaughtException", crashed);
process.on("unhandledRejection", crashed);

function sleep(milliseconds) {
    return new Promise((resolve) => setTimeout(resolve, milliseconds));
}

// A Buffer from readFileSync may be a view into a larger shared pool, which
// the emulator would copy whole: give it bytes of its own.
function filesOf(folder) {
    return fs.readdirSync(folder).map((name) => ({
        path: name,
        contents: new Uint8Array(fs.readFileSync(path.join(folder, name))),
    }));
}

async function namesOnDriveC(ci) {
    const tree = await ci.fsTree();
    return new Set((tree.nodes || []).map((node) => node.name.toUpperCase()));
}

// A file may be read only once, and only once it exists.
async function copyBack(ci, folder, name) {
    fs.writeFileSync(path.join(folder, name), await ci.fsReadFile(name));
}

async function main() {
    const [folder, confPath] = process.argv.slice(2);
    const checkDeclined = declinePausesInFileClose();
    require(path.join(dist, "emulators.js"));
    const emulators = globalThis.emulators;
    emulators.pathPrefix = dist + "/";
    const ci = await emulators.dosboxXNode([fs.readFileSync(confPath, "utf8"), ...filesOf(folder)]);
    checkDeclined();
    const copied = new Set();
    for (;;) {
        const names = await namesOnDriveC(ci);
        for (const mark of [...names].filter((name) => /^D\d{4}\.TXT$/.test(name)).sort()) {
            if (copied.has(mark))
                continue;
            const stem = mark.slice(1, 5);
            for (const name of [`O${stem}.TXT`, `C${stem}.TXT`])
                if (names.has(name))
                    await copyBack(ci, folder, name);
            await copyBack(ci, folder, mark);
            copied.add(mark);
        }
        if (names.has("READY.TXT") && !copied.has("READY.TXT")) {
            await copyBack(ci, folder, "READY.TXT");
            copied.add("READY.TXT");
        }
        if (names.has("END.TXT"))
            break;
        await sleep(POLL_MILLISECONDS);
    }
    process.exit(0);
}

main().catch(crashed);

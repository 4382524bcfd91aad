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
//
// Under node the emulator crashes ("null function or function signature
// mismatch") in about a third of its starts when a program runs in its first
// seconds, and never once it has settled. So the batch file waits at HELD.TXT
// until this helper puts GO.TXT on drive C, a while after DOS came up.
"use strict";

const fs = require("fs");
const path = require("path");

const dist = path.join(__dirname, "..", "..", "node_modules", "emulators", "dist");
require(path.join(dist, "emulators.js"));
const emulators = globalThis.emulators;
emulators.pathPrefix = dist + "/";

const POLL_MILLISECONDS = 50;
// How long DOS keeps waiting after it came up: the crashes were seen within
// 2.4 s of the start, and DOS comes up after about 2 s.
const SETTLE_MILLISECONDS = 1500;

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
    const ci = await emulators.dosboxXNode([fs.readFileSync(confPath, "utf8"), ...filesOf(folder)]);
    const copied = new Set();
    let released = false;
    for (;;) {
        const names = await namesOnDriveC(ci);
        if (!released && names.has("HELD.TXT")) {
            released = true;
            setTimeout(() => ci.fsWriteFile("GO.TXT", new Uint8Array([0x47])).catch(crashed),
                       SETTLE_MILLISECONDS);
        }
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

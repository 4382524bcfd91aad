// SPDX-License-Identifier: MIT
// Firefox ESR, headless, driven by puppeteer-core over WebDriver BiDi, for
// the page's tests in Python: one request a line on standard input, one
// answer a line on standard output, both JSON. Requests:
//   {"goto": URL}                       loads the page, once it has loaded
//   {"evaluate": EXPRESSION}            its value, computed in the page
//   {"press": KEY, "control": BOOL}     a key pressed (puppeteer's key names)
//   {"type": TEXT}                      each character's key pressed
//   {"insert": TEXT}                    the text put in with no key event
//   {"viewport": [WIDTH, HEIGHT]}       the page's size
// An answer is {"value": ...} or {"error": MESSAGE}. The browser ends when
// standard input does.
//
// usage: node firefox_bridge.js FIREFOX PROFILE_FOLDER
'use strict';

const readline = require('readline');
const puppeteer = require('puppeteer-core');

async function main() {
    const [firefox, profile] = process.argv.slice(2);
    const browser = await puppeteer.launch({
        browser: 'firefox', executablePath: firefox, headless: true, userDataDir: profile,
        // Whatever is not 127.0.0.1 is not reached, as in the Chromium tests.
        extraPrefsFirefox: {'network.proxy.type': 1, 'network.proxy.http': '127.0.0.1',
                            'network.proxy.http_port': 9, 'network.proxy.no_proxies_on': '127.0.0.1'},
    });
    const page = (await browser.pages())[0] || await browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    page.on('console', (message) => {
        if (message.type() === 'error')
            errors.push(message.text());
    });

    const handlers = {
        goto: async (request) => {
            errors.length = 0;
            await page.goto(request.goto, {waitUntil: 'load', timeout: 60000});
            return null;
        },
        evaluate: (request) => page.evaluate(request.evaluate),
        errors: () => errors.slice(),
        press: async (request) => {
            if (request.control)
                await page.keyboard.down('Control');
            await page.keyboard.press(request.press);
            if (request.control)
                await page.keyboard.up('Control');
            return null;
        },
        type: async (request) => {
            await page.keyboard.type(request.type);
            return null;
        },
        viewport: async (request) => {
            const [width, height] = request.viewport;
            await page.setViewport({width, height});
            return null;
        },
        insert: async (request) => {
            await page.keyboard.sendCharacter(request.insert);
            return null;
        },
    };

    const lines = readline.createInterface({input: process.stdin});
    for await (const line of lines) {
        const request = JSON.parse(line);
        const kind = Object.keys(handlers).find((name) => name in request);
        let answer;
        try {
            answer = {value: await handlers[kind](request)};
        } catch (error) {
            answer = {error: String(error && error.stack || error)};
        }
        process.stdout.write(JSON.stringify(answer === undefined ? {value: null} : answer) + '\n');
    }
    await browser.close();
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});

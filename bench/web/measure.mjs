// The browser build's figures beside the native game's (docs/web.md): download size, time to the menu's
// first frame on a cold and a warm cache, display frame times under the bot, and headless speed.
// Run from tests/web's packages: node bench/web/measure.mjs (pin it with taskset to measure on N cores).
import { spawnSync } from "node:child_process";
import { gzipSync } from "node:zlib";
import { readFileSync, readdirSync } from "node:fs";
import path from "node:path";
import { launchBrowser, nativeGame, root, site, startServer } from "../../tests/web/harness.mjs";

const server = await startServer();
const browser = await launchBrowser();

let raw = 0, packed = 0;
for (const name of readdirSync(site)) {
    const bytes = readFileSync(path.join(site, name));
    raw += bytes.length;
    packed += gzipSync(bytes, { level: 6 }).length;
}
console.log(`download: ${(raw / 1e6).toFixed(1)} MB, ${(packed / 1e6).toFixed(1)} MB gzip-compressed`);

// From navigation to the end of the menu scene's first step (its first trace line), in ms.
async function toMenu(page) {
    await page.goto(server.address + "?scene=Menu&trace=/trace.jsonl");
    return page.evaluate(() => new Promise((resolve) => {
        const look = () => {
            try {
                if (window.steppe.readText("/trace.jsonl").length > 0) return resolve(performance.now());
            } catch (e) {}
            setTimeout(look, 5);
        };
        look();
    }));
}
const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
const first = await context.newPage();
const cold = await toMenu(first);
await first.evaluate(() => navigator.serviceWorker.ready.then(() => true));
const warm = await toMenu(await context.newPage());
console.log(`menu's first frame: ${cold.toFixed(0)} ms cold, ${warm.toFixed(0)} ms warm`);
await context.close();

// Display frame intervals while the bot plays, from the page's own animation frames.
async function frameTimes(query, seconds) {
    const c = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    const page = await c.newPage();
    await page.goto(server.address + "?" + query);
    await page.waitForTimeout(3000);
    const times = await page.evaluate((s) => new Promise((resolve) => {
        const stamps = [];
        const tick = (t) => {
            stamps.push(t);
            if (t - stamps[0] < s * 1000) requestAnimationFrame(tick);
            else resolve(stamps.slice(1).map((x, i) => x - stamps[i]));
        };
        requestAnimationFrame(tick);
    }), seconds);
    await c.close();
    times.sort((a, b) => a - b);
    const mean = times.reduce((a, b) => a + b, 0) / times.length;
    return `mean ${mean.toFixed(1)} ms (${(1000 / mean).toFixed(0)} fps), median ${times[times.length >> 1].toFixed(1)}, 99th percentile ${times[Math.floor(times.length * 0.99)].toFixed(1)} ms`;
}
console.log("Level1 under the bot: " + await frameTimes("scene=Level1&autoplay&frames=100000", 10));
console.log("Level50's fight beside allies: " + await frameTimes("scene=Level50&autoplay&frames=100000", 10));

// Headless, the same run in both: the wasm build in the page against the native build.
const frames = Number(process.env.HEADLESS_FRAMES || 1300);
const c = await browser.newContext();
const page = await c.newPage();
const started = Date.now();
await page.goto(server.address + `?headless&scene=Level1&autoplay&frames=${frames}&trace=/trace.jsonl`);
await page.waitForFunction(() => window.steppe.ended !== null || window.steppe.headlessDone, null, { timeout: 300000 }).catch(() => {});
const wasm = await page.evaluate(() => window.steppe.runMs ?? null);
await c.close();
const t0 = Date.now();
spawnSync(nativeGame, ["--headless", "--scene", "Level1", "--autoplay", "--frames", String(frames), "--trace", "/dev/null"], { cwd: root });
const native = Date.now() - t0;
console.log(`headless Level1, ${frames} frames under the bot: wasm ${wasm} ms in the page, native ${native} ms` +
    (wasm ? ` (native ${(wasm / native).toFixed(2)}x as fast)` : "") + `; page and load ${Date.now() - started - native} ms`);

await browser.close();
server.stop();

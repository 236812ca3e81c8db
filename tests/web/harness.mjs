// Shared by the browser tests: our server on a free port, Debian's Chromium, and the native game beside it.
import { spawn, spawnSync, execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { after, before } from "node:test";
import { chromium } from "playwright-core";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const site = process.env.STEPPE_WEB_SITE || path.join(root, "build-web/site");
export const nativeGame = process.env.STEPPE_NATIVE || path.join(root, "build/app/steppe");

export async function startServer() {
    const server = spawn("python3", [path.join(root, "tools/web-serve"), "--root", site, "--port", "0"], {
        stdio: ["ignore", "pipe", "inherit"],
    });
    const address = await new Promise((resolve, reject) => {
        let seen = "";
        server.stdout.on("data", (chunk) => {
            seen += chunk;
            const found = seen.match(/serving (http:\/\/127\.0\.0\.1:\d+\/)/);
            if (found) resolve(found[1]);
        });
        server.on("exit", (code) => reject(new Error("the server ended with " + code)));
    });
    return { address, stop: () => server.kill() };
}

// The chromium on PATH, never a browser of playwright's own.
export async function launchBrowser() {
    const executablePath = execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
    const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist"];
    // Chromium refuses its sandbox to root; anyone else keeps it.
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    return chromium.launch({ executablePath, headless: true, args });
}

// The site's server and a browser, started before a file's tests and stopped after them.
export function serveAndBrowse() {
    const served = {};
    before(async () => {
        served.server = await startServer();
        served.browser = await launchBrowser();
    });
    after(async () => {
        await served.browser?.close();
        served.server?.stop();
    });
    return served;
}

// Opens the game with its command line as the query string; collects what it prints.
export async function openGame(context, address, query) {
    const page = await context.newPage();
    const lines = [];
    page.on("console", (message) => lines.push(message.text()));
    page.on("pageerror", (error) => lines.push("page error: " + (process.env.STEPPE_WEB_STACKS ? error.stack : error.message)));
    await page.goto(address + (query ? "?" + query : ""));
    return { page, lines };
}

// Waits for the game to end by itself (its frame limit); its exit code.
export async function gameEnd(page, timeoutMs) {
    await page.waitForFunction(() => window.steppe && window.steppe.ended !== null, null, {
        timeout: timeoutMs,
        polling: 250,
    });
    return page.evaluate(() => window.steppe.ended);
}

export async function readFile(page, file) {
    return page.evaluate((f) => window.steppe.readText(f), file);
}

// The native headless trace of the same run.
export function nativeTrace(args) {
    const dir = mkdtempSync(path.join(tmpdir(), "steppe-native-"));
    try {
        const trace = path.join(dir, "trace.jsonl");
        const run = spawnSync(nativeGame, ["--headless", "--trace", trace, ...args], { cwd: root });
        if (run.status !== 0) throw new Error("native run failed: " + run.stderr);
        return { trace: readFileSync(trace, "utf8"), stdout: run.stdout.toString() };
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
}

// The first line two traces differ in, for the message of a failed comparison.
export function firstDifference(a, b) {
    const left = a.split("\n"), right = b.split("\n");
    for (let i = 0; i < Math.max(left.length, right.length); ++i)
        if (left[i] !== right[i])
            return `line ${i + 1}:\n  browser: ${left[i] ?? "(end)"}\n  native:  ${right[i] ?? "(end)"}`;
    return null;
}

// The data folder as IndexedDB holds it (emscripten's IDBFS: database "/data", one record a file).
export async function storedFiles(page) {
    return page.evaluate(() => new Promise((resolve, reject) => {
        const open = indexedDB.open("/data");
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
            const files = {};
            const request = open.result.transaction("FILE_DATA").objectStore("FILE_DATA").openCursor();
            request.onsuccess = () => {
                const cursor = request.result;
                if (!cursor) return resolve(files);
                if (cursor.value.contents) files[cursor.key] = Array.from(cursor.value.contents);
                cursor.continue();
            };
        };
    }));
}

// Replaces files of the kept data folder, as a player editing the browser's storage would; null deletes.
export async function editStoredFiles(page, changes) {
    return page.evaluate((edits) => new Promise((resolve, reject) => {
        const open = indexedDB.open("/data");
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
            const transaction = open.result.transaction("FILE_DATA", "readwrite");
            const store = transaction.objectStore("FILE_DATA");
            for (const [path, bytes] of Object.entries(edits)) {
                if (bytes === null) {
                    store.delete(path);
                    continue;
                }
                const read = store.get(path);
                read.onsuccess = () => store.put({ ...read.result, contents: new Uint8Array(bytes) }, path);
            }
            transaction.oncomplete = () => resolve();
            transaction.onerror = () => reject(transaction.error);
        };
    }), changes);
}

// Waits until every commit the game made is in IndexedDB.
export async function commitsKept(page) {
    await page.waitForFunction(() => {
        const d = window.steppe.durable();
        return d.asked > 0 && d.kept === d.asked;
    }, null, { timeout: 20000, polling: 100 });
}

// Writes the kept data folder's files to a new folder on disk, for the desktop's `steppe store`.
export function folderOf(files, prefix = "/data/steppe/") {
    const dir = mkdtempSync(path.join(tmpdir(), "steppe-saves-"));
    for (const [name, bytes] of Object.entries(files))
        if (name.startsWith(prefix) && !name.slice(prefix.length).includes("/"))
            writeFileSync(path.join(dir, name.slice(prefix.length)), Buffer.from(bytes), { mode: 0o600 });
    return dir;
}

// The desktop's `steppe store` on a folder: its exit code and what it printed.
export function desktopStore(dir, ...args) {
    const run = spawnSync(nativeGame, ["store", "--data-dir", dir, ...args], { cwd: root });
    return { status: run.status, out: run.stdout.toString().trim(), err: run.stderr.toString().trim() };
}


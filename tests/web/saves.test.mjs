// Saves in the browser's storage: kept across reloads, whole when a tab is closed mid-copy, and refused
// when edited, in the same file format the desktop reads.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync, rmSync } from "node:fs";
import path from "node:path";
import {
    commitsKept, desktopStore, editStoredFiles, folderOf, gameEnd, openGame, readFile, serveAndBrowse, storedFiles,
} from "./harness.mjs";

const served = serveAndBrowse();

const winLevel1 = "scene=Level1&autoplay&frames=1300";
const lookAtMenu = "scene=Menu&frames=20&trace=/trace.jsonl";

// Plays to the end in a page of `context` and waits for its commits to be kept; the page.
async function play(context, query, seconds = 60) {
    const { page, lines } = await openGame(context, served.server.address, query);
    assert.equal(await gameEnd(page, seconds * 1000), 0, lines.join("\n"));
    await commitsKept(page);
    return { page, lines };
}

// The guarded money as the desktop reads the kept folder.
async function keptMoney(page) {
    const dir = folderOf(await storedFiles(page));
    try {
        return desktopStore(dir, "get", "guarded", "CurrentMoney");
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
}

test("money won in the browser is there after a reload, for the game and for the desktop", async () => {
    const context = await served.browser.newContext();
    try {
        const { page } = await play(context, winLevel1);
        assert.deepEqual(await keptMoney(page), { status: 0, out: "1", err: "" });
        await page.goto(served.server.address + "?" + lookAtMenu);
        assert.equal(await gameEnd(page, 30000), 0);
        const trace = await readFile(page, "/trace.jsonl");
        // A first start writes the money's default of 0; a second one finds the money won.
        assert.doesNotMatch(trace, /"key":"CurrentMoney","value":0/);
        assert.doesNotMatch(trace, /"kind":"log","level":"error"/);
    } finally {
        await context.close();
    }
});

// A tab closed during a copy has its IndexedDB transaction aborted by the browser; this aborts each copy
// once its writes are under way, the same end at a known moment.
function abortCopies() {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
        const request = put.apply(this, args);
        const transaction = this.transaction;
        if (window.abortCopies) queueMicrotask(() => transaction.abort());
        return request;
    };
}

test("a tab closed while its commits are being copied leaves the last kept save whole", async () => {
    const context = await served.browser.newContext();
    try {
        await (await play(context, winLevel1)).page.close();
        const held = await context.newPage();
        await held.addInitScript(abortCopies);
        await held.addInitScript(() => (window.abortCopies = true));
        await held.goto(served.server.address + "?" + winLevel1);
        assert.equal(await gameEnd(held, 60000), 0);
        const { asked, kept } = await held.evaluate(() => window.steppe.durable());
        assert.ok(asked > 0 && kept === 0, `commits made ${asked}, kept ${kept}`);
        await held.close();

        const { page, lines } = await openGame(context, served.server.address, lookAtMenu);
        assert.equal(await gameEnd(page, 30000), 0);
        assert.deepEqual(await keptMoney(page), { status: 0, out: "1", err: "" });
        assert.ok(!lines.some((l) => /error/.test(l)), lines.join("\n"));
        assert.doesNotMatch(await readFile(page, "/trace.jsonl"), /"kind":"log","level":"error"/);
    } finally {
        await context.close();
    }
});

// Every guarded value's sealed bytes changed, through SQLite, as a player with the browser's tools might.
function editGuardedValues(dir) {
    const script = `
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
for rowid, sealed in db.execute("SELECT rowid, sealed FROM guarded").fetchall():
    edited = bytearray(sealed); edited[-1] ^= 1
    db.execute("UPDATE guarded SET sealed = ? WHERE rowid = ?", (bytes(edited), rowid))
db.commit(); db.execute("PRAGMA wal_checkpoint(TRUNCATE)"); db.close()`;
    execFileSync("python3", ["-c", script, path.join(dir, "steppe.db")]);
}

test("a save edited in the browser's storage reads as absent, as on the desktop", async () => {
    const context = await served.browser.newContext();
    try {
        const { page } = await play(context, winLevel1);
        const files = await storedFiles(page);
        const dir = folderOf(files);
        try {
            editGuardedValues(dir);
            assert.equal(desktopStore(dir, "get", "guarded", "CurrentMoney").status, 1);
            const edits = { "/data/steppe/steppe.db": Array.from(readFileSync(path.join(dir, "steppe.db"))) };
            for (const name of Object.keys(files))
                if (/steppe\.db-(wal|shm)$/.test(name)) edits[name] = null;
            await editStoredFiles(page, edits);
        } finally {
            rmSync(dir, { recursive: true, force: true });
        }
        await page.goto(served.server.address + "?" + lookAtMenu);
        assert.equal(await gameEnd(page, 30000), 0);
        const trace = await readFile(page, "/trace.jsonl");
        // The money reads as absent: the game starts it again from its default.
        assert.match(trace, /"key":"CurrentMoney","value":0/);
        assert.match(trace, /"kind":"log","level":"error"/);
    } finally {
        await context.close();
    }
});

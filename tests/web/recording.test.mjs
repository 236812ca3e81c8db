// A session recorded in the browser replays on the desktop to the same trace.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { firstDifference, gameEnd, nativeGame, openGame, readFile, root, serveAndBrowse } from "./harness.mjs";

const served = serveAndBrowse();

test("the bot's Level1 recorded in the browser replays headless on the desktop to the same trace", async () => {
    const context = await served.browser.newContext({ viewport: { width: 1280, height: 720 }, acceptDownloads: true });
    const dir = mkdtempSync(path.join(tmpdir(), "steppe-replay-"));
    try {
        const { page, lines } = await openGame(context, served.server.address,
            "scene=Level1&autoplay&frames=1300&trace=/trace.jsonl");
        assert.equal(await gameEnd(page, 90000), 0, lines.join("\n"));
        const browserTrace = await readFile(page, "/trace.jsonl");
        const names = await page.evaluate(() => window.steppe.recordings());
        assert.equal(names.length, 1);

        // Downloaded as the player gets it, and unpacked by tar.
        const [download] = await Promise.all([page.waitForEvent("download"),
            page.evaluate(() => window.steppe.downloadRecording())]);
        const tar = path.join(dir, "recording.tar");
        await download.saveAs(tar);
        const unpack = spawnSync("tar", ["xf", tar, "-C", dir]);
        assert.equal(unpack.status, 0, unpack.stderr.toString());
        const folder = path.join(dir, names[0]);
        const trace = path.join(dir, "replay.jsonl");
        const replay = spawnSync(nativeGame, ["--headless", "--replay", folder, "--trace", trace], { cwd: root });
        assert.equal(replay.status, 0, replay.stderr.toString());
        const difference = firstDifference(browserTrace, readFileSync(trace, "utf8"));
        assert.equal(difference, null, `the replay differs at ${difference}`);
    } finally {
        rmSync(dir, { recursive: true, force: true });
        await context.close();
    }
});

// After one visit the game starts with no network, from the service worker's copy, and knows it is
// offline; the page can be installed.
import { test } from "node:test";
import assert from "node:assert/strict";
import { gameEnd, openGame, readFile, serveAndBrowse } from "./harness.mjs";

const served = serveAndBrowse();

test("after one visit the page loads with no network and the bot wins Level1", async () => {
    const context = await served.browser.newContext({ viewport: { width: 1280, height: 720 } });
    try {
        const { page: first } = await openGame(context, served.server.address, "scene=Menu&frames=30");
        // The copy is whole once the service worker is active.
        await first.evaluate(() => navigator.serviceWorker.ready.then(() => true));
        const manifest = await first.evaluate(() => fetch("manifest.webmanifest").then((r) => r.json()));
        assert.equal(manifest.display, "fullscreen");
        assert.equal(manifest.orientation, "landscape");
        assert.deepEqual(manifest.icons.map((i) => i.sizes), ["192x192", "512x512"]);
        await first.close();

        served.server.stop(); // nothing answers any more: the network is gone as far as the page can tell
        await context.setOffline(true);
        const { page, lines } = await openGame(context, served.server.address,
            "scene=Level1&autoplay&frames=1300&trace=/trace.jsonl");
        assert.equal(await gameEnd(page, 90000), 0, lines.join("\n"));
        assert.ok(lines.some((l) => l.startsWith("autoplay: Level1 won")), lines.join("\n"));
        // The browser said offline, so the game started so.
        const session = JSON.parse(await page.evaluate(() => {
            const name = window.steppe.recordings().pop();
            return window.steppe.readText("/data/steppe/recordings/" + name + "/session.json");
        }));
        assert.equal(session.offline, true, JSON.stringify(session));
        assert.match(await readFile(page, "/trace.jsonl"), /"name":"Level1Completed"/);
    } finally {
        await context.close();
    }
});

// The game in the browser gives the native headless game's answers, frame by frame.
import { test } from "node:test";
import assert from "node:assert/strict";
import { firstDifference, gameEnd, nativeTrace, openGame, readFile, serveAndBrowse } from "./harness.mjs";

const served = serveAndBrowse();

async function playInBrowser(query, seconds) {
    const context = await served.browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
    try {
        const { page, lines } = await openGame(context, served.server.address, query);
        const code = await gameEnd(page, seconds * 1000);
        assert.equal(code, 0, lines.join("\n"));
        return { trace: await readFile(page, "/trace.jsonl"), lines };
    } finally {
        await context.close();
    }
}

test("the splash leads to the menu", async () => {
    const { trace } = await playInBrowser("frames=400&trace=/trace.jsonl", 60);
    assert.match(trace, /"kind":"scene","op":"activate","name":"Menu"/);
    assert.equal(trace, nativeTrace(["--frames", "400"]).trace);
});

// Level21 rides, Level50 fights beside allies.
for (const [level, frames, won] of [
    ["Level1", 1300, true],
    ["Level21", 1400, true],
    ["Level50", 1200, false],
]) {
    test(`${level} under the bot traces as the native game does`, async () => {
        const { trace, lines } = await playInBrowser(
            `scene=${level}&autoplay&frames=${frames}&trace=/trace.jsonl`, frames / 60 + 90);
        const native = nativeTrace(["--scene", level, "--autoplay", "--frames", String(frames)]);
        if (won) {
            assert.ok(lines.some((l) => l.startsWith(`autoplay: ${level} won`)), lines.join("\n"));
            assert.match(trace, new RegExp(`"name":"${level}Completed"`));
        }
        const difference = firstDifference(trace, native.trace);
        assert.equal(difference, null, `the traces differ at ${difference}`);
    });
}

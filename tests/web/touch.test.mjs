// Touch through the page's real event path (Chrome's own touch events, sent over CDP): the joystick walks
// the hero, and a second finger on "Saldır" while the first holds the joystick strikes.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFile, serveAndBrowse } from "./harness.mjs";

const served = serveAndBrowse();

// Where Level1's widgets stand on a 1280 x 720 screen (top-left origin, as the page's touches are given).
const joystick = { x: 230, y: 520 };
const strike = { x: 1165, y: 605 }; // "Saldır"

const lines = (trace) => trace.trim().split("\n").map((l) => JSON.parse(l));
// The last frame the game has traced so far.
const lastFrame = async (page) => {
    const all = lines(await readFile(page, "/trace.jsonl"));
    return all.length ? all[all.length - 1].frame : 0;
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

test("two thumbs play Level1: the joystick walks, a strike beside it keeps walking", async () => {
    const context = await served.browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
    try {
        const page = await context.newPage();
        const printed = [];
        page.on("pageerror", (e) => printed.push(e.message));
        await page.goto(served.server.address + "?scene=Level1&seconds=60&trace=/trace.jsonl");
        const game = page;
        const touch = await context.newCDPSession(page);
        const send = (type, points) => touch.send("Input.dispatchTouchEvent", { type, touchPoints: points });
        const finger = (id, at) => ({ id, x: at.x, y: at.y, radiusX: 4, radiusY: 4, force: 1 });
        await page.waitForFunction(() => window.steppe.readText && (() => {
            try { return window.steppe.readText("/trace.jsonl").length > 0; } catch (e) { return false; }
        })(), null, { timeout: 30000 });
        await sleep(1500);

        // The left thumb pushes the joystick forward and holds it.
        const walkFrom = await lastFrame(game);
        await send("touchStart", [finger(0, joystick)]);
        for (let dy = 10; dy <= 70; dy += 10) {
            await send("touchMove", [finger(0, { x: joystick.x, y: joystick.y - dy })]);
            await sleep(30);
        }
        const held = finger(0, { x: joystick.x, y: joystick.y - 70 });
        await sleep(1500);
        // The right thumb strikes while the left still holds, and lifts; the left goes on holding.
        const strikeFrom = await lastFrame(game);
        await send("touchStart", [held, finger(1, strike)]);
        await sleep(300);
        await send("touchEnd", [finger(1, strike)]); // Chrome lifts the points a touchEnd names
        await sleep(1500);
        const strikeTo = await lastFrame(game);
        await send("touchEnd", []);
        await sleep(1500);

        const trace = lines(await readFile(page, "/trace.jsonl"));
        if (process.env.STEPPE_TOUCH_TRACE)
            (await import("node:fs")).writeFileSync(process.env.STEPPE_TOUCH_TRACE,
                JSON.stringify({ walkFrom, strikeFrom, strikeTo, trace }));
        const between = (from, to) => trace.filter((l) => l.frame >= from && l.frame < to);
        const walking = between(walkFrom, strikeFrom);
        assert.ok(walking.some((l) => l.kind === "anim" && l.object === "Karakter" && /Walk|Run/.test(l.clip)),
            "the hero did not walk under the joystick");
        assert.ok(walking.some((l) => l.kind === "sound" && l.clip === "Step"), "no footsteps under the joystick");

        const striking = between(strikeFrom, strikeTo);
        const blow = striking.find((l) => l.kind === "anim" && l.object === "Karakter" && /Attack/.test(l.clip));
        assert.ok(blow, "no strike from the second finger");
        // Walking again after the blow, before the first finger lifts: it held on.
        assert.ok(striking.some((l) => l.kind === "anim" && l.object === "Karakter" && /Walk|Run/.test(l.clip) &&
            l.frame > blow.frame), "the joystick let go when the second finger struck");

        assert.deepEqual(printed, []);
    } finally {
        await context.close();
    }
});

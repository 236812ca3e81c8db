// The page around the game: its command line from the query string, the data folder in the browser's
// storage, and what the browser tests read back.
"use strict";

// ?scene=Level1&autoplay&frames=1100 is `--scene Level1 --autoplay --frames 1100`.
function steppeArguments(search) {
    const args = [];
    for (const [name, value] of new URLSearchParams(search)) {
        args.push("--" + name);
        if (value !== "") args.push(value);
    }
    return args;
}

// The browser's language is the device's (the first start's language); one outside the game's six is
// "other". A query string that names one keeps it.
function deviceLanguage(languages) {
    const first = (languages && languages[0]) || "en";
    const code = first.toLowerCase().split("-")[0];
    return ["tr", "en", "ar", "ru", "es", "ur"].includes(code) ? code : "other";
}

function gameArguments() {
    const args = steppeArguments(location.search);
    if (!args.includes("--language")) args.push("--language", deviceLanguage(navigator.languages));
    // A page opened with no network starts offline; later changes come through the game's own poll.
    if (!navigator.onLine && !args.includes("--offline")) args.push("--offline");
    return args;
}

var Module = {
    canvas: document.getElementById("canvas"),
    arguments: gameArguments(),
    preRun: [],
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
};

// What a test asks the page: the game's exit code once it has ended, and files it wrote.
window.steppe = {
    ended: null,
    readText: (path) => Module.FS.readFile(path, { encoding: "utf8" }),
};
// Recordings live in the data folder as on the desktop (the newest 20 are kept); one downloads as a tar
// file, which `tar xf` turns back into the folder `steppe --headless --replay DIR` plays.
const recordings = "/data/steppe/recordings";
window.steppe.recordings = () => {
    try {
        return Module.FS.readdir(recordings).filter((n) => n !== "." && n !== "..").sort();
    } catch (e) {
        return [];
    }
};
function tarOf(folder, names) {
    const blocks = [];
    const header = (name, size, type) => {
        const h = new Uint8Array(512);
        const put = (text, at) => new TextEncoder().encodeInto(text, h.subarray(at));
        put(name, 0);
        put(type === "5" ? "0000700\0" : "0000600\0", 100);
        put("0000000\0", 108);
        put("0000000\0", 116);
        put(size.toString(8).padStart(11, "0") + "\0", 124);
        put(Math.floor(Date.now() / 1000).toString(8).padStart(11, "0") + "\0", 136);
        put("        ", 148);
        put(type, 156);
        put("ustar\0" + "00", 257);
        let sum = 0;
        for (const b of h) sum += b;
        put(sum.toString(8).padStart(6, "0") + "\0 ", 148);
        return h;
    };
    const base = folder.split("/").pop();
    blocks.push(header(base + "/", 0, "5"));
    for (const name of names) {
        const data = Module.FS.readFile(folder + "/" + name);
        blocks.push(header(base + "/" + name, data.length, "0"), data, new Uint8Array((512 - (data.length % 512)) % 512));
    }
    blocks.push(new Uint8Array(1024));
    return new Blob(blocks, { type: "application/x-tar" });
}
window.steppe.downloadRecording = (name) => {
    const chosen = name || window.steppe.recordings().pop();
    if (!chosen) return false;
    const folder = recordings + "/" + chosen;
    const names = Module.FS.readdir(folder).filter((n) => n !== "." && n !== "..");
    const link = document.createElement("a");
    link.href = URL.createObjectURL(tarOf(folder, names));
    link.download = "steppe-recording-" + chosen.replace(/[^0-9A-Za-z-]/g, "") + ".tar";
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    return true;
};
// A headless run (`?headless&...`) plays inside main, which holds the page until it returns: how long
// it took, for the figures of docs/web.md.
Module.onRuntimeInitialized = () => (window.steppe.mainStarted = performance.now());
Module.postRun = [() => {
    if (Module.arguments.includes("--headless")) {
        window.steppe.runMs = performance.now() - window.steppe.mainStarted;
        window.steppe.headlessDone = true;
    }
}];
Module.onGameEnd = (code) => {
    window.steppe.ended = code;
};

// The data folder lives in IndexedDB: read back before the game starts, copied back after every commit of
// the stores. One copy runs at a time, in one IndexedDB transaction, so what IndexedDB holds is always
// one whole commit: a tab closed during a copy keeps the one before. `kept` counts the commits known to be
// in IndexedDB, `asked` those made.
const durable = { asked: 0, kept: 0, copying: false };
window.steppe.durable = () => ({ asked: durable.asked, kept: durable.kept });
function copyToStorage() {
    if (durable.copying) return;
    durable.copying = true;
    const upTo = durable.asked;
    Module.FS.syncfs(false, (error) => {
        durable.copying = false;
        if (error) console.warn("saves cannot be kept: " + error);
        else durable.kept = upTo;
        if (durable.asked > upTo) copyToStorage();
    });
}
Module.steppeFlush = () => {
    durable.asked++;
    copyToStorage();
};
// A page being left copies what it can: a recording's last lines, the analytics.
addEventListener("pagehide", () => Module.steppeFlush());
// A hidden tab gets no animation frames, so the game holds still until it is shown again; what it has
// written is copied now, as a phone may end a hidden tab without a word.
document.addEventListener("visibilitychange", () => {
    if (document.hidden) Module.steppeFlush();
});

// The data folder lives in IndexedDB: read back before the game starts. Files a test hands the page
// (`window.steppeFiles`, path to text, such as an input script) are written first.
Module.preRun.push(() => {
    const FS = Module.FS;
    for (const [file, text] of Object.entries(window.steppeFiles || {})) FS.writeFile(file, text);
    FS.mkdir("/data");
    FS.mount(Module.IDBFS, {}, "/data");
    Module.ENV.XDG_DATA_HOME = "/data";
    Module.addRunDependency("data");
    FS.syncfs(true, (error) => {
        if (error) console.warn("saves cannot be read: " + error);
        Module.removeRunDependency("data");
    });
});

// SDL's browser sound asks for this helper of newer emscriptens than Debian's: a browser starts a page's
// sound only after the player's first touch or key, so the sound resumes then.
function autoResumeAudioContext(context) {
    const resume = () => {
        if (context.state === "suspended") context.resume();
    };
    for (const event of ["keydown", "mousedown", "touchstart", "pointerdown"])
        document.addEventListener(event, resume, { once: true, capture: true });
}

// Kept for playing offline after this visit, and installable from the browser's menu.
if ("serviceWorker" in navigator) navigator.serviceWorker.register("sw.js").catch(() => {});

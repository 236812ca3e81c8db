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

var Module = {
    canvas: document.getElementById("canvas"),
    arguments: steppeArguments(location.search),
    preRun: [],
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
};

// What a test asks the page: the game's exit code once it has ended, and files it wrote.
window.steppe = {
    ended: null,
    readText: (path) => Module.FS.readFile(path, { encoding: "utf8" }),
};
Module.onGameEnd = (code) => {
    window.steppe.ended = code;
};

// The data folder lives in IndexedDB: read back before the game starts.
Module.preRun.push(() => {
    const FS = Module.FS;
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

"""Runs tools/portability-check on small trees, one a case, and checks its verdict and the place it names."""

import os
import subprocess
import sys
import tempfile

CHECK = sys.argv[1]

ROW = "| link opener | `platform/device/Spawn.cpp`: `unistd.h` | SDL's URL opener |\n"


def document(rows):
    return ("# Android\n\n## 3. What differs\n\n| what | platform/ | Android |\n|---|---|---|\n" + rows +
            "\n## 4. What does not change\n\n| `platform/device/Spawn.cpp` | `unistd.h` | outside section 3 |\n")


# (what the case shows, files, rows of the document's table, the place named on failure or None to pass)
CASES = [
    ("a POSIX header in combat/", {"combat/Clock.cpp": "#include <vector>\n#include <unistd.h>\n"}, "",
     "combat/Clock.cpp:2:"),
    ("popen in app/", {"app/Shell.cpp": "#include <cstdio>\n\nvoid run() { FILE* f = popen(\"ls\", \"r\"); }\n"}, "",
     "app/Shell.cpp:3:"),
    ("a system font folder in render/", {"render/Fonts.cpp": "auto noto = \"/usr/share/fonts\";\n"}, "",
     "render/Fonts.cpp:1:"),
    ("the home folder in app/", {"app/Home.cpp": "#include <cstdlib>\nauto home = std::getenv(\"HOME\");\n"}, "",
     "app/Home.cpp:2:"),
    ("a raw literal with a Linux path in flow/", {"flow/Raw.cpp": "auto s = R\"(\n  /tmp/x\n)\";\n"}, "",
     "flow/Raw.cpp:2:"),
    ("OpenGL outside render/", {"combat/Draw.cpp": "#include <epoxy/gl.h>\n"}, "", "combat/Draw.cpp:1:"),
    ("FreeType by its macro include in render/",
     {"render/Glyphs.cpp": "#include <ft2build.h>\n#include FT_FREETYPE_H\n#include <hb.h>\n#include <SDL.h>\n"}, "",
     None),
    ("our own headers, the standard library, SDL2 and nlohmann-json in characters/",
     {"characters/Wolf.h": "#pragma once\n",
      "characters/Wolf.cpp": "#include \"characters/Wolf.h\"\n#include \"Wolf.h\"\n#include <SDL_main.h>\n"
                             "#include <nlohmann/json.hpp>\n#include <cstdlib>\n#include <stdint.h>\n"}, "", None),
    ("names in comments, in strings and of our own members in app/",
     {"app/Quiet.cpp": "// popen() and \"/usr/share\" are for platform/\n/* fork(); getenv(\"HOME\") */\n"
                       "const char* why = \"fork() failed\";\nauto page = \"https://example.com/tmp/x\";\n"
                       "void f(Pipe& p, Pipe* q) { p.popen(); q->fork(); Pipe::getpid(); std::filesystem::rename(a, b); }\n"
                       "int n = 1'000'000; char quote = '\"';\n"}, "", None),
    ("the same POSIX header in platform/, in the table", {"platform/device/Spawn.cpp": "#include <unistd.h>\n"}, ROW,
     None),
    ("the same POSIX header in platform/, left out of the table",
     {"platform/device/Spawn.cpp": "#include <unistd.h>\n"}, "", "platform/device/Spawn.cpp:1:"),
    ("a platform/ call the table's row does not name",
     {"platform/device/Spawn.cpp": "#include <unistd.h>\nint child() { return fork(); }\n"}, ROW,
     "platform/device/Spawn.cpp:2:"),
    ("the browser told apart in flow/", {"flow/Tab.cpp": "#ifdef __EMSCRIPTEN__\n#endif\n"}, "", "flow/Tab.cpp:1:"),
    ("the browser's headers outside render/", {"app/Loop.cpp": "#include <emscripten.h>\n"}, "", "app/Loop.cpp:1:"),
    ("WebGL and the browser's loop in render/",
     {"render/Loop.cpp": "#ifdef __EMSCRIPTEN__\n#include <emscripten.h>\n#include <GLES3/gl3.h>\n#endif\n"}, "",
     None),
    ("the browser told apart in platform/, in docs/web.md",
     {"platform/engine/Load.cpp": "#ifdef __EMSCRIPTEN__\n#endif\n",
      "docs/web.md": "# Web\n\n## 3. What differs\n\n| loads | `platform/engine/Load.cpp`: `__EMSCRIPTEN__` |\n"},
     "", None),
    ("the browser told apart in platform/, left out of docs/web.md",
     {"platform/engine/Load.cpp": "#ifdef __EMSCRIPTEN__\n#endif\n"}, "", "platform/engine/Load.cpp:1:"),
]


def run(files, rows):
    with tempfile.TemporaryDirectory(prefix="portability-") as root:
        os.makedirs(os.path.join(root, "platform"))
        os.makedirs(os.path.join(root, "docs"))
        with open(os.path.join(root, "docs", "android.md"), "w") as f:
            f.write(document(rows))
        for name, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
            with open(os.path.join(root, name), "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECK, "--root", root, "--quiet"], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


failed = 0
for what, files, rows, place in CASES:
    code, output = run(files, rows)
    failures = [line for line in output.splitlines() if line and not line.startswith("portability check:")]
    if place is None:
        good = code == 0 and not failures
    else:
        good = code == 1 and len(failures) == 1 and failures[0].startswith(place)
    if not good:
        failed += 1
        expected = "a pass" if place is None else "one failure at " + place
        print("FAIL %s: expected %s, got exit %d:\n%s" % (what, expected, code, output))
    else:
        print("ok   %s" % what)
sys.exit(1 if failed else 0)

# The browser build (emscripten): header-only libraries from Debian's headers, whole-archive linking for
# wasm-ld, and the page's executable with its file bundle.
if(NOT STEPPE_WEB_HEADERS)
    message(FATAL_ERROR "STEPPE_WEB_HEADERS names the folder of Debian's header-only libraries (scripts/web.sh)")
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${STEPPE_WEB_HEADERS})
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${STEPPE_WEB_HEADERS})
add_library(steppe_web_stb STATIC ${PROJECT_SOURCE_DIR}/platform/web/StbImages.c)
target_include_directories(steppe_web_stb SYSTEM PUBLIC ${STEPPE_WEB_HEADERS}/stb)

set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
# The game throws and catches (refused scenes, bad files): the browser build keeps C++ exceptions on, as
# WebAssembly's own (JavaScript-based ones made the headless game several times slower).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# The fonts the game draws with, at the same paths the desktop reads them from.
set(steppe_web_fonts
    /usr/share/fonts/truetype/noto/NotoSans-Regular.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
    /usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf
    /usr/share/fonts/truetype/noto/NotoNastaliqUrdu-Regular.ttf)

# steppe_web_page(TARGET): TARGET's main as build-web/site/steppe.js + .wasm + .data beside our own page.
function(steppe_web_page target)
    set(site ${PROJECT_BINARY_DIR}/site)
    # SHELL: keeps CMake from folding the repeated option into one.
    set(bundle "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content")
    foreach(font IN LISTS steppe_web_fonts)
        list(APPEND bundle "SHELL:--preload-file ${font}@${font}")
    endforeach()
    # SDL's sound calls emscripten's dynCall; a file keeps its '$' away from make and the shell.
    file(WRITE ${PROJECT_BINARY_DIR}/web-library-functions.json "[\"$dynCall\"]\n")
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site} OUTPUT_NAME steppe)
    target_link_options(${target} PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
        -sTOTAL_STACK=8388608
        -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_BINARY_DIR}/web-library-functions.json -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFORCE_FILESYSTEM=1 -lidbfs.js
        "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','ENV','addRunDependency','removeRunDependency']" -sEXIT_RUNTIME=0 ${bundle})
    file(GLOB page CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/web/*)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    add_custom_target(steppe_web ALL
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page} ${site}
        COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/web-site --site ${site}
        DEPENDS ${target} ${page} ${PROJECT_SOURCE_DIR}/tools/web-site)
endfunction()

# What emscripten 3.1.6's standard library lacks of C++20, in the form the game uses.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/platform/web/compat)
# Clang 14 reaches those coroutines through std yet still names them experimental.
add_compile_options(-Wno-deprecated-experimental-coroutine)

/*
 * Supplies the SDL, FreeType, HarfBuzz and FriBidi functions the game calls, either by ordinary
 * linking or, when STEPPE_WINDOW_LIBRARIES_ON_USE is set, through forwarders defined here under
 * the same names. A forwarder's first call goes to symbol(), which asks open() for the library's
 * handle and looks the function up in it; later calls use the stored pointer. load() goes through
 * the same open(), so it shares the handles and any recorded failure. It reports a missing library
 * as text, whereas a forwarder that cannot find its target ends the process.
 */
#include "render/WindowLibraries.h"

#include "platform/device/SharedLibrary.h"

#include <SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fribidi.h>
#include <hb.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace steppe {

#if STEPPE_WINDOW_LIBRARIES_ON_USE

namespace {

// The values index kFiles and the arrays in open(), so they must run from 0 without gaps and Count
// must stay last. A new library needs an entry here and its file name at the same position in
// kFiles.
enum class Library { Sdl, FreeType, HarfBuzz, FriBidi, Count };

// In the order of Library: HarfBuzz has the value 2, so its file is kFiles[2]. The names carry the
// major version of each library's binary interface, which has to agree with the headers this is
// compiled against, since the forwarders take their function types from those headers.
constexpr const char* kFiles[] = {"libSDL2-2.0.so.0", "libfreetype.so.6", "libharfbuzz.so.0",
                                  "libfribidi.so.0"};

// Opened once each; the sound thread may be the first to call into SDL.
void* open(Library library, std::string* error) {
    // One slot per library in each of the three arrays, so opening one never waits for another.
    // Nothing here closes a handle, and the function pointers kept by the forwarders depend on
    // that: they point into the loaded library.
    static void* handles[int(Library::Count)] = {};
    static std::string errors[int(Library::Count)];
    static std::once_flag once[int(Library::Count)];
    const int i = int(library);
    // The first caller does the opening while other threads asking for the same library wait for
    // it to finish. After that the slot is no longer written, so reading the handle and the error
    // text below needs no lock. A failed open counts as done as well: later calls get the same
    // null handle and the same text rather than another attempt.
    std::call_once(once[i], [&] { handles[i] = SharedLibrary::open(kFiles[i], errors[i]); });
    // The caller's string is written only on failure, and passing null for it is allowed. The text
    // names the file before the loader's own reason, so the message tells which of the four
    // libraries is at fault.
    if (!handles[i] && error) *error = "cannot load " + std::string(kFiles[i]) + ": " + errors[i];
    return handles[i];
}

// A library missing here is what one missing at process start was before: the game cannot go on.
void* symbol(Library library, const char* name) {
    std::string error;
    void* handle = open(library, &error);
    // With no handle the lookup is skipped, and `error` already holds the reason from open().
    void* found = handle ? SharedLibrary::symbol(handle, name) : nullptr;
    if (found) return found;
    // The library did open, so open() left `error` empty and the message is made here from the
    // function and file names, for example "no hb_shape in libharfbuzz.so.0".
    if (handle) error = std::string("no ") + name + " in " + kFiles[int(library)];
    std::fprintf(stderr, "error: %s\n", error.c_str());
    // A forwarder has the library function's own signature and so no general way to report this
    // failure to its caller. Ending here means symbol() never returns null, and the forwarders
    // call its result without a check.
    std::abort();
}

} // namespace

std::optional<std::string> WindowLibraries::load() {
    // Stops at the first library that fails, so the text describes one problem even if several are
    // missing. Those opened before it stay open. Only the files are opened at this point; each
    // function is still looked up on its first call. Calling load() again is cheap, as open() just
    // returns what it stored.
    for (int i = 0; i < int(Library::Count); ++i) {
        std::string error;
        if (!open(Library(i), &error)) return error;
    }
    return std::nullopt;
}

#else

// Linked into the game as any library is.
std::optional<std::string> WindowLibraries::load() {
    // There is nothing to open in this configuration, so the window's check passes without doing
    // anything.
    return std::nullopt;
}

#endif

} // namespace steppe

#if STEPPE_WINDOW_LIBRARIES_ON_USE

// Each function the game calls, under its own name, passed on to the library once it is open.
#define STEPPE_FORWARD(library, result, name, params, args)                                                  \
    extern "C" result name params {                                                                          \
        static auto* const function =                                                                        \
            reinterpret_cast<decltype(&::name)>(steppe::symbol(steppe::Library::library, #name));            \
        return function args;                                                                                \
    }

// Each entry gives the library, the result type, the name, the parameters and the same parameters
// as call arguments. The argument list is written by hand, so its order matters: swapping x and y
// in hb_font_set_scale would still compile. On the first SDL_GetKeyName(key), the static pointer
// is filled by symbol(Library::Sdl, "SDL_GetKeyName"), and C++ makes that initialisation safe
// between threads. Void functions fit the same macro because C++ allows returning a void
// expression. In this configuration, a library function newly used by the game needs an entry here
// too.
STEPPE_FORWARD(Sdl, int, SDL_BuildAudioCVT,
               (SDL_AudioCVT * cvt, SDL_AudioFormat srcFormat, Uint8 srcChannels, int srcRate,
                SDL_AudioFormat dstFormat, Uint8 dstChannels, int dstRate),
               (cvt, srcFormat, srcChannels, srcRate, dstFormat, dstChannels, dstRate))
STEPPE_FORWARD(Sdl, void, SDL_CloseAudioDevice, (SDL_AudioDeviceID device), (device))
STEPPE_FORWARD(Sdl, int, SDL_ConvertAudio, (SDL_AudioCVT * cvt), (cvt))
STEPPE_FORWARD(Sdl, SDL_Window*, SDL_CreateWindow,
               (const char* title, int x, int y, int w, int h, Uint32 flags), (title, x, y, w, h, flags))
STEPPE_FORWARD(Sdl, void, SDL_DestroyWindow, (SDL_Window * window), (window))
STEPPE_FORWARD(Sdl, void, SDL_FreeWAV, (Uint8 * buffer), (buffer))
STEPPE_FORWARD(Sdl, SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window))
STEPPE_FORWARD(Sdl, void, SDL_GL_DeleteContext, (SDL_GLContext context), (context))
STEPPE_FORWARD(Sdl, void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))
STEPPE_FORWARD(Sdl, int, SDL_GL_SetAttribute, (SDL_GLattr attribute, int value), (attribute, value))
STEPPE_FORWARD(Sdl, int, SDL_GL_SetSwapInterval, (int interval), (interval))
STEPPE_FORWARD(Sdl, void, SDL_GL_SwapWindow, (SDL_Window * window), (window))
STEPPE_FORWARD(Sdl, void, SDL_GameControllerClose, (SDL_GameController * pad), (pad))
STEPPE_FORWARD(Sdl, SDL_GameControllerAxis, SDL_GameControllerGetAxisFromString, (const char* text), (text))
STEPPE_FORWARD(Sdl, SDL_Joystick*, SDL_GameControllerGetJoystick, (SDL_GameController * pad), (pad))
STEPPE_FORWARD(Sdl, SDL_GameController*, SDL_GameControllerOpen, (int index), (index))
STEPPE_FORWARD(Sdl, const char*, SDL_GetError, (void), ())
STEPPE_FORWARD(Sdl, SDL_Keycode, SDL_GetKeyFromName, (const char* name), (name))
STEPPE_FORWARD(Sdl, const char*, SDL_GetKeyName, (SDL_Keycode key), (key))
STEPPE_FORWARD(Sdl, SDL_Scancode, SDL_GetScancodeFromKey, (SDL_Keycode key), (key))
STEPPE_FORWARD(Sdl, Uint32, SDL_GetWindowID, (SDL_Window * window), (window))
STEPPE_FORWARD(Sdl, void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
STEPPE_FORWARD(Sdl, int, SDL_Init, (Uint32 flags), (flags))
STEPPE_FORWARD(Sdl, int, SDL_InitSubSystem, (Uint32 flags), (flags))
STEPPE_FORWARD(Sdl, SDL_JoystickID, SDL_JoystickInstanceID, (SDL_Joystick * joystick), (joystick))
STEPPE_FORWARD(Sdl, SDL_AudioSpec*, SDL_LoadWAV_RW,
               (SDL_RWops * source, int freeSource, SDL_AudioSpec* format, Uint8** buffer, Uint32* length),
               (source, freeSource, format, buffer, length))
STEPPE_FORWARD(Sdl, void, SDL_LockAudioDevice, (SDL_AudioDeviceID device), (device))
STEPPE_FORWARD(Sdl, SDL_AudioDeviceID, SDL_OpenAudioDevice,
               (const char* device, int capture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                int allowedChanges),
               (device, capture, desired, obtained, allowedChanges))
STEPPE_FORWARD(Sdl, void, SDL_PauseAudioDevice, (SDL_AudioDeviceID device, int pause), (device, pause))
STEPPE_FORWARD(Sdl, int, SDL_PollEvent, (SDL_Event * event), (event))
STEPPE_FORWARD(Sdl, int, SDL_PushEvent, (SDL_Event * event), (event))
STEPPE_FORWARD(Sdl, void, SDL_Quit, (void), ())
STEPPE_FORWARD(Sdl, void, SDL_QuitSubSystem, (Uint32 flags), (flags))
STEPPE_FORWARD(Sdl, SDL_RWops*, SDL_RWFromFile, (const char* file, const char* mode), (file, mode))
STEPPE_FORWARD(Sdl, void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
STEPPE_FORWARD(Sdl, void, SDL_UnlockAudioDevice, (SDL_AudioDeviceID device), (device))

STEPPE_FORWARD(FreeType, FT_Error, FT_Done_Face, (FT_Face face), (face))
STEPPE_FORWARD(FreeType, FT_Error, FT_Done_FreeType, (FT_Library library), (library))
STEPPE_FORWARD(FreeType, FT_UInt, FT_Get_Char_Index, (FT_Face face, FT_ULong code), (face, code))
STEPPE_FORWARD(FreeType, FT_Error, FT_Init_FreeType, (FT_Library * library), (library))
STEPPE_FORWARD(FreeType, FT_Error, FT_Load_Glyph, (FT_Face face, FT_UInt glyph, FT_Int32 flags),
               (face, glyph, flags))
STEPPE_FORWARD(FreeType, FT_Error, FT_New_Face,
               (FT_Library library, const char* path, FT_Long index, FT_Face* face),
               (library, path, index, face))
STEPPE_FORWARD(FreeType, FT_Error, FT_Render_Glyph, (FT_GlyphSlot slot, FT_Render_Mode mode), (slot, mode))
STEPPE_FORWARD(FreeType, FT_Error, FT_Set_Pixel_Sizes, (FT_Face face, FT_UInt width, FT_UInt height),
               (face, width, height))

STEPPE_FORWARD(FriBidi, void, fribidi_get_bidi_types,
               (const FriBidiChar* text, const FriBidiStrIndex length, FriBidiCharType* types),
               (text, length, types))
STEPPE_FORWARD(FriBidi, void, fribidi_get_bracket_types,
               (const FriBidiChar* text, const FriBidiStrIndex length, const FriBidiCharType* types,
                FriBidiBracketType* brackets),
               (text, length, types, brackets))
STEPPE_FORWARD(FriBidi, FriBidiLevel, fribidi_get_par_embedding_levels_ex,
               (const FriBidiCharType* types, const FriBidiBracketType* brackets,
                const FriBidiStrIndex length, FriBidiParType* direction, FriBidiLevel* levels),
               (types, brackets, length, direction, levels))

STEPPE_FORWARD(HarfBuzz, hb_blob_t*, hb_blob_create_from_file, (const char* file), (file))
STEPPE_FORWARD(HarfBuzz, void, hb_blob_destroy, (hb_blob_t * blob), (blob))
STEPPE_FORWARD(HarfBuzz, void, hb_buffer_add_utf8,
               (hb_buffer_t * buffer, const char* text, int length, unsigned int offset, int itemLength),
               (buffer, text, length, offset, itemLength))
STEPPE_FORWARD(HarfBuzz, void, hb_buffer_clear_contents, (hb_buffer_t * buffer), (buffer))
STEPPE_FORWARD(HarfBuzz, hb_buffer_t*, hb_buffer_create, (void), ())
STEPPE_FORWARD(HarfBuzz, void, hb_buffer_destroy, (hb_buffer_t * buffer), (buffer))
STEPPE_FORWARD(HarfBuzz, hb_glyph_info_t*, hb_buffer_get_glyph_infos,
               (hb_buffer_t * buffer, unsigned int* length), (buffer, length))
STEPPE_FORWARD(HarfBuzz, hb_glyph_position_t*, hb_buffer_get_glyph_positions,
               (hb_buffer_t * buffer, unsigned int* length), (buffer, length))
STEPPE_FORWARD(HarfBuzz, void, hb_buffer_guess_segment_properties, (hb_buffer_t * buffer), (buffer))
STEPPE_FORWARD(HarfBuzz, void, hb_buffer_set_direction, (hb_buffer_t * buffer, hb_direction_t direction),
               (buffer, direction))
STEPPE_FORWARD(HarfBuzz, void, hb_buffer_set_language, (hb_buffer_t * buffer, hb_language_t language),
               (buffer, language))
STEPPE_FORWARD(HarfBuzz, hb_face_t*, hb_face_create, (hb_blob_t * blob, unsigned int index), (blob, index))
STEPPE_FORWARD(HarfBuzz, void, hb_face_destroy, (hb_face_t * face), (face))
STEPPE_FORWARD(HarfBuzz, hb_font_t*, hb_font_create, (hb_face_t * face), (face))
STEPPE_FORWARD(HarfBuzz, void, hb_font_destroy, (hb_font_t * font), (font))
STEPPE_FORWARD(HarfBuzz, hb_bool_t, hb_font_get_glyph_extents,
               (hb_font_t * font, hb_codepoint_t glyph, hb_glyph_extents_t* extents), (font, glyph, extents))
STEPPE_FORWARD(HarfBuzz, hb_bool_t, hb_font_get_h_extents, (hb_font_t * font, hb_font_extents_t* extents),
               (font, extents))
STEPPE_FORWARD(HarfBuzz, void, hb_font_set_ppem, (hb_font_t * font, unsigned int x, unsigned int y),
               (font, x, y))
STEPPE_FORWARD(HarfBuzz, void, hb_font_set_scale, (hb_font_t * font, int x, int y), (font, x, y))
STEPPE_FORWARD(HarfBuzz, hb_language_t, hb_language_from_string, (const char* text, int length),
               (text, length))
STEPPE_FORWARD(HarfBuzz, void, hb_shape,
               (hb_font_t * font, hb_buffer_t* buffer, const hb_feature_t* features, unsigned int count),
               (font, buffer, features, count))

#endif

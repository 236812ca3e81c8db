// Debian's stb is headers and a library of the desktop's; the browser build compiles the two parts the
// renderer uses from the same headers.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>

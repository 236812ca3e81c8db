/*
 * Returns fixed system paths in the struct's field order, without checking that the files exist.
 */
#include "platform/ui/FontFiles.h"

namespace steppe {

FontFiles FontFiles::installed() {
    const std::filesystem::path noto = "/usr/share/fonts/truetype/noto";
    return {noto / "NotoSans-Regular.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
            noto / "NotoNaskhArabic-Regular.ttf", noto / "NotoNastaliqUrdu-Regular.ttf"};
}

} // namespace steppe

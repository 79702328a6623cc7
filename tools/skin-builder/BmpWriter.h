#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/Surface.h"

namespace pelmo::tools {

// Writes a surface as an uncompressed 24-bit Windows bitmap (bottom-up rows,
// each padded to four bytes), the form in which the skins keep their .bmp
// pictures. A bitmap has no alpha: translucent pixels come out as if laid on
// black, which is what their premultiplied colours already are.
class BmpWriter {
public:
    static std::vector<std::uint8_t> encode(const platform::Surface& surface);
};

} // namespace pelmo::tools

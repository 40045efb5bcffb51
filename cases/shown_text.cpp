#include "cases/shown_text.h"

namespace velmora::study_io {

std::string ShownText(std::string_view value) {
    std::string shown;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto byte = static_cast<unsigned char>(value[i]);
        // A byte that starts a character (not a UTF-8 continuation byte).
        if ((byte & 0xC0) != 0x80 && characters++ == MaxShownLength) return shown + "…";
        if (byte == 0) {
            shown += "\\0";
        } else {
            shown += value[i];
        }
    }
    return shown;
}

}  // namespace velmora::study_io

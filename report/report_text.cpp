#include "report/report_text.h"

namespace velmora::report_text {

namespace {

const char* const ShiftJisMu = "\x83\xCA";
const char* const Utf8Mu = "\xCE\xBC";

}  // namespace

std::string ToUtf8(std::string_view text) {
    std::string out(text);
    for (std::size_t at = out.find(ShiftJisMu); at != std::string::npos; at = out.find(ShiftJisMu, at + 2)) {
        out.replace(at, 2, Utf8Mu);
    }
    return out;
}

// A text found in the file, in quotes, with control and non-ASCII bytes
// written as \xNN so that the message stays plain ASCII; long texts are cut.
std::string Quoted(std::string_view text) {
    constexpr std::size_t MaxShown = 120;
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < MaxShown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            static const char hex[] = "0123456789ABCDEF";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    if (text.size() > MaxShown) out += "...";
    return out + "\"";
}

// A fixed text of the layout, in quotes and in UTF-8; the mu is named with
// the bytes the file must hold.
std::string Literal(std::string_view text) {
    std::string out = "\"";
    out += ToUtf8(text);
    out += '"';
    if (text.find(ShiftJisMu) != std::string_view::npos) {
        out += " (its ";
        out += Utf8Mu;
        out += " the Shift_JIS bytes 0x83 0xCA)";
    }
    return out;
}

}  // namespace velmora::report_text

#pragma once
// Texts of a report's reader for its messages: the report's Shift_JIS mu in
// UTF-8, and texts found in the file or fixed by the layout in quotes.
// Private to report/.
#include <string>
#include <string_view>

namespace velmora::report_text {

// The text with each Shift_JIS mu (0x83 0xCA) written as UTF-8.
std::string ToUtf8(std::string_view text);

// A text found in the file, in quotes, with control and non-ASCII bytes
// written as \xNN so that the message stays plain ASCII; long texts are cut.
std::string Quoted(std::string_view text);

// A fixed text of the layout, in quotes and in UTF-8; the mu is named with
// the bytes the file must hold.
std::string Literal(std::string_view text);

}  // namespace velmora::report_text

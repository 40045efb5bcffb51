#pragma once
// A value as a message quotes it: a zero byte written as \0, a line feed as
// \n, a carriage return as \r and any other control character as \xNN (so
// that a message is one line and is not cut short where it is printed as a
// C string), and a value longer than MaxShownLength characters cut there
// with "…".
#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::study_io {

// Characters (UTF-8 code points) of a value that a message shows.
inline constexpr std::size_t MaxShownLength = 64;

std::string ShownText(std::string_view value);

// The control characters escaped as ShownText does, nothing cut: a whole
// message made one line.
std::string OneLine(std::string_view text);

}  // namespace velmora::study_io

#pragma once
// Bounds a case file's TOML text must keep before the parser reads it: the
// parts of one dotted key ("blade.length" has two) and the nesting of
// arrays and inline tables. The parser recurses on both, so text far past
// these bounds is refused here instead. The scan knows TOML's comments,
// strings (basic, literal, multi-line) and table headers, and nothing more:
// any other mistake is left to the parser.
#include <string_view>

namespace velmora::study_io {

inline constexpr int MaxKeyParts = 32;
inline constexpr int MaxNesting = 32;

struct TomlBoundsFault {
    int line = 0;  // 1-based line of the first key or bracket past its bound; 0 when none
    bool keyParts = false;  // true: a dotted key has too many parts; false: nesting too deep
};

// The first place where `text` goes past MaxKeyParts or MaxNesting.
TomlBoundsFault CheckTomlBounds(std::string_view text);

}  // namespace velmora::study_io

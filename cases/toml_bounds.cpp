#include "cases/toml_bounds.h"

#include <vector>

namespace velmora::study_io {

namespace {

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    TomlBoundsFault Run() {
        lineStart_ = true;
        while (at_ < text_.size() && fault_.line == 0) Step();
        return fault_;
    }

private:
    char Peek(std::size_t ahead = 0) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }
    bool StartsWith(std::string_view s) const { return text_.substr(at_, s.size()) == s; }

    void NewLine() {
        ++line_;
        // Outside every bracket a new line starts a key (or a table header).
        if (open_.empty()) {
            lineStart_ = true;
            inKey_ = false;
            header_ = false;
        }
    }

    void StartKey() {
        inKey_ = true;
        parts_ = 1;
    }

    void KeyPart() {
        if (++parts_ > MaxKeyParts) fault_ = {line_, true};
    }

    void Push(char c) {
        open_.push_back(c);
        if (static_cast<int>(open_.size()) > MaxNesting) fault_ = {line_, false};
    }

    // Skips a string starting at at_ (the quote); a basic string ends at an
    // unescaped quote or the end of its line, a multi-line one at its triple quote.
    void SkipString() {
        const char quote = Peek();
        const bool basic = quote == '"';
        const std::string_view triple = basic ? "\"\"\"" : "'''";
        if (StartsWith(triple)) {
            at_ += 3;
            while (at_ < text_.size() && !StartsWith(triple)) {
                if (basic && Peek() == '\\') ++at_;
                else if (Peek() == '\n') ++line_;
                ++at_;
            }
            // Up to two more quotes may close the string's contents.
            at_ += 3;
            while (Peek() == quote) ++at_;
            return;
        }
        ++at_;
        while (at_ < text_.size() && Peek() != quote && Peek() != '\n') {
            if (basic && Peek() == '\\' && Peek(1) != '\n') ++at_;
            ++at_;
        }
        if (Peek() == quote) ++at_;
    }

    void Step() {
        const char c = Peek();
        if (c == '\n') {
            ++at_;
            NewLine();
            return;
        }
        if (c == ' ' || c == '\t' || c == '\r') {
            ++at_;
            return;
        }
        if (c == '#') {
            while (at_ < text_.size() && Peek() != '\n') ++at_;
            return;
        }
        if (lineStart_) {
            lineStart_ = false;
            if (c == '[') {
                // A table header: [a.b] or [[a.b]], a key between its brackets.
                header_ = true;
                at_ += Peek(1) == '[' ? 2 : 1;
                StartKey();
                return;
            }
            StartKey();
        }
        if (c == '"' || c == '\'') {
            SkipString();
            return;
        }
        ++at_;
        if (inKey_) {
            if (c == '.') KeyPart();
            else if (c == '=' || (header_ && c == ']')) {
                inKey_ = false;
                header_ = false;
            }
            return;
        }
        switch (c) {
        case '[':
            Push(c);
            break;
        case '{':
            Push(c);
            StartKey();
            break;
        case ']':
        case '}':
            if (!open_.empty()) open_.pop_back();
            break;
        case ',':
            if (!open_.empty() && open_.back() == '{') StartKey();
            break;
        default:
            break;
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1;
    bool lineStart_ = true, inKey_ = false, header_ = false;
    int parts_ = 0;
    std::vector<char> open_;
    TomlBoundsFault fault_;
};

}  // namespace

TomlBoundsFault CheckTomlBounds(std::string_view text) { return Scanner(text).Run(); }

}  // namespace velmora::study_io

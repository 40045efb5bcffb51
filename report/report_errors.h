#pragma once
// Failures of the number notations and of file and folder operations.
#include <string>

#include "solver/errors.h"

namespace velmora {

// A text that ParseDecimal does not accept.
class EConvertError : public Exception {
public:
    explicit EConvertError(const std::string& text);
};

// A failed file or folder operation, with the code of the failure
// (2, 3, 4, 5, 100, 101, 106 or the operating system's own number).
class EInOutError : public Exception {
public:
    explicit EInOutError(int code);
    int Code() const { return code_; }

private:
    int code_;
};

// The message text for an I/O failure code.
std::string InOutErrorMessage(int code);

// The I/O failure code for an errno value.
int InOutErrorCode(int errnoValue);

}  // namespace velmora

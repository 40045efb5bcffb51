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
    // `systemError` is the errno behind the code, 0 when none.
    explicit EInOutError(int code, int systemError = 0);
    int Code() const { return code_; }
    int SystemError() const { return systemError_; }

private:
    int code_;
    int systemError_;
};

// The result file was removed, or its name was given to another file,
// while the run held it: code 2, the file is not found under its name.
class EFileReplaced : public EInOutError {
public:
    EFileReplaced();
};

// The message text for an I/O failure code.
std::string InOutErrorMessage(int code);

// The I/O failure code for an errno value.
int InOutErrorCode(int errnoValue);

}  // namespace velmora

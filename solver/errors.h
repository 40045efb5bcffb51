#pragma once
// Failures of the calculator. Every failure is an exception that carries the
// message text the user sees (UTF-8).
#include <stdexcept>
#include <string>

namespace velmora {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// Floating-point failures raised by the solver's arithmetic.
class EMathError : public Exception {
public:
    using Exception::Exception;
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError("0 による浮動小数点数除算") {}
};

class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError("不正な浮動小数点数演算命令") {}
};

class EOverflow : public EMathError {
public:
    EOverflow() : EMathError("浮動小数点数のオーバーフロー") {}
};

// The solver's own refusals, for cases the arithmetic alone would not end.
class ESolverError : public Exception {
public:
    using Exception::Exception;
};

// The blade width gives a grid the tables cannot sensibly hold.
class EGridSizeError : public ESolverError {
public:
    using ESolverError::ESolverError;
};

// The exit-gradient search did not reach a sign change of the inlet pressure.
class ENotConverged : public ESolverError {
public:
    using ESolverError::ESolverError;
};

// The search's pass observer asked it to stop.
class ECancelled : public ESolverError {
public:
    ECancelled() : ESolverError("cancelled") {}
};

}  // namespace velmora

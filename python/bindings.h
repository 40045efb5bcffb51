#pragma once
// The parts of the velmora Python module.
#include <pybind11/pybind11.h>

#include <string>

namespace velmora::python {

// velmora.calculate: the calculator, as velmora-cli runs it.
void RegisterCalculate(pybind11::module_& m);
// velmora.solve and velmora.sweep: the study engine.
void RegisterStudy(pybind11::module_& m);

// The module's own exception types. They live in the module (velmora.CaseError,
// velmora.CalculationError), which owns them; nothing here holds a reference
// that could outlive the interpreter.
enum class ModuleError {
    Calculation,  // the calculator failed, or a case could not be solved (a RuntimeError)
    Case,         // a mistake in a case (a ValueError)
};
// Creates the types in `m` (once, from module.cpp).
void AddModuleErrors(pybind11::module_& m);
// Raises the module's error of that kind with `message`. Needs the GIL.
[[noreturn]] void Raise(ModuleError error, const std::string& message);

}  // namespace velmora::python

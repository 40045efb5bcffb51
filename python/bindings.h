#pragma once
// The parts of the velmora Python module.
#include <pybind11/pybind11.h>

namespace velmora::python {

// velmora.calculate: the calculator, as velmora-cli runs it.
void RegisterCalculate(pybind11::module_& m);
// velmora.solve and velmora.sweep: the study engine.
void RegisterStudy(pybind11::module_& m);

// Exception types of the module (set by module.cpp).
extern pybind11::object CalculationError;  // the calculator failed, or a case could not be solved
extern pybind11::object CaseError;         // a mistake in a case (a ValueError)

}  // namespace velmora::python

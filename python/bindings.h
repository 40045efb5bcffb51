#pragma once
// The parts of the velmora Python module.
#include <pybind11/pybind11.h>

#include <string>

#include "cases/case_file.h"

namespace velmora::python {

// velmora.calculate: the calculator, as velmora-cli runs it.
void RegisterCalculate(pybind11::module_& m);
// velmora.solve: the study engine on one case.
void RegisterStudy(pybind11::module_& m);
// velmora.sweep and velmora.sample, locally or on a concurrent.futures.Executor.
void RegisterSweep(pybind11::module_& m);

// A case: a dict shaped like a case file, or the path of one. `vary` (a list
// shaped like [sweep].vary) or `sample` (a dict shaped like [sample])
// replaces the case's own sweep or sample. Raises CaseError.
study_io::CaseFile CaseOf(const pybind11::object& source, const pybind11::object& vary,
                          const pybind11::object& sample);
// The threads argument of sweep and sample: None (every core, 0) or a whole
// number from 1 to 1024; TypeError or CaseError otherwise.
unsigned ThreadsOf(const pybind11::object& threads);
// Sets the Python error `type` with `message` and throws.
[[noreturn]] void Raise(const pybind11::object& type, const std::string& message);

// Exception types of the module (set by module.cpp).
extern pybind11::object CalculationError;  // the calculator failed, or a case could not be solved
extern pybind11::object CaseError;         // a mistake in a case (a ValueError)

}  // namespace velmora::python

// The velmora Python module: the calculator and the study engine.
#include <pybind11/pybind11.h>

#include "python/bindings.h"

namespace velmora::python {
pybind11::object CalculationError;
pybind11::object CaseError;
}  // namespace velmora::python

PYBIND11_MODULE(velmora, m) {
    namespace py = pybind11;
    using namespace velmora::python;
    m.doc() = "Blade-coating calculations: the Velmora calculator and its study engine.";
    CalculationError = py::exception<std::runtime_error>(m, "CalculationError", PyExc_RuntimeError);
    CaseError = py::exception<std::invalid_argument>(m, "CaseError", PyExc_ValueError);
    RegisterCalculate(m);
    RegisterStudy(m);
}

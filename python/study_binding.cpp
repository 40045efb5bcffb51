// velmora.solve: cases shaped like the TOML case files, results as the JSON
// fields of velmora-cli study.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cmath>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "cases/case_file.h"
#include "cases/case_table.h"
#include "cases/result_json.h"
#include "cases/result_table.h"
#include "python/bindings.h"
#include "solver/fpu.h"

namespace py = pybind11;

namespace velmora::python {

namespace {

using namespace velmora::study_io;

// A Python value as a TOML node: dicts are tables, lists and tuples arrays.
std::unique_ptr<toml::node> TomlOf(const py::handle& value, const std::string& where) {
    if (py::isinstance<py::bool_>(value)) return std::make_unique<toml::value<bool>>(value.cast<bool>());
    if (py::isinstance<py::int_>(value)) return std::make_unique<toml::value<int64_t>>(value.cast<int64_t>());
    if (py::isinstance<py::float_>(value)) return std::make_unique<toml::value<double>>(value.cast<double>());
    if (py::isinstance<py::str>(value)) return std::make_unique<toml::value<std::string>>(value.cast<std::string>());
    if (py::isinstance<py::dict>(value)) {
        auto table = std::make_unique<toml::table>();
        for (const auto& [k, v] : value.cast<py::dict>()) {
            const std::string key = py::str(k).cast<std::string>();
            table->insert(key, *TomlOf(v, where.empty() ? key : where + "." + key));
        }
        return table;
    }
    if (py::isinstance<py::list>(value) || py::isinstance<py::tuple>(value)) {
        auto array = std::make_unique<toml::array>();
        for (const py::handle& v : value) array->push_back(*TomlOf(v, where));
        return array;
    }
    if (py::hasattr(value, "__float__")) return std::make_unique<toml::value<double>>(value.cast<double>());
    Raise(CaseError, "case: " + where + ": " + std::string(py::str(py::type::of(value).attr("__name__"))) +
                         " is not a text, number, list or dict");
}

py::object PythonOf(const Json& j) {
    if (j.is_null()) return py::none();
    if (j.is_boolean()) return py::bool_(j.get<bool>());
    if (j.is_number()) return py::float_(j.get<double>());
    if (j.is_string()) return py::str(j.get<std::string>());
    if (j.is_array()) {
        py::list list;
        for (const Json& v : j) list.append(PythonOf(v));
        return list;
    }
    py::dict dict;
    for (const auto& [k, v] : j.items()) dict[py::str(k)] = PythonOf(v);
    return dict;
}

study::Result Solved(const CaseFile& file) {
    try {
        py::gil_scoped_release unlocked;
        const fpu::TFloatingPointGuard controls;
        return study::Solve(file.base);
    } catch (const study::StudyError& e) {
        if (e.kind() == study::StudyError::Kind::InvalidInput) Raise(python::CaseError, Refusal(file, e).what());
        Raise(CalculationError, e.what());
    }
}

py::dict Solve(const py::object& source) {
    const CaseFile file = CaseOf(source, py::none(), py::none());
    if (!file.axes.empty() || file.sample) Raise(python::CaseError, "case: sweep: solve takes a single case; use velmora.sweep");
    return PythonOf(ResultJson(Solved(file)));
}

}  // namespace

study_io::CaseFile CaseOf(const py::object& source, const py::object& vary, const py::object& sample) {
    using namespace study_io;
    try {
        // The sweep or sample given beside the case replaces the case's own.
        toml::table extra;
        if (!vary.is_none()) {
            toml::table sweep;
            sweep.insert("vary", *TomlOf(vary, "sweep.vary"));
            extra.insert("sweep", std::move(sweep));
        }
        if (!sample.is_none()) {
            if (!py::isinstance<py::dict>(sample)) Raise(python::CaseError, "case: sample: must be a dict shaped like [sample]");
            extra.insert("sample", std::move(*TomlOf(sample, "sample")->as_table()));
        }
        CaseFile file;
        if (py::isinstance<py::dict>(source)) {
            auto table = TomlOf(source, "");
            if (!extra.empty()) {
                table->as_table()->erase("sweep");
                table->as_table()->erase("sample");
                for (auto&& [k, v] : extra) table->as_table()->insert_or_assign(k, v);
            }
            file = ParseCaseTable(*table->as_table(), "case", std::filesystem::current_path());
        } else {
            file = ReadCaseFile(py::str(py::module_::import("os").attr("fspath")(source)).cast<std::string>());
            if (!extra.empty()) {
                CaseFile given = ParseCaseTable(extra, "vary", file.folder);
                file.axes = given.axes;
                file.sample = given.sample;
                for (const auto& [key, origin] : given.origins) file.origins[key] = origin;
            }
        }
        CheckComplete(file);
        return file;
    } catch (const study_io::CaseError& e) {
        Raise(python::CaseError, e.what());
    }
}

[[noreturn]] void Raise(const py::object& type, const std::string& message) {
    PyErr_SetString(type.ptr(), message.c_str());
    throw py::error_already_set();
}

void RegisterStudy(py::module_& m) {
    m.def("solve", &Solve, py::arg("case"),
          R"(Solves one study case.

`case` is a dict shaped like a case file ({"blade": {"length": "0.5 mm", ...},
"liquid": {...}, "process": {...}}), or the path of a case file. Returns the
fields of velmora-cli study --json in SI units: inputs, flow_rate,
wet_thickness, wet_coat_weight, dry_coat_weight, load, centre_of_pressure,
max_pressure, max_pressure_at, web_shear_force, blade_shear_force, exit_gap,
backflow, error_estimate, warnings.

Raises velmora.CaseError (a ValueError) for a mistake in the case, with the
message velmora-cli gives, and velmora.CalculationError when it cannot be
solved.)");
    RegisterSweep(m);
}

}  // namespace velmora::python

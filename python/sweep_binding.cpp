// velmora.sweep and velmora.sample: the cases of a study run on worker
// threads while the calling thread watches for Ctrl-C, the results kept as
// numbers (numpy arrays; texts and lists once per distinct value), and, on a
// concurrent.futures.Executor, run as batches (a shard each) and put back in
// order of index.
#include <pybind11/numpy.h>
#include <pybind11/eval.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cases/case_file.h"
#include "cases/result_json.h"
#include "cases/result_table.h"
#include "python/bindings.h"
#include "numerics/fpu.h"

namespace py = pybind11;

namespace velmora::python {

namespace {

using namespace velmora::cases;

enum class Kind { Sweep, Sample };

study::SweepPlan PlanOf(const py::object& source, const py::object& vary, const py::object& sample, Kind kind) {
    const CaseFile file = CaseOf(source, vary, kind == Kind::Sample ? sample : py::none());
    if (kind == Kind::Sweep && file.axes.empty()) {
        Raise(ModuleError::Case, file.sample ? "case: sweep: the case has a [sample]; use velmora.sample"
                                             : "case: sweep: nothing is varied (give vary or a [sweep])");
    }
    if (kind == Kind::Sample && !file.sample) Raise(ModuleError::Case, "case: sample: nothing is sampled (give sample or a [sample])");
    study::SweepPlan plan;
    plan.base = file.base;
    plan.axes = file.axes;
    plan.sample = file.sample;
    try {
        study::CheckPlan(plan);
    } catch (const study::StudyError& e) {
        Raise(ModuleError::Case, Refusal(file, e).what());
    }
    return plan;
}

// Texts and lists of a column, each distinct one stored once: id 0 is None.
class Interned {
public:
    std::uint32_t Id(std::string_view text) {
        if (const auto it = ids_.find(text); it != ids_.end()) return it->second;
        const auto id = static_cast<std::uint32_t>(texts_.size() + 1);
        ids_.emplace(std::string(text), id);
        texts_.emplace_back(text);
        return id;
    }
    const std::vector<std::string>& texts() const { return texts_; }
private:
    std::map<std::string, std::uint32_t, std::less<>> ids_;  // looked up by a view, without a copy
    std::vector<std::string> texts_;
};

py::object Tupled(const Json& j) {
    if (j.is_array()) {
        py::tuple t(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) t[i] = Tupled(j[i]);
        return t;
    }
    if (j.is_number()) return py::float_(j.get<double>());
    if (j.is_string()) return py::reinterpret_steal<py::object>(PyUnicode_InternFromString(j.get<std::string>().c_str()));
    return py::none();
}

// Runs shard `index` of `count` of the plan; the arrays hold its cases in
// order of index. Ctrl-C (or any signal whose handler raises) stops the
// workers before their next case and raises here.
//
// As the columns a caller reads (`compact` false), or compact, to travel
// from an executor's worker: per column ("f", float array) or ("o", uint32
// codes, tuple of the distinct objects, None first), either array one entry
// long when the column is the same in every case. A batch then pickles as a
// few flat arrays, whatever its count of cases, and is put together with
// the others without a Python object per case (_study).
py::dict RunBatch(study::SweepPlan plan, std::size_t index, std::size_t count, const py::object& threads,
                  bool compact) {
    plan.shard_index = index;
    plan.shard_count = count;
    plan.threads = ThreadsOf(threads);
    const std::size_t total = study::SweepCaseCount(plan);
    const std::size_t mine = index < total ? (total - index + count - 1) / count : 0;
    const std::vector<std::string> keys = study::VariedKeys(plan);
    std::vector<std::string> header = FlatRow(ResultJson(ResultShape(plan.base)), keys).names;
    header.push_back("error");
    const auto isObject = [&](const std::string& name) {
        return name == "error" || name == "warnings" || name == "backflow" || name == "blade.table" ||
               !ChoiceText(plan.base, name).empty();
    };
    // Numbers go straight into the numpy arrays (NaN where a case has none).
    std::vector<py::array_t<double>> numbers(header.size());
    std::vector<double*> numberData(header.size(), nullptr);
    std::vector<std::vector<std::uint32_t>> ids(header.size());
    std::vector<Interned> interned(header.size());
    for (std::size_t c = 0; c < header.size(); ++c) {
        if (isObject(header[c])) {
            ids[c].assign(mine, 0);
        } else {
            numbers[c] = py::array_t<double>(static_cast<py::ssize_t>(mine));
            numberData[c] = numbers[c].mutable_data();
            std::fill(numberData[c], numberData[c] + mine, std::nan(""));
        }
    }
    // A case's row is made on the worker that solved it: its numbers go
    // straight into their arrays (each case writes only its own entries);
    // its texts travel in the item, "" for none and otherwise a '+' before
    // the text, to be numbered under the sweep's lock, which is all the
    // sink does.
    std::vector<std::size_t> objectColumns;
    for (std::size_t c = 0; c < header.size(); ++c)
        if (numberData[c] == nullptr) objectColumns.push_back(c);
    const auto prepare = [&](study::SweepItem& item) {
        Json json;
        if (item.result) {
            json = ResultJson(*item.result);
        } else {
            study::Case c = plan.base;
            for (std::size_t k = 0; k < keys.size(); ++k) study::SetQuantity(c, keys[k], item.varied[k]);
            json = FailedCaseJson(c, item.error);
        }
        const Row row = Aligned(FlatRow(json, keys), header);
        const std::size_t at = (item.index - index) / count;
        item.texts.resize(objectColumns.size());
        for (std::size_t c = 0, o = 0; c < header.size(); ++c) {
            const Cell& cell = row.cells[c];
            if (numberData[c] != nullptr) {
                if (const double* d = std::get_if<double>(&cell)) numberData[c][at] = *d;
                continue;
            }
            std::string& text = item.texts[o++];
            text.clear();
            if (const std::string* t = std::get_if<std::string>(&cell)) text.append(1, '+').append(*t);
        }
    };
    const auto sink = [&](const study::SweepItem& item) {
        const std::size_t at = (item.index - index) / count;
        for (std::size_t o = 0; o < objectColumns.size(); ++o) {
            const std::string& text = item.texts[o];
            if (!text.empty()) ids[objectColumns[o]][at] = interned[objectColumns[o]].Id(std::string_view(text).substr(1));
        }
    };

    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false, interrupted = false;
    std::exception_ptr failure;
    {
        py::gil_scoped_release unlocked;
        std::thread runner([&] {
            const fpu::TFloatingPointGuard controls;  // the worker threads start from it
            try {
                study::Sweep(plan, sink, [&] { return stop.load(std::memory_order_relaxed); }, prepare);
            } catch (...) {
                failure = std::current_exception();
            }
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
            finished.notify_all();
        });
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                if (finished.wait_for(lock, std::chrono::milliseconds(10), [&] { return done; })) break;
            }
            py::gil_scoped_acquire held;
            if (PyErr_CheckSignals() != 0) {  // the handler's exception stays set
                interrupted = true;
                stop = true;
                break;
            }
        }
        runner.join();
    }
    if (interrupted) throw py::error_already_set();
    if (failure) std::rethrow_exception(failure);

    py::dict out;
    const py::module_ numpy = py::module_::import("numpy");
    // A column the same in every case (an input the study does not vary, a
    // figure no case has) is one value seen through a read-only view.
    for (std::size_t c = 0; c < header.size(); ++c) {
        if (numberData[c] != nullptr) {
            const double* d = numberData[c];
            const bool same = mine > 1 && std::all_of(d, d + mine, [&](double v) { return std::memcmp(&v, d, sizeof v) == 0; });
            py::object column = same ? numbers[c][py::slice(0, 1, 1)] : py::object(std::move(numbers[c]));
            if (compact) {
                out[py::str(header[c])] = py::make_tuple("f", same ? numpy.attr("array")(column) : column);
            } else {
                out[py::str(header[c])] = same ? numpy.attr("broadcast_to")(column, py::make_tuple(mine)) : column;
            }
            continue;
        }
        // One Python object for each distinct text; the array refers to it.
        const bool list = header[c] == "warnings" || header[c] == "backflow" || header[c] == "blade.table";
        std::vector<py::object> objects{py::none()};
        for (const std::string& text : interned[c].texts()) {
            objects.push_back(list ? Tupled(Json::parse(text))
                                   : py::reinterpret_steal<py::object>(PyUnicode_InternFromString(text.c_str())));
        }
        const bool same = mine > 1 && std::all_of(ids[c].begin(), ids[c].end(), [&](std::uint32_t id) { return id == ids[c][0]; });
        const std::size_t length = same ? 1 : mine;
        if (compact) {
            py::array_t<std::uint32_t> codes(static_cast<py::ssize_t>(length));
            std::copy_n(ids[c].begin(), length, codes.mutable_data());
            py::tuple distinct(objects.size());
            for (std::size_t i = 0; i < objects.size(); ++i) distinct[i] = objects[i];
            out[py::str(header[c])] = py::make_tuple("o", std::move(codes), std::move(distinct));
            continue;
        }
        py::array a = numpy.attr("empty")(length, py::arg("dtype") = "object");
        auto** data = static_cast<PyObject**>(a.mutable_data());
        for (std::size_t i = 0; i < length; ++i) {
            PyObject* o = objects[ids[c][i]].ptr();
            Py_INCREF(o);
            Py_XDECREF(data[i]);
            data[i] = o;
        }
        std::vector<std::uint32_t>().swap(ids[c]);
        out[py::str(header[c])] = same ? numpy.attr("broadcast_to")(a, py::make_tuple(mine)) : py::object(std::move(a));
    }
    return out;
}

py::dict Batch(const py::object& source, const py::object& vary, const py::object& sample, const std::string& kind,
               std::size_t index, std::size_t count, const py::object& threads, bool compact) {
    if (count == 0 || index >= count) RaiseBuiltin(py::reinterpret_borrow<py::object>(PyExc_ValueError), "batch: index must be below count");
    return RunBatch(PlanOf(source, vary, sample, kind == "sample" ? Kind::Sample : Kind::Sweep), index, count, threads,
                    compact);
}

std::size_t CaseCount(const py::object& source, const py::object& vary, const py::object& sample, const std::string& kind) {
    return study::SweepCaseCount(PlanOf(source, vary, sample, kind == "sample" ? Kind::Sample : Kind::Sweep));
}

// Spreading batches over an executor and putting them back in order is the
// executor's business, so it is written in Python.
constexpr const char* kExecutorCode = R"(
def _batch(case, vary, sample, kind, index, count, threads):
    # A Python function, so that executors can pickle it by name; its result
    # is the compact form (_run_batch), a few flat arrays.
    return _run_batch(case, vary, sample, kind, index, count, threads, True)


def _joined(total, count, parts):
    """The compact columns of batches 0..count-1 as the columns of the study."""
    import numpy
    out = {}
    for name, (form, *_) in parts[0].items():
        if form == "f":
            column = numpy.empty(total)
            for k, part in enumerate(parts):
                column[k::count] = part[name][1]
            bits = column.view(numpy.uint64)
            same = total > 1 and bool((bits == bits[0]).all())
            out[name] = numpy.broadcast_to(column[:1], column.shape) if same else column
            continue
        # Each batch numbered its own distinct objects: one numbering for all.
        ids, objects = {}, []
        codes = numpy.empty(total, dtype=numpy.uint32)
        for k, part in enumerate(parts):
            _, batch_codes, distinct = part[name]
            mapping = numpy.array([ids.setdefault(v, len(ids)) for v in distinct], dtype=numpy.uint32)
            codes[k::count] = mapping[batch_codes]
        objects = numpy.empty(len(ids), dtype=object)
        for v, i in ids.items():
            objects[i] = v
        same = total > 1 and bool((codes == codes[0]).all())
        out[name] = numpy.broadcast_to(objects[codes[:1]], (total,)) if same else objects[codes]
    return out


def _study(kind, case, vary, sample, threads, executor, batches):
    _check_threads(threads)
    total = _case_count(case, vary, sample, kind)
    if executor is None:
        return _run_batch(case, vary, sample, kind, 0, 1, threads, False)
    if not hasattr(executor, "submit"):
        raise TypeError("executor: must be a concurrent.futures.Executor, not " + type(executor).__name__)
    count = max(1, min(total, 64 if batches is None else int(batches)))
    futures = [executor.submit(_batch, case, vary, sample, kind, k, count, threads) for k in range(count)]
    try:
        parts = [f.result() for f in futures]
    except BaseException:
        for f in futures:
            f.cancel()
        raise
    return _joined(total, count, parts)


def sweep(case, vary=None, threads=None, executor=None, batches=None):
    return _study("sweep", case, vary, None, threads, executor, batches)


def sample(case, sample=None, threads=None, executor=None, batches=None):
    return _study("sample", case, None, sample, threads, executor, batches)
)";

}  // namespace

void RegisterSweep(py::module_& m) {
    m.def("_run_batch", &Batch, py::arg("case"), py::arg("vary"), py::arg("sample"), py::arg("kind"), py::arg("index"),
          py::arg("count"), py::arg("threads") = py::none(), py::arg("compact") = false,
          "One batch of a study: the cases whose index is `index` modulo `count`, in order of index.");
    m.def("_check_threads", &ThreadsOf, py::arg("threads"), "Raises TypeError or CaseError for a bad threads argument.");
    m.def("_case_count", &CaseCount, py::arg("case"), py::arg("vary"), py::arg("sample"), py::arg("kind"),
          "The number of cases of a study; raises CaseError for a mistake in it.");
    py::exec(kExecutorCode, m.attr("__dict__"));
    m.attr("sweep").attr("__doc__") = R"(Solves every case of a sweep, in parallel.

`vary` is a list shaped like a case file's [sweep].vary, e.g.
[{"key": "process.speed", "from": "300 m/min", "to": "2000 m/min",
"count": 40, "scale": "log"}, {"key": "liquid.index", "values": [0.5, 0.8]},
{"key": "blade.exit_gap", "values": ["20 um", "40 um"], "follows": "liquid.index"}];
without it the case's own [sweep] is used. Any number of keys; the last one
that follows no other varies fastest.

Returns a dict of numpy arrays, one per field, one entry per case in the
order of the sweep: the varied keys first, then the inputs by case key
("blade.length"), then the results; float arrays for numbers (NaN where a
case has no value), object arrays for texts (one str object for each
distinct text) and lists as tuples (warnings, backflow); "error" holds the
message of a case that could not be solved, or None. A column that is the
same in every case (an input not varied) is that one value seen through a
read-only broadcast view: copy it (numpy.array(a)) to write to it.

`threads`: worker threads (default: all cores; on an executor, of each
batch). `executor`: any concurrent.futures.Executor (a dask.distributed
Client's get_executor(), a ProcessPoolExecutor, ...): the cases run on it as
`batches` batches (default 64), batch k holding the cases whose index is k
modulo batches; the result is the same as the local run's. A case given as a
path must be readable where the batches run.

Ctrl-C raises KeyboardInterrupt within a fraction of a second; the cases
finished so far are dropped. Raises TypeError for an argument of the wrong
type, naming it, and velmora.CaseError for a mistake in the case.)";
    m.attr("sample").attr("__doc__") = R"(Solves the cases of a sampled study, in parallel.

`sample` is a dict shaped like a case file's [sample]: {"count": 10000,
"seed": 1, "method": "latin-hypercube" (or "random"), "vary": [{"key":
"process.speed", "distribution": "normal", "mean": "600 m/min", "sd":
"12 m/min"}, ...]}, with distributions uniform (from, to), normal (mean, sd),
log-normal (median, sigma: the standard deviation of ln) and truncated-normal
(mean, sd, from, to); without it the case's own [sample] is used. Case i's
draws depend only on the seed and i. Returns, and takes threads, executor and
batches, as velmora.sweep does.)";
}

}  // namespace velmora::python

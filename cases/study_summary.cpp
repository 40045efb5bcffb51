#include "cases/study_summary.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora::cases {

namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// Linear between the order statistics x[floor(h)] and x[floor(h) + 1],
// h = (n - 1) p; `sorted` holds at least one value.
double Percentile(const std::vector<double>& sorted, double p) {
    const double h = static_cast<double>(sorted.size() - 1) * p;
    const auto below = static_cast<std::size_t>(std::floor(h));
    if (below + 1 >= sorted.size()) return sorted.back();
    return sorted[below] + (h - static_cast<double>(below)) * (sorted[below + 1] - sorted[below]);
}

Json Number(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

}  // namespace

StudySummary::StudySummary(const Json& inputs, std::size_t cases) : cases_(cases) {
    for (auto section = inputs.begin(); section != inputs.end(); ++section) {
        if (!section->is_object()) continue;
        for (auto it = section->begin(); it != section->end(); ++it) {
            if (it->is_number()) names_.push_back(section.key() + "." + it.key());
        }
    }
    const Json shape = ResultJson(study::Result{});
    for (auto it = shape.begin(); it != shape.end(); ++it) {
        if (it->is_number() || it->is_null()) names_.push_back(it.key());
    }
    values_.assign(names_.size(), std::vector<double>(cases, kNone));
}

std::string StudySummary::WarningKind(const std::string& warning) {
    const std::size_t is = warning.find(" is ");
    return is == std::string::npos ? warning : warning.substr(0, is);
}

void StudySummary::Add(std::size_t position, const Json& line) {
    if (position >= cases_) return;
    Record(position, line);
    std::vector<std::string> warnings;
    if (line.contains("warnings")) {
        for (const Json& w : line.at("warnings")) {
            if (w.is_string()) warnings.push_back(w.get<std::string>());
        }
    }
    Count(line.contains("error"), warnings);
}

void StudySummary::Record(std::size_t position, const Json& line) {
    if (position >= cases_) return;
    const Json* inputs = line.contains("inputs") ? &line.at("inputs") : nullptr;
    for (std::size_t f = 0; f < names_.size(); ++f) {
        const std::string& name = names_[f];
        const Json* v = nullptr;
        if (const std::size_t dot = name.find('.'); dot != std::string::npos) {
            const std::string section = name.substr(0, dot), key = name.substr(dot + 1);
            if (inputs && inputs->contains(section) && inputs->at(section).contains(key)) v = &inputs->at(section).at(key);
        } else if (line.contains(name)) {
            v = &line.at(name);
        }
        values_[f][position] = v && v->is_number() ? v->get<double>() : kNone;
    }
}

void StudySummary::Count(bool failed, const std::vector<std::string>& warnings) {
    if (failed) ++failed_;
    std::vector<std::string> kinds;
    for (const std::string& w : warnings) kinds.push_back(WarningKind(w));
    std::sort(kinds.begin(), kinds.end());
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    for (const std::string& k : kinds) ++warnings_[k];
}

Json StudySummary::ToJson() const {
    const double n = static_cast<double>(std::max<std::size_t>(cases_, 1));
    Json figures = Json::object();
    for (std::size_t f = 0; f < names_.size(); ++f) {
        std::vector<double> present;
        for (const double v : values_[f]) {
            if (!std::isnan(v)) present.push_back(v);
        }
        Json s = Json::object();
        s["count"] = present.size();
        double mean = kNone, sd = kNone;
        if (!present.empty()) {
            double sum = 0;
            for (const double v : present) sum += v;
            mean = sum / static_cast<double>(present.size());
            if (present.size() > 1) {
                double squares = 0;
                for (const double v : present) squares += (v - mean) * (v - mean);
                sd = std::sqrt(squares / static_cast<double>(present.size() - 1));
            }
        }
        s["mean"] = Number(mean);
        s["sd"] = Number(sd);
        std::sort(present.begin(), present.end());
        for (const auto& [label, p] : {std::pair{"p1", 0.01}, {"p5", 0.05}, {"p50", 0.5}, {"p95", 0.95}, {"p99", 0.99}}) {
            s[label] = present.empty() ? Json(nullptr) : Number(Percentile(present, p));
        }
        s["min"] = present.empty() ? Json(nullptr) : Number(present.front());
        s["max"] = present.empty() ? Json(nullptr) : Number(present.back());
        figures[names_[f]] = std::move(s);
    }
    Json warnings = Json::object();
    for (const auto& [kind, count] : warnings_) warnings[kind] = static_cast<double>(count) / n;
    return Json{{"cases", cases_},
                {"failed", static_cast<double>(failed_) / n},
                {"warnings", std::move(warnings)},
                {"figures", std::move(figures)}};
}

}  // namespace velmora::cases

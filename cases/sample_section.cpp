// The [sample] section of a case file:
//   [sample]
//   count = 100000
//   seed = 7
//   method = "latin-hypercube"          # or "random"
//   vary = [{ key = "process.speed", distribution = "normal", mean = "10 m/s", sd = "0.2 m/s" }, ...]
#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "cases/case_values.h"

namespace velmora::study_io {

namespace {

struct DistributionText {
    const char* name;
    study::Distribution distribution;
    std::vector<std::string> parameters;  // besides key and distribution
};

const std::array<DistributionText, 4>& Distributions() {
    static const std::array<DistributionText, 4> list{{
        {"uniform", study::Distribution::Uniform, {"from", "to"}},
        {"normal", study::Distribution::Normal, {"mean", "sd"}},
        {"log-normal", study::Distribution::LogNormal, {"median", "sigma"}},
        {"truncated-normal", study::Distribution::TruncatedNormal, {"mean", "sd", "from", "to"}},
    }};
    return list;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
    return text;
}

study::SampledKey ReadKey(const toml::node& item, const std::string& where, const std::string& source) {
    const Origin at = At(item, source);
    const toml::table* t = item.as_table();
    if (t == nullptr) throw CaseError(at, where, "must be { key = ..., distribution = ..., ... }");
    const auto key = (*t)["key"].value_exact<std::string>();
    if (!key) throw CaseError(at, where + ".key", "missing (the case key to sample)");
    const fields::Field& field = SweepField(*key, at, where + ".key");
    const auto name = (*t)["distribution"].value_exact<std::string>();
    const auto known = std::find_if(Distributions().begin(), Distributions().end(),
                                    [&](const DistributionText& d) { return name && *name == d.name; });
    if (known == Distributions().end()) {
        throw CaseError(t->contains("distribution") ? At(*t->get("distribution"), source) : at, where + ".distribution",
                        "must be one of uniform, normal, log-normal, truncated-normal");
    }
    std::vector<std::string> allowed{"key", "distribution"};
    allowed.insert(allowed.end(), known->parameters.begin(), known->parameters.end());
    for (const auto& [k, value] : *t) {
        if (std::find(allowed.begin(), allowed.end(), std::string(k.str())) == allowed.end()) {
            throw CaseError(At(value, source), where + "." + std::string(k.str()),
                            "unknown key (known for " + std::string(known->name) + ": " + Joined(allowed) + ")");
        }
    }
    // Every parameter is a quantity of the key's dimension but sigma, the
    // spread of the logarithm, a plain number.
    const auto parameter = [&](const std::string& p) {
        const std::string pw = where + "." + p;
        const toml::node* node = t->get(p);
        if (node == nullptr) throw CaseError(at, pw, "missing (" + std::string(known->name) + " needs " + Joined(known->parameters) + ")");
        const Origin pa = At(*node, source);
        if (p == "sigma") {
            if (!node->is_number()) throw CaseError(pa, pw, "must be a plain number (the standard deviation of ln)");
            return *node->value<double>();
        }
        return ValueOf(field, GivenOf(*node, pa, pw), pa, pw);
    };
    study::SampledKey s;
    s.key = *key;
    s.distribution = known->distribution;
    s.a = parameter(known->parameters[0]);
    s.b = parameter(known->parameters[1]);
    if (s.distribution == study::Distribution::TruncatedNormal) {
        s.low = parameter("from");
        s.high = parameter("to");
    }
    return s;
}

}  // namespace

void ReadSample(CaseFile& file, const toml::table& section) {
    const Origin sectionAt = At(section, file.source);
    study::SampleDesign design;
    bool haveCount = false;
    for (const auto& [k, node] : section) {
        const std::string name(k.str());
        const std::string where = "sample." + name;
        const Origin at = At(node, file.source);
        if (name == "count" || name == "seed") {
            const auto v = node.value_exact<int64_t>();
            if (!v || *v < (name == "count" ? 1 : 0)) {
                throw CaseError(at, where, name == "count" ? "must be a whole number, 1 or more"
                                                           : "must be a whole number, 0 or more");
            }
            if (name == "count") {
                if (*v > 1000000000000LL) throw CaseError(at, where, "is above 10^12");
                design.count = static_cast<std::size_t>(*v);
                haveCount = true;
            } else {
                design.seed = static_cast<std::uint64_t>(*v);
            }
        } else if (name == "method") {
            const auto m = node.value_exact<std::string>();
            if (!m || (*m != "latin-hypercube" && *m != "random")) {
                throw CaseError(at, where, "must be latin-hypercube or random");
            }
            design.method = *m == "random" ? study::SampleMethod::Random : study::SampleMethod::LatinHypercube;
        } else if (name == "vary") {
            const toml::array* list = node.as_array();
            if (list == nullptr || list->empty()) throw CaseError(at, where, "must be a list of { key = ..., distribution = ..., ... }");
            for (std::size_t i = 0; i < list->size(); ++i) {
                const std::string iw = "sample.vary[" + std::to_string(i) + "]";
                study::SampledKey s = ReadKey(*list->get(i), iw, file.source);
                for (const study::SampledKey& other : design.keys) {
                    if (other.key == s.key) throw CaseError(At(*list->get(i), file.source), iw, "'" + s.key + "' is sampled twice");
                }
                // The distribution's own limits, at the line that gave it.
                study::SweepPlan probe;
                probe.base = file.base;
                probe.sample = study::SampleDesign{1, 0, design.method, {s}};
                try {
                    study::CheckPlan(probe);
                } catch (const study::StudyError& e) {
                    throw CaseError(At(*list->get(i), file.source), iw, e.what());
                }
                file.origins["sample." + s.key] = At(*list->get(i), file.source);
                design.keys.push_back(std::move(s));
            }
        } else {
            throw CaseError(at, where, "unknown key (known: count, seed, method, vary)");
        }
    }
    if (!haveCount) throw CaseError(sectionAt, "sample.count", "missing (the number of cases)");
    if (design.keys.empty()) throw CaseError(sectionAt, "sample.vary", "missing (the keys to sample)");
    file.origins["sample"] = sectionAt;
    file.sample = std::move(design);
}

}  // namespace velmora::study_io

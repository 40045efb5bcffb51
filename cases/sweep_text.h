#pragma once
// The texts of a sweep's cases: each case's JSON line, {"index": I,
// "cases": N, ...the result's JSON (result_json.h) or its inputs and
// "error"}, and its CSV row under the sweep's columns. Made on the worker
// thread that solved the case (the sweep's `prepare`), into the item's own
// strings, whose storage a sweep reuses from case to case: a solved case's
// texts are written straight from its fields (result_fields.h), with no
// allocation once those strings have grown to a line's length. A failed
// case goes through the JSON value (result_json.h), as do texts that are
// not UTF-8; both ways give the same bytes.
#include <string>
#include <vector>

#include "study/case_keys.h"
#include "study/study.h"

namespace velmora::cases {

// The CSV columns of a sweep's rows: the varied keys, the other inputs by
// case key, the results, "error".
std::vector<std::string> SweepColumns(const study::SweepPlan& plan);

// Read by every worker for every case, written by none: on cache lines of
// its own, so that what its owner writes beside it does not take them away.
class alignas(64) SweepText {
public:
    explicit SweepText(const study::SweepPlan& plan);
    // item.texts[0] the JSON line (with its line feed) when `json`,
    // item.texts[1] the CSV row (with its line feed) when `csv`, each empty
    // otherwise. Safe to call from several threads at once.
    void Prepare(study::SweepItem& item, bool json, bool csv) const;
    const std::vector<std::string>& columns() const { return columns_; }
    const std::vector<std::string>& keys() const { return keys_; }
private:
    // A solved case's texts without the JSON value: false where they cannot
    // be written so (text that is not UTF-8, fields that are not the columns).
    bool JsonLine(const study::SweepItem& item, std::string& out) const;
    bool CsvRow(const study::SweepItem& item, std::string& out) const;
    study::Case base_;
    std::vector<std::string> keys_, columns_;
    std::vector<const study::CaseKey*> keyRows_;  // of keys_
    std::size_t cases_;
};

}  // namespace velmora::cases

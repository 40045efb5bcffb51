#pragma once
// The summary of a sweep or a sampled study: for every numeric input (the
// varied keys among them) and every figure of the results, the count of cases with a value, mean, standard
// deviation (n - 1), 1/5/50/95/99 percentiles (linear between order
// statistics) and the extremes; the share of cases with each kind of
// warning, and the share that could not be solved.
//
// The values are kept, 8 bytes a figure a case, in the order of the cases
// (not of their arrival), and every statistic is computed from them in that
// order once the study is done: the summary is the same bit for bit whatever
// the thread count, the shard split or the order the lines were read in.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "cases/result_json.h"

namespace velmora::cases {

class StudySummary {
public:
    // `inputs`: the "inputs" of any case of the study (CaseJson of its base
    // case, or of a line): its numbers name the inputs summed up.
    StudySummary(const Json& inputs, std::size_t cases);
    // Case `position` (0 .. cases-1) as ResultJson or FailedCaseJson writes it:
    // Record(position, line) and Count of its error and warnings.
    void Add(std::size_t position, const Json& line);
    // The two halves of Add, for a sweep whose workers make the lines:
    // Record keeps the case's numbers and writes nothing but position's own
    // entries, so it may run on several threads at once for distinct
    // positions (never beside Add, Count or ToJson); Count, one call at a
    // time, adds a case's failure and the kinds of its warnings.
    void Record(std::size_t position, const Json& line);
    void Count(bool failed, const std::vector<std::string>& warnings);
    Json ToJson() const;

    // The kind of a warning: its words before " is " (the number that follows
    // differs from case to case).
    static std::string WarningKind(const std::string& warning);
private:
    std::vector<std::string> names_;        // "section.key" of the inputs, then the result's figures
    std::vector<std::vector<double>> values_;  // [figure][position], NaN for none
    std::size_t cases_, failed_ = 0;
    std::map<std::string, std::size_t> warnings_;
};

}  // namespace velmora::cases

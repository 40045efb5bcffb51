#pragma once
// Inside the case-file reader: a value as given in the TOML or on the command
// line, its conversion to SI with the message for a wrong unit, and the
// sections read beside the case ([sample]).
#include <optional>
#include <string>

#include <toml++/toml.h>

#include "cases/case_fields.h"
#include "cases/case_file.h"

namespace velmora::study_io {

// A value as given: TOML text or number, or command-line text.
struct Given {
    std::optional<std::string> text;
    std::optional<double> number;
};

Given GivenOf(const toml::node& node, const Origin& at, const std::string& key);
Origin At(const toml::node& node, const std::string& source);
// The value of one field in SI; a quantity needs its unit.
double ValueOf(const fields::Field& field, const Given& v, const Origin& at, const std::string& key);
// The field of a key a sweep or a sample may vary; CaseError at `where` otherwise.
const fields::Field& SweepField(const std::string& key, const Origin& at, const std::string& where);

// The [sample] section: count, seed, method and the sampled keys.
void ReadSample(CaseFile& file, const toml::table& section);

}  // namespace velmora::study_io

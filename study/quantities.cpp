// SetQuantity / GetQuantity: the case's numeric quantities by their case-file
// keys, found through the table of case keys.
#include "study/case_keys.h"
#include "study/study.h"

namespace velmora::study {

namespace {

KeySlot Find(Case& c, const std::string& key) {
    const CaseKey* k = FindCaseKey(key);
    if (k == nullptr || !IsNumeric(*k))
        throw StudyError(StudyError::Kind::InvalidInput, key, "There is no quantity named \"" + key + "\".");
    return k->slot(c);
}

}  // namespace

void SetQuantity(Case& c, const std::string& key, double value) {
    const KeySlot s = Find(c, key);
    if (s.plain) *s.plain = value;
    else *s.optional = value;
}

double GetQuantity(const Case& c, const std::string& key) {
    Case copy = c;
    const KeySlot s = Find(copy, key);
    if (s.plain) return *s.plain;
    if (!s.optional->has_value())
        throw StudyError(StudyError::Kind::InvalidInput, key, "The case does not set \"" + key + "\".");
    return **s.optional;
}

}  // namespace velmora::study

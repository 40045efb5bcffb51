#pragma once
// What tells pins apart: the inputs in which a pinned case differs from the
// current one (for its label), and the table of every result of the current
// case and the pins, with each pin's difference in per cent.
#include <QString>
#include <functional>
#include <vector>

#include "desktop/study/StudyCompare.h"
#include "desktop/study/StudyResultQuantities.h"
#include "study/study_case.h"

class QTableWidget;

namespace velmora::desktop {

// The unit an input (by key) or a result is shown in.
using InputUnit = std::function<StudyUnit(const QString& key)>;
using ResultUnit = std::function<StudyUnit(const ResultQuantity& result)>;

// "U 2.4 m/min, μ 5 Pa s": the pin's values of the inputs that differ from
// `current` (choices by name), at most `most` of them then "…"; "same
// inputs" when none does.
QString DifferingInputs(const study::Case& pin, const study::Case& current, const InputUnit& unitOf, int most = 3);

// Rows: every result; columns: the current case, then for each pin its
// value and "Δ %" (pin against current). An empty cell where a value is missing.
void FillCompareTable(QTableWidget* table, const std::vector<StudyShown>& shown, const ResultUnit& unitOf);

}  // namespace velmora::desktop

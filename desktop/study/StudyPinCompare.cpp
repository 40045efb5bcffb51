#include "desktop/study/StudyPinCompare.h"

#include <QHeaderView>
#include <QStringList>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <optional>

#include "desktop/study/StudyChartSupport.h"
#include "desktop/study/StudyQuantities.h"
#include "desktop/study/StudyQuantityField.h"
#include "cases/case_file.h"
#include "study/case_keys.h"
#include "study/study.h"

namespace velmora::desktop {

namespace {

bool Differs(double a, double b) { return std::abs(a - b) > 1e-12 * std::max(std::abs(a), std::abs(b)); }

}  // namespace

QString DifferingInputs(const study::Case& pin, const study::Case& current, const InputUnit& unitOf, int most) {
    QStringList parts;
    if (pin.blade.shape != current.blade.shape) parts << "other gap shape";
    if (pin.liquid.model != current.liquid.model) {
        static const char* models[] = {"Newtonian", "power law", "Carreau–Yasuda"};
        parts << models[int(pin.liquid.model)];
    }
    if (pin.process.mode != current.process.mode) {
        static const char* modes[] = {"fixed gap", "blade load", "target coat weight"};
        parts << modes[int(pin.process.mode)];
    }
    if (pin.blade.mounting != current.blade.mounting) {
        static const char* mountings[] = {"rigid blade", "bevel mounting", "bent mounting"};
        parts << mountings[int(pin.blade.mounting)];
    }
    // Only the quantities either case uses; in load mode the exit gap and a
    // mounted blade's engagement are solved, not given.
    std::vector<std::string> used = cases::CaseKeys(pin), more = cases::CaseKeys(current);
    used.insert(used.end(), more.begin(), more.end());
    const bool loaded = pin.process.mode == study::Mode::Load && current.process.mode == study::Mode::Load;
    for (const StudyQuantity& q : StudyQuantities()) {
        const std::string key = q.key.toStdString();
        if (std::find(used.begin(), used.end(), key) == used.end()) continue;
        if (loaded && (key == "blade.exit_gap" || key == "blade.engagement")) continue;
        // The value in each case through the case keys' table; an optional
        // quantity may be unset in either.
        const study::CaseKey& k = *study::FindCaseKey(q.key.toStdString());
        study::Case pinCopy = pin, currentCopy = current;
        const study::KeySlot ps = k.slot(pinCopy), cs = k.slot(currentCopy);
        const std::optional<double> a = ps.plain ? std::optional<double>(*ps.plain) : *ps.optional;
        const std::optional<double> b = cs.plain ? std::optional<double>(*cs.plain) : *cs.optional;
        if (a.has_value() == b.has_value() && (!a || !Differs(*a, *b))) continue;
        if (a) {
            parts << QString("%1 %2 %3").arg(q.symbol, ShortText(*a, unitOf(q.key)), unitOf(q.key).name).trimmed();
        } else if (q.optional) {
            // A quantity that may be left empty (density, solids) is said to be absent; an angle
            // not given means the inlet gap is, which is compared on its own.
            parts << QString("no %1").arg(q.symbol);
        }
    }
    if (parts.isEmpty()) return "same inputs";
    if (parts.size() > most) {
        parts = parts.mid(0, most);
        parts << "…";
    }
    return parts.join(", ");
}

void FillCompareTable(QTableWidget* table, const std::vector<StudyShown>& shown, const ResultUnit& unitOf) {
    table->clear();
    QStringList headers;
    for (std::size_t s = 0; s < shown.size(); ++s) {
        headers << shown[s].name.section(':', 0, 0);
        if (s > 0) headers << "Δ %";
    }
    const std::vector<ResultQuantity>& results = ResultQuantities();
    table->setColumnCount(int(headers.size()));
    table->setRowCount(int(results.size()));
    table->setHorizontalHeaderLabels(headers);
    QStringList rows;
    for (const ResultQuantity& r : results) rows << AxisTitle(r.label, unitOf(r).name);
    table->setVerticalHeaderLabels(rows);
    const auto cell = [](const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return item;
    };
    for (std::size_t i = 0; i < results.size(); ++i) {
        const ResultQuantity& r = results[i];
        const StudyUnit unit = unitOf(r);
        // The first column's value, against which the others are compared;
        // values read through value_or, so that no test reads an unset one.
        bool haveBase = false;
        double base = 0;
        int column = 0;
        bool any = false;
        for (std::size_t s = 0; s < shown.size(); ++s) {
            const std::optional<double> v = shown[s].result ? r.value(*shown[s].result) : std::nullopt;
            const double value = v.value_or(0.0);
            any = any || v.has_value();
            if (s == 0) {
                haveBase = v.has_value();
                base = value;
            }
            table->setItem(int(i), column++, cell(v ? ShortText(value, unit, 5) : QString()));
            if (s == 0) continue;
            QString delta;
            if (v && haveBase && base != 0) delta = QString::number((value - base) / std::abs(base) * 100, 'f', 2);
            else if (v && haveBase && value == base) delta = "0.00";
            table->setItem(int(i), column++, cell(delta));
        }
        // A blade's bending or a cover's give only where one of them has it.
        table->setRowHidden(int(i), r.only_when_computed && !any);
    }
    table->resizeColumnsToContents();
}

}  // namespace velmora::desktop

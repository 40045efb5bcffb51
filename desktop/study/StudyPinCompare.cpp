#include "desktop/study/StudyPinCompare.h"

#include <QHeaderView>
#include <QStringList>
#include <QTableWidget>
#include <cmath>

#include "desktop/study/StudyChartSupport.h"
#include "desktop/study/StudyQuantities.h"
#include "desktop/study/StudyQuantityField.h"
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
    for (const StudyQuantity& q : StudyQuantities()) {
        const std::string key = q.key;
        if (key == "liquid.density" || key == "liquid.solids") {
            const auto& a = key == "liquid.density" ? pin.liquid.density : pin.liquid.solids;
            const auto& b = key == "liquid.density" ? current.liquid.density : current.liquid.solids;
            if (a.has_value() != b.has_value() || (a && Differs(*a, *b))) {
                parts << (a ? QString("%1 %2 %3").arg(q.symbol, ShortText(*a, unitOf(q.key)), unitOf(q.key).name).trimmed()
                            : QString("no %1").arg(q.symbol));
            }
            continue;
        }
        if (key == "blade.angle") {
            if (pin.blade.angle.has_value() != current.blade.angle.has_value() ||
                (pin.blade.angle && Differs(*pin.blade.angle, *current.blade.angle))) {
                if (pin.blade.angle) parts << QString("%1 %2 %3").arg(q.symbol, ShortText(*pin.blade.angle, unitOf(q.key)), unitOf(q.key).name);
            }
            continue;
        }
        const double a = study::GetQuantity(pin, key), b = study::GetQuantity(current, key);
        if (Differs(a, b)) parts << QString("%1 %2 %3").arg(q.symbol, ShortText(a, unitOf(q.key)), unitOf(q.key).name).trimmed();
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
        std::optional<double> base;
        int column = 0;
        for (std::size_t s = 0; s < shown.size(); ++s) {
            const std::optional<double> v = shown[s].result ? r.value(*shown[s].result) : std::nullopt;
            if (s == 0) base = v;
            table->setItem(int(i), column++, cell(v ? ShortText(*v, unit, 5) : QString()));
            if (s == 0) continue;
            QString delta;
            if (v && base && *base != 0) delta = QString::number((*v - *base) / std::abs(*base) * 100, 'f', 2);
            else if (v && base && *v == *base) delta = "0.00";
            table->setItem(int(i), column++, cell(delta));
        }
    }
    table->resizeColumnsToContents();
}

}  // namespace velmora::desktop

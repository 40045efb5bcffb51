#include "desktop/study/StudyResultPanel.h"

#include <QGridLayout>
#include <QLabel>

#include "desktop/study/StudyFigureText.h"
#include "desktop/study/StudyInputPanel.h"
#include "desktop/study/StudyResultQuantities.h"

namespace velmora::desktop {

StudyResultPanel::StudyResultPanel(const StudyInputPanel& inputs, QWidget* parent)
    : QGroupBox("Results", parent), inputs_(inputs) {
    setObjectName("resultsGroup");
    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(2);
    constexpr int Columns = 3;
    int n = 0;
    for (const ResultQuantity& result : ResultQuantities()) {
        auto* name = new QLabel(QString(result.label) + ":");
        name->setObjectName(QString("result.") + result.key + ".name");
        auto* value = new QLabel("–");
        value->setObjectName(QString("result.") + result.key);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A figure with its estimate after it may take two lines rather than widen the window.
        value->setWordWrap(result.only_when_computed);
        const int row = n / Columns, column = (n % Columns) * 2;
        grid->addWidget(name, row, column);
        grid->addWidget(value, row, column + 1);
        values_[result.key] = value;
        names_[result.key] = name;
        ++n;
    }
    const int next = (n + Columns - 1) / Columns;
    backflowLabel = new QLabel;
    backflowLabel->setObjectName("result.backflow");
    backflowLabel->setWordWrap(true);
    warningsLabel = new QLabel;
    warningsLabel->setObjectName("result.warnings");
    warningsLabel->setWordWrap(true);
    warningsLabel->setStyleSheet("color: #a05000");
    statusLabel = new QLabel;
    statusLabel->setObjectName("result.status");
    statusLabel->setWordWrap(true);
    grid->addWidget(backflowLabel, next, 0, 1, Columns * 2);
    grid->addWidget(warningsLabel, next + 1, 0, 1, Columns * 2);
    grid->addWidget(statusLabel, next + 2, 0, 1, Columns * 2);
    for (int c = 1; c < Columns * 2; c += 2) grid->setColumnStretch(c, 1);
    for (const ResultQuantity& result : ResultQuantities()) ShowRow(result, !result.only_when_computed);
}

void StudyResultPanel::Show(const StudyOutcome& outcome) {
    last_ = outcome;
    if (!outcome.result) {
        ShowNothing(outcome.reason.isEmpty() ? QString("No result yet.") : outcome.reason);
        return;
    }
    const study::Result& r = *outcome.result;
    for (const ResultQuantity& result : ResultQuantities()) {
        const std::optional<double> v = result.value(r);
        const StudyUnit unit = inputs_.DisplayUnit(result);
        QLabel* label = values_.at(result.key);
        const std::optional<double> e = v && result.error ? result.error(r) : std::nullopt;
        const FigureText figure = v ? WriteFigure(*v, e, unit, result.kind) : FigureText{};
        QString text = v ? figure.WithUnit() : "–";
        // The figures of a mounted blade or a soft roll come from an outer
        // iteration whose error matters: said beside them; the others' in
        // the tooltip.
        const QString error = e ? (figure.error + " " + figure.unit).trimmed() : QString();
        if (e && result.only_when_computed) text += " ± " + error;
        label->setText(text);
        label->setToolTip(e   ? QString("± %1, the engine's error estimate").arg(error)
                          : v ? QString()
                              : QString("Needs the density%1").arg(
                                    QString(result.key) == "dry_coat_weight" ? " and the solids fraction" : ""));
        ShowRow(result, !result.only_when_computed || v.has_value());
    }
    const StudyUnit along = inputs_.DisplayUnits().position;
    QStringList zones;
    for (const auto& [from, to] : r.backflow) {
        zones << QString("%1 to %2 %3").arg(QString::number(from / along.to_si, 'g', 4),
                                           QString::number(to / along.to_si, 'g', 4), along.name);
    }
    backflowLabel->setText(zones.isEmpty() ? "No backflow." : "Backflow from x = " + zones.join(", "));
    QStringList warnings;
    for (const std::string& w : r.warnings) warnings << QString::fromStdString(w);
    // A check the engine could not make is said, not passed over as "no warnings".
    const QString unchecked = r.reduced_reynolds ? QString() : QString("Inertia not checked: no density.");
    QString text = warnings.isEmpty() ? QString() : "Warning: " + warnings.join("\nWarning: ");
    if (!unchecked.isEmpty()) text += (text.isEmpty() ? "" : "\n") + unchecked;
    warningsLabel->setText(text.isEmpty() ? "No warnings." : text);
    statusLabel->setText({});
}

void StudyResultPanel::ShowNothing(const QString& why) {
    last_ = {};
    last_.reason = why;
    for (auto& [key, label] : values_) label->setText("–"), label->setToolTip({});
    for (const ResultQuantity& result : ResultQuantities()) ShowRow(result, !result.only_when_computed);
    backflowLabel->clear();
    warningsLabel->clear();
    statusLabel->setText(why);
}

void StudyResultPanel::ShowRow(const ResultQuantity& result, bool shown) {
    names_.at(result.key)->setVisible(shown);
    values_.at(result.key)->setVisible(shown);
}

void StudyResultPanel::ShowBusy(bool busy) {
    if (busy) statusLabel->setText("Computing…");
}

}  // namespace velmora::desktop

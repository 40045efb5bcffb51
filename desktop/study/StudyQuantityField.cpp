#include "desktop/study/StudyQuantityField.h"
#include "desktop/common/ProgramSettings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <cmath>

#include "desktop/study/StudyNumberText.h"

namespace velmora::desktop {

namespace {

QString SettingsKey(const StudyQuantity& quantity) { return QString("study/units/%1").arg(quantity.key); }

// The SI value of a typed value: a unit's factor can leave the product a
// rounding step off the decimal the person meant (18 m/min * (1/60) s/min is
// 0.30000000000000004 m/s); fifteen significant digits, which a double holds
// exactly, take it back to 0.3.
double ToSi(double value, double toSi) {
    if (toSi == 1.0 || value == 0.0 || !std::isfinite(value * toSi)) return value * toSi;
    return QString::number(value * toSi, 'g', 15).toDouble();
}

}  // namespace

QString ValueText(double si, const StudyUnit& unit) { return NumberText(si / unit.to_si, 12); }

QString ShortText(double si, const StudyUnit& unit, int digits) {
    const double v = si / unit.to_si;
    const QString text = NumberText(v, digits);
    const double size = std::abs(v);
    if (!text.contains('e') || !(size >= 1e-6 && size < 1e9)) return text;
    // Whole digits rather than an exponent over the sizes a field holds:
    // "10000", not "1e+04"; "0.000015", not "1.5e-05".
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    const int magnitude = int(std::floor(std::log10(size)));
    QString fixed = locale.toString(v, 'f', std::max(0, digits - 1 - magnitude));
    const QString point = locale.decimalPoint();
    if (fixed.contains(point)) {
        while (fixed.endsWith('0')) fixed.chop(1);
        if (fixed.endsWith(point)) fixed.chop(point.size());
    }
    return fixed;
}

StudyQuantityField::StudyQuantityField(const StudyQuantity& quantity, QWidget* parent)
    : QWidget(parent), quantity_(quantity) {
    setObjectName(quantity.key);
    valueEdit = new QLineEdit;
    valueEdit->setObjectName(QString(quantity.key) + ".value");
    valueEdit->setToolTip(HelpText(quantity));
    unitChooser = new QComboBox;
    unitChooser->setObjectName(QString(quantity.key) + ".unit");
    for (const StudyUnit& unit : UnitsOf(quantity.kind)) unitChooser->addItem(unit.name);
    unitChooser->setEnabled(unitChooser->count() > 1);
    unitChooser->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    reasonLabel = new QLabel;
    reasonLabel->setObjectName(QString(quantity.key) + ".reason");
    reasonLabel->setWordWrap(true);
    reasonLabel->setStyleSheet("color: #c00000");
    reasonLabel->hide();

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(valueEdit, 0, 0);
    layout->addWidget(unitChooser, 0, 1);
    layout->addWidget(reasonLabel, 1, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    setFocusProxy(valueEdit);

    const QString remembered = ProgramSettings().value(SettingsKey(quantity), quantity.default_unit).toString();
    const int index = unitChooser->findText(remembered);
    unitChooser->setCurrentIndex(index >= 0 ? index : std::max(0, unitChooser->findText(quantity.default_unit)));
    shownUnit_ = Unit();

    connect(valueEdit, &QLineEdit::textEdited, this, &StudyQuantityField::edited);
    connect(unitChooser, &QComboBox::currentIndexChanged, this, &StudyQuantityField::UnitChosen);
}

StudyUnit StudyQuantityField::Unit() const { return UnitNamed(quantity_.kind, unitChooser->currentText()); }

void StudyQuantityField::ChooseUnit(const QString& name) {
    const int index = unitChooser->findText(name);
    if (index >= 0) unitChooser->setCurrentIndex(index);
}

// The value stays the same quantity: its text is rewritten in the new unit.
void StudyQuantityField::UnitChosen() {
    const StudyUnit unit = Unit();
    const QString text = valueEdit->text().trimmed();
    if (const std::optional<double> value = ReadNumber(text).value) {
        valueEdit->setText(ValueText(ToSi(*value, shownUnit_.to_si), unit));
    }
    shownUnit_ = unit;
    ProgramSettings().setValue(SettingsKey(quantity_), unit.name);
}

StudyQuantityField::Reading StudyQuantityField::Read() const {
    const QString text = valueEdit->text().trimmed();
    if (text.isEmpty()) {
        if (quantity_.optional) return {};
        return {std::nullopt, QString("%1 is needed.").arg(quantity_.label)};
    }
    const NumberReading number = ReadNumber(text);
    if (!number.value) return {std::nullopt, number.reason};
    return {ToSi(*number.value, Unit().to_si), {}};
}

std::optional<double> StudyQuantityField::ReadWithUnit(const QString& text) const {
    for (const StudyUnit& unit : UnitsOf(quantity_.kind)) {
        if (unit.name.isEmpty() || !text.endsWith(unit.name)) continue;
        const NumberReading number = ReadNumber(text.chopped(unit.name.size()));
        if (number.value) return ToSi(*number.value, unit.to_si);
    }
    return std::nullopt;
}

void StudyQuantityField::Show(std::optional<double> si) {
    const QSignalBlocker blocker(valueEdit);
    valueEdit->setText(si ? ValueText(*si, Unit()) : QString());
}

void StudyQuantityField::MarkRefused(const QString& reason) {
    marked_ = true;
    reasonLabel->setText(reason);
    reasonLabel->show();
    valueEdit->setStyleSheet("QLineEdit { border: 2px solid #c00000; }");
    valueEdit->setToolTip(reason + "\n\n" + HelpText(quantity_));
}

void StudyQuantityField::ClearMark() {
    if (!marked_) return;
    marked_ = false;
    reasonLabel->clear();
    reasonLabel->hide();
    valueEdit->setStyleSheet({});
    valueEdit->setToolTip(HelpText(quantity_));
}

}  // namespace velmora::desktop

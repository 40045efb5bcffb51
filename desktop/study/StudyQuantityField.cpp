#include "desktop/study/StudyQuantityField.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSignalBlocker>
#include <cmath>

namespace velmora::desktop {

namespace {

QString SettingsKey(const StudyQuantity& quantity) { return QString("study/units/%1").arg(quantity.key); }

// A decimal number with '.' or ',' as separator and an optional exponent.
std::optional<double> ParseNumber(QString text) {
    text = text.trimmed().replace(',', '.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

QString ValueText(double si, const StudyUnit& unit) { return QString::number(si / unit.to_si, 'g', 12); }

QString ShortText(double si, const StudyUnit& unit, int digits) {
    return QString::number(si / unit.to_si, 'g', digits);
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

    const QString remembered = QSettings().value(SettingsKey(quantity), quantity.default_unit).toString();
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
    if (const std::optional<double> value = ParseNumber(text)) {
        valueEdit->setText(ValueText(*value * shownUnit_.to_si, unit));
    }
    shownUnit_ = unit;
    QSettings().setValue(SettingsKey(quantity_), unit.name);
}

StudyQuantityField::Reading StudyQuantityField::Read() const {
    const QString text = valueEdit->text().trimmed();
    if (text.isEmpty()) {
        if (quantity_.optional) return {};
        return {std::nullopt, QString("%1 is needed.").arg(quantity_.label)};
    }
    const std::optional<double> value = ParseNumber(text);
    if (!value) return {std::nullopt, QString("“%1” is not a number.").arg(text)};
    return {*value * Unit().to_si, {}};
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

#pragma once
// One quantity of a study case: a value, a unit chooser with the case
// files' units (the choice is remembered) and, when the value cannot be
// used, the reason shown at the field.
#include <QWidget>
#include <optional>

#include "desktop/study/StudyQuantities.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace velmora::desktop {

class StudyQuantityField : public QWidget {
    Q_OBJECT
public:
    explicit StudyQuantityField(const StudyQuantity& quantity, QWidget* parent = nullptr);

    const StudyQuantity& Quantity() const { return quantity_; }

    // What the field holds. An empty optional field reads as no value; an
    // empty required field, or text that is not a number, reads as refused
    // with the reason set.
    struct Reading {
        std::optional<double> si;  // the value in SI units
        QString reason;            // why it cannot be used; empty when it can
    };
    Reading Read() const;

    // A value with a unit of the case files ("2.4 m/min"), SI; nullopt when
    // the text is no such value of this field's kind.
    std::optional<double> ReadWithUnit(const QString& text) const;
    // Shows an SI value (or nothing) in the chosen unit, without emitting edited().
    void Show(std::optional<double> si);
    StudyUnit Unit() const;
    void ChooseUnit(const QString& name);

    // Marks the field as refused with the reason, or clears the mark.
    void MarkRefused(const QString& reason);
    void ClearMark();
    bool IsMarked() const { return marked_; }

    QLineEdit* valueEdit;
    QComboBox* unitChooser;
    QLabel* reasonLabel;

signals:
    void edited();

private:
    void UnitChosen();

    const StudyQuantity& quantity_;
    StudyUnit shownUnit_;
    bool marked_ = false;
};

// The text of an SI value in `unit`: twelve significant digits, shortest form.
QString ValueText(double si, const StudyUnit& unit);
// The same with `digits` significant digits, for labels and captions.
QString ShortText(double si, const StudyUnit& unit, int digits = 4);

}  // namespace velmora::desktop

#pragma once
// The inputs of the study window, grouped as a case file is: blade, liquid,
// process and mode. Only the quantities the chosen shape, liquid model and
// mode use are shown.
#include <QString>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>

#include "desktop/study/StudyQuantityField.h"
#include "desktop/study/StudyResultQuantities.h"
#include "study/study_case.h"
#include "study/study_result.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace velmora::desktop {

class StudyInputPanel : public QWidget {
    Q_OBJECT
public:
    explicit StudyInputPanel(QWidget* parent = nullptr);

    // Fills every field from `c`; emits nothing.
    void ShowCase(const study::Case& c);
    // The case the fields describe. A field that cannot be read is marked
    // with its reason and nullopt is returned; marks of fields that read
    // well are cleared.
    std::optional<study::Case> ReadCase();

    // A refusal of the engine shown at the field of `key` (or, for a key
    // without a field, at the group's choice), and all marks cleared.
    void MarkRefused(const QString& key, const QString& reason);
    void ClearMarks();
    // The newest solved result, from which a switch of mode starts.
    void SetSolution(std::shared_ptr<const study::Result> result);

    StudyQuantityField* Field(const QString& key) const;
    const std::map<QString, StudyQuantityField*>& Fields() const { return fields_; }
    // The unit a result is shown in: the one chosen at its input field.
    StudyUnit DisplayUnit(const ResultQuantity& result) const;

    // The conditions as shown, in one line: "blade plane, ..., L = 40 mm, ...".
    // `replaced` gives the text after the symbol of quantities shown otherwise
    // (the swept ones: "from 1 to 10 mm/s in 7 steps").
    QString ConditionsText(const std::map<QString, QString>& replaced = {}) const;

    // The tabulated gap's CSV file (shape "table"), as typed.
    QString TablePath() const;
    void SetTablePath(const QString& path);

    QGroupBox* bladeGroup;
    QGroupBox* liquidGroup;
    QGroupBox* processGroup;
    QGroupBox* modeGroup;
    QComboBox* shapeChooser;   // plane, exponential, table
    QComboBox* inletChooser;   // inlet gap or blade angle
    QLineEdit* tableEdit;
    QPushButton* tableButton;
    QComboBox* modelChooser;   // Newtonian, power law, Carreau-Yasuda
    QComboBox* modeChooser;    // fixed gap, blade load, target coat weight
    QComboBox* targetChooser;  // speed or load solved in target mode
    QLabel* tableReason;  // why the gap table cannot be used
    QLabel* caseReason;   // a refusal that no single field is to blame for

signals:
    // Something the user did changed the case.
    void changed();
    // A unit was chosen (the case stays the same).
    void unitsChanged();

private:
    QFormLayout* AddGroup(QGroupBox*& group, const QString& title);
    void AddField(QFormLayout* form, const char* key);
    void ShowRelevantRows();
    void ChooseTable();
    void CarryViscosity();
    void CarrySolution();

    std::map<QString, StudyQuantityField*> fields_;
    std::map<QString, QFormLayout*> formOf_;
    study::Case base_;  // what the fields do not hold
    study::LiquidModel shownModel_ = study::LiquidModel::Newtonian;
    std::shared_ptr<const study::Result> solution_;
};

}  // namespace velmora::desktop

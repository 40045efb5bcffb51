#pragma once
// The inputs of the study window, built from the case keys' table
// (study/case_keys.h): a group box for each of its groups (blade, liquid,
// process, mode), and in each, in the table's order, a chooser for each
// choice, a field for each quantity or number, the gap table's row, and one
// chooser for two partners (the inlet gap or the blade's angle) before the
// first of them. Each box is a grid of two columns, the row's name and its
// field; a row is hidden by hiding both, which leaves no gap. Only the rows
// the case keys' table gives a need for the chosen shape, mounting, liquid
// model, mode and roll are shown; a value the engine only starts its search
// from is named "(start)" (StudyInputChoices.cpp: what the choices show and
// carry).
#include <QString>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "desktop/study/StudyCompare.h"
#include "desktop/study/StudyQuantityField.h"
#include "desktop/study/StudyResultQuantities.h"
#include "study/case_keys.h"
#include "study/study_case.h"
#include "study/study_result.h"

class QComboBox;
class QGridLayout;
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
    // The unit chosen at the field of the key with `role` (the case keys'
    // table gives each role to one key); the SI unit of `fallback` for None.
    StudyUnit UnitOf(study::UnitRole role, study::Dimension fallback = study::Dimension::None) const;
    // The unit a result is shown in: the one chosen at the field of its role.
    StudyUnit DisplayUnit(const ResultQuantity& result) const;
    // The units of the pictures, from the fields of their roles.
    StudyDisplayUnits DisplayUnits() const;

    // The conditions as shown, in one line: "blade plane, ..., L = 40 mm, ...".
    // `replaced` gives the text after the symbol of quantities shown otherwise
    // (the swept ones: "from 1 to 10 mm/s in 7 steps").
    QString ConditionsText(const std::map<QString, QString>& replaced = {}) const;

    // The tabulated gap's CSV file (shape "table"), as typed.
    QString TablePath() const;
    void SetTablePath(const QString& path);

    // The chooser of a choice key ("liquid.model": its items' data are the
    // enum's values), or of the pair a partner key belongs to (its items:
    // the first key, the second); nullptr for other keys.
    QComboBox* Chooser(const QString& key) const;

    QLineEdit* tableEdit;  // the gap table's file
    QPushButton* tableButton;
    QLabel* tableReason;  // why the gap table cannot be used
    QLabel* caseReason;   // a refusal that no single field is to blame for

signals:
    // Something the user did changed the case.
    void changed();
    // A unit was chosen (the case stays the same).
    void unitsChanged();

private:
    // Two keys of which a case gives one, and the chooser that picks it.
    struct Pair {
        const study::CaseKey* keys[2];
        QComboBox* chooser;
    };

    QGridLayout* FormOf(study::KeyGroup group);
    // A row of `form`: the name beside the field, level with the field's
    // first line (`lineHeight` tall), above a refusal's reason.
    void AddRow(QGridLayout* form, QLabel* label, QWidget* field, int lineHeight);
    void AddChooser(QGridLayout* form, const study::CaseKey& k);
    void AddPair(QGridLayout* form, const study::CaseKey& first, const study::CaseKey& second);
    void AddTableRow(QGridLayout* form, const study::CaseKey& k);
    void AddField(QGridLayout* form, const QString& key);
    // Shows or hides the row of the field widget `row`, its name with it.
    void ShowRow(QWidget* row, bool shown);
    // base_ with the choices as chosen (the fields' values not read).
    study::Case Chosen() const;
    bool RowShown(const QString& key) const;
    void ChooseTable();
    // StudyInputChoices.cpp
    void ChoiceChanged();
    // Whether the row of `key` is shown for the case `c`: the case needs
    // the key as something given, defaulted, optional or a search's start,
    // or another value of it would change what the case needs.
    static bool Relevant(const QString& key, const study::Case& c);
    // Which of a pair's rows are shown for `c`.
    struct PairShown {
        bool chooser, first, second;
    };
    static PairShown ShownOfPair(const Pair& pair, const study::Case& c);
    void ShowRelevantRows();
    void CarryViscosity();
    void CarrySolution();

    std::map<QString, StudyQuantityField*> fields_;
    std::map<QString, QComboBox*> choosers_;  // choice keys
    std::vector<Pair> pairs_;
    std::map<QString, QWidget*> rows_;    // every row's widget, by key
    std::map<QString, QLabel*> labels_;   // the fields' names
    std::map<QWidget*, QLabel*> names_;   // every row's name, by its widget
    std::map<study::KeyGroup, QGridLayout*> forms_;
    QString tableKey_;  // the key of the gap table's row
    study::Case base_;  // what the fields do not hold
    study::Case shown_;  // the choices last shown, to tell which one changed
    std::shared_ptr<const study::Result> solution_;
};

}  // namespace velmora::desktop

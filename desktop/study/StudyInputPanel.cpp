#include "desktop/study/StudyInputPanel.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include "cases/gap_table.h"
#include "study/study.h"

namespace velmora::desktop {

namespace {

void Choose(QComboBox* chooser, int value) {
    const QSignalBlocker blocker(chooser);
    chooser->setCurrentIndex(std::max(0, chooser->findData(value)));
}

int Chosen(const QComboBox* chooser) { return chooser->currentData().toInt(); }

QString GroupTitle(study::KeyGroup group) {
    switch (group) {
    case study::KeyGroup::Blade: return "Blade";
    case study::KeyGroup::Liquid: return "Liquid";
    case study::KeyGroup::Process: return "Process";
    case study::KeyGroup::Mode: return "Mode";
    case study::KeyGroup::Roll: return "Backing roll";
    case study::KeyGroup::None: break;
    }
    return {};
}

}  // namespace

StudyInputPanel::StudyInputPanel(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    caseReason = new QLabel;
    caseReason->setObjectName("case.reason");
    caseReason->setStyleSheet("color: #c00000");
    caseReason->setWordWrap(true);
    caseReason->hide();
    layout->addWidget(caseReason);

    for (const study::CaseKey& k : study::CaseKeys()) {
        if (k.group == study::KeyGroup::None) continue;
        QGridLayout* form = FormOf(k.group);
        switch (k.kind) {
        case study::KeyKind::Choice: AddChooser(form, k); break;
        case study::KeyKind::TablePath: AddTableRow(form, k); break;
        case study::KeyKind::Quantity:
        case study::KeyKind::Number:
            // Two partners: one chooser before the first, which picks the one given.
            if (const study::CaseKey* other = study::FindCaseKey(k.partner); other && !Chooser(TableText(other->key))) {
                AddPair(form, k, *other);
            }
            AddField(form, TableText(k.key));
            break;
        }
    }
    layout->addStretch();
    ShowCase(base_);
}

QGridLayout* StudyInputPanel::FormOf(study::KeyGroup group) {
    if (const auto found = forms_.find(group); found != forms_.end()) return found->second;
    auto* box = new QGroupBox(GroupTitle(group));
    auto* form = new QGridLayout(box);
    // The fields take the width the names leave.
    form->setColumnStretch(1, 1);
    layout()->addWidget(box);
    forms_[group] = form;
    return form;
}

void StudyInputPanel::AddRow(QGridLayout* form, QLabel* label, QWidget* field, int lineHeight) {
    // Every row holds a name and a field, hidden rows too.
    const int row = form->count() / 2;
    // The name stands level with the field's first line, also when a
    // refusal's reason shows below that line; it is aligned as the style
    // aligns the names of a form.
    const auto side = Qt::Alignment(style()->styleHint(QStyle::SH_FormLayoutLabelAlignment)) & Qt::AlignHorizontal_Mask;
    label->setAlignment(side | Qt::AlignVCenter);
    label->setMinimumHeight(lineHeight);
    form->addWidget(label, row, 0, side | Qt::AlignTop);
    form->addWidget(field, row, 1);
    names_[field] = label;
}

void StudyInputPanel::ShowRow(QWidget* row, bool shown) {
    row->setVisible(shown);
    names_.at(row)->setVisible(shown);
}

void StudyInputPanel::AddChooser(QGridLayout* form, const study::CaseKey& k) {
    const QString key = TableText(k.key);
    auto* chooser = new QComboBox;
    chooser->setObjectName(key);
    for (std::size_t i = 0; i < k.choices.size(); ++i) {
        if (!k.choices[i].empty()) chooser->addItem(TableText(k.choice_labels[i]), int(i));
    }
    chooser->setToolTip(TableText(k.help));
    auto* label = new QLabel(TableText(k.label));
    label->setBuddy(chooser);
    AddRow(form, label, chooser, chooser->sizeHint().height());
    choosers_[key] = chooser;
    rows_[key] = chooser;
    connect(chooser, &QComboBox::currentIndexChanged, this, &StudyInputPanel::ChoiceChanged);
}

void StudyInputPanel::AddPair(QGridLayout* form, const study::CaseKey& first, const study::CaseKey& second) {
    auto* chooser = new QComboBox;
    chooser->setObjectName(TableText(first.key) + "|" + TableText(second.key));
    chooser->addItem(TableText(first.label), 0);
    chooser->addItem(TableText(second.label), 1);
    chooser->setToolTip(QString("Whether the %1 is given, or the %2").arg(TableText(first.label).toLower(),
                                                                          TableText(second.label).toLower()));
    auto* label = new QLabel("Given");
    label->setBuddy(chooser);
    AddRow(form, label, chooser, chooser->sizeHint().height());
    pairs_.push_back({{&first, &second}, chooser});
    connect(chooser, &QComboBox::currentIndexChanged, this, &StudyInputPanel::ChoiceChanged);
}

void StudyInputPanel::AddTableRow(QGridLayout* form, const study::CaseKey& k) {
    tableKey_ = TableText(k.key);
    tableEdit = new QLineEdit;
    tableEdit->setObjectName(tableKey_);
    tableEdit->setToolTip(TableText(k.help));
    tableButton = new QPushButton("Browse…");
    tableReason = new QLabel;
    tableReason->setObjectName(tableKey_ + ".reason");
    tableReason->setStyleSheet("color: #c00000");
    tableReason->setWordWrap(true);
    tableReason->hide();
    auto* tableRow = new QWidget;
    auto* tableLayout = new QGridLayout(tableRow);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->addWidget(tableEdit, 0, 0);
    tableLayout->addWidget(tableButton, 0, 1);
    tableLayout->addWidget(tableReason, 1, 0, 1, 2);
    tableRow->setFocusProxy(tableEdit);
    auto* label = new QLabel(TableText(k.label));
    label->setBuddy(tableRow);
    AddRow(form, label, tableRow, std::max(tableEdit->sizeHint().height(), tableButton->sizeHint().height()));
    rows_[tableKey_] = tableRow;
    connect(tableEdit, &QLineEdit::textEdited, this, &StudyInputPanel::changed);
    connect(tableButton, &QPushButton::clicked, this, &StudyInputPanel::ChooseTable);
}

void StudyInputPanel::AddField(QGridLayout* form, const QString& key) {
    const StudyQuantity* quantity = FindQuantity(key);
    auto* field = new StudyQuantityField(*quantity);
    auto* label = new QLabel(QString("%1 %2").arg(quantity->label, quantity->symbol));
    label->setBuddy(field->valueEdit);
    AddRow(form, label, field, std::max(field->valueEdit->sizeHint().height(), field->unitChooser->sizeHint().height()));
    fields_[key] = field;
    labels_[key] = label;
    rows_[key] = field;
    connect(field, &StudyQuantityField::edited, this, [this] {
        ShowRelevantRows();
        emit changed();
    });
    connect(field->unitChooser, &QComboBox::currentIndexChanged, this, &StudyInputPanel::unitsChanged);
}

QComboBox* StudyInputPanel::Chooser(const QString& key) const {
    if (const auto found = choosers_.find(key); found != choosers_.end()) return found->second;
    for (const Pair& pair : pairs_) {
        if (TableText(pair.keys[0]->key) == key || TableText(pair.keys[1]->key) == key) return pair.chooser;
    }
    return nullptr;
}

StudyQuantityField* StudyInputPanel::Field(const QString& key) const {
    const auto found = fields_.find(key);
    return found == fields_.end() ? nullptr : found->second;
}

StudyUnit StudyInputPanel::UnitOf(study::UnitRole role, study::Dimension fallback) const {
    if (role != study::UnitRole::None) {
        for (const study::CaseKey& k : study::CaseKeys()) {
            if (k.unit_role != role) continue;
            if (const StudyQuantityField* field = Field(TableText(k.key))) return field->Unit();
        }
    }
    return UnitsOf(fallback).front();
}

StudyUnit StudyInputPanel::DisplayUnit(const ResultQuantity& result) const {
    return UnitOf(result.unit_role, result.kind);
}

StudyDisplayUnits StudyInputPanel::DisplayUnits() const {
    using R = study::UnitRole;
    return {UnitOf(R::Position, study::Dimension::Length), UnitOf(R::Gap, study::Dimension::Length),
            UnitOf(R::Pressure, study::Dimension::Pressure), UnitOf(R::Speed, study::Dimension::Speed)};
}

QString StudyInputPanel::TablePath() const { return tableEdit->text().trimmed(); }

study::Case StudyInputPanel::Chosen() const {
    study::Case c = base_;
    for (const auto& [key, chooser] : choosers_) {
        study::FindCaseKey(key.toStdString())->write_choice(c, desktop::Chosen(chooser));
    }
    return c;
}

bool StudyInputPanel::RowShown(const QString& key) const {
    const auto row = rows_.find(key);
    return row != rows_.end() && !row->second->isHidden();
}

void StudyInputPanel::SetSolution(std::shared_ptr<const study::Result> result) { solution_ = std::move(result); }

void StudyInputPanel::ShowCase(const study::Case& c) {
    base_ = c;
    shown_ = c;
    solution_.reset();
    for (const auto& [key, chooser] : choosers_) Choose(chooser, study::FindCaseKey(key.toStdString())->read_choice(c));
    for (const Pair& pair : pairs_) {
        // The key whose optional value the case sets is chosen; else the one with a plain value.
        study::Case copy = c;
        const auto set = [&](int i) {
            const study::KeySlot slot = pair.keys[i]->slot(copy);
            return slot.optional && slot.optional->has_value();
        };
        Choose(pair.chooser, set(1) ? 1 : set(0) ? 0 : pair.keys[0]->slot(copy).plain ? 0 : 1);
    }
    for (const auto& [key, field] : fields_) {
        // An optional quantity the case does not set shows empty.
        study::Case copy = c;
        const study::KeySlot slot = study::FindCaseKey(key.toStdString())->slot(copy);
        field->Show(slot.plain ? std::optional<double>(*slot.plain) : *slot.optional);
    }
    ShowRelevantRows();
    ClearMarks();
}

void StudyInputPanel::SetTablePath(const QString& path) {
    tableEdit->setText(path);
    // An empty path keeps the points the case came with.
    tableEdit->setPlaceholderText(base_.blade.table_x.empty() ? QString() : "the points of the opened case");
}

std::optional<study::Case> StudyInputPanel::ReadCase() {
    // A refusal of the case as a whole belongs to the values it was given.
    caseReason->hide();
    study::Case c = Chosen();
    bool usable = true;
    for (const auto& [key, field] : fields_) {
        if (!RowShown(key)) continue;
        const StudyQuantityField::Reading reading = field->Read();
        if (!reading.reason.isEmpty()) {
            field->MarkRefused(reading.reason);
            usable = false;
            continue;
        }
        field->ClearMark();
        const std::string k = key.toStdString();
        if (!reading.si) {
            // Left empty: an optional quantity is not set.
            if (std::optional<double>* optional = study::FindCaseKey(k)->slot(c).optional) optional->reset();
            continue;
        }
        study::SetQuantity(c, k, *reading.si);
    }
    // Of two partners one not shown is not given.
    for (const Pair& pair : pairs_) {
        for (const study::CaseKey* k : pair.keys) {
            if (std::optional<double>* optional = k->slot(c).optional; optional && !RowShown(TableText(k->key)))
                optional->reset();
        }
    }
    tableReason->hide();
    if (c.blade.shape == study::GapShape::Table && !(TablePath().isEmpty() && !c.blade.table_x.empty())) {
        try {
            const cases::GapTable table = cases::ReadGapTable(TablePath().toStdString());
            c.blade.table_x = table.x;
            c.blade.table_h = table.h;
            c.blade.length = table.x.back();
        } catch (const std::exception& error) {
            tableReason->setText(QString::fromStdString(error.what()));
            tableReason->show();
            usable = false;
        }
    }
    if (!usable) return std::nullopt;
    return c;
}

void StudyInputPanel::MarkRefused(const QString& key, const QString& reason) {
    ClearMarks();
    if (StudyQuantityField* field = Field(key); field && RowShown(key)) {
        field->MarkRefused(reason);
        return;
    }
    // A key without a shown field of its own (the gap table, the case as a
    // whole): the reason goes to the table's row or above the groups.
    QLabel* label = key == tableKey_ && RowShown(key) ? tableReason : caseReason;
    label->setText(reason);
    label->show();
}

void StudyInputPanel::ClearMarks() {
    for (const auto& [key, field] : fields_) field->ClearMark();
    tableReason->hide();
    caseReason->hide();
}

QString StudyInputPanel::ConditionsText(const std::map<QString, QString>& replaced) const {
    QStringList parts;
    for (const study::CaseKey& k : study::CaseKeys()) {
        const QString key = TableText(k.key);
        if (const QComboBox* chooser = Chooser(key); chooser && choosers_.count(key) && RowShown(key)) {
            parts << QString("%1 %2").arg(TableText(k.label).toLower(), chooser->currentText().toLower());
        }
    }
    for (const StudyQuantity& quantity : StudyQuantities()) {
        const StudyQuantityField* field = Field(quantity.key);
        const QString text = field->valueEdit->text().trimmed();
        if (field->isHidden() || text.isEmpty()) continue;
        if (const auto found = replaced.find(quantity.key); found != replaced.end()) {
            parts << QString("%1 %2").arg(quantity.symbol, found->second);
            continue;
        }
        parts << QString("%1 = %2 %3").arg(quantity.symbol, text, field->Unit().name).trimmed();
    }
    return parts.join(", ");
}

void StudyInputPanel::ChooseTable() {
    const QString file = QFileDialog::getOpenFileName(this, "Gap table", TablePath(), "CSV table (*.csv);;All files (*)");
    if (file.isEmpty()) return;
    tableEdit->setText(file);
    emit changed();
}

}  // namespace velmora::desktop

// What the study window's choices do: the rows of the keys a case of the
// chosen shape, liquid model, mode, mounting and cover needs, as the case
// keys' table says (study/case_keys.h), and what a switch of model or mode
// carries into the fields.
#include "desktop/study/StudyInputPanel.h"

#include <QComboBox>
#include <QLabel>
#include <tuple>

#include "study/study.h"

namespace velmora::desktop {

namespace {

int Chosen(const QComboBox* chooser) { return chooser->currentData().toInt(); }

// What a case solves: a switch of it carries the solution into the fields.
auto Task(const study::Case& c) { return std::make_tuple(c.process.mode, c.process.target_unknown); }

}  // namespace

void StudyInputPanel::ChoiceChanged() {
    const study::Case chosen = Chosen();
    CarryViscosity();
    if (Task(chosen) != Task(shown_)) CarrySolution();
    shown_ = chosen;
    ShowRelevantRows();
    emit changed();
}

namespace {

// Whether the window offers a field for a key the case needs so: what must
// or may be given, and the value a search starts from. What the engine
// solves, what the gap table gives, what the case refuses or ignores has none.
bool Offered(study::Need need) {
    switch (need) {
    case study::Need::Given:
    case study::Need::Either:
    case study::Need::Defaulted:
    case study::Need::Optional:
    case study::Need::Start:
        return true;
    case study::Need::Solved:
    case study::Need::FromTable:
    case study::Need::Refused:
    case study::Need::Ignored:
        break;
    }
    return false;
}

study::Need NeedOf(const QString& key, const study::Case& c) {
    return study::NeedIn(*study::FindCaseKey(key.toStdString()), c);
}

}  // namespace

bool StudyInputPanel::Relevant(const QString& key, const study::Case& c) {
    const study::CaseKey& k = *study::FindCaseKey(key.toStdString());
    return Offered(study::NeedIn(k, c)) || study::PicksUses(k, c);
}

StudyInputPanel::PairShown StudyInputPanel::ShownOfPair(const Pair& pair, const study::Case& c) {
    const study::Need first = study::NeedIn(*pair.keys[0], c), second = study::NeedIn(*pair.keys[1], c);
    // Either of the two may be given: the chooser picks it. Otherwise a key
    // the case takes alone is shown, and one that could only clash with its
    // partner (either of them, where the partner must be given) is not.
    if (first == study::Need::Either && second == study::Need::Either) {
        const int chosen = desktop::Chosen(pair.chooser);
        return {true, chosen == 0, chosen == 1};
    }
    const auto alone = [](study::Need n) { return Offered(n) && n != study::Need::Either; };
    return {false, alone(first), alone(second)};
}

void StudyInputPanel::ShowRelevantRows() {
    // The choices as chosen and the values as typed (a soft roll's modulus
    // is shown once its cover has a thickness).
    study::Case c = Chosen();
    for (const auto& [key, field] : fields_) {
        if (const std::optional<double> si = field->Read().si) study::SetQuantity(c, key.toStdString(), *si);
    }
    for (const auto& [key, row] : rows_) ShowRow(row, Relevant(key, c));
    for (const Pair& pair : pairs_) {
        const QString first = TableText(pair.keys[0]->key), second = TableText(pair.keys[1]->key);
        const PairShown shown = ShownOfPair(pair, c);
        ShowRow(pair.chooser, shown.chooser);
        ShowRow(rows_.at(first), shown.first);
        ShowRow(rows_.at(second), shown.second);
    }
    // A value the engine starts a search from says so.
    for (const auto& [key, label] : labels_) {
        const StudyQuantity& quantity = *FindQuantity(key);
        const bool start = NeedOf(key, c) == study::Need::Start;
        label->setText(QString("%1 %2%3").arg(quantity.label, quantity.symbol, start ? " (start)" : ""));
        label->setToolTip(start ? QString("The engine finds it: its search starts from this value.") : QString());
    }
}

// A new liquid model starts from the viscosity of the one left: eta0 = mu
// and K = mu (at n = 1 the same liquid; otherwise the same viscosity at a
// shear rate of 1/s, which is K), and back. A model's viscosity is its
// first viscosity or consistency in the table's order.
void StudyInputPanel::CarryViscosity() {
    const study::Case next = Chosen();
    if (next.liquid.model == shown_.liquid.model) return;
    const auto viscosityOf = [this](const study::Case& c) -> StudyQuantityField* {
        for (const study::CaseKey& k : study::CaseKeys()) {
            const bool viscous = k.dimension == study::Dimension::Viscosity || k.dimension == study::Dimension::Consistency;
            if (viscous && Relevant(TableText(k.key), c)) return Field(TableText(k.key));
        }
        return nullptr;
    };
    StudyQuantityField* from = viscosityOf(shown_);
    StudyQuantityField* to = viscosityOf(next);
    if (!from || !to) return;
    const StudyQuantityField::Reading reading = from->Read();
    if (!reading.si) return;
    to->Show(reading.si);
    if (shown_.liquid.model == study::LiquidModel::Newtonian) Field("liquid.index")->Show(1.0);
}

// A new mode starts from the current solution: each field the new mode
// shows takes the value the solve found or used (the solved gap, speed or
// load, the load and the coat weight the case gave).
void StudyInputPanel::CarrySolution() {
    if (!solution_) return;
    const study::Result& r = *solution_;
    study::Case solved = r.inputs;
    solved.blade.exit_gap = r.exit_gap;
    solved.process.load = r.load;
    if (r.wet_coat_weight) solved.process.target_coat_weight = *r.wet_coat_weight;
    const study::Case next = Chosen();
    for (const auto& [key, field] : fields_) {
        // What may be left out keeps what was typed (a load in target mode
        // by the speed would float the blade).
        const study::Need need = NeedOf(key, next);
        if (!Relevant(key, next) || need == study::Need::Defaulted || need == study::Need::Optional) continue;
        study::Case copy = solved;
        const study::KeySlot slot = study::FindCaseKey(key.toStdString())->slot(copy);
        const std::optional<double> value = slot.plain ? std::optional<double>(*slot.plain) : *slot.optional;
        if (value && field->Read().si != value) field->Show(value);
    }
}

}  // namespace velmora::desktop

#include "desktop/study/StudyQuantities.h"

namespace velmora::desktop {

namespace {

QString Text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

}  // namespace

const std::vector<StudyQuantity>& StudyQuantities() {
    static const std::vector<StudyQuantity> quantities = [] {
        std::vector<StudyQuantity> list;
        for (const study::CaseKey& k : study::CaseKeys()) {
            if (!study::IsNumeric(k) || k.group == study::KeyGroup::None) continue;
            list.push_back({Text(k.key), Text(k.label), Text(k.symbol), Text(k.help), k.dimension, k.group,
                            Text(k.shown_unit), k.may_be_empty});
        }
        return list;
    }();
    return quantities;
}

const StudyQuantity* FindQuantity(const QString& key) {
    for (const StudyQuantity& quantity : StudyQuantities()) {
        if (key == quantity.key) return &quantity;
    }
    return nullptr;
}

QString HelpText(const StudyQuantity& quantity) {
    return QString("%1, symbol %2 (%3 in a case file)\n\n%4")
        .arg(quantity.label, quantity.symbol, quantity.key, quantity.definition);
}

}  // namespace velmora::desktop

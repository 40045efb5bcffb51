#pragma once
// Numbers as a person types and reads them in the study window: by the
// rules of the locale (QLocale(), the system's unless set), never with a
// group separator. Text whose separator could mean a group or a decimal
// ("1,000" where ',' groups thousands) is refused with both readings
// offered, rather than guessed; a lone separator that cannot be a group
// ("2,5", "0.125") is read as the decimal separator, whichever it is.
#include <QLocale>
#include <QString>
#include <optional>

namespace velmora::desktop {

struct NumberReading {
    std::optional<double> value;
    QString reason;  // why the text is not read; empty when it is
};

// Reads "1.5", "-2,5e-3", "1e6"; refuses "1,000" ("“1,000”: use 1000 or
// 1.000"), "1,000.5", "1.2.3", "abc", an empty text and infinities.
NumberReading ReadNumber(const QString& text, const QLocale& locale = QLocale());
// `value` with `digits` significant digits, the locale's decimal separator
// and no group separator.
QString NumberText(double value, int digits, const QLocale& locale = QLocale());

}  // namespace velmora::desktop

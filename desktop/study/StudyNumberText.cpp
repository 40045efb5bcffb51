#include "desktop/study/StudyNumberText.h"

#include <QRegularExpression>
#include <cmath>

namespace velmora::desktop {

NumberReading ReadNumber(const QString& typed, const QLocale& locale) {
    QString text = typed.trimmed();
    text.replace(QChar(0x2212), '-');  // the minus sign
    const QString quoted = QString("“%1”").arg(typed.trimmed());
    static const QRegularExpression shape("^([+-]?)([0-9.,]*[0-9][0-9.,]*|[0-9.,]*)([eE][+-]?[0-9]+)?$");
    const QRegularExpressionMatch match = shape.match(text);
    if (text.isEmpty() || !match.hasMatch() || match.captured(2).isEmpty()) {
        return {std::nullopt, quoted + " is not a number."};
    }
    const QString sign = match.captured(1), exponent = match.captured(3);
    QString mantissa = match.captured(2);
    const QString decimal = locale.decimalPoint();
    const QChar own = decimal.isEmpty() ? QChar('.') : decimal.front();
    const qsizetype commas = mantissa.count(','), points = mantissa.count('.');
    if (commas + points > 1) {
        // Separators of both kinds, or one repeated: groups of digits.
        const qsizetype last = std::max(mantissa.lastIndexOf(','), mantissa.lastIndexOf('.'));
        const bool lastIsDecimal = commas > 0 && points > 0 && mantissa.count(mantissa[last]) == 1;
        QString plain = mantissa;
        if (lastIsDecimal) {
            const QString whole = mantissa.left(last).remove(',').remove('.');
            plain = whole + own + mantissa.mid(last + 1);
        } else {
            plain.remove(',').remove('.');
        }
        return {std::nullopt, QString("%1: type it without group separators, as %2.").arg(quoted, sign + plain + exponent)};
    }
    if (commas + points == 1) {
        const QChar separator = commas ? QChar(',') : QChar('.');
        const qsizetype at = mantissa.indexOf(separator);
        const QString before = mantissa.left(at), after = mantissa.mid(at + 1);
        // The locale's own decimal separator is one; the other reads as a
        // decimal separator too unless it could group thousands.
        const bool couldGroup = before.size() >= 1 && before.size() <= 3 && before != "0" && after.size() == 3;
        if (separator != own && couldGroup) {
            return {std::nullopt, QString("%1: use %2 or %3").arg(quoted, sign + before + after,
                                                                  sign + before + own + after)};
        }
        mantissa = before + '.' + after;
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(sign + mantissa + exponent, &ok);
    if (!ok || !std::isfinite(value)) return {std::nullopt, quoted + " is not a number."};
    return {value, {}};
}

QString NumberText(double value, int digits, const QLocale& locale) {
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(value, 'g', digits);
}

}  // namespace velmora::desktop

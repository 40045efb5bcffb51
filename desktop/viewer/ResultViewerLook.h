#pragma once
// What the result viewer's panels share: the colours of pressure, closed
// form, backflow and guides, and its texts. Private to desktop/viewer.
#include <QColor>
#include <QFontDatabase>
#include <QLabel>
#include <QString>

#include "report/result_reader.h"

namespace velmora::desktop::viewer_look {

inline const QColor PressureColour(0, 90, 200);
inline const QColor ClosedFormColour(230, 120, 0);
inline const QColor BackflowColour(220, 0, 0);
inline const QColor GuideColour(140, 140, 140);

// A number of the report as the file prints it.
inline QString Text(const TPrintedNumber& number) {
    return QString::fromUtf8(number.Text.data(), static_cast<qsizetype>(number.Text.size()));
}

// A label of selectable plain text, fixed-pitch or wrapped.
inline QLabel* NewText(const QString& text, bool fixedPitch) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (fixedPitch) {
        label->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    } else {
        label->setWordWrap(true);
    }
    return label;
}

}  // namespace velmora::desktop::viewer_look

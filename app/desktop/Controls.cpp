/*
 * Draws and arranges controls that sit at pixel positions instead of in layouts. The free
 * functions set font, colour and place, and the classes build on them; labels and captions are
 * measured from the font set in their constructors. The panel and the group box paint their own
 * frames. In the radio group a new choice passes through the toggle handler to the Click signal,
 * while SetItemIndex mutes that signal.
 */
#include "Controls.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>

namespace velmora::desktop {

QFont WindowFont(int pixelHeight) {
    QFont font;
    // IPA P Gothic (Debian fonts-ipafont-gothic) first, then other faces
    // that hold Japanese text and the Greek mu.
    font.setFamilies({"IPAPGothic", "IPA Pゴシック", "Noto Sans CJK JP", "Droid Sans Fallback", "VL PGothic",
                      "TakaoPGothic", "DejaVu Sans"});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    // These faces set Latin text about 8 % wider than the one the layout
    // was designed with; condensing them slightly keeps every designed text
    // inside its panel.
    font.setStretch(92);
    return font;
}

bool IsEnterKey(const QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter arrives with KeypadModifier set, so that bit is masked out before the
    // test for no modifiers.
    return enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void Place(QWidget* control, int left, int top, int width, int height) {
    control->setGeometry(left, top, width, height);
}

void SetFontColor(QWidget* control, QRgb color) {
    QPalette palette = control->palette();
    // The Disabled group is left alone, so a disabled control keeps its greyed text.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, QColor(color));
        palette.setColor(group, QPalette::Text, QColor(color));
        palette.setColor(group, QPalette::ButtonText, QColor(color));
    }
    control->setPalette(palette);
}

// ---------------------------------------------------------------- TPanel

TPanel::TPanel(QWidget* parent, TBevel outer, TBevel inner) : QFrame(parent), outer_(outer), inner_(inner) {
    setFrameStyle(QFrame::NoFrame);
    const int width = (outer != bvNone ? 1 : 0) + (inner != bvNone ? 1 : 0);
    setContentsMargins(width, width, width, width);
}

void TPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect r = rect();
    const QColor light = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    // The outer bevel is drawn first and r then shrinks by one pixel on all sides, so the inner
    // one lies inside it. A skipped bevel leaves r as it is, so an inner bevel alone sits at the
    // edge.
    for (TBevel bevel : {outer_, inner_}) {
        if (bevel == bvNone) continue;
        const QColor topLeft = bevel == bvRaised ? light : shadow;
        const QColor bottomRight = bevel == bvRaised ? shadow : light;
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
        r.adjust(1, 1, -1, -1);
    }
}

// ---------------------------------------------------------------- TLabel

TLabel::TLabel(QWidget* parent, int left, int top, const QString& caption, int pixelHeight, QRgb color)
    : QLabel(parent) {
    setFont(WindowFont(pixelHeight));
    SetFontColor(this, color);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMargin(0);
    setIndent(0);
    setTextFormat(Qt::PlainText);
    move(left, top);
    SetCaption(caption);
}

void TLabel::SetCaption(const QString& caption) {
    setText(caption);
    const QFontMetrics metrics(font());
    resize(metrics.horizontalAdvance(caption), metrics.height());
}

// ---------------------------------------------------------------- TGroupBox

TGroupBox::TGroupBox(QWidget* parent, const QString& caption, int pixelHeight, QRgb captionColor)
    : QGroupBox(caption, parent) {
    setFont(WindowFont(pixelHeight));
    SetFontColor(this, captionColor);
}

void TGroupBox::paintEvent(QPaintEvent*) {
    // An etched frame whose top line runs through the middle of the caption,
    // and the caption 8 pixels from the left on the box's own background.
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int textHeight = metrics.height();
    const int top = textHeight / 2 - 1;
    // Light goes first, one pixel right and down, and the dark rectangle over it, which gives the
    // etched look. With a text height of 16, top is 7, so the dark line runs at row 7 and the
    // light one at row 8.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(QRect(1, top + 1, width() - 2, height() - top - 2));
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(QRect(0, top, width() - 2, height() - top - 2));
    if (title().isEmpty()) return;
    const QRect caption(8, 0, metrics.horizontalAdvance(title()), textHeight);
    painter.fillRect(caption, palette().brush(QPalette::Window));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title());
}

// ---------------------------------------------------------------- TEdit

TEdit::TEdit(QWidget* parent, const QString& text) : QLineEdit(text, parent) {}

// ---------------------------------------------------------------- TRadioGroup

TRadioGroup::TRadioGroup(QWidget* parent, const QString& caption, const QStringList& items, int pixelHeight)
    : TGroupBox(parent, caption, pixelHeight, clWindowText) {
    group_.setExclusive(true);
    for (const QString& text : items) {
        auto* button = new QRadioButton(text, this);
        // The id equals the item's position in buttons_, so checkedId() serves as ItemIndex and is
        // -1 when nothing is selected.
        group_.addButton(button, static_cast<int>(buttons_.size()));
        buttons_.push_back(button);
    }
    connect(&group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        // A change of selection toggles two buttons, the old one off and the new one on; passing
        // over the first gives one Click per change.
        if (!checked) return;
        FixTabStops();
        if (!silent_) emit Click();
    });
    FixTabStops();
}

void TRadioGroup::ArrangeButtons() {
    // One column: the items share the height below the caption line evenly,
    // starting 8 pixels in from the left edge.
    if (buttons_.empty()) return;
    const int textHeight = QFontMetrics(font()).height();
    const int count = Count();
    const int space = height() - textHeight - 5;
    // Whole division leaves up to count - 1 pixels over, half of which go above the first item.
    // For height 102, text height 14 and 3 items, space is 83, buttonHeight 27 and topMargin 16,
    // so the items start at 16, 43 and 70.
    const int buttonHeight = space / count;
    const int topMargin = textHeight + 1 + (space % count) / 2;
    const int buttonWidth = width() - 10;
    for (int i = 0; i < count; ++i) Place(Item(i), 8, topMargin + i * buttonHeight, buttonWidth, buttonHeight);
}

int TRadioGroup::ItemIndex() const { return group_.checkedId(); }

void TRadioGroup::SetItemIndex(int index) {
    // setChecked runs the toggle handler before it returns, so the flag has to be set around it to
    // hold back Click.
    silent_ = true;
    if (index >= 0 && index < Count()) {
        Item(index)->setChecked(true);
    } else if (QAbstractButton* checked = group_.checkedButton()) {
        // An exclusive group refuses to uncheck its selected button, so exclusivity is lifted for
        // that moment.
        group_.setExclusive(false);
        checked->setChecked(false);
        group_.setExclusive(true);
    }
    silent_ = false;
    // The handler ignores buttons going off, so clearing the selection needs this call to make the
    // first item the tab stop.
    FixTabStops();
}

void TRadioGroup::FixTabStops() {
    // The selected item (or the first when none is) is the group's one tab stop.
    const int selected = ItemIndex() < 0 ? 0 : ItemIndex();
    for (int i = 0; i < Count(); ++i) Item(i)->setFocusPolicy(i == selected ? Qt::StrongFocus : Qt::ClickFocus);
}

// ---------------------------------------------------------------- TBitBtn

TBitBtn::TBitBtn(QWidget* parent, const QString& caption, const QIcon& glyph, int pixelHeight)
    : QPushButton(glyph, caption, parent) {
    setFont(WindowFont(pixelHeight));
    setIconSize(QSize(18, 18));
    setFocusPolicy(Qt::ClickFocus);
}

void TBitBtn::keyPressEvent(QKeyEvent* event) {
    if (IsEnterKey(event)) {
        // A push button that is neither default nor auto-default ignores Enter, so the press is
        // made here; returning keeps the key from also reaching a dialog's default button.
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

// ---------------------------------------------------------------- TImage

TImage::TImage(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMargin(0);
    setScaledContents(false);
}

void TImage::SetPicture(const QImage& picture) { setPixmap(QPixmap::fromImage(picture)); }

}  // namespace velmora::desktop

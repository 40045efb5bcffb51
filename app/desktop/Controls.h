#pragma once
// A thin control layer on Qt Widgets in the manner of the window toolkit the
// program was designed with: every control sits at a fixed pixel position
// in its parent, labels size themselves to their text, and fonts are given
// by their character height in pixels.
#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <vector>

namespace velmora::desktop {

// The named colours of the designed windows.
inline constexpr QRgb clBlue = qRgb(0, 0, 255);
inline constexpr QRgb clRed = qRgb(255, 0, 0);
inline constexpr QRgb clMaroon = qRgb(128, 0, 0);
inline constexpr QRgb clBlack = qRgb(0, 0, 0);
inline constexpr QRgb clWindowText = qRgb(0, 0, 0);

// The window font (a proportional Japanese sans-serif face that also holds
// the Greek letters) at the given character height in pixels.
QFont WindowFont(int pixelHeight);

// Enter or the keypad's Enter without Shift, Ctrl or Alt.
bool IsEnterKey(const QKeyEvent* event);

// Puts a control at left, top with the given size inside its parent.
void Place(QWidget* control, int left, int top, int width, int height);

// Sets the colour of a control's text (window text, edit text and button
// text roles of its palette).
void SetFontColor(QWidget* control, QRgb color);

// A panel: a plain area with an outer and an inner one-pixel bevel.
class TPanel : public QFrame {
    Q_OBJECT
public:
    enum TBevel { bvNone, bvRaised, bvLowered };
    TPanel(QWidget* parent, TBevel outer, TBevel inner);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TBevel outer_;
    TBevel inner_;
};

// A label that is always exactly as large as its text.
class TLabel : public QLabel {
    Q_OBJECT
public:
    TLabel(QWidget* parent, int left, int top, const QString& caption, int pixelHeight, QRgb color);
    void SetCaption(const QString& caption);
};

// A group box with a caption in its own font height and colour.
class TGroupBox : public QGroupBox {
    Q_OBJECT
public:
    TGroupBox(QWidget* parent, const QString& caption, int pixelHeight, QRgb captionColor);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A one-line edit box.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    TEdit(QWidget* parent, const QString& text);
};

// A radio group: a captioned box with one column of items, exactly one of
// them selected. Only the selected item takes the Tab key.
class TRadioGroup : public TGroupBox {
    Q_OBJECT
public:
    TRadioGroup(QWidget* parent, const QString& caption, const QStringList& items, int pixelHeight);
    // Lays the items out inside the box; call after the box has its size.
    void ArrangeButtons();

    int ItemIndex() const;
    // Selects an item without announcing it.
    void SetItemIndex(int index);
    QRadioButton* Item(int index) const { return buttons_[static_cast<std::size_t>(index)]; }
    int Count() const { return static_cast<int>(buttons_.size()); }

signals:
    // The selection has moved to another item (which is already selected).
    void Click();

private:
    void FixTabStops();

    QButtonGroup group_;
    std::vector<QRadioButton*> buttons_;
    bool silent_ = false;
};

// A push button with a glyph left of its caption, both centred together
// 4 pixels apart. It takes the focus only by a click, and Enter or Space
// pressed while it has the focus presses it.
class TBitBtn : public QPushButton {
    Q_OBJECT
public:
    TBitBtn(QWidget* parent, const QString& caption, const QIcon& glyph, int pixelHeight);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// An image area showing its picture unscaled at its top-left corner; what
// does not fit is cut off.
class TImage : public QLabel {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent);
    void SetPicture(const QImage& picture);
};

}  // namespace velmora::desktop

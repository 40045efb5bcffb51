#pragma once
// What every window of the calculator shares: its font, the colours of its
// texts, the Enter key and the placing of a control at a fixed pixel
// position. The calculator's windows have a fixed pixel layout (96 pixels
// per inch, a 12-pixel text height); every control sits at a fixed place in
// its parent and keeps it when the window is resized.
#include <QFont>
#include <QKeyEvent>
#include <QRgb>
#include <QWidget>

namespace velmora::desktop {

// Text colours by what they mark.
inline constexpr QRgb WindowTextColour = qRgb(0, 0, 0);        // captions, buttons, the boxes' texts
inline constexpr QRgb ConditionLabelColour = qRgb(0, 0, 255);  // the condition labels, the dialog's message
inline constexpr QRgb ResultNameCaptionColour = qRgb(255, 0, 0);  // "Save File Name"
inline constexpr QRgb CreditColour = qRgb(128, 0, 0);          // the completion dialog's credit line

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

}  // namespace velmora::desktop

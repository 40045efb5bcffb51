#pragma once
// Pictures of the study window written to PNG (at a chosen size and
// resolution) and SVG, with the case's conditions as a caption below.
#include <QSize>
#include <QString>
#include <functional>

class QPainter;
class QRectF;
class QWidget;

namespace velmora::desktop {

// Draws a picture into the given rectangle.
using PictureRenderer = std::function<void(QPainter&, const QRectF&)>;

// How much larger than on a 96 dpi screen text must be drawn on the
// painter's device to keep its size in points (at least 1).
double ExportScale(const QPainter& painter);
// The renderer of a chart view or of the gap picture.
PictureRenderer RendererOf(QWidget* picture);

// Both throw std::runtime_error naming the file when it cannot be written.
// `size` is in pixels; `dpi` is stored in the PNG and scales the text.
void ExportPng(const PictureRenderer& draw, const QString& caption, const QString& file, QSize size, int dpi);
void ExportSvg(const PictureRenderer& draw, const QString& caption, const QString& file, QSize size);

// Asks for the file, its format (from the suffix), size and resolution,
// and exports; errors are shown in a message box.
void ExportPictureInteractively(QWidget* parent, QWidget* picture, const QString& caption, const QString& name);

}  // namespace velmora::desktop

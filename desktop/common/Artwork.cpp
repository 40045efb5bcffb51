/*
 * Paints the program's pictures and icons in code with QPainter, so no image files are loaded
 * here. Each function fills a QImage in fixed pixel coordinates, and the icon functions convert
 * the result to a QPixmap inside a QIcon. Since QPixmap needs a QGuiApplication, the icon
 * functions may be called only once that exists. Small helpers draw the arrows and labels and grey
 * out an image. The two button glyphs and the application icon are built on first use and kept,
 * while folder and drive icons are painted anew at each call.
 */
#include "desktop/common/Artwork.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <cmath>

#include "desktop/common/WindowLook.h"

namespace velmora::desktop {

namespace {

// The background, liquid and film colours are shared by the gap picture and the application icon,
// so a change here shows in both.
const QColor PictureBackground(255, 255, 192);
const QColor LiquidColor(170, 215, 255);
const QColor LiquidEdgeColor(40, 110, 200);
const QColor FilmColor(255, 150, 40);
const QColor FilmEdgeColor(190, 90, 0);
const QColor LineColor(0, 0, 0);

// A line from `from` to `to` with a filled head at `to`.
void DrawArrow(QPainter& painter, QPointF from, QPointF to, qreal headLength = 6.0, qreal headWidth = 3.0) {
    painter.drawLine(from, to);
    const QLineF shaft(to, from);
    const qreal length = shaft.length();
    // With both ends at the same point there is no direction, and the division below would be by
    // zero.
    if (length <= 0.0) return;
    // The unit vector points from the tip back along the shaft, and headWidth counts to each side
    // of it. An arrow from (155, 22) to (90, 22) with the default head has its base at (96, 22)
    // and its corners at (96, 25) and (96, 19).
    const QPointF along = (from - to) / length;
    const QPointF across(-along.y(), along.x());
    const QPointF base = to + along * headLength;
    const QPolygonF head({to, base + across * headWidth, base - across * headWidth});
    painter.save();
    // The head is filled in the pen's colour; save and restore keep the caller's brush.
    painter.setBrush(painter.pen().color());
    painter.drawPolygon(head);
    painter.restore();
}

// A vertical dimension between two heights at x, with heads at both ends.
void DrawVerticalDimension(QPainter& painter, qreal x, qreal top, qreal bottom) {
    // Two arrows run outward from the middle because DrawArrow puts a head at one end. Each half
    // should be longer than its 4 px head.
    const qreal middle = (top + bottom) / 2.0;
    DrawArrow(painter, QPointF(x, middle), QPointF(x, top), 4.0, 2.0);
    DrawArrow(painter, QPointF(x, middle), QPointF(x, bottom), 4.0, 2.0);
}

// QPainter places text by its baseline. Adding the ascent lets callers give the top edge instead,
// measured with the font set on the painter at that moment.
void DrawText(QPainter& painter, qreal left, qreal top, const QString& text) {
    const QFontMetricsF metrics(painter.font());
    painter.drawText(QPointF(left, top + metrics.ascent()), text);
}

QImage GreyedCopy(const QImage& image) {
    // Converted so that each pixel is one QRgb whose colour is not multiplied by its alpha; the
    // loop relies on both.
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            // Halves the contrast and lifts it into the middle range: black becomes 96 and white
            // 96 + 127 = 223. Alpha is kept, so the outline of the glyph does not change.
            const int level = 96 + qGray(line[x]) / 2;
            line[x] = qRgba(level, level, level, qAlpha(line[x]));
        }
    }
    return grey;
}

QImage TransparentImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Supplies the disabled look explicitly, so Qt does not derive one from the normal pixmap.
QIcon IconOf(const QImage& normal, const QImage& disabled) {
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(normal), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(disabled), QIcon::Disabled);
    return icon;
}

}  // namespace

// Painted from back to front: the liquid first, then film and blade over it, then the dimensions
// and letters. The letters and arrows are placed by hand, so moving an edge means checking their
// coordinates too.
QImage CoatingGapPicture() {
    QImage image(300, 170, QImage::Format_RGB888);
    image.fill(PictureBackground);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // Geometry: exit edge at x = 90, inlet edge at x = 220, film surface at
    // y = 122; the gap grows from 18 px at the exit to 48 px at the inlet.
    const qreal exitX = 90, inletX = 220, bladeTop = 34, exitFace = 104, inletFace = 74, film = 122;

    // Coated layer left on the film beyond the exit edge.
    painter.setPen(Qt::NoPen);
    painter.setBrush(LiquidColor);
    painter.drawRect(QRectF(10, film - 8, exitX - 10, 8));
    // Liquid in the gap and the bead standing against the inlet edge.
    QPainterPath liquid;
    liquid.moveTo(exitX, exitFace);
    liquid.lineTo(inletX, inletFace);
    liquid.lineTo(inletX, 60);
    // The bead starts at y = 60, 14 px above the blade's lower corner at the inlet, and runs down
    // to the film at x = 260.
    liquid.cubicTo(242, 62, 258, 92, 260, film);
    liquid.lineTo(exitX, film);
    liquid.closeSubpath();
    painter.drawPath(liquid);
    // The liquid was filled without a pen, and the outline is drawn just where its surface is
    // free: along the bead and on top of the coated layer. The curve repeats the one in the filled
    // shape, so both must be changed together.
    painter.setPen(QPen(LiquidEdgeColor, 1.2));
    painter.setBrush(Qt::NoBrush);
    QPainterPath bead;
    bead.moveTo(inletX, 60);
    bead.cubicTo(242, 62, 258, 92, 260, film);
    painter.drawPath(bead);
    painter.drawLine(QPointF(10, film - 8), QPointF(exitX, film - 8));

    // Base film.
    painter.setPen(QPen(FilmEdgeColor, 1));
    painter.setBrush(FilmColor);
    painter.drawRect(QRectF(8, film, 284, 9));

    // Blade: a hatched block whose lower face rises from the exit edge to the inlet edge.
    const QPolygonF blade({QPointF(exitX, bladeTop), QPointF(inletX, bladeTop), QPointF(inletX, inletFace),
                           QPointF(exitX, exitFace)});
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(230, 230, 230));
    painter.drawPolygon(blade);
    // The clip cuts the hatching to the blade. It has to be undone by restore, or everything drawn
    // later would be cut off too.
    painter.save();
    QPainterPath clip;
    clip.addPolygon(blade);
    painter.setClipPath(clip);
    painter.setPen(QPen(QColor(70, 70, 70), 1));
    // The lines climb 78 px over 80 px, close to 45 degrees. Starting 80 px left of the exit edge,
    // the first one reaches the blade's top left corner, and the last starts at x = 227, beyond
    // the inlet edge, so no part stays unhatched.
    for (qreal x = exitX - 80; x < inletX + 10; x += 7) painter.drawLine(QPointF(x, exitFace + 4), QPointF(x + 80, bladeTop - 4));
    painter.restore();
    // The outline comes after the hatching so that it covers the cut ends of the lines.
    painter.setPen(QPen(LineColor, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(blade);

    QFont labelFont = WindowFont(13);
    labelFont.setItalic(true);
    painter.setFont(labelFont);
    painter.setPen(QPen(LineColor, 1));

    // Blade width L above the blade.
    painter.drawLine(QPointF(exitX, 14), QPointF(exitX, bladeTop - 3));
    // Both arrows start at 155, halfway between 90 and 220, and together form one dimension line
    // with two heads.
    DrawArrow(painter, QPointF(155, 22), QPointF(exitX, 22));
    DrawArrow(painter, QPointF(155, 22), QPointF(inletX, 22));
    DrawText(painter, 151, 5, "L");

    // The inlet edge x = 0, with the direction of x.
    painter.save();
    // Set between save and restore, so the dash-dot pattern does not carry over to the arrows that
    // follow.
    painter.setPen(QPen(QColor(60, 60, 60), 1, Qt::DashDotLine));
    painter.drawLine(QPointF(inletX, 8), QPointF(inletX, 166));
    painter.restore();
    DrawText(painter, inletX + 5, 3, "x = 0");
    DrawArrow(painter, QPointF(inletX - 2, 157), QPointF(inletX - 40, 157));
    DrawText(painter, inletX - 52, 149, "x");

    // Film speed U under the film, pointing left.
    DrawArrow(painter, QPointF(172, 141), QPointF(112, 141));
    DrawText(painter, 177, 133, "U");

    // Gaps H0 at the exit edge and H1 at the inlet edge, layer H on the film.
    DrawVerticalDimension(painter, 96, 103, film - 1);
    DrawText(painter, 100, 106, "H0");
    DrawVerticalDimension(painter, 213, 76, film - 1);
    DrawText(painter, 192, 92, "H1");
    DrawArrow(painter, QPointF(40, 96), QPointF(40, film - 9), 5.0, 2.5);
    DrawText(painter, 45, 96, "H");
    return image;
}

QIcon OkGlyph() {
    static const QIcon icon = [] {
        QImage normal = TransparentImage(18, 18);
        QImage disabled = TransparentImage(18, 18);
        const QPolygonF check({QPointF(3.5, 9.5), QPointF(7.5, 13.5), QPointF(15, 4.5)});
        {
            // The inner block ends the painter before the image is turned into a pixmap.
            QPainter painter(&normal);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(QColor(0, 128, 0), 3.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter.drawPolyline(check);
        }
        {
            QPainter painter(&disabled);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(Qt::white, 3.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            // A white copy, one pixel down and to the right, lies under the grey check and gives
            // it an engraved look.
            painter.drawPolyline(check.translated(1, 1));
            painter.setPen(QPen(QColor(128, 128, 128), 3.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter.drawPolyline(check);
        }
        return IconOf(normal, disabled);
    }();
    return icon;
}

QIcon CloseGlyph() {
    static const QIcon icon = [] {
        QImage normal = TransparentImage(18, 18);
        {
            QPainter painter(&normal);
            // Exit sign: a green plate with a white arrow.
            painter.fillRect(QRect(4, 0, 12, 5), QColor(0, 150, 0));
            painter.setPen(Qt::white);
            painter.drawLine(6, 2, 13, 2);
            // The two points beside the line end, above and below it, form the arrow's head.
            painter.drawPoint(12, 1);
            painter.drawPoint(12, 3);
            // Door frame with the dark opening.
            painter.fillRect(QRect(7, 6, 9, 12), QColor(40, 40, 40));
            painter.setPen(QColor(96, 96, 96));
            // A one-pixel pen makes drawRect cover one column and one row more than its size, so 8
            // by 11 here frames exactly the 9 by 12 pixels filled before.
            painter.drawRect(QRect(7, 6, 8, 11));
            // The door leaf swung open to the left of its hinge.
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QColor(110, 60, 10));
            painter.setBrush(QColor(190, 120, 50));
            painter.drawPolygon(QPolygonF({QPointF(7.5, 6.5), QPointF(2.5, 8.5), QPointF(2.5, 17.5), QPointF(7.5, 17.5)}));
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(255, 220, 0));
            painter.drawEllipse(QPointF(4, 12.5), 0.9, 0.9);
        }
        return IconOf(normal, GreyedCopy(normal));
    }();
    return icon;
}

QIcon ApplicationIcon() {
    static const QIcon icon = [] {
        QImage image = TransparentImage(32, 32);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(128, 128, 64), 1));
        painter.setBrush(PictureBackground);
        painter.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 4, 4);
        // Liquid under the blade and the bead at its inlet edge.
        painter.setPen(Qt::NoPen);
        painter.setBrush(LiquidColor);
        QPainterPath liquid;
        // The upper edge follows the blade's lower face from (8, 20) to (22, 15); the step at x =
        // 8 leaves a layer 2 px thick on the film.
        liquid.moveTo(8, 20);
        liquid.lineTo(22, 15);
        liquid.lineTo(22, 12);
        liquid.cubicTo(26, 13, 28, 18, 28, 24);
        liquid.lineTo(3, 24);
        liquid.lineTo(3, 22);
        liquid.lineTo(8, 22);
        liquid.closeSubpath();
        painter.drawPath(liquid);
        // Blade.
        const QPolygonF blade({QPointF(8, 5), QPointF(22, 5), QPointF(22, 15), QPointF(8, 20)});
        painter.setBrush(QBrush(QColor(60, 60, 60), Qt::BDiagPattern));
        painter.setPen(QPen(Qt::black, 1.2));
        painter.drawPolygon(blade);
        // Film with its direction.
        painter.setPen(Qt::NoPen);
        painter.setBrush(FilmColor);
        painter.drawRect(QRectF(2, 24, 28, 3));
        painter.setPen(QPen(Qt::black, 1));
        DrawArrow(painter, QPointF(24, 29.5), QPointF(8, 29.5), 3.0, 1.5);
        // The painter is still in scope here, so it is ended explicitly before the image is
        // converted.
        painter.end();
        return QIcon(QPixmap::fromImage(image));
    }();
    return icon;
}

QIcon FolderIcon(FolderIconKind kind) {
    QImage image = TransparentImage(16, 16);
    QPainter painter(&image);
    const QColor edge(128, 96, 0);
    const QColor body(255, 220, 100);
    const QColor front(255, 240, 160);
    painter.setPen(edge);
    // Every kind other than Closed gets the open folder, and Current adds its mark on top of that.
    if (kind == FolderIconKind::Closed) {
        painter.setBrush(body);
        painter.drawRect(QRect(1, 4, 13, 9));
        painter.drawRect(QRect(1, 2, 5, 2));
    } else {
        painter.setBrush(body);
        painter.drawRect(QRect(1, 3, 12, 10));
        painter.drawRect(QRect(1, 1, 5, 2));
        painter.setBrush(front);
        painter.drawPolygon(QPolygon({QPoint(4, 7), QPoint(15, 7), QPoint(12, 13), QPoint(1, 13)}));
        if (kind == FolderIconKind::Current) {
            // The mark of the current folder.
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 160));
            painter.drawRect(QRect(7, 9, 4, 3));
        }
    }
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}

QIcon DriveIcon(DriveKind kind) {
    QImage image = TransparentImage(16, 16);
    QPainter painter(&image);
    painter.setPen(QColor(64, 64, 64));
    // There is no default case: a new DriveKind needs its own branch, otherwise its icon stays
    // fully transparent.
    switch (kind) {
        case DriveKind::CdRom:
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(QColor(210, 210, 230));
            painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            painter.setBrush(Qt::white);
            painter.drawEllipse(QRectF(6, 6, 4, 4));
            break;
        case DriveKind::RamDisk:
            painter.setBrush(QColor(0, 110, 60));
            painter.drawRect(QRect(2, 4, 12, 7));
            // Six contact pins below the board, at x = 3, 5 and so on up to 13.
            for (int x = 3; x < 14; x += 2) painter.drawLine(x, 12, x, 14);
            break;
        case DriveKind::Removable:
            painter.setBrush(QColor(200, 200, 200));
            painter.drawRect(QRect(1, 5, 14, 7));
            painter.setPen(Qt::black);
            painter.drawLine(4, 8, 11, 8);
            break;
        case DriveKind::Network:
            painter.setBrush(QColor(200, 200, 200));
            // The same box and lamp as the fixed drive, moved up 3 px to make room for the cable
            // below.
            painter.drawRect(QRect(1, 2, 14, 7));
            painter.drawLine(8, 10, 8, 13);
            painter.drawLine(2, 14, 14, 14);
            painter.fillRect(QRect(11, 6, 2, 1), QColor(0, 200, 0));
            break;
        case DriveKind::Fixed:
            painter.setBrush(QColor(200, 200, 200));
            painter.drawRect(QRect(1, 5, 14, 7));
            painter.fillRect(QRect(11, 9, 2, 1), QColor(0, 200, 0));
            break;
    }
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}

}  // namespace velmora::desktop

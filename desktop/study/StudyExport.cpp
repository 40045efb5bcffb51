#include "desktop/study/StudyExport.h"

#include <QBuffer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QSpinBox>
#include <QSvgGenerator>
#include <QtCharts/QChartView>
#include <algorithm>
#include <stdexcept>

#include "cases/study_output_file.h"
#include "desktop/study/StudyGapPicture.h"

namespace velmora::desktop {

namespace {

// Lays the caption out under the picture: returns the picture's part.
QRectF DrawCaption(QPainter& painter, const QRectF& page, const QString& caption) {
    QFont font = painter.font();
    painter.setFont(font);
    const QRectF bounds =
        painter.boundingRect(page.adjusted(8, 0, -8, 0), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, caption);
    const double height = bounds.height() + 8;
    const QRectF text(page.left() + 8, page.bottom() - height, page.width() - 16, height);
    painter.setPen(Qt::black);
    painter.drawText(text, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, caption);
    return QRectF(page.left(), page.top(), page.width(), page.height() - height);
}

void Draw(QPainter& painter, const PictureRenderer& draw, const QString& caption, const QRectF& page) {
    painter.fillRect(page, Qt::white);
    const QRectF picture = DrawCaption(painter, page, caption);
    draw(painter, picture);
}

[[noreturn]] void Fail(const QString& file, const QString& why) {
    throw std::runtime_error(QString("%1 cannot be written (%2)").arg(file, why).toStdString());
}

// Under the study side's rules for the files it writes (cases/study_output_file.h).
void WriteExport(const QString& file, const QByteArray& bytes) {
    try {
        study_io::WriteWholeFile(file.toStdString(), std::string_view(bytes.constData(), std::size_t(bytes.size())));
    } catch (const study_io::OutputFileError& e) {
        Fail(file, QString::fromStdString(e.reason()));
    }
}

}  // namespace

double ExportScale(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    return device ? std::max(1.0, device->logicalDpiX() / 96.0) : 1.0;
}

PictureRenderer RendererOf(QWidget* picture) {
    if (auto* gap = qobject_cast<StudyGapPicture*>(picture)) {
        return [gap](QPainter& painter, const QRectF& area) { gap->Render(painter, area); };
    }
    if (auto* view = qobject_cast<QChartView*>(picture)) {
        return [view](QPainter& painter, const QRectF& area) {
            // The chart laid out at the export's size in screen pixels (96
            // a inch) and drawn scaled to the output's resolution, so that its
            // text keeps its size in points; then back to the window's size.
            QChart* chart = view->chart();
            const QRectF shown = chart->geometry();
            const double scale = ExportScale(painter);
            const QSizeF laidOut = area.size() / scale;
            chart->resize(laidOut);
            view->scene()->render(&painter, area, QRectF(QPointF(0, 0), laidOut));
            chart->setGeometry(shown);
        };
    }
    return [picture](QPainter& painter, const QRectF& area) {
        painter.drawPixmap(area, picture->grab(), QRectF(picture->rect()));
    };
}

void ExportPng(const PictureRenderer& draw, const QString& caption, const QString& file, QSize size, int dpi) {
    QImage image(size, QImage::Format_ARGB32);
    const int dotsPerMetre = int(dpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        Draw(painter, draw, caption, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) Fail(file, "the PNG encoder failed");
    WriteExport(file, buffer.data());
}

void ExportSvg(const PictureRenderer& draw, const QString& caption, const QString& file, QSize size) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setResolution(96);
    svg.setTitle("Velmora Study");
    svg.setDescription(caption);
    {
        QPainter painter;
        if (!painter.begin(&svg)) Fail(file, "the SVG generator failed");
        Draw(painter, draw, caption, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    WriteExport(file, buffer.data());
}

void ExportPictureInteractively(QWidget* parent, QWidget* picture, const QString& caption, const QString& name) {
    const QString file = QFileDialog::getSaveFileName(parent, "Export picture", name + ".png",
                                                      "PNG image (*.png);;SVG drawing (*.svg)");
    if (file.isEmpty()) return;
    QDialog dialog(parent);
    dialog.setWindowTitle("Picture size");
    auto* form = new QFormLayout(&dialog);
    auto* width = new QSpinBox;
    width->setRange(200, 10000);
    width->setValue(1600);
    auto* height = new QSpinBox;
    height->setRange(150, 10000);
    height->setValue(1000);
    auto* dpi = new QSpinBox;
    dpi->setRange(50, 1200);
    dpi->setValue(150);
    form->addRow("Width (pixels)", width);
    form->addRow("Height (pixels)", height);
    form->addRow("Resolution (dpi, PNG)", dpi);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted) return;
    try {
        const QSize size(width->value(), height->value());
        if (QFileInfo(file).suffix().compare("svg", Qt::CaseInsensitive) == 0) {
            ExportSvg(RendererOf(picture), caption, file, size);
        } else {
            ExportPng(RendererOf(picture), caption, file, size, dpi->value());
        }
    } catch (const std::exception& error) {
        QMessageBox::warning(parent, "Export picture", QString::fromStdString(error.what()));
    }
}

}  // namespace velmora::desktop

/*
 * Draws the language editor's action icons in code. Each public function passes a drawing routine
 * to Drawn, which paints it on a transparent square pixmap sized by the design's scale. Every
 * coordinate is given on a 16-unit grid.
 */
#include "gui/localization/action_images.h"

#include "gui/framework/design.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace gui {
namespace {

// The grid the drawing routines use; Design turns it into the pixel side.
constexpr int kImageSize = 16;

// Draws on a 16 × 16 canvas of the design's scale.
QIcon Drawn(const std::function<void(QPainter&)>& draw) {
    const int side = Design(kImageSize);
    QPixmap image(side, side);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 16-unit grid onto the real side: if Design(16) gives 24, the factor is 24 / 16 =
    // 1.5, so a point at 8 lands at 12.
    painter.scale(side / double(kImageSize), side / double(kImageSize));
    draw(painter);
    // The painter has to stop painting on the pixmap before the pixmap goes into the icon.
    painter.end();
    return QIcon(image);
}

// Line ends and corners are rounded; the width is in grid units and scales with the drawing.
QPen Outline(const QColor& color, double width = 1.0) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace

QIcon SelectLanguagesImage() {
    return Drawn([](QPainter& p) {
        const QColor line(20, 70, 140);
        p.setPen(Outline(line));
        p.setBrush(QColor(150, 200, 240));
        // The half-unit offsets put one-unit lines on pixel centres at scale one, which keeps them
        // sharp.
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::NoBrush);
        // The narrow ellipse and the lines below are a meridian, the axis, the equator and two
        // parallels.
        p.drawEllipse(QRectF(5, 1.5, 6, 13));
        p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
        p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
        p.drawLine(QPointF(2.8, 4.8), QPointF(13.2, 4.8));
        p.drawLine(QPointF(2.8, 11.2), QPointF(13.2, 11.2));
    });
}

QIcon SearchImage() {
    return Drawn([](QPainter& p) {
        p.setPen(Outline(QColor(60, 60, 60), 2.6));
        // The handle is drawn first, so the filled lens covers its inner end at 10,10.
        p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
        p.setPen(Outline(QColor(40, 40, 40), 1.4));
        p.setBrush(QColor(200, 230, 255));
        p.drawEllipse(QRectF(1.5, 1.5, 9.5, 9.5));
    });
}

QIcon SaveImage() {
    return Drawn([](QPainter& p) {
        p.setPen(Outline(QColor(20, 40, 90)));
        p.setBrush(QColor(50, 90, 170));
        QPainterPath disk;
        disk.moveTo(1.5, 1.5);
        disk.lineTo(12.5, 1.5);
        disk.lineTo(14.5, 3.5);
        disk.lineTo(14.5, 14.5);
        disk.lineTo(1.5, 14.5);
        disk.closeSubpath();
        p.drawPath(disk);
        // The label, shutter and slot are filled shapes without outline.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 2, 8, 5.5));
        p.setBrush(QColor(190, 190, 190));
        p.drawRect(QRectF(4.5, 10, 7, 4.5));
        p.setBrush(QColor(50, 90, 170));
        p.drawRect(QRectF(9, 10.8, 1.6, 3));
    });
}

QIcon CompileImage() {
    return Drawn([](QPainter& p) {
        p.setPen(Outline(QColor(90, 90, 90)));
        p.setBrush(Qt::white);
        QPainterPath page;
        page.moveTo(1.5, 0.5);
        page.lineTo(8.5, 0.5);
        page.lineTo(11.5, 3.5);
        page.lineTo(11.5, 13.5);
        page.lineTo(1.5, 13.5);
        page.closeSubpath();
        p.drawPath(page);
        p.setPen(Outline(QColor(120, 140, 180)));
        for (double y : {4.5, 6.5, 8.5})
            p.drawLine(QPointF(3.5, y), QPointF(8.5, y));
        // The cog wheel: eight teeth round a ring.
        const QPointF centre(11.5, 11.5);
        p.setPen(Outline(QColor(120, 70, 0)));
        p.setBrush(QColor(240, 170, 40));
        // Each tooth is the same 2 × 2 square, 2.4 to 4.4 units from the centre and turned in 45°
        // steps. save and restore undo each move and turn, and the ring drawn after covers the
        // teeth's inner part.
        for (int tooth = 0; tooth < 8; ++tooth) {
            p.save();
            p.translate(centre);
            p.rotate(tooth * 45.0);
            p.drawRect(QRectF(-1, -4.4, 2, 2));
            p.restore();
        }
        p.drawEllipse(centre, 3.2, 3.2);
        p.setBrush(Qt::white);
        // The white centre leaves a hole in the hub.
        p.drawEllipse(centre, 1.1, 1.1);
    });
}

} // namespace gui

/*
 * Turns a figure's Pointer into a Qt cursor: named pointers map to Qt's built-in shapes, and a
 * custom one is built from a 16 x 16 matrix as a bitmap and mask pair.
 */
#include "gui/pointer_shape.hpp"

#include <QBitmap>
#include <QImage>

namespace gui {

QCursor custom_cursor(const rt::Matrix& cdata) {
    // Qt cursors: bitmap 1 and mask 1 black, bitmap 0 and mask 1 white,
    // mask 0 transparent.
    QImage bits(16, 16, QImage::Format_MonoLSB), mask(16, 16, QImage::Format_MonoLSB);
    // Index 1 is black, the bitmaps' "set" colour.
    const QList<QRgb> table{qRgb(255, 255, 255), qRgb(0, 0, 0)};
    bits.setColorTable(table);
    mask.setColorTable(table);
    bits.fill(0);
    mask.fill(0);
    // Only the matrix's first 16 rows and columns are read; a smaller matrix leaves the rest
    // transparent, since both images were filled with 0.
    for (int r = 0; r < 16 && r < cdata.rows(); ++r) {
        for (int c = 0; c < 16 && c < cdata.cols(); ++c) {
            const double v = cdata(r, c);
            if (v == 1) {
                bits.setPixel(c, r, 1);
                mask.setPixel(c, r, 1);
            } else if (v == 2) {
                mask.setPixel(c, r, 1);
            }
        }
    }
    return QCursor(QBitmap::fromImage(bits), QBitmap::fromImage(mask), 0, 0);
}

QCursor cursor_for(rt::Pointer pointer, const rt::Matrix& cdata) {
    switch (pointer) {
        case rt::Pointer::Watch:
            return QCursor(Qt::WaitCursor);
        case rt::Pointer::Custom:
            return custom_cursor(cdata);
        case rt::Pointer::Crosshair:
            return QCursor(Qt::CrossCursor);
        case rt::Pointer::IBeam:
            return QCursor(Qt::IBeamCursor);
        case rt::Pointer::Hand:
            return QCursor(Qt::PointingHandCursor);
        case rt::Pointer::Fleur:
            return QCursor(Qt::SizeAllCursor);
        // Any other pointer, Arrow included, gets the arrow cursor.
        default:
            return QCursor(Qt::ArrowCursor);
    }
}

}  // namespace gui

#include "gui/status_line.hpp"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace gui {

namespace {

// Lays the text out in lines of `width`: between words where it can, inside a
// word longer than the line where it must. Returns the height of the lines.
qreal wrap(QTextLayout& layout, int width) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

}  // namespace

StatusLine::StatusLine(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    fit_height();
}

void StatusLine::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    setToolTip(text);
    fit_height();
    update();
}

int StatusLine::height_for(int width) const {
    QTextLayout layout(text_, font());
    return std::max(fontMetrics().height(), int(std::ceil(wrap(layout, width))));
}

void StatusLine::fit_height() {
    const int h = height_for(width());
    if (minimumHeight() != h || maximumHeight() != h) setFixedHeight(h);
}

void StatusLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    QTextLayout layout(text_, font());
    const qreal taken = wrap(layout, width());
    // The lines as one block, in the middle of the height the bar gives.
    layout.draw(&painter, QPointF(0, std::max<qreal>(0, (height() - taken) / 2)));
}

void StatusLine::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    fit_height();
}

void StatusLine::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange) fit_height();
}

}  // namespace gui

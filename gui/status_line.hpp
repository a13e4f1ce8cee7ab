#pragma once
// The status line at the bottom of a window: a whole message at any width of
// the window. A text wider than the line goes on over more lines (between
// words where it can, inside a long file name where it must), and the line
// grows to hold them; the full text is its tooltip too.
#include <QString>
#include <QWidget>

namespace gui {

class StatusLine : public QWidget {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;

private:
    // The height the text takes at this width: at least one line.
    int height_for(int width) const;
    // Takes the height its text needs at its width. The height is set, not
    // hinted, so the status bar and the window's layout follow it as they do
    // any fixed-height widget.
    void fit_height();

    QString text_;
};

}  // namespace gui

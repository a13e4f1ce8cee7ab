/*
 * Builds one Qt widget for each uicontrol, picked by its style, and tags it with the control's
 * handle and a kind number as dynamic properties. make_control_widget connects each widget's user
 * signal to click or user_sets. These pass the change to the runtime only when no other action
 * runs, then resync the widget from the object, so a refused or altered value shows as the object
 * now holds it. sync_control_widget writes text, items, value, state and geometry with the
 * widget's signals blocked, so a refresh never re-enters the runtime. widget_fits compares the
 * stored kind with the kind the control needs now, letting the caller replace a widget that no
 * longer fits.
 */
#include "gui/control_widgets.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <cmath>

#include "graphics/dispatch.hpp"
#include "graphics/properties.hpp"
#include "runtime/console.hpp"

namespace gui {

namespace {

// Dynamic property names under which each widget keeps its control's handle and its widget kind;
// control_handle and widget_fits read them back.
const char* const kHandleProperty = "rt_handle";
const char* const kKindProperty = "rt_kind";

// Which widget a control needs: its style, and for edit boxes whether they
// hold one line or several.
int widget_kind(const rt::ControlObject& c) {
    // Style index times two, plus one for a multi-line edit box: Edit is the fifth style (index
    // 4), so a one-line box gives 8 and a multi-line one 9, and no two widget types share a
    // number.
    return int(c.style) * 2 + (c.style == rt::ControlStyle::Edit && c.multiline() ? 1 : 0);
}

// No trailing newline; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) s += '\n';
        s += lines[i];
    }
    return s;
}

QString qtext(const std::vector<std::string>& lines) { return QString::fromStdString(joined(lines)); }

// Null when the handle is gone or names another type, so code running after a callback never
// touches a deleted or replaced object.
const rt::ControlObject* control_of(rt::Handle h) {
    const rt::GraphicsStore& g = rt::graphics();
    if (!g.valid(h) || g.type(h) != rt::ObjectType::UiControl) return nullptr;
    return &g.control(h);
}

// After the user acted (or was refused): the widget shows the object again.
void resync(const QPointer<QWidget>& w, rt::Handle h) {
    if (!w) return;
    const rt::ControlObject* c = control_of(h);
    if (!c) return;
    const rt::GraphicsStore& g = rt::graphics();
    // The figure's height is needed because Positions count from the bottom of the figure.
    sync_control_widget(w, *c, g.figure(g.figure_of(h)).position.height);
}

// What the user set goes to the control and its callback; while another
// action runs the event is dropped and the widget shows the object's state.
void user_sets(QWidget* widget, rt::Handle h, const rt::Value& value) {
    // Taken before the runtime runs, since the callback may delete the widget; the QPointer is
    // then null and resync does nothing.
    QPointer<QWidget> w(widget);
    // The control may have been deleted since the widget emitted its signal.
    if (!rt::action_running() && control_of(h)) {
        try {
            rt::user_sets_control(h, value);
        } catch (const std::exception& e) {
            // The error is reported on the console instead of leaving a Qt slot as an exception.
            rt::console().error(e.what());
        }
    }
    // Runs even when the event was dropped, so the widget falls back to the object's value.
    resync(w, h);
}

void click(QWidget* widget, rt::Handle h) {
    QPointer<QWidget> w(widget);
    // A push button carries no value; only the callback runs.
    if (!rt::action_running()) rt::run_callback(h);
    resync(w, h);
}

rt::Value lines_value(const QString& text) {
    rt::List lines;
    // One entry per line of the text; empty text gives a list with one empty string.
    for (const QString& l : text.split('\n')) lines.emplace_back(l.toStdString());
    return rt::Value(lines);
}

// A multi-line edit box: the text is committed when focus leaves it or on
// Ctrl+Return (Return alone starts a new line).
class MultiLineEdit : public QPlainTextEdit {
public:
    MultiLineEdit(QWidget* parent, rt::Handle h) : QPlainTextEdit(parent), handle_(h) {}

protected:
    void focusOutEvent(QFocusEvent* e) override {
        QPlainTextEdit::focusOutEvent(e);
        // Only text changed since the last sync or commit is sent when focus leaves.
        if (document()->isModified()) commit();
    }
    void keyPressEvent(QKeyEvent* e) override {
        // Ctrl+Return or Ctrl+Enter is consumed here, so no newline is inserted into the text.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (e->modifiers() & Qt::ControlModifier)) {
            commit();
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }

private:
    void commit() {
        // Cleared before the runtime runs, so a focus-out caused by the callback (a dialog, say)
        // does not commit the same text again.
        document()->setModified(false);
        user_sets(this, handle_, lines_value(toPlainText()));
    }
    rt::Handle handle_;
};

// The text is always centred vertically; any value other than Left or Right centres it
// horizontally.
Qt::Alignment alignment(rt::HAlign h) {
    switch (h) {
        case rt::HAlign::Left:
            return Qt::AlignLeft | Qt::AlignVCenter;
        case rt::HAlign::Right:
            return Qt::AlignRight | Qt::AlignVCenter;
        default:
            return Qt::AlignHCenter | Qt::AlignVCenter;
    }
}

}  // namespace

// Flips the vertical axis: the top is parent_height - bottom - height. With a parent of height
// 400, [10 20 100 30] gives QRect(10, 350, 100, 30). Negative sizes become 0.
QRect widget_rect(const rt::Rect& p, double parent_height) {
    return QRect(int(std::lround(p.left)), int(std::lround(parent_height - p.bottom - p.height)),
                 int(std::lround(std::max(0.0, p.width))), int(std::lround(std::max(0.0, p.height))));
}

rt::Handle control_handle(const QWidget* w) {
    const QVariant v = w ? w->property(kHandleProperty) : QVariant();
    // 0 is the root's handle, so it never names a control.
    return v.isValid() ? v.toDouble() : 0;
}

bool widget_fits(const QWidget* w, const rt::ControlObject& c) {
    return w->property(kKindProperty).toInt() == widget_kind(c);
}

// h must name a valid uicontrol. Each connection uses the widget as its context, so it ends with
// the widget, and the lambdas look the control up again by handle because the object may change or
// vanish.
QWidget* make_control_widget(rt::Handle h, QWidget* parent) {
    const rt::ControlObject& c = rt::graphics().control(h);
    QWidget* w = nullptr;
    switch (c.style) {
        case rt::ControlStyle::PushButton: {
            auto* b = new QPushButton(parent);
            QObject::connect(b, &QPushButton::clicked, b, [b, h] { click(b, h); });
            w = b;
            break;
        }
        case rt::ControlStyle::ToggleButton: {
            auto* b = new QPushButton(parent);
            b->setCheckable(true);
            // Checked sends the control's Max, unchecked its Min.
            QObject::connect(b, &QPushButton::clicked, b, [b, h](bool on) {
                const rt::ControlObject* o = control_of(h);
                if (o) user_sets(b, h, rt::Value(on ? o->max : o->min));
            });
            w = b;
            break;
        }
        case rt::ControlStyle::CheckBox:
        case rt::ControlStyle::RadioButton: {
            QAbstractButton* b = nullptr;
            if (c.style == rt::ControlStyle::CheckBox) {
                b = new QCheckBox(parent);
            } else {
                auto* r = new QRadioButton(parent);
                r->setAutoExclusive(false);  // each radio control stands alone
                b = r;
            }
            QObject::connect(b, &QAbstractButton::clicked, b, [b, h](bool on) {
                const rt::ControlObject* o = control_of(h);
                if (o) user_sets(b, h, rt::Value(on ? o->max : o->min));
            });
            w = b;
            break;
        }
        case rt::ControlStyle::Edit: {
            if (c.multiline()) {
                w = new MultiLineEdit(parent, h);
            } else {
                auto* e = new QLineEdit(parent);
                // Return commits always; leaving the box commits a changed text.
                QObject::connect(e, &QLineEdit::returnPressed, e,
                                 [e, h] { user_sets(e, h, rt::Value(e->text().toStdString())); });
                // Return also ends editing; after that commit the resync has made the text equal
                // to the object's String, so it is not sent twice.
                QObject::connect(e, &QLineEdit::editingFinished, e, [e, h] {
                    const rt::ControlObject* o = control_of(h);
                    if (o && e->text() != qtext(o->string)) user_sets(e, h, rt::Value(e->text().toStdString()));
                });
                w = e;
            }
            break;
        }
        case rt::ControlStyle::PopupMenu: {
            auto* box = new QComboBox(parent);
            // activated fires only for the user's choice, not for setCurrentIndex; the 0-based
            // index becomes the 1-based Value, so the third item sends 3.
            QObject::connect(box, &QComboBox::activated, box,
                             [box, h](int index) { user_sets(box, h, rt::Value(double(index + 1))); });
            w = box;
            break;
        }
        case rt::ControlStyle::ListBox: {
            auto* list = new QListWidget(parent);
            QObject::connect(list, &QListWidget::itemClicked, list, [list, h](QListWidgetItem* item) {
                // Row 0 sends 1, as for the popup menu.
                user_sets(list, h, rt::Value(double(list->row(item) + 1)));
            });
            w = list;
            break;
        }
        case rt::ControlStyle::Text: {
            auto* label = new QLabel(parent);
            label->setWordWrap(true);
            w = label;
            break;
        }
        case rt::ControlStyle::Frame: {
            // A frame around a group of controls, its String as the title.
            w = new QGroupBox(parent);
            break;
        }
    }
    // Both properties are set before the first sync, since later syncs and widget_fits depend on
    // them.
    w->setProperty(kHandleProperty, h);
    w->setProperty(kKindProperty, widget_kind(c));
    sync_control_widget(w, c, rt::graphics().figure(rt::graphics().figure_of(h)).position.height);
    // A frame goes beneath the canvas's other child widgets, so controls inside its area stay
    // visible and clickable.
    if (c.style == rt::ControlStyle::Frame) w->lower();
    return w;
}

void sync_control_widget(QWidget* w, const rt::ControlObject& c, double parent_height) {
    // Blocks the signals connected in make_control_widget while the widget is written, and
    // unblocks them at the end of the function.
    const QSignalBlocker block(w);
    w->setObjectName(QString::fromStdString(c.tag));
    // Any Enable other than "on" or "inactive" disables the widget.
    const bool on = c.enable == "on";
    const bool inactive = c.enable == "inactive";
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        const QString t = qtext(c.string);
        // Written only when it differs, so an unchanged box keeps its cursor and selection.
        if (e->text() != t) e->setText(t);
        e->setReadOnly(inactive);
        e->setAlignment(alignment(c.halign));
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
        const QString t = qtext(c.string);
        if (pe->toPlainText() != t) pe->setPlainText(t);
        // Cleared so that a later focus-out does not commit the text just synced.
        pe->document()->setModified(false);
        pe->setReadOnly(inactive);
    } else if (auto* box = qobject_cast<QComboBox*>(w)) {
        QStringList items;
        for (const std::string& s : c.string) items << QString::fromStdString(s);
        QStringList current;
        for (int i = 0; i < box->count(); ++i) current << box->itemText(i);
        // Items are rebuilt only when the list differs, so an unchanged list keeps its scroll
        // position.
        if (current != items) {
            box->clear();
            box->addItems(items);
        }
        // Value is 1-based and truncated: 2.7 selects index 1, and 0 gives -1, which clears the
        // selection.
        box->setCurrentIndex(int(c.value) - 1);
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        QStringList items;
        for (const std::string& s : c.string) items << QString::fromStdString(s);
        QStringList current;
        for (int i = 0; i < list->count(); ++i) current << list->item(i)->text();
        if (current != items) {
            list->clear();
            list->addItems(items);
        }
        list->setCurrentRow(int(c.value) - 1);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(qtext(c.string));
        label->setAlignment(alignment(c.halign));
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText,
                     QColor::fromRgbF(float(c.foreground.r), float(c.foreground.g), float(c.foreground.b)));
        label->setPalette(pal);
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        group->setTitle(qtext(c.string));
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(qtext(c.string));
        // Checked exactly when Value equals Max.
        if (b->isCheckable()) b->setChecked(c.value == c.max);
    }
    // An inactive control stays enabled, so it looks like an active one.
    w->setEnabled(on || inactive);
    // An inactive control lets mouse clicks pass through, except edit boxes, which were made
    // read-only above so their text can still be selected.
    w->setAttribute(Qt::WA_TransparentForMouseEvents,
                    inactive && !qobject_cast<QLineEdit*>(w) && !qobject_cast<QPlainTextEdit*>(w));
    w->setToolTip(QString::fromStdString(c.tooltip));
    QFont f = w->font();
    // A size of 0 or less keeps the widget's current font size.
    if (c.font_size > 0) f.setPointSizeF(c.font_size);
    f.setBold(c.font_weight == "bold");
    w->setFont(f);
    w->setGeometry(widget_rect(c.position, parent_height));
    w->setVisible(c.visible);
}

}  // namespace gui

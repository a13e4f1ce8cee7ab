#include "gui/qt_frontend.hpp"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <filesystem>

#include "graphics/figures.hpp"
#include "graphics/objects.hpp"
#include "graphics/render/figure_scene.hpp"
#include "gui/dialog_filter.hpp"
#include "gui/figure_canvas.hpp"
#include "gui/figure_window.hpp"
#include "gui/window_manager.hpp"
#include "runtime/files.hpp"

namespace gui {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

rt::FileChoice split_choice(const std::string& path) {
    const std::filesystem::path p(path);
    rt::FileChoice c;
    c.name = p.filename().string();
    std::string folder = p.parent_path().string();
    if (folder.empty() || folder.back() != std::filesystem::path::preferred_separator)
        folder += std::filesystem::path::preferred_separator;
    c.folder = folder;
    return c;
}

namespace {

// The window the user acted in (which a program may have left for another
// current figure, a results window say), else the current figure's.
FigureWindow* action_window(WindowManager& windows) {
    if (FigureWindow* w = windows.window(rt::gcbf())) return w;
    return windows.window(rt::current_figure());
}

// Dialogs belong to the action's window.
QWidget* dialog_parent(WindowManager& windows) {
    if (FigureWindow* w = action_window(windows)) return w;
    return QApplication::activeWindow();
}

QString start_folder() {
    try {
        return q(rt::pwd().string());
    } catch (const std::exception&) {
        return {};
    }
}

std::optional<rt::FileChoice> chosen(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    return split_choice(path.toStdString());
}

// A message box holds up the user, not the action: every window of the
// program (a results window too) takes no input until it is answered, while
// the action that showed it goes on at once. It sits over the window the user
// acted in.
QMessageBox* show_message(QWidget* parent, QMessageBox::Icon icon, const std::string& text, const std::string& title) {
    auto* box = new QMessageBox(icon, q(title), q(text), QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    return box;
}

// A dialog that asks about the picture (the turn of a form, say) sits beside
// the current axes of the window, not over them: right of them where the
// screen has room, else left of, below or above them.
void place_beside_picture(QDialog& dlg, WindowManager& windows) {
    FigureWindow* w = windows.window(rt::current_figure());
    if (!w || !w->isVisible()) return;
    const rt::Handle ax = rt::graphics().figure(rt::current_figure()).current_axes;
    if (ax == 0 || !rt::graphics().valid(ax) || rt::graphics().type(ax) != rt::ObjectType::Axes) return;
    const rt::render::Box b = rt::render::axes_box(ax);
    const QRect box(w->canvas()->mapToGlobal(QPoint(int(b.left), int(b.top))), QSize(int(b.width), int(b.height)));
    if (!w->screen()) return;
    const QRect free = w->free_area();
    dlg.adjustSize();
    const QSize size = dlg.frameGeometry().size().expandedTo(dlg.sizeHint());
    const int gap = 12;
    const QPoint tries[] = {{box.right() + gap, box.top()},
                            {box.left() - gap - size.width(), box.top()},
                            {box.left(), box.bottom() + gap},
                            {box.left(), box.top() - gap - size.height()}};
    for (const QPoint& at : tries) {
        if (free.contains(QRect(at, size))) {
            dlg.move(at);
            return;
        }
    }
}

}  // namespace

std::optional<rt::FileChoice> QtFrontEnd::uigetfile(const std::string& filter, const std::string& title) {
    return chosen(
        QFileDialog::getOpenFileName(dialog_parent(windows_), q(title), start_folder(), qt_name_filter(filter)));
}

std::optional<rt::FileChoice> QtFrontEnd::uiputfile(const std::string& filter, const std::string& title,
                                                    rt::PutFileKind kind) {
    // An append keeps the file's contents, so the dialog's own "replace it?" question would mislead.
    const QFileDialog::Options options =
        kind == rt::PutFileKind::append ? QFileDialog::DontConfirmOverwrite : QFileDialog::Options();
    return chosen(QFileDialog::getSaveFileName(dialog_parent(windows_), q(title), start_folder(),
                                               qt_name_filter(filter), nullptr, options));
}

void QtFrontEnd::msgbox(const std::string& text, const std::string& title) {
    watch(show_message(dialog_parent(windows_), QMessageBox::Information, text, title));
    windows_.report(text);
}

void QtFrontEnd::errordlg(const std::string& text, const std::string& title) {
    watch(show_message(dialog_parent(windows_), QMessageBox::Critical, text, title));
    windows_.report(text);
}

void QtFrontEnd::watch(QMessageBox* box) {
    // A window manager may lift the box with the window it belongs to, over
    // the windows the action brought forward: they come forward again.
    for (const QPointer<FigureWindow>& w : forward_in_action_) after_boxes_.push_back(w);
    ++open_boxes_;
    // Counted out when it is gone, however it went.
    QObject::connect(box, &QObject::destroyed, &lifetime_, [this] {
        if (--open_boxes_ > 0) return;
        const std::vector<QPointer<FigureWindow>> forward = std::move(after_boxes_);
        after_boxes_.clear();
        for (const QPointer<FigureWindow>& w : forward)
            if (w) w->come_forward();
    });
}

std::string QtFrontEnd::questdlg(const std::string& question, const std::string& title,
                                 const std::vector<std::string>& buttons, const std::string& default_button) {
    QMessageBox box(QMessageBox::Question, q(title), q(question), QMessageBox::NoButton, dialog_parent(windows_));
    box.setWindowModality(Qt::ApplicationModal);
    std::vector<std::pair<QAbstractButton*, std::string>> made;
    for (const std::string& b : buttons) {
        QPushButton* pb = box.addButton(q(b), QMessageBox::AcceptRole);
        made.emplace_back(pb, b);
        if (b == default_button) box.setDefaultButton(pb);
    }
    box.exec();
    for (const auto& [button, text] : made)
        if (box.clickedButton() == button) return text;
    return {};
}

std::optional<std::vector<std::string>> QtFrontEnd::inputdlg(const std::vector<std::string>& prompts,
                                                             const std::string& title,
                                                             const std::vector<std::string>& defaults) {
    QDialog dlg(dialog_parent(windows_));
    dlg.setWindowTitle(q(title));
    auto* layout = new QVBoxLayout(&dlg);
    std::vector<QLineEdit*> edits;
    for (std::size_t i = 0; i < prompts.size(); ++i) {
        layout->addWidget(new QLabel(q(prompts[i]), &dlg));
        auto* e = new QLineEdit(i < defaults.size() ? q(defaults[i]) : QString(), &dlg);
        e->setMinimumWidth(280);
        layout->addWidget(e);
        edits.push_back(e);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    layout->addWidget(buttons);
    place_beside_picture(dlg, windows_);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    std::vector<std::string> answers;
    for (QLineEdit* e : edits) answers.push_back(e->text().toStdString());
    return answers;
}

std::optional<rt::Pick> QtFrontEnd::ginput() {
    const rt::Handle fig = rt::current_figure();
    FigureWindow* w = windows_.window(fig);
    if (!w) return std::nullopt;
    const rt::Handle axes = rt::gca();
    w->show();
    w->come_forward();
    return w->canvas()->pick(axes);
}

void QtFrontEnd::bring_forward(double figure) {
    FigureWindow* w = windows_.window(figure);
    if (!w) return;
    forward_in_action_.emplace_back(w);
    // Not over a message box that waits for its answer: once it is answered.
    if (open_boxes_ > 0)
        after_boxes_.emplace_back(w);
    else
        w->come_forward();
}

void QtFrontEnd::prompt(const std::string& text) { windows_.show_prompt(text); }

void QtFrontEnd::status(const std::string& text) { windows_.report(text); }

void QtFrontEnd::set_clipboard(const std::string& png_bytes, const std::string& svg_text) {
    auto* mime = new QMimeData;
    const QByteArray png(png_bytes.data(), qsizetype(png_bytes.size()));
    mime->setImageData(QImage::fromData(png, "PNG"));
    mime->setData("image/png", png);
    if (!svg_text.empty()) mime->setData("image/svg+xml", QByteArray(svg_text.data(), qsizetype(svg_text.size())));
    QGuiApplication::clipboard()->setMimeData(mime);
}

void QtFrontEnd::flush() {
    // During an action input goes to the guard, which drops it; outside one
    // (a program starting) it waits in the queue, so no callback starts
    // inside the code that flushed.
    QCoreApplication::processEvents(guard_.holding() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

void QtFrontEnd::action_started() {
    forward_in_action_.clear();
    guard_.hold();
    windows_.action_started();
}

void QtFrontEnd::action_ended(bool failed) {
    forward_in_action_.clear();
    windows_.action_ended(failed);
    guard_.release();
}

void QtFrontEnd::action_stopped(const std::string& note) { windows_.report(note); }

namespace {

// The reports come from the thread that runs the loop; a loop run from a
// worker (inside another loop) has no window to report to.
bool on_gui_thread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

}  // namespace

void QtFrontEnd::work_started(const std::string& what, std::int64_t total) {
    if (!on_gui_thread()) return;
    guard_.hold();
    guard_.listen_for_stop(true);
    work_.start(action_window(windows_), what, total);
}

bool QtFrontEnd::work_progress(std::int64_t done) {
    if (!on_gui_thread()) return false;
    work_.progress(done);
    // Paints, resizes and the dialogs' input; input to the windows goes to
    // the guard (Escape included).
    QCoreApplication::processEvents();
    return guard_.stop_asked();
}

void QtFrontEnd::work_ended() {
    if (!on_gui_thread()) return;
    work_.end();
    guard_.listen_for_stop(false);
    guard_.release();
}

}  // namespace gui

// BAlert's native side: Go() on a QMessageBox that is never modal. On the
// GUI thread Go() waits for the answer in a nested loop; from other threads
// the box is opened on the GUI thread and the caller waits for the answer;
// Go(nullptr) opens it and returns at once.
//
// The box belongs to the application's front window: it is that window's
// transient (a window manager keeps it above the window and offers no
// minimise or maximise), and it opens centred on it. It is no child widget
// of the window, so it outlives the window when that closes first.

#include "platform/Alert.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <future>
#include <vector>

#include "platform/qt/AlertBoxes.h"
#include "platform/qt/GuiThread.h"
#include "platform/qt/NativeWindow.h"

namespace gl_sp_qt {

namespace {
std::vector<QPointer<QMessageBox>> boxes;  // GUI thread
std::atomic<int> box_count{0};
}  // namespace

void alert_shown(QMessageBox* box)
{
    boxes.emplace_back(box);
    ++box_count;
}

void alert_gone(QMessageBox* box)
{
    auto it = std::find(boxes.begin(), boxes.end(), box);
    if (it != boxes.end()) {
        boxes.erase(it);
        --box_count;
    }
}

QMessageBox* front_alert()
{
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
        if (*it) return *it;
    }
    return nullptr;
}

int alert_count() { return box_count; }

}  // namespace gl_sp_qt

namespace {

QMessageBox::Icon icon_for(int32_t type)
{
    switch (type) {
    case B_INFO_ALERT: return QMessageBox::Information;
    case B_IDEA_ALERT: return QMessageBox::Information;
    case B_WARNING_ALERT: return QMessageBox::Warning;
    case B_STOP_ALERT: return QMessageBox::Critical;
    default: return QMessageBox::NoIcon;
    }
}

// The kit's front window: the active one, else the last one shown. Null
// when none is visible.
QWidget* front_window()
{
    if (auto* active = dynamic_cast<gl_sp_qt::NativeWindow*>(QApplication::activeWindow())) return active;
    QWidget* front = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (dynamic_cast<gl_sp_qt::NativeWindow*>(w) && w->isVisible()) front = w;
    }
    return front;
}

// A message box that opens centred on its window (kept on that window's
// screen), once its own size is known.
class owned_box : public QMessageBox {
public:
    explicit owned_box(QWidget* owner) : owner_(owner) {}

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);  // sets the box's size
        if (!owner_) return;
        const QRect window = owner_->geometry();
        QRect placed(QPoint(0, 0), size());
        placed.moveCenter(window.center());
        if (const QScreen* screen = owner_->screen()) {
            const QRect room = screen->availableGeometry();
            placed.moveLeft(std::clamp(placed.left(), room.left(), std::max(room.left(), room.right() - width())));
            placed.moveTop(std::clamp(placed.top(), room.top(), std::max(room.top(), room.bottom() - height())));
        }
        move(placed.topLeft());
    }

private:
    QPointer<QWidget> owner_;
};

// Every button accepts; none is the escape button, so the box only closes
// through a button and Go() always has an index to return.
QMessageBox* make_box(const std::string& title, const std::string& text, const std::string* buttons, int32_t count,
                      int32_t type)
{
    QWidget* owner = front_window();
    auto* box = new owned_box(owner);
    // A dialog with a title and a close control, and no minimise or maximise.
    box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    if (owner && owner->windowHandle()) {
        box->winId();  // the box's own native window, to be the owner's transient
        box->windowHandle()->setTransientParent(owner->windowHandle());
    }
    box->setWindowTitle(QString::fromStdString(title));
    box->setText(QString::fromStdString(text));
    box->setIcon(icon_for(type));
    QPushButton* last = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        last = box->addButton(QString::fromStdString(buttons[i]), QMessageBox::AcceptRole);
        last->setProperty("gl_sp_index", i);
    }
    if (last) box->setDefaultButton(last);
    return box;
}

// GUI thread: shows a box that deletes itself once answered, and returns it.
QMessageBox* show_box_async(const std::string& title, const std::string& text, const std::string* buttons,
                            int32_t count, int32_t type)
{
    QMessageBox* box = make_box(title, text, buttons, count, type);
    box->setWindowModality(Qt::NonModal);
    QObject::connect(box, &QMessageBox::finished, box, [box](int) {
        gl_sp_qt::alert_gone(box);
        box->deleteLater();
    });
    gl_sp_qt::alert_shown(box);
    box->show();
    return box;
}

int32_t index_of(QAbstractButton* button)
{
    if (!button) return -1;
    return button->property("gl_sp_index").toInt();
}

}  // namespace

int32_t BAlert::Go()
{
    int32_t result = -1;
    if (gl_sp_qt::on_gui_thread()) {
        // The box is not modal: the other windows keep their menus, keys and
        // close controls while it is open. Only this call waits for it, in a
        // nested loop of its own, so the caller (the application's message
        // dispatch) goes on once the box is answered.
        QMessageBox* box = make_box(fTitle, fText, fButtons, fButtonCount, fAlertType);
        box->setWindowModality(Qt::NonModal);
        QEventLoop wait;
        QObject::connect(box, &QMessageBox::finished, &wait, [&wait](int) { wait.quit(); });
        gl_sp_qt::alert_shown(box);
        box->show();
        wait.exec();
        result = index_of(box->clickedButton());
        gl_sp_qt::alert_gone(box);
        delete box;
    } else {
        std::promise<int32_t> answer;
        std::future<int32_t> future = answer.get_future();
        gl_sp_qt::gui_post([&] {
            QMessageBox* box = show_box_async(fTitle, fText, fButtons, fButtonCount, fAlertType);
            QObject::connect(box, &QMessageBox::finished, box,
                             [box, &answer](int) { answer.set_value(index_of(box->clickedButton())); });
        });
        result = future.get();
    }
    delete this;
    return result;
}

status_t BAlert::Go(BInvoker* invoker)
{
    if (invoker) {
        // No invokers in this kit: a box whose answer nobody could get is
        // not shown.
        delete this;
        return B_BAD_VALUE;
    }
    gl_sp_qt::gui_post(
        [title = fTitle, text = fText, buttons = std::vector<std::string>(fButtons, fButtons + fButtonCount),
         type = fAlertType] { show_box_async(title, text, buttons.data(), int32_t(buttons.size()), type); });
    delete this;
    return B_OK;
}

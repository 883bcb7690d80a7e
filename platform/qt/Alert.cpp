// BAlert on a QMessageBox. On the GUI thread Go() runs the box's own nested
// loop; from other threads the box is opened on the GUI thread and the
// caller waits for the answer.

#include "platform/Alert.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <atomic>
#include <future>

#include "platform/qt/AlertBoxes.h"
#include "platform/qt/GuiThread.h"

namespace gl_sp_qt {

namespace {
std::vector<QPointer<QMessageBox>> boxes;  // GUI thread
std::atomic<int> boxCount{0};
}  // namespace

void alert_shown(QMessageBox* box)
{
    boxes.emplace_back(box);
    ++boxCount;
}

void alert_gone(QMessageBox* box)
{
    auto it = std::find(boxes.begin(), boxes.end(), box);
    if (it != boxes.end()) {
        boxes.erase(it);
        --boxCount;
    }
}

QMessageBox* front_alert()
{
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
        if (*it)
            return *it;
    }
    return nullptr;
}

int alert_count()
{
    return boxCount;
}

}  // namespace gl_sp_qt

namespace {

QMessageBox::Icon iconFor(int32_t type)
{
    switch (type) {
        case B_INFO_ALERT: return QMessageBox::Information;
        case B_IDEA_ALERT: return QMessageBox::Information;
        case B_WARNING_ALERT: return QMessageBox::Warning;
        case B_STOP_ALERT: return QMessageBox::Critical;
        default: return QMessageBox::NoIcon;
    }
}

// Every button accepts; none is the escape button, so the box only closes
// through a button and Go() always has an index to return.
QMessageBox* makeBox(const std::string& title, const std::string& text,
                     const std::string* buttons, int32_t count, int32_t type)
{
    auto* box = new QMessageBox;
    box->setWindowTitle(QString::fromStdString(title));
    box->setText(QString::fromStdString(text));
    box->setIcon(iconFor(type));
    QPushButton* last = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        last = box->addButton(QString::fromStdString(buttons[i]), QMessageBox::AcceptRole);
        last->setProperty("gl_sp_index", i);
    }
    if (last)
        box->setDefaultButton(last);
    return box;
}

int32_t indexOf(QAbstractButton* button)
{
    if (!button)
        return -1;
    return button->property("gl_sp_index").toInt();
}

}  // namespace

BAlert::BAlert(const char* title, const char* text, const char* button0, const char* button1,
               const char* button2, int32_t /*widthStyle*/, int32_t alertType)
    : fTitle(title ? title : ""), fText(text ? text : ""), fButtonCount(0)
{
    for (const char* b : {button0, button1, button2}) {
        if (!b)
            break;
        fButtons[fButtonCount++] = b;
    }
    if (fButtonCount == 0)
        fButtons[fButtonCount++] = "OK";
    fAlertType = alertType;
}

BAlert::~BAlert() = default;

int32_t BAlert::Go()
{
    int32_t result = -1;
    if (gl_sp_qt::on_gui_thread()) {
        QMessageBox* box = makeBox(fTitle, fText, fButtons, fButtonCount, fAlertType);
        gl_sp_qt::alert_shown(box);
        box->exec();
        result = indexOf(box->clickedButton());
        gl_sp_qt::alert_gone(box);
        delete box;
    } else {
        std::promise<int32_t> answer;
        std::future<int32_t> future = answer.get_future();
        gl_sp_qt::gui_post([&] {
            QMessageBox* box = makeBox(fTitle, fText, fButtons, fButtonCount, fAlertType);
            box->setWindowModality(Qt::ApplicationModal);
            QObject::connect(box, &QMessageBox::finished, box, [box, &answer](int) {
                gl_sp_qt::alert_gone(box);
                answer.set_value(indexOf(box->clickedButton()));
                box->deleteLater();
            });
            gl_sp_qt::alert_shown(box);
            box->show();
        });
        result = future.get();
    }
    delete this;
    return result;
}

// BEntryPanel on Qt: a QDialog with a QFormLayout of QLineEdits and an OK /
// Cancel button box, never modal, made on the GUI thread when shown and
// deleted when closed.

#include "platform/EntryPanel.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <atomic>
#include <utility>

#include "platform/Handler.h"
#include "platform/Looper.h"
#include "platform/qt/GuiThread.h"

struct BEntryPanel::Native {
    BHandler* target;
    BMessage message;
    QString title;
    std::vector<field> fields;
    QPointer<QDialog> dialog;  // GUI thread only
    std::atomic<bool> showing{false};
};

BEntryPanel::BEntryPanel(BHandler* target, const BMessage& message, const char* title, std::vector<field> fields)
    : fNative(new Native{target, message, QString::fromUtf8(title ? title : ""), std::move(fields), {}, {}})
{
}

BEntryPanel::~BEntryPanel()
{
    if (fNative->dialog) {
        QObject::disconnect(fNative->dialog, nullptr, nullptr, nullptr);
        delete fNative->dialog.data();
    }
    delete fNative;
}

void BEntryPanel::Show(const std::vector<std::string>& texts)
{
    gl_sp_qt::gui_run([native = fNative, texts] {
        if (native->dialog) {
            native->dialog->raise();
            native->dialog->activateWindow();
            return;
        }
        auto* dialog = new QDialog(nullptr);
        dialog->setWindowTitle(native->title);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(Qt::NonModal);
        auto* form = new QFormLayout;
        std::vector<QLineEdit*> edits;
        for (size_t i = 0; i < native->fields.size(); ++i) {
            auto* edit = new QLineEdit(dialog);
            edit->setObjectName(QString::fromStdString(native->fields[i].name));
            if (i < texts.size()) edit->setText(QString::fromStdString(texts[i]));
            form->addRow(QString::fromStdString(native->fields[i].label), edit);
            edits.push_back(edit);
        }
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
        QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
        auto* layout = new QVBoxLayout(dialog);
        layout->addLayout(form);
        layout->addWidget(buttons);
        // Sent once the dialog is hidden, as the file panel's answer is.
        QObject::connect(dialog, &QDialog::finished, dialog, [native, edits](int result) {
            if (result != QDialog::Accepted) return;
            BMessage message(native->message);
            for (size_t i = 0; i < edits.size(); ++i)
                message.AddString(native->fields[i].name.c_str(), edits[i]->text().toStdString());
            if (BLooper* looper = native->target ? native->target->Looper() : nullptr)
                looper->PostMessage(&message, native->target);
        });
        QObject::connect(dialog, &QObject::destroyed, [native] { native->showing = false; });
        native->dialog = dialog;
        native->showing = true;
        dialog->show();
        // The keyboard goes to the dialog and its first field, also where no
        // window manager gives it the focus.
        dialog->raise();
        dialog->activateWindow();
        if (!edits.empty()) {
            edits.front()->setFocus();
            edits.front()->selectAll();
        }
    });
}

bool BEntryPanel::IsShowing() const { return fNative->showing; }

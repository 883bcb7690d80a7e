// BFilePanel on Qt: a QFileDialog of Qt's own (not the desktop's native
// dialog, so that it behaves the same everywhere), never modal, made on the
// GUI thread when shown and deleted when closed.

#include "platform/FilePanel.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringList>
#include <QPointer>

#include <atomic>

#include "platform/Handler.h"
#include "platform/Looper.h"
#include "platform/qt/GuiThread.h"

struct BFilePanel::Native {
    file_panel_mode mode;
    BHandler* target;
    BMessage message;
    QString title, filter, suffix;
    QPointer<QFileDialog> dialog;  // GUI thread only
    std::atomic<bool> showing{false};
};

namespace {

// The path of the name typed into a save dialog, taken whole. Qt's dialog
// reads double quotes in the typed text as the separators of several names
// ("a" "b"), so that a name with a double quote in it would be cut down to
// its quoted part, in the dialog's folder: my "frame".vtp became frame.vtp.
// A save panel takes one name, so the text is that name, quotes and all,
// relative to the dialog's folder, with the default suffix when it has none.
QString typed_path(const QString& typed, const QDir& folder, const QString& suffix)
{
    QString name = typed;
    if (name.startsWith(QStringLiteral("~/"))) name = QDir::homePath() + name.mid(1);
    QString path = folder.absoluteFilePath(name);
    if (!suffix.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += u'.' + suffix;
    return path;
}

}  // namespace

BFilePanel::BFilePanel(file_panel_mode mode, BHandler* target, const BMessage& message, const char* title,
                       const char* filter, const char* suffix)
    : fNative(new Native{mode,
                         target,
                         message,
                         QString::fromUtf8(title ? title : ""),
                         QString::fromUtf8(filter ? filter : ""),
                         QString::fromUtf8(suffix ? suffix : ""),
                         {},
                         {}})
{
}

BFilePanel::~BFilePanel()
{
    if (fNative->dialog) {
        QObject::disconnect(fNative->dialog, nullptr, nullptr, nullptr);
        delete fNative->dialog.data();
    }
    delete fNative;
}

void BFilePanel::Show(const char* name)
{
    gl_sp_qt::gui_run([native = fNative, name = QString::fromUtf8(name ? name : "")] {
        if (native->dialog) {
            native->dialog->raise();
            native->dialog->activateWindow();
            return;
        }
        auto* dialog = new QFileDialog(nullptr, native->title);
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        const bool opening = native->mode == B_OPEN_PANEL;
        dialog->setAcceptMode(opening ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        dialog->setFileMode(opening ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog->setWindowModality(Qt::NonModal);
        if (!native->filter.isEmpty()) dialog->setNameFilter(native->filter);
        if (!opening && !native->suffix.isEmpty()) dialog->setDefaultSuffix(native->suffix);
        if (!name.isEmpty()) dialog->selectFile(name);
        // Sent once the dialog is hidden (finished comes after the hide), so
        // the answer never races the dialog's own picture on the screen.
        QObject::connect(dialog, &QFileDialog::finished, dialog, [native, dialog, opening](int result) {
            const QStringList files = dialog->selectedFiles();
            if (result != QDialog::Accepted || files.isEmpty()) return;
            QString path = files.first();
            const auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (edit && edit->text().contains(u'"'))
                path = typed_path(edit->text(), dialog->directory(), opening ? QString() : native->suffix);
            BMessage message(native->message);
            message.AddString("path", path.toStdString());
            if (BLooper* looper = native->target ? native->target->Looper() : nullptr)
                looper->PostMessage(&message, native->target);
        });
        QObject::connect(dialog, &QObject::destroyed, [native] { native->showing = false; });
        native->dialog = dialog;
        native->showing = true;
        dialog->show();
        // The keyboard goes to the dialog, also where no window manager
        // gives it the focus.
        dialog->raise();
        dialog->activateWindow();
    });
}

bool BFilePanel::IsShowing() const { return fNative->showing; }

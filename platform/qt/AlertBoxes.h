#pragma once

// The message boxes BAlert is showing, front last. GUI thread only, except
// alert_count().

#include <vector>

class QMessageBox;

namespace gl_sp_qt {

void alert_shown(QMessageBox* box);
void alert_gone(QMessageBox* box);
QMessageBox* front_alert();
// Any thread.
int alert_count();

}  // namespace gl_sp_qt

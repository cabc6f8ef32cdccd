#pragma once
// The one logging helper: every message carries the source file, the function and the line
// before its text. Transfer workers that log plain trace text use qDebug() directly.
// Never pass a secret (token, password digest, package password, key) to these streams.

#include <QDebug>

namespace MLogDetail {
// "void MChooseSchoolWidget::onBtnClicked(int)" -> "MChooseSchoolWidget::onBtnClicked"
QByteArray shortFunction(const char *prettyFunction);
}

// Text that came from outside (file names, service values) as it may appear in one log line:
// control characters (CR, LF, tab, escape...) are shown as "\xNN", so they can never start a
// forged line or move the terminal.
QString mlogPrintable(const QString &text);

#define MLOG_DEBUG() \
    qDebug().noquote() << __FILE__ << MLogDetail::shortFunction(Q_FUNC_INFO) << __LINE__
#define MLOG_WARN() \
    qWarning().noquote() << __FILE__ << MLogDetail::shortFunction(Q_FUNC_INFO) << __LINE__

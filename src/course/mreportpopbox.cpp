/*
 * Creates the page registered as "coursereport", or a note in its place, hands it the conditions
 * and starts its loading a little later. Calls into the page go through the functions given to
 * setReportCalls(), or by method name where one is not set. A tap on the grey, a key and the
 * page's own signal all end in quit_slots(), which closes the box and so deletes it.
 */
#include "mreportpopbox.h"

#include "mhomeregistry.h"
#include "mlog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace {
// One set of functions serves all boxes. The conditions call is looked up while a box is built, so
// it must be set before that.
MReportPopBox::ReportCalls &reportCalls()
{
    static MReportPopBox::ReportCalls calls;
    return calls;
}

const int kDragSlack = 4;
} // namespace

void MReportPopBox::setReportCalls(ReportCalls calls)
{
    reportCalls() = std::move(calls);
}

MReportPopBox::MReportPopBox(const QStringList &conditions, QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    if (parent)
        resize(parent->size());

    const MHomeRegistry::PageEntry *entry = MHomeRegistry::page(QStringLiteral("coursereport"));
    if (entry && entry->create)
        m_report = entry->create(this, 0, QString());
    if (m_report) {
        if (reportCalls().setConditions)
            reportCalls().setConditions(m_report, conditions);
        else
            QMetaObject::invokeMethod(m_report, "setConditions", Q_ARG(QStringList, conditions));
        // The page is also the timer's context, so if it is deleted within the 100 ms the call is
        // dropped.
        QPointer<QWidget> report = m_report;
        QTimer::singleShot(100, m_report, [report] {
            if (report)
                QMetaObject::invokeMethod(report, "startLoading");
        });
        if (m_report->metaObject()->indexOfSignal("quit_signals()") >= 0)
            connect(m_report, SIGNAL(quit_signals()), this, SLOT(quit_slots()));
    } else {
        MLOG_WARN() << "course report" << conditions << "asked for; the report is not part of this build";
        auto *note = new QLabel(this);
        m_note = note;
        writeNote();
        note->setTextFormat(Qt::PlainText);
        note->setAlignment(Qt::AlignCenter);
        note->setWordWrap(true);
        note->setAutoFillBackground(true);
        note->setStyleSheet(QStringLiteral("QLabel{background-color:#fdf8ef;color:#6b5a45;}"));
        m_report = note;
    }
    // Taken once from the width at construction, dividing first: 1280 gives 426 * 2 = 852.
    m_report->setFixedWidth(width() / 3 * 2);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
    layout->addWidget(m_report);
    layout->addStretch();

    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::All, QPalette::Window, QColor(80, 80, 80, 140));
    setPalette(p);
    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::OtherFocusReason);
}

void MReportPopBox::writeNote()
{
    if (m_note)
        m_note->setText(tr("The learning report will be here soon."));
}

// The language changed while the box shows: the note in place of the report follows (the
// report page takes care of its own texts).
void MReportPopBox::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        writeNote();
}

void MReportPopBox::quit_slots()
{
    // The flag is set before the page is asked to quit, because a page that emits quit_signals()
    // while ending comes straight back here.
    if (m_quitting)
        return;
    m_quitting = true;
    if (parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
    if (m_report) {
        if (reportCalls().tryQuit) {
            reportCalls().tryQuit(m_report);
        } else {
            bool ended = false;
            QMetaObject::invokeMethod(m_report, "tryQuit", Q_RETURN_ARG(bool, ended));
        }
    }
    close();
}

void MReportPopBox::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // A press the page leaves unhandled travels up to this box; it must not count as a tap on the
    // grey.
    if (m_report && m_report->geometry().contains(event->pos()))
        return;
    m_pressX = event->pos().x();
    m_pressY = event->pos().y();
    m_pressed = true;
    m_moved = false;
}

void MReportPopBox::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_pressed || m_moved)
        return;
    // Once set, m_moved stays until the release, so dragging back to the start is still no tap.
    // From x = 100, 104 is a tap and 105 a drag.
    if (qAbs(event->pos().x() - m_pressX) > kDragSlack || qAbs(event->pos().y() - m_pressY) > kDragSlack)
        m_moved = true;
}

void MReportPopBox::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const bool tap = m_pressed && !m_moved;
    m_pressed = false;
    m_moved = false;
    if (tap)
        quit_slots();
}

void MReportPopBox::keyPressEvent(QKeyEvent *event)
{
    // Accepted so that keys do not travel on to the course window below; closing waits for the
    // release.
    event->accept();
}

void MReportPopBox::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Close)
        quit_slots();
}

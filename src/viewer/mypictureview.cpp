/*
 * Shows one picture of a list at a time and pages to its neighbours by dragging. Two panes take
 * turns: m_current is on screen, m_neighbour waits one width to its left or right, and shiftTo()
 * swaps the two roles once the neighbour arrives at x = 0. setPictures() starts the overlay's
 * opening flight, and anitionFilish_slots() reveals the panes when it ends. A vertical drag, or
 * Escape in the reader twin, goes to closeWithAnimation(); the overlay's quit signal then leads to
 * quit_slots(), which deletes the view.
 */
#include "mypictureview.h"

#include "myimganimation.h"
#include "mychildimg.h"
#include "mymessagebox.h"
#include "mymsgbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimeLine>

namespace {
// Shared by every view in the process; while it is empty, saveFolder() falls back to the user's
// pictures folder.
QString s_saveFolder;
}

MyPictureView::MyPictureView(QWidget *parent)
    : MyPictureView(parent, true)
{
}

MyPictureView::MyPictureView(QWidget *parent, bool readerTwin)
    : QWidget(parent)
    , m_readerTwin(readerTwin)
{
    build();
    // Only the reader twin takes the keyboard focus; quit_slots() hands it back to the parent for
    // the same twin.
    if (m_readerTwin) {
        setFocusPolicy(Qt::StrongFocus);
        setFocus();
    }
}

// Makes all child widgets, hidden apart from the overlay. Positions are worked out once from the
// parent's size, so the parent must already have its final size. Later children lie above earlier
// ones, which puts the overlay over both panes.
void MyPictureView::build()
{
    if (parentWidget())
        resize(parentWidget()->size());
    m_pagerLine = new QTimeLine(340, this);
    connect(m_pagerLine, &QTimeLine::frameChanged, this, &MyPictureView::rebound_slots);

    const bool twin = !m_readerTwin;
    m_paneA = twin ? new ChildImgView(this) : new MyChildImg(this);
    m_paneB = twin ? new ChildImgView(this) : new MyChildImg(this);
    m_paneA->setGeometry(0, 0, width(), height());
    // The second pane starts one full width to the right, just outside the view.
    m_paneB->setGeometry(width(), 0, width(), height());
    m_current = m_paneA;
    m_neighbour = m_paneB;

    m_overlay = twin ? new AnimationWid(this) : new MyImgAnimation(this);
    m_overlay->resize(size());
    connect(m_overlay, &MyImgAnimation::animationFinish_signals, this,
            &MyPictureView::anitionFilish_slots);
    connect(m_overlay, &MyImgAnimation::quit_signals, this, &MyPictureView::quit_slots);

    m_counter = new QLabel(this);
    m_counter->setGeometry(0, 0, width(), 40);
    m_counter->setAlignment(Qt::AlignCenter);
    m_counter->setTextFormat(Qt::PlainText);
    m_counter->setStyleSheet(
        QStringLiteral("QLabel{background-color:transparent;color:white; font-size:18px;}"));

    m_bottomBar = new QLabel(this);
    m_bottomBar->setGeometry(0, height() - 48, width(), 48);
    m_bottomBar->setStyleSheet(
        QStringLiteral("QLabel{background-image:url(:/contview_new_qrc/bottom_bg.png);}"));
    const QSize buttonSize = QPixmap(QStringLiteral(":/contview_new_qrc/menuBtn/download.png")).size();
    m_download = new QPushButton(m_bottomBar);
    m_forward = new QPushButton(m_bottomBar);
    for (QPushButton *button : {m_download, m_forward}) {
        // A click on a button must not take the focus from the widget that handles the keys.
        button->setFocusPolicy(Qt::NoFocus);
        button->resize(buttonSize);
    }
    m_download->move(buttonSize.width() / 2, (48 - buttonSize.height()) / 2);
    m_forward->move(width() - buttonSize.width() * 3 / 2, (48 - buttonSize.height()) / 2);
    m_download->setStyleSheet(QStringLiteral(
        "QPushButton{background-image: url(:/contview_new_qrc/menuBtn/download.png);border:0px;} "
        "QPushButton:pressed{background-image: url(:/contview_new_qrc/menuBtn/download_press.png);border:0px;}"));
    m_forward->setStyleSheet(QStringLiteral(
        "QPushButton{background-image: url(:/contview_new_qrc/menuBtn/forward.png);border:0px;}"
        "QPushButton:pressed{background-image: url(:/contview_new_qrc/menuBtn/forward_press.png);border:0px;}"));
    connect(m_download, &QPushButton::clicked, this, &MyPictureView::btnDownClick_slots);
    connect(m_forward, &QPushButton::clicked, this, &MyPictureView::btnForwarClick_slots);

    m_paneA->hide();
    m_paneB->hide();
    m_counter->hide();
    m_bottomBar->hide();
}

QString MyPictureView::counterText() const
{
    return QString::number(m_currentIndex + 1) + QLatin1Char('/') + QString::number(m_paths.size());
}

void MyPictureView::updateCounter()
{
    m_counter->setText(counterText());
}

// Splits the entries into m_paths and m_starts, which stay parallel: every branch appends to both.
// The flight needs the tapped picture's place, so the overlay gets path and start point before
// playOpen().
void MyPictureView::setPictures(const QStringList &entries, int index)
{
    m_background = Qt::transparent;
    m_currentIndex = index;
    for (const QString &entry : entries) {
        // "path@x@y": the place is the last two fields, the path may hold "@" itself.
        const int yAt = entry.lastIndexOf(QLatin1Char('@'));
        const int xAt = yAt > 0 ? entry.lastIndexOf(QLatin1Char('@'), yAt - 1) : -1;
        if (xAt < 0) {
            m_paths.append(entry);
            m_starts.append(QPoint());
            continue;
        }
        m_paths.append(entry.left(xAt));
        m_starts.append(QPoint(entry.mid(xAt + 1, yAt - xAt - 1).toInt(), entry.mid(yAt + 1).toInt()));
    }
    // Clamps an index outside the list to its nearest end. An empty list gives 0, and value() then
    // yields an empty path instead of failing.
    m_currentIndex = qBound(0, index, qMax(0, m_paths.size() - 1));
    m_current->setPicture(m_paths.value(m_currentIndex));
    m_overlay->setPicture(m_paths.value(m_currentIndex), m_starts.value(m_currentIndex));
    m_overlay->playOpen();
    updateCounter();
}

void MyPictureView::refreshCurrent()
{
    m_current->setPicture(m_current->path());
}

void MyPictureView::anitionFilish_slots()
{
    // After a closing flight the panes must stay hidden; quit_slots() does the rest.
    if (m_overlay->isClosing())
        return;
    m_paneA->show();
    m_paneB->show();
    m_counter->show();
    m_counter->raise();
    m_bottomBar->raise();
    m_overlay->hide();
    // During the flight the view itself is transparent and the overlay paints the background; from
    // here on the view paints the black.
    m_background = Qt::black;
    update();
}

// Flies the current picture back to its place. If its file does not exist, the first picture in
// the list that does is flown instead; if none exists, the overlay keeps what it had.
void MyPictureView::closeWithAnimation()
{
    m_paneA->hide();
    m_paneB->hide();
    m_counter->hide();
    m_bottomBar->hide();
    int chosen = -1;
    if (QFileInfo::exists(m_paths.value(m_currentIndex)) && !m_paths.value(m_currentIndex).isEmpty())
        chosen = m_currentIndex;
    for (int i = 0; chosen < 0 && i < m_paths.size(); ++i) {
        if (!m_paths.at(i).isEmpty() && QFileInfo::exists(m_paths.at(i)))
            chosen = i;
    }
    if (chosen >= 0)
        m_overlay->setPicture(m_paths.at(chosen), m_starts.at(chosen));
    m_background = Qt::transparent;
    m_overlay->playClose();
    update();
}

// With WA_DeleteOnClose set, close() only schedules the deletion, so the object is still alive
// when quit_signals() is emitted.
void MyPictureView::quit_slots()
{
    hide();
    setAttribute(Qt::WA_DeleteOnClose);
    if (m_readerTwin && parentWidget())
        parentWidget()->setFocus();
    close();
    emit quit_signals();
}

void MyPictureView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
}

void MyPictureView::mousePressEvent(QMouseEvent *event)
{
    m_press = event->pos();
    m_pressed = true;
    m_moved = false;
}

void MyPictureView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    // While a horizontal drag runs, m_press moves along with the pointer, so dx is the step since
    // the last handled move and not the whole distance.
    const int dx = event->x() - m_press.x();
    const int dy = event->y() - m_press.y();
    if (qAbs(dx) > qAbs(dy) && qAbs(dx) >= 5) {
        m_moved = true;
        m_press = event->pos();
        // The neighbour must be loaded before shiftTo() brings it into view.
        prepareNeighbour(m_current->x() + dx);
        shiftTo(m_current->x() + dx);
        // Past two fifths of the width the page turns by itself: in a view 1000 px wide, beyond
        // 400 px. Clearing m_pressed makes the rest of the drag count for nothing. At the first or
        // last picture the target stays 0 and the pane slides back.
        if (qAbs(m_current->x()) > width() / 5 * 2) {
            m_pressed = false;
            int target = 0;
            if (m_current->x() < 0 && m_currentIndex < m_paths.size() - 1)
                target = -width();
            else if (m_current->x() > 0 && m_currentIndex > 0)
                target = width();
            m_pagerLine->stop();
            m_pagerLine->setFrameRange(m_current->x(), target);
            m_pagerLine->start();
        }
    } else if (qAbs(dy) >= 20 && !m_moved) {
        m_moved = true;
        m_pressed = false;
        closeWithAnimation();
    }
}

void MyPictureView::mouseReleaseEvent(QMouseEvent *)
{
    const bool tracked = m_pressed;
    m_pressed = false;
    if (m_moved) {
        // A drag let go before the threshold slides back to 0. A running timeline is left alone,
        // since it is already completing a page turn or a return.
        if (m_current->x() != 0 && m_pagerLine->state() != QTimeLine::Running) {
            m_pagerLine->setFrameRange(m_current->x(), 0);
            m_pagerLine->start();
        }
    } else if (tracked) {
        // A press and release without a drag is a tap, which shows or hides the bottom bar.
        m_bottomBar->setVisible(!m_bottomBar->isVisible());
        m_bottomBar->raise();
    }
}

void MyPictureView::rebound_slots(int value)
{
    shiftTo(value);
}

void MyPictureView::prepareNeighbour(int x)
{
    // Judged by where the pane goes, so a first long move already finds its neighbour.
    const int i = x < 0 ? m_currentIndex + 1 : m_currentIndex - 1;
    // The last test avoids loading the same picture again on each step of a drag.
    if (i < 0 || i >= m_paths.size() || i == m_neighbourIndex)
        return;
    m_neighbourIndex = i;
    m_neighbour->setPicture(m_paths.at(i));
}

// Moves both panes together and is used by the drag and by the timeline. At a width of 1000, x =
// -300 puts the next picture at 700; at x = -1000 it stands at 0 and becomes the current one.
void MyPictureView::shiftTo(int x)
{
    m_bottomBar->hide();
    m_current->move(x, 0);
    if (m_current->x() < 0 && m_currentIndex < m_paths.size() - 1)
        m_neighbour->move(x + width(), 0);
    else if (m_current->x() >= 0 && m_currentIndex > 0)
        m_neighbour->move(x - width(), 0);
    if (m_neighbour->x() == 0 && m_neighbourIndex >= 0) {
        std::swap(m_current, m_neighbour);
        m_currentIndex = m_neighbourIndex;
        // The pane now waiting still holds the old picture; -1 makes prepareNeighbour() load it
        // afresh for either direction.
        m_neighbourIndex = -1;
        updateCounter();
    }
}

void MyPictureView::setSaveFolder(const QString &folder)
{
    s_saveFolder = folder;
}

QString MyPictureView::saveFolder()
{
    if (!s_saveFolder.isEmpty())
        return s_saveFolder;
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)
        + QStringLiteral("/Tarvel-School");
}

QString MyPictureView::savePicture() const
{
    const QString source = m_paths.value(m_currentIndex);
    if (source.isEmpty() || !QFileInfo(source).isFile())
        return QString();
    const QString folder = saveFolder();
    if (!QDir().mkpath(folder))
        return QString();
    const QFileInfo info(source);
    QString target = folder + QLatin1Char('/') + info.fileName();
    // Tries numbered names until one is free: "a.b.jpg" becomes "a.b-1.jpg", then "a.b-2.jpg". A
    // name without a suffix gets no trailing dot.
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = folder + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("-")
            + QString::number(n)
            + (info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix());
    return QFile::copy(source, target) ? folder : QString();
}

void MyPictureView::btnDownClick_slots()
{
    const QString folder = savePicture();
    // A picture not yet on disk, or a folder that cannot take it, is told too.
    showToast(folder.isEmpty() ? tr("The picture could not be saved.")
                               : tr("The picture has been saved to") + folder);
}

void MyPictureView::showToast(const QString &text)
{
    if (m_readerTwin)
        MyMsgBox::showMessage(text, 1600, parentWidget());
    else
        MyMessageBox::showMessage(text, 1600, parentWidget());
}

void MyPictureView::keyPressEvent(QKeyEvent *event)
{
    if (!m_readerTwin) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Accepting the press keeps it from travelling on to the parent; the view acts on the release.
    event->accept();
}

void MyPictureView::keyReleaseEvent(QKeyEvent *event)
{
    if (!m_readerTwin) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_6)
        closeWithAnimation();
}

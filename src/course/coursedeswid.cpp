/*
 * Runs the top-level window of one course: it puts a detail page and a close button on screen,
 * owns the service that the page loads from, and passes the page's requests on to the shared media
 * and reader facade. openCourse() must come first, since it creates the service and hands it to
 * the page; loading then runs from the event loop through bufferExe_slots(), which retry and
 * refresh also use. Closing goes through waitClose(), which may be refused and is then tried again
 * when a signal says the hindrance has ended. The homework and wrong-question hooks are shared by
 * all windows of the process.
 */
#include "coursedeswid.h"

#include "coursecolortable.h"
#include "coursedatamagager.h"
#include "coursedetailwid.h"
#include "mcbutton.h"
#include "mcontentactions.h"
#include "mlog.h"
#include "mmessagedialog.h"
#include "mthememanage.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

namespace {
// Created on first use, so a hook can be set from any start-up code whatever the order of static
// initialisation. Empty until setHomeworkOpener() is called.
CourseDesWid::HomeworkOpener &homeworkOpenerSlot()
{
    static CourseDesWid::HomeworkOpener opener;
    return opener;
}

CourseDesWid::WrongQuestionFactory &wrongQuestionSlot()
{
    static CourseDesWid::WrongQuestionFactory factory;
    return factory;
}

QSize desktopSize()
{
    // Without a screen the fallback height of 720 makes every scale factor 1.
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1200, 720);
}

// The text before the first "@" and everything after it.
QPair<QString, QString> splitPair(const QString &data)
{
    // Only the first "@" splits: "a@b@c" gives "a" and "b@c", so callers cut the second part again
    // when they need one field of it.
    const int at = data.indexOf(QLatin1Char('@'));
    if (at < 0)
        return {data, QString()};
    return {data.left(at), data.mid(at + 1)};
}
} // namespace

void CourseDesWid::setHomeworkOpener(HomeworkOpener opener)
{
    homeworkOpenerSlot() = std::move(opener);
}

void CourseDesWid::setWrongQuestionFactory(WrongQuestionFactory factory)
{
    wrongQuestionSlot() = std::move(factory);
}

CourseDesWid::HomeworkOpener CourseDesWid::homeworkOpener()
{
    return homeworkOpenerSlot();
}

CourseDesWid::WrongQuestionFactory CourseDesWid::wrongQuestionFactory()
{
    return wrongQuestionSlot();
}

// The second number is ignored.
CourseDesWid::CourseDesWid(int moduleId, int, int colourMode, QWidget *parent)
    : QWidget(parent)
    , m_colourMode(colourMode)
    , m_moduleId(moduleId)
{
    // close() also deletes the window, so it must live on the heap and no code may rely on it
    // after a close.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(parent ? parent->size() : desktopSize());

    QFont f = font();
    // Scales with the window height but never beyond 20 pixels: a height of 540 gives 15, a height
    // of 1080 still gives 20.
    f.setPixelSize(qMax(1, qMin(20, int(height() / 720.0 * 20))));
    setFont(f);

    CourseColorTable::hold(this, colourMode);

    // The window becomes the facade's owner when no other screen holds one.
    tvIfterface = MContentActions::shared(this);
    if (tvIfterface) {
        connect(tvIfterface, &MContentActions::updateData_signals, this, &CourseDesWid::bufferExe_slots);
        connect(tvIfterface, &MContentActions::loadingExit_signals, this, &CourseDesWid::waitClose);
    }

    page = new CourseDetailWid(this);
    page->setFont(font());
    page->resize(size());
    connect(page, &CourseDetailAbs::openLink_signals, this, &CourseDesWid::openLink_slots);
    connect(page, &CourseDetailAbs::downDataFail_signals, this, &CourseDesWid::downDataFail_slots);
    connect(page, &CourseDetailAbs::operator_signals, this, &CourseDesWid::operator_slots);
    connect(page, &CourseDetailAbs::reUpdate_signals, this, &CourseDesWid::bufferExe_slots);

    m_closeBtn = new MCButton(this);
    m_closeBtn->setObjectName(QStringLiteral("courseCloseButton"));
    // Scaled by the desktop, not the window, and without an upper limit: a desktop height of 1080
    // gives a side of 75.
    const int side = qMax(1, int(50 * (desktopSize().height() / 720.0)));
    m_closeBtn->resize(side, side);
    m_closeBtn->setImage(MThemeManage::getInstance(qApp)->getPublicPath(QStringLiteral("close.png")));
    m_closeBtn->move(width() - m_closeBtn->width(), 0);
    connect(m_closeBtn, &MCButton::clicked, this, &CourseDesWid::closeBtn_slots);

    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::OtherFocusReason);
}

CourseDesWid::~CourseDesWid() = default;

void CourseDesWid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (page)
        page->resize(size());
    if (m_closeBtn) {
        m_closeBtn->move(width() - m_closeBtn->width(), 0);
        // The page covers the whole window, so the button has to stay above it to be clickable.
        m_closeBtn->raise();
    }
}

// A repeated call keeps the existing service with its address and course id and only loads again;
// the "refresh" operation is what changes them.
void CourseDesWid::openCourse(const QString &desUrl, const QString &courseId)
{
    show();
    if (!dataManager) {
        // A service of the window's own: a second window must never load through the first
        // window's service (and under its course id).
        dataManager = new CourseDataMagager(desUrl, m_moduleId, false, this);
        connect(dataManager, &CourseDataMagager::quit_signals, this, &CourseDesWid::waitClose);
        if (!courseId.isEmpty())
            dataManager->setAppId(courseId);
        page->setDataManager(dataManager);
    }
    // Queued, so that this call returns before the blocking requests begin.
    QTimer::singleShot(0, this, &CourseDesWid::bufferExe_slots);
}

void CourseDesWid::bufferExe_slots()
{
    MLOG_WARN() << "-------------bufferExe_slots----------";
    if (m_closing)
        return;
    // The window can be deleted while the page loads. The guard is tested before any member is
    // read afterwards.
    QPointer<CourseDesWid> self(this);
    if (tvIfterface)
        tvIfterface->showLoading(QString());
    page->initData();
    if (self && tvIfterface)
        tvIfterface->hideLoading();
}

// Callers must have checked the facade. Without a service the picture folder is passed as empty
// text.
void CourseDesWid::openInReader(const QString &url)
{
    tvIfterface->openContView(QStringLiteral("book"), url, m_moduleId,
                              dataManager ? dataManager->getPictureDir() : QString(), 1, this);
}

// Carries out what the page asks for by name. Except for "market", which takes the data whole, the
// data is a list parted by "@": for "homework", "12@34@x" opens homework 12 of course 34.
void CourseDesWid::operator_slots(const QString &type, const QString &data)
{
    if (!tvIfterface)
        return;
    MLOG_WARN() << "operator_slots=111=type:" << type << "  data:" << data;
    const QPair<QString, QString> parts = splitPair(data);
    if (type == QLatin1String("market")) {
        tvIfterface->openMarket(QString::number(m_moduleId), data);
    } else if (type == QLatin1String("open")) {
        if (!parts.first.contains(QLatin1String(".json")))
            tvIfterface->playMedia(parts.first, 616, parts.second);
        else
            openInReader(parts.first);
    } else if (type == QLatin1String("homework")) {
        const QString courseId = parts.second.section(QLatin1Char('@'), 0, 0);
        if (const HomeworkOpener opener = homeworkOpener())
            opener(this, m_colourMode, parts.first, courseId);
        else
            MLOG_WARN() << "homework" << parts.first << "of course" << courseId
                        << "asked for; the practice screens are not part of this build";
    } else if (type == QLatin1String("refresh")) {
        if (!dataManager)
            return;
        // Both values must be in place before the queued load reads them. The load is queued
        // because this slot runs inside the page's own signal.
        dataManager->setDescriptionUrl(parts.first);
        dataManager->setAppId(parts.second.section(QLatin1Char('@'), 0, 0));
        QTimer::singleShot(0, this, &CourseDesWid::bufferExe_slots);
    }
    // "share" and anything else: nothing.
}

// Plays or reads a link only after the login check has passed; the facade pointer is tested again
// after that check.
void CourseDesWid::openLink_slots(const QString &url)
{
    MLOG_WARN() << "openLink::" << url;
    if (!tvIfterface)
        return;
    const QString link = splitPair(url).first;
    if (!tvIfterface->checkLogin())
        return;
    if (!tvIfterface)
        return;
    if (!link.endsWith(QLatin1String(".json")))
        tvIfterface->playMedia(link, m_moduleId, QString());
    else
        openInReader(link);
}

void CourseDesWid::downDataFail_slots()
{
    // One dialog at a time: a second failure while it shows changes nothing.
    if (failDialog)
        return;
    failDialog = MMessageDialog::downloadRetry(this);
    failDialog->show();
    failDialog->raise();
    connect(failDialog, &MMessageDialog::closeSignal, this, &CourseDesWid::messageDalog_slots, Qt::UniqueConnection);
}

// A result of 1 means retry; any other result closes the window.
void CourseDesWid::messageDalog_slots(int result)
{
    if (result == 1) {
        if (failDialog) {
            failDialog->hide();
            // Deletion is deferred because the dialog is still emitting the signal that led here.
            // Clearing the pointer lets the next failure show a new dialog.
            failDialog->deleteLater();
        }
        failDialog = nullptr;
        QTimer::singleShot(0, this, &CourseDesWid::bufferExe_slots);
        return;
    }
    waitClose();
}

void CourseDesWid::closeBtn_slots()
{
    // The page may refuse. Otherwise the close is queued, so the click or key handler ends first.
    if (page->checkClose())
        QTimer::singleShot(0, this, &CourseDesWid::waitClose);
}

// Accepted so that keys do not travel on to the parent widget; closing by key happens on release.
void CourseDesWid::keyPressEvent(QKeyEvent *event)
{
    event->accept();
}

void CourseDesWid::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
    MLOG_DEBUG() << "------keyReleaseEvent--begin---------";
    if (event->key() != Qt::Key_Escape && event->key() != Qt::Key_Close)
        return;
    MLOG_DEBUG() << "------keyReleaseEvent--222---------";
    closeBtn_slots();
}

// Each test can put the close off, and m_closing is set only once all have passed, so a refused
// attempt can be repeated. A facade that is not ready leads back here through loadingExit_signals.
void CourseDesWid::waitClose()
{
    if (m_closing)
        return;
    if (tvIfterface && !tvIfterface->isReady())
        return;
    if (dataManager && !dataManager->stop())
        return;   // quit_signals() brings us back once the waiting request has returned
    if (!page->canClose())
        return;
    // Set before the calls below, so a nested waitClose() returns at once and a load still queued
    // does nothing.
    m_closing = true;
    if (tvIfterface) {
        tvIfterface->hideLoading();
        tvIfterface->stopMedia(true, true);
    }
    if (parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
    close();
}

/*
 * Runs practice as a chain of short steps on the event loop. A goto call stores its arguments,
 * shows the busy indicator and schedules the matching slot, which brackets its loading with
 * beginStep and endStep, so that a close asked for meanwhile waits for the step's end. The steps
 * create the plan list or the exam window when it is first needed and hand both the same data
 * service. A reported failure opens one retry dialog, whose answer schedules a step again with the
 * stored arguments or closes the page.
 */
#include "practicewid.h"

#include "answeroutbox.h"
#include "loadingwid.h"
#include "mcbutton.h"
#include "mcontentactions.h"
#include "mlog.h"
#include "mmessagedialog.h"
#include "mthememanage.h"
#include "multifunthread.h"
#include "practicedatamag.h"
#include "practicelist.h"
#include "practicelist_kids.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

namespace {
// The static lives inside the function, so it is constructed on first use and a factory can be
// registered before any page exists. All pages share it.
PracticeExamWindow::Factory &examFactory()
{
    static PracticeExamWindow::Factory factory;
    return factory;
}

const int kHomeworkDelayMs = 20;
const int kKeptAnswersDelayMs = 1000;
} // namespace

void PracticeWid::setExamWindowFactory(PracticeExamWindow::Factory factory)
{
    examFactory() = std::move(factory);
}

PracticeExamWindow::Factory PracticeWid::examWindowFactory()
{
    return examFactory();
}

QStringList PracticeWid::soundSources()
{
    QStringList sources;
    for (const char *name : {"AnswerCorrect.mp3", "AnswerTimeout.mp3", "AnswerWrong.mp3", "Bubbling.mp3",
                             "ButtonClick.mp3", "CountDown.mp3"})
        sources << QStringLiteral(":/onlineTest/sound/") + QLatin1String(name);
    return sources;
}

PracticeWid::PracticeWid(int adult, int modelId, bool listMode, QWidget *parent)
    : QWidget(parent)
    , m_modelId(modelId)
    , m_adult(adult)
    , m_listMode(listMode)
{
    if (parent)
        resize(parent->size());
    // Sizes scale with the screen height against 720 pixels, also when no screen is found. The
    // font stops growing at 20: a height of 720 gives 17, while 1080 gives int(25.5) = 25, cut to
    // 20.
    const int screenHeight = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().height() : 720;
    const float sy = screenHeight / 720.0f;
    QFont f = parent ? parent->font() : font();
    f.setPixelSize(qMin(int(17 * sy), 20));
    setFont(f);

    if (!MContentActions::current())
        MContentActions::shared(this);
    // Must exist before the plan list or exam window is created below, since both are given this
    // pointer.
    m_dataService = new PracticeDataMag(modelId, this);
    // Answers of earlier exams that could not be sent go now, once this screen has loaded.
    AnswerOutbox::sendKeptLater(kKeptAnswersDelayMs);

    if (m_listMode)
        createPlanList();
    else
        createExamWindow();
    QTimer::singleShot(0, this, &PracticeWid::initData_slots);

    if (m_listMode) {
        auto *close = new MCButton(this);
        close->setObjectName(QStringLiteral("closeButton"));
        const int side = int(50 * sy);
        close->resize(side, side);
        close->setImage(MThemeManage::getInstance(this)->getPublicPath(QStringLiteral("close.png")));
        // Placed once from the width taken over from the parent above, so the page needs its final
        // size by now.
        close->move(width() - close->width(), 0);
        connect(close, &MCButton::clicked, this, &PracticeWid::mWaitClose);
        close->show();
    }

    QPalette p = palette();
    p.setBrush(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    setFocus();
}

PracticeWid::~PracticeWid() = default;

LoadingWid *PracticeWid::loadingIndicator() const
{
    return m_loading;
}

MMessageDialog *PracticeWid::retryDialog() const
{
    return m_retryDialog;
}

MultiFunThread *PracticeWid::copyThread() const
{
    return m_copyThread;
}

// Does nothing while a list lives, so gotoAppdes_slots can call it again on every load. m_planList
// becomes null by itself when the list is destroyed, and the next call then builds a new one.
void PracticeWid::createPlanList()
{
    if (m_planList)
        return;
    if (m_adult)
        m_planList = new PracticeList(this);
    else
        m_planList = new PracticeList_kids(this);
    m_planList->setObjectName(QStringLiteral("practiceList"));
    m_planList->show();
    m_planList->setFont(font());
    connect(m_planList, &PracticeListAbs::downDataFail_signals, this, &PracticeWid::downDataFail_slots);
    connect(m_planList, &PracticeListAbs::startPractice_signals, this, &PracticeWid::startPractice_slots);
    m_planList->resize(size());
    m_planList->setDataService(m_dataService);
    // A list made after the constructor would stack above the button and the indicator, so both
    // are raised again. During construction neither exists yet and nothing happens here.
    if (QWidget *close = findChild<QWidget *>(QStringLiteral("closeButton"), Qt::FindDirectChildrenOnly))
        close->raise();
    if (m_loading)
        m_loading->raise();
}

bool PracticeWid::createExamWindow()
{
    if (m_examWidget)
        return true;
    if (!examFactory()) {
        MLOG_WARN() << "no exam window registered";
        return false;
    }
    m_exam = examFactory()(m_adult != 0, this);
    // m_examWidget decides whether an exam exists: examWindow() gives null without it, even if
    // m_exam is set.
    m_examWidget = m_exam ? m_exam->widget() : nullptr;
    if (!m_examWidget)
        return false;
    // The widget is known here only as a QWidget, so the signals are connected by name. The names
    // are matched at run time: renaming a signal or slot still compiles but breaks the connection.
    connect(m_examWidget, SIGNAL(downDataFail_signals()), this, SLOT(downDataFail_slots()));
    connect(m_examWidget, SIGNAL(quit_signals()), this, SLOT(examQuit_slots()));
    connect(m_examWidget, SIGNAL(correctQs_signals(QString,int)), this, SIGNAL(correctQs_signals(QString,int)));
    m_examWidget->setFont(font());
    m_exam->setDataService(m_dataService);
    m_examWidget->show();
    if (m_loading)
        m_loading->raise();
    return true;
}

void PracticeWid::showLoading()
{
    if (m_loading)
        return;
    m_loading = new LoadingWid(MThemeManage::getInstance(this)->getPublicPath(QStringLiteral("loading.png")), this);
    m_loading->setObjectName(QStringLiteral("practiceLoading"));
    m_loading->move((width() - m_loading->width()) / 2, (height() - m_loading->height()) / 2);
    m_loading->raise();
    m_loading->show();
    m_loading->start(false);
}

void PracticeWid::removeLoading()
{
    if (!m_loading)
        return;
    m_loading->hide();
    m_loading->deleteLater();
    // Cleared at once rather than when the deferred deletion runs, so a showLoading that follows
    // directly makes a new indicator instead of returning early.
    m_loading = nullptr;
}

void PracticeWid::gotoAppdes(const QString &url, int id)
{
    m_packageUrl = url;
    m_dataService->setAppId(id);
    showLoading();
    QTimer::singleShot(0, this, &PracticeWid::gotoAppdes_slots);
}

// The description is kept as well as passed on, because the list may not exist yet;
// gotoAppdes_slots applies it again after loading.
void PracticeWid::setAppDescription(const QString &title, const QString &picturePath)
{
    m_title = title;
    m_picturePath = picturePath;
    MLOG_DEBUG() << "setAppDescription" << title << picturePath;
    if (m_planList)
        m_planList->setAppDescription(title, picturePath);
}

void PracticeWid::gotoHomeWork(const QString &planId, const QString &homeworkKey)
{
    m_homeworkPlanId = planId;
    m_homeworkKey = homeworkKey;
    showLoading();
    QTimer::singleShot(kHomeworkDelayMs, this, &PracticeWid::gotoHomeWork_slots);
}

void PracticeWid::gotoWrong(const QString &rowId, int count)
{
    m_wrongRowId = rowId;
    m_wrongCount = count;
    showLoading();
    QTimer::singleShot(0, this, &PracticeWid::gotoWrong_slots);
}

// A flag, not a counter: steps must not be nested, as the first endStep would mark the page idle.
void PracticeWid::beginStep()
{
    m_busy = true;
}

void PracticeWid::endStep()
{
    removeLoading();
    m_busy = false;
    if (!m_closeRequested)
        return;
    // Reset before acting, so that one request closes only once.
    m_closeRequested = false;
    if (PracticeExamWindow *exam = examWindow())
        exam->quitExam();
    else
        closeAll();
}

void PracticeWid::gotoAppdes_slots()
{
    beginStep();
    // Turns null if the page is destroyed while the list loads. After that no member may be
    // touched, endStep included, so the slot returns straight away.
    QPointer<PracticeWid> self(this);
    createPlanList();
    m_planList->load(m_packageUrl);
    if (!self)
        return;
    MLOG_DEBUG() << "setAppDescription22222==" << m_title;
    if (m_planList)
        m_planList->setAppDescription(m_title, m_picturePath);
    endStep();
}

void PracticeWid::startPractice_slots()
{
    beginStep();
    if (createExamWindow()) {
        m_examWidget->show();
        // The exam starts in a step of its own. The endStep below ends only this one;
        // gotoExam_sltos sets the busy flag and the indicator again.
        QTimer::singleShot(0, this, &PracticeWid::gotoExam_sltos);
    }
    endStep();
}

void PracticeWid::gotoExam_sltos()
{
    beginStep();
    showLoading();
    QPointer<PracticeWid> self(this);
    if (createExamWindow()) {
        // The mode decides what follows later: on quitting, 0 returns to the plan list while 1 and
        // 2 close the page, and on a retry 1 repeats the wrong-question exam.
        m_exam->setExamMode(0);
        // Without a list the plan is empty, and its empty id keeps the exam from starting.
        const PlanObj plan = m_planList ? m_planList->currentPlan() : PlanObj();
        if (!plan.id.isEmpty())
            m_exam->startExam(plan);
        if (!self)
            return;
    }
    endStep();
}

void PracticeWid::gotoHomeWork_slots()
{
    // Returns before beginStep, so the page is not busy and Escape closes it at once.
    if (m_homeworkPlanId.isEmpty()) {
        // Nothing to open: the indicator stays until the pupil leaves with Escape.
        return;
    }
    beginStep();
    QPointer<PracticeWid> self(this);
    PlanObj plan;
    plan.id = m_homeworkPlanId;
    plan.homework_key = m_homeworkKey;
    const bool ok = m_dataService->getPlanKey(plan);
    if (!self)
        return;
    if (ok && createExamWindow()) {
        m_exam->setExamMode(2);
        m_exam->startExam(plan);
        if (!self)
            return;
    } else if (!ok) {
        // Homework has no close button: the pupil is offered to try again or leave.
        downDataFail_slots();
    }
    endStep();
}

void PracticeWid::gotoWrong_slots()
{
    beginStep();
    QPointer<PracticeWid> self(this);
    if (createExamWindow()) {
        m_exam->setExamMode(1);
        m_exam->startWrongExam(m_wrongRowId, m_wrongCount);
        if (!self)
            return;
    }
    endStep();
}

void PracticeWid::closeAll()
{
    if (m_examWidget)
        m_examWidget->close();
    if (m_planList)
        m_planList->close();
    // Stopped after the exam window and the list have been closed, as both work with this service.
    m_dataService->stop();
    if (parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
    close();
}

void PracticeWid::mWaitClose()
{
    closeAll();
}

void PracticeWid::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
    if (event->key() != Qt::Key_Escape && event->key() != Qt::Key_Close)
        return;
    // Comes before the busy check, so a running load's request is told to stop too. With a step
    // running, Escape only sets m_closeRequested, and endStep then quits the exam or closes the
    // page.
    m_dataService->stopRequest();
    if (m_busy) {
        m_closeRequested = true;
        return;
    }
    if (PracticeExamWindow *exam = examWindow())
        exam->quitExam();
    else
        mWaitClose();
}

void PracticeWid::examQuit_slots()
{
    PracticeExamWindow *exam = examWindow();
    // This slot is called by the exam window's own signal, so the window is deleted later, not
    // under its running code. Clearing both pointers makes the next createExamWindow build a fresh
    // one, and setFocus brings Escape back to the page.
    if (exam && exam->getExamMode() == 0) {
        // Back to the plan list.
        m_examWidget->deleteLater();
        m_examWidget = nullptr;
        m_exam = nullptr;
        setFocus();
        return;
    }
    closeAll();
}

void PracticeWid::downDataFail_slots()
{
    // Several downloads may fail together; they share the dialog already open.
    if (m_retryDialog)
        return;
    m_retryDialog = MMessageDialog::downloadRetry(this);
    connect(m_retryDialog, &MMessageDialog::closeSignal, this, &PracticeWid::messageDalog_slots);
    m_retryDialog->show();
    m_retryDialog->raise();
}

void PracticeWid::messageDalog_slots(int type)
{
    if (m_retryDialog) {
        m_retryDialog->hide();
        m_retryDialog->deleteLater();
        // Cleared now, so that a repeat that fails again can open a new dialog.
        m_retryDialog = nullptr;
    }
    // Only 1 means try again; every other answer leaves the page.
    if (type != 1) {
        closeAll();
        return;
    }
    showLoading();
    PracticeExamWindow *exam = examWindow();
    // A wrong-question exam is known by its window's mode, homework by its stored plan id, because
    // its window may not exist yet when fetching the key failed. Everything else loads the plan
    // list again.
    if (exam && exam->getExamMode() == 1)
        QTimer::singleShot(0, this, &PracticeWid::gotoWrong_slots);
    else if (!m_listMode && !m_homeworkPlanId.isEmpty())
        QTimer::singleShot(0, this, &PracticeWid::gotoHomeWork_slots);
    else
        QTimer::singleShot(0, this, &PracticeWid::gotoAppdes_slots);
}

void PracticeWid::initData_slots()
{
    // Not a child of the page: closing the page must not destroy a running copy.
    auto *thread = new MultiFunThread;
    m_copyThread = thread;
    // With no parent, the thread deletes itself once finished, and m_copyThread then turns null.
    // Connected before the task is handed over, so the end cannot be missed.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->setCopyTask(soundSources(), m_dataService->getPictureDir());
}

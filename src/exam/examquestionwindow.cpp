#include "examquestionwindow.h"

#include "answeroutbox.h"
#include "answertext.h"
#include "manalyzebox.h"
#include "mcbutton.h"
#include "mcontentactions.h"
#include "mglobal.h"
#include "mhandwritingboard.h"
#include "mmessagedialog.h"
#include "mqslistwid.h"
#include "mqspauseclew.h"
#include "mqsquitclew.h"
#include "mtimerclock.h"
#include "practicedatamag.h"
#include "questionview.h"
#include "questionviewmge.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>

ExamQuestionWindow::ExamQuestionWindow(const Look &look, QWidget *parent, const QSize &screen)
    : ExamQuestionAbs(parent, screen)
    , m_look(look)
{
    setBackground(m_imageFolder + look.backgroundFile);
    const bool large = width() > 1200 || height() > 720;
    m_sideMargin = large ? look.sideMargin : look.sideMargin * m_sx;
    m_topMargin = large ? look.topMargin : look.topMargin * m_sy;
    m_currentNumber = 1;
    m_pauseTimer = new QTimer(this);
    m_pauseTimer->setObjectName(QStringLiteral("movePause"));
    m_pauseTimer->setSingleShot(true);
    m_pauseTimer->setInterval(100);
    connect(m_pauseTimer, &QTimer::timeout, this, &ExamQuestionWindow::delayQs_slots);
    m_outbox = new AnswerOutbox([this](const AnswerOutbox::Answer &a) {
        return m_dataService && m_dataService->commitAnswer(a.answer, a.number, a.examKey);
    }, this);
}

MCButton *ExamQuestionWindow::button(const QString &name) const
{
    return findChild<MCButton *>(name, Qt::FindDirectChildrenOnly);
}

void ExamQuestionWindow::startExam(const PlanObj &plan)
{
    // The answers belong to the pupil who starts the exam, whoever is signed in when they go.
    m_outbox->setPupil(g_tarvelUid.value());
    QPointer<ExamQuestionWindow> self(this);
    ExamQuestionAbs::startExam(plan);
    if (self)
        postInit();
}

void ExamQuestionWindow::startWrongExam(const QString &id, int n)
{
    QPointer<ExamQuestionWindow> self(this);
    ExamQuestionAbs::startWrongExam(id, n);
    if (self && !m_plan.count.isEmpty() && m_plan.count.toInt() > 0)
        postInit();
}

// The build of a start runs once: when whoever opened the window has already run it, the
// posted call does nothing (it would show question 1 again, after the pupil moved on).
void ExamQuestionWindow::postInit()
{
    m_initPosted = true;
    QTimer::singleShot(0, this, [this] {
        if (m_initPosted)
            delayInit_slots();
    });
}

void ExamQuestionWindow::delayInit_slots()
{
    m_initPosted = false;
    buildWidgets();
    m_board->setQuestionCount(m_plan.count.toInt(), m_plan.sumscore, m_plan.sumtime);
    m_boardMarked = 0;
    showQuestion(1);
}

void ExamQuestionWindow::holdClock()
{
    if (m_clock && m_clock->isRunning())
        m_clock->toggle();
}

void ExamQuestionWindow::showQuestion(int n)
{
    if (!m_manager)
        return;
    keepDraft();
    const int turn = ++m_showTurn;
    // The clock waits while the question loads, so no time-out commits an unseen question.
    holdClock();
    m_shownNumber = 0;
    // The analysis belongs to the question on show: none is offered while another loads.
    if (m_analyze)
        m_analyze->hide();
    m_pendingPicture.clear();   // a question left while it waited for its picture waits no more
    // The loading text shows only when there is something to wait for: a question already at
    // hand replaces the one on show at once, without blanking the question area in between.
    const bool atHand = m_questions.contains(n);
    if (!atHand)
        m_manager->showStatus(QuestionViewMge::Loading);
    QString picture;
    QPointer<ExamQuestionWindow> self(this);
    const bool loaded = loadQuestion(n, &picture);
    if (!self || turn != m_showTurn)
        return;   // closed, or overtaken by a later move during the wait
    if (loaded && !picture.isEmpty() && atHand)
        m_manager->showStatus(QuestionViewMge::Loading);
    if (loaded && picture.isEmpty()) {
        // A pause or quit prompt over the window keeps the keys: Escape still answers it.
        if (QWidget *prompt = openPrompt())
            prompt->setFocus(Qt::OtherFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
        QuestionObj question = m_questions.value(n);
        const int room = (m_analyze ? m_analyze->x() : width()) - m_titleIndent - m_title->x();
        // Questions of one exam mostly share their category: the fitted title is kept.
        const QFont titleFont = m_title->font();
        if (question.cat_name != m_titleName || room != m_titleRoom || titleFont != m_titleFont) {
            m_titleName = question.cat_name;
            m_titleRoom = room;
            m_titleFont = titleFont;
            m_title->setText(QFontMetrics(m_title->font()).elidedText(question.cat_name, Qt::ElideRight, std::max(0, room)));
        }
        question.number = QString::number(n);
        if (facade())
            facade()->stopMedia(true, false);
        m_manager->setQuestion(question);
        m_currentNumber = n;
        m_shownNumber = n;
        markBoard();
        if (m_analyze)
            m_analyze->setVisible(question.isAnswered());
        if (question.isAnswered())
            m_clock->start(-1);
        else
            m_clock->start(question.question_description.isEmpty() ? -1 : clockSeconds(question.time_left),
                           m_tickRun.value(n));
        m_clockPaused = false;
        // Paused while the question loaded: its clock waits behind the prompt for Continue.
        if (pausePromptOpen()) {
            m_clockPaused = m_clock->isRunning();
            holdClock();
        }
    } else if (loaded) {
        m_currentNumber = n;
        m_pendingPicture = picture;
        addDownPictrure_slots(picture);
    } else {
        m_manager->showStatus(QuestionViewMge::LoadFailed);
    }
}

void ExamQuestionWindow::keepDraft()
{
    if (m_shownNumber == 0 || m_shownNumber != m_currentNumber || !m_manager->view())
        return;
    const auto it = m_questions.find(m_shownNumber);
    if (it != m_questions.end() && !it->isAnswered())
        it->draft = m_manager->view()->draft();
}

bool ExamQuestionWindow::pausePromptOpen() const
{
    const QList<MQsPauseClew *> prompts = findChildren<MQsPauseClew *>(QStringLiteral("pause"), Qt::FindDirectChildrenOnly);
    for (const MQsPauseClew *prompt : prompts)
        if (!prompt->isHidden())
            return true;
    return false;
}

QWidget *ExamQuestionWindow::openPrompt() const
{
    const QList<MExamClew *> prompts = findChildren<MExamClew *>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = prompts.size() - 1; i >= 0; --i)
        if (!prompts.at(i)->isHidden())
            return prompts.at(i);
    return nullptr;
}

int ExamQuestionWindow::boardStatus(int number) const
{
    const auto it = m_questions.constFind(number);
    if (it != m_questions.constEnd() && it->isAnswered())
        return it->answered_right ? 1 : 2;
    return number == m_currentNumber ? 0 : 3;
}

void ExamQuestionWindow::markBoard()
{
    // Every button once after a (re)start; later only the question left and the one shown
    // change, so a long re-exam costs the same per question.
    if (m_boardMarked == 0) {
        for (auto it = m_questions.constBegin(); it != m_questions.constEnd(); ++it)
            m_board->setStatus(it.key() - 1, boardStatus(it.key()));
    } else if (m_boardMarked != m_currentNumber && m_questions.contains(m_boardMarked)) {
        m_board->setStatus(m_boardMarked - 1, boardStatus(m_boardMarked));
    }
    m_board->setStatus(m_currentNumber - 1, boardStatus(m_currentNumber));
    m_boardMarked = m_currentNumber;
}

void ExamQuestionWindow::downPictureDone_slots(const QString &url, const QString &path)
{
    if (!m_pendingPicture.isEmpty() && url == m_pendingPicture) {
        // Shown whether the picture came or failed: a missing one offers its own retry.
        settlePicture(url);
        m_pendingPicture.clear();
        showQuestion(m_currentNumber);
        return;
    }
    if (m_manager)
        m_manager->pictureDownloaded(url, path);
    if (auto *box = qobject_cast<MAnalyzeBox *>(openAnalysisBox()))
        box->pictureDone(url, path);
}

void ExamQuestionWindow::storeTimeLeft()
{
    if (m_shownNumber != m_currentNumber || !m_questions.contains(m_currentNumber))
        return;
    QuestionObj &question = m_questions[m_currentNumber];
    if (question.isAnswered())
        return;
    // An untimed question (negative seconds, or none given) has no count to keep: its stopped
    // clock's 0 would make it run out at the first tick of its next visit.
    holdClock();
    if (clockSeconds(question.time_left) >= 0) {
        question.time_left = QString::number(m_clock->secondsLeft());
        m_tickRun.insert(m_currentNumber, m_clock->tickRun());
    }
}

void ExamQuestionWindow::timeOutRaady_slots()
{
    playSound(CountDown);
}

void ExamQuestionWindow::timeout_slots()
{
    // Only the question on show can run out of time.
    if (m_manager && m_shownNumber != 0 && m_shownNumber == m_currentNumber)
        m_manager->commitAnswer_slots();
}

void ExamQuestionWindow::commitAnswer_slots(const QString &answer)
{
    // An answer that arrives while a question loads belongs to no question on show.
    if (m_shownNumber == 0 || m_shownNumber != m_currentNumber || !m_questions.contains(m_currentNumber))
        return;
    const int number = m_currentNumber;
    QuestionObj question = m_questions.value(number);
    if (!question.isAnswered()) {
        question.user_answer = answer.isEmpty() ? QStringLiteral("timeout") : answer;
        question.answered = QStringLiteral("true");
        question.answered_right = QuestionViewMge::checkAnswer(question.question_right_answer, question.user_answer);
        question.draft.clear();
        playSound(question.answered_right ? AnswerCorrect : AnswerWrong);
        if (number > 0 && m_board)
            m_board->setStatus(number - 1, question.answered_right ? 1 : 2);
        m_questions.insert(number, question);
        m_tickRun.remove(number);
        m_clock->start(-1);
        QPointer<ExamQuestionWindow> self(this);
        const int choices = m_choices;
        if (m_examMode != WrongExam) {
            // The service is sent the blanks' values joined as it reads them.
            m_outbox->send({AnswerText::plain(answer), QString::number(number), m_plan.exam_key, QString()});
        } else if (question.answered_right && !m_corrected.contains(number)) {
            // A re-exam question is corrected once: answered right again after a restart, its
            // wrong record was already amended and its row already lowered.
            m_corrected.insert(number);
            if (m_dataService)
                m_dataService->changedWrongRecord(question.id);
            if (self)
                emit correctQs_signals(m_plan.id, 1);
        }
        if (!self)
            return;
        // The pupil chose where to go (or paused) while the answer was sent: that choice
        // stands, this commit's move is not made behind it.
        if (choices != m_choices)
            return;
    }
    // Each commit moves on once after its pause; commits in quick succession queue their moves.
    ++m_pendingMoves;
    if (!m_pauseTimer->isActive())
        m_pauseTimer->start();
}

void ExamQuestionWindow::delayQs_slots()
{
    // Called by the pause or in its place: either way one waiting move is made.
    if (m_pendingMoves > 0 && --m_pendingMoves > 0)
        m_pauseTimer->start();
    else
        m_pauseTimer->stop();
    nextQuestion_slots(true);
}

void ExamQuestionWindow::cancelPendingMoves()
{
    // The pupil chose where to go: a move still waiting from a commit would take them away.
    m_pendingMoves = 0;
    m_pauseTimer->stop();
    ++m_choices;
}

void ExamQuestionWindow::nextQuestion_slots(bool forward)
{
    storeTimeLeft();
    const int count = m_plan.count.toInt();
    if (!forward) {
        if (m_currentNumber >= 2)
            showQuestion(m_currentNumber - 1);
        return;
    }
    int i = m_currentNumber + 1 > count ? 1 : m_currentNumber + 1;
    // The search leaves the last question out; the fallback below reaches it.
    while (i < count) {
        const auto it = m_questions.constFind(i);
        if (it == m_questions.constEnd() || !it->isAnswered()) {
            showQuestion(i);
            return;
        }
        ++i;
    }
    showQuestion(m_currentNumber == count ? 1 : m_currentNumber + 1);
}

void ExamQuestionWindow::selQs_slots(int index)
{
    cancelPendingMoves();
    storeTimeLeft();
    showQuestion(index + 1);
}

void ExamQuestionWindow::operatorBtn_slots()
{
    if (sender())
        runButton(sender()->objectName());
}

// The pause and quit prompts: a named child in the look of this window, answering quitOper_slots.
template<typename Prompt>
void ExamQuestionWindow::showPrompt(const QString &name)
{
    auto *prompt = new Prompt(this, size());
    prompt->setObjectName(name);
    prompt->setFont(font());
    if (m_look.children)
        prompt->buildBabyLayout();
    else
        prompt->buildLayout();
    connect(prompt, &MExamClew::operation_signals, this, &ExamQuestionWindow::quitOper_slots);
    prompt->show();
    prompt->raise();
}

void ExamQuestionWindow::runButton(const QString &name)
{
    const int count = m_plan.count.toInt();
    if (name == QLatin1String("next")) {
        cancelPendingMoves();
        playSound(ButtonClick);
        showQuestion(m_currentNumber + 1 > count ? 1 : m_currentNumber + 1);
    } else if (name == QLatin1String("previous")) {
        cancelPendingMoves();
        playSound(ButtonClick);
        showQuestion(m_currentNumber - 1 > 0 ? m_currentNumber - 1 : count);
    } else if (name == QLatin1String("pause")) {
        cancelPendingMoves();   // no move (and no clock started by it) behind the prompt
        playSound(ButtonClick);
        m_clockPaused = m_clock && m_clock->isRunning();
        holdClock();
        showPrompt<MQsPauseClew>(QStringLiteral("pause"));
    } else if (name == QLatin1String("sound")) {
        MCButton *soundButton = button(QStringLiteral("sound"));
        if (isSoundOn()) {
            disableSound();
            if (soundButton)
                soundButton->setImage(m_imageFolder + m_look.soundOffPicture);
        } else {
            enableSound();
            if (soundButton)
                soundButton->setImage(m_imageFolder + QStringLiteral("sound.png"));
        }
    } else if (name == QLatin1String("analyze")) {
        playSound(ButtonClick);
        openAnalysis();
    } else if (name == QLatin1String("exit")) {
        playSound(ButtonClick);
        quitExam();
    } else if (name == QLatin1String("handWriteButton")) {
        toggleHandwritingBoard();
    }
}

void ExamQuestionWindow::openAnalysis()
{
    // Only an answered question on show has its explanation opened: a press that arrives while
    // the next question loads would show that open question's explanation before its answer.
    if (m_shownNumber == 0 || m_shownNumber != m_currentNumber || !m_questions.value(m_shownNumber).isAnswered())
        return;
    auto *box = new MAnalyzeBox(dataDir(), QFontInfo(font()).pixelSize() + 1, this, size());
    box->setPictureDir(dataDir());
    connect(box, &MAnalyzeBox::downImg_signals, this, &ExamQuestionAbs::addDownPictrure_slots);
    if (!m_look.children)
        connect(box, &MAnalyzeBox::playUrl_signals, this, &ExamQuestionAbs::playFalsh_slots);
    box->setObjectName(QStringLiteral("MAnalyzeBox"));
    box->show();
    box->raise();
    box->setContent(m_questions.value(m_currentNumber).question_explanation);
}

QWidget *ExamQuestionWindow::openAnalysisBox() const
{
    const QList<MAnalyzeBox *> boxes = findChildren<MAnalyzeBox *>(QStringLiteral("MAnalyzeBox"), Qt::FindDirectChildrenOnly);
    for (MAnalyzeBox *box : boxes)
        if (!box->isHidden())
            return box;
    return nullptr;
}

void ExamQuestionWindow::toggleHandwritingBoard()
{
    MHandwritingBoard *board = MHandwritingBoard::getInstance(QRect(0, 0, width() / 2, height()), this);
    // A press during a slide turns it back from where the board is; a slide out that is still
    // running counts as hidden, so quick presses alternate instead of sliding out twice.
    bool hidden = board->isHidden();
    if (m_boardSlide && m_boardSlide->parent() == board && m_boardSlide->state() == QAbstractAnimation::Running) {
        hidden = m_boardSlide->endValue().toPoint() != QPoint(0, 0);
        m_boardSlide->stop();   // stopped, it neither hides the board nor fights the new slide
    }
    auto *move = new QPropertyAnimation(board, "pos", board);
    m_boardSlide = move;
    move->setDuration(300);
    if (hidden) {
        if (board->isHidden())
            board->move(-board->width(), 0);
        board->show();
        board->raise();
        move->setStartValue(board->pos());
        move->setEndValue(QPoint(0, 0));
    } else {
        move->setStartValue(board->pos());
        move->setEndValue(QPoint(-board->width(), 0));
        connect(move, &QPropertyAnimation::finished, board, &QWidget::hide);
    }
    move->start(QAbstractAnimation::DeleteWhenStopped);
}

void ExamQuestionWindow::quitExam()
{
    if (QWidget *box = openAnalysisBox()) {
        box->hide();
        box->deleteLater();
        return;
    }
    if (m_questions.isEmpty()) {
        endExam();
        return;
    }
    bool open = m_questions.size() < m_plan.count.toInt();
    for (auto it = m_questions.constBegin(); !open && it != m_questions.constEnd(); ++it)
        open = !it->isAnswered();
    if (!open) {
        endExam();
        return;
    }
    showPrompt<MQsQuitClew>(QStringLiteral("quit"));
}

void ExamQuestionWindow::quitOper_slots(int code)
{
    const QString from = sender() ? sender()->objectName() : QString();
    if (from == QLatin1String("quit")) {
        if (code == 0)
            endExam();
    } else if (from == QLatin1String("pause")) {
        // The prompt has answered: it closes after this, and no longer holds the clock.
        if (auto *prompt = qobject_cast<QWidget *>(sender()))
            prompt->hide();
        if (code == 0) {
            if (m_clockPaused && m_clock && !m_clock->isRunning())
                m_clock->toggle();
            m_clockPaused = false;
            // Paused right after an answer, whose move was then not made: the question area
            // still shows the "submitting" text. The answered question comes back with its verdict.
            if (m_shownNumber != 0 && m_manager && !m_manager->statusText().isEmpty()
                && m_questions.value(m_shownNumber).isAnswered())
                showQuestion(m_shownNumber);
        } else if (code == 1) {
            restartExam();
        }
    }
}

void ExamQuestionWindow::endExam()
{
    QPointer<ExamQuestionWindow> self(this);
    const int unsent = m_outbox->finish();
    if (!self)
        return;
    if (unsent > 0) {
        showUnsentNotice(unsent);
        return;
    }
    ExamQuestionAbs::quitExam();
}

// The notice stays over the exam until the pupil has read it and tapped OK (or pressed
// Escape); the quit prompt that led here is gone first, so nothing covers it.
void ExamQuestionWindow::showUnsentNotice(int unsent)
{
    if (findChild<MMessageDialog *>(QStringLiteral("unsentAnswers"), Qt::FindDirectChildrenOnly))
        return;
    if (QWidget *prompt = openPrompt())
        prompt->hide();
    auto *notice = new MMessageDialog(1, this);
    notice->setObjectName(QStringLiteral("unsentAnswers"));
    notice->setStyleSheet(QStringLiteral("QWidget{background-color:rgba(49, 49, 49, 200);}"));
    notice->setProperty("unsent", unsent);
    writeUnsentNotice(notice);
    connect(notice, &MMessageDialog::closeSignal, this, [this, notice](int) {
        notice->hide();
        notice->deleteLater();
        ExamQuestionAbs::quitExam();
    });
    notice->show();
    notice->raise();
    notice->setFocus(Qt::OtherFocusReason);
}

void ExamQuestionWindow::writeUnsentNotice(MMessageDialog *notice)
{
    notice->setTitle(tr("Warm tips"));
    notice->setText(tr("%n answer(s) could not be sent yet. They are kept and will be sent when the "
                       "exam service can be reached.", nullptr, notice->property("unsent").toInt()));
    notice->setButtonText(1, tr("OK"));
}

void ExamQuestionWindow::restartExam()
{
    cancelPendingMoves();
    m_boardMarked = 0;
    m_tickRun.clear();
    for (auto it = m_questions.begin(); it != m_questions.end(); ++it) {
        it->answered = QStringLiteral("false");
        it->user_answer.clear();
        it->draft.clear();
        it->answered_right = false;
        it->time_left = it->question_timer;
    }
    showQuestion(1);
}

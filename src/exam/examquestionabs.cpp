#include "examquestionabs.h"

#include "emediaplayer.h"
#include "keptpicture.h"
#include "mcontentactions.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mthememanage.h"
#include "practicedatamag.h"

#include <QApplication>
#include <QDir>
#include <QPainter>

#include <cmath>
#include <limits>

namespace {

const int kMostQuestions = 20;

} // namespace

ExamQuestionAbs::ExamQuestionAbs(QWidget *parent, const QSize &screen)
    : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    resize(screen);
    m_sx = float(screen.width() / 1200.0);
    m_sy = float(screen.height() / 720.0);
    m_facade = MContentActions::shared(this);
    m_imageFolder = MThemeManage::getInstance(qApp)->getOnlineTestPath(QStringLiteral("qs"), QString());
}

ExamQuestionAbs::~ExamQuestionAbs()
{
    delete m_player;
}

void ExamQuestionAbs::setDataManager(PracticeDataMag *service)
{
    if (m_dataService)
        disconnect(m_dataService, nullptr, this, nullptr);
    m_dataService = service;
    if (service)
        connect(service, &PracticeDataMag::downPictureDone_signals, this, &ExamQuestionAbs::downPictureDone_slots,
                Qt::UniqueConnection);
}

void ExamQuestionAbs::startExam(const PlanObj &plan)
{
    m_plan = plan;
    // A count the service writes as a number of any form ("12.0", one past the int's range)
    // is kept as a whole number of at most 20; other text stays as it came.
    bool isNumber = false;
    m_plan.count.trimmed().toDouble(&isNumber);
    if (isNumber)
        m_plan.count = QString::number(std::min(wholeNumber(m_plan.count), kMostQuestions));
    if (!m_dataService)
        return;
    // The generate replies are not read: a failure shows when a question cannot be fetched.
    if (m_examMode == PlanExam)
        m_dataService->initQS(m_plan.cid, m_plan.exam_key);
    else if (m_examMode == Homework)
        m_dataService->initHomeworkQS(m_plan.exam_key, m_plan.homework_key);
}

QString ExamQuestionAbs::sumScores(const QList<QuestionObj> &questions)
{
    double sum = 0;
    for (const QuestionObj &q : questions) {
        // A score that is no finite number ("inf", "nan", past the double's range) counts
        // nothing, so the board never reads "inf" or "nan".
        const double score = q.question_score.toDouble();
        if (std::isfinite(score))
            sum += score;
    }
    // Twelve significant digits: 7.5 stays "7.5" and sums like 0.1 + 0.2 print as "0.3".
    return QString::number(sum, 'g', 12);
}

int ExamQuestionAbs::wholeNumber(const QString &text)
{
    bool ok = false;
    const double seconds = text.trimmed().toDouble(&ok);
    if (!ok || std::isnan(seconds))
        return 0;
    // Past the int's range toInt() gives 0: a clock would time out at once, an exam be empty.
    if (seconds >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (seconds <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(seconds);
}

int ExamQuestionAbs::clockSeconds(const QString &text)
{
    bool ok = false;
    const double seconds = text.trimmed().toDouble(&ok);
    return ok && !std::isnan(seconds) ? wholeNumber(text) : -1;
}

void ExamQuestionAbs::startWrongExam(const QString &id, int)
{
    m_plan.id = id;
    QList<QuestionObj> list;
    QPointer<ExamQuestionAbs> self(this);
    const bool ok = m_dataService && m_dataService->getWrongQsLs(id, list);
    if (!self)
        return;
    if (ok) {
        qint64 timers = 0;
        for (int i = 0; i < list.size(); ++i) {
            m_questions.insert(i + 1, list.at(i));
            // An untimed question (negative seconds) adds no time to the total.
            timers += std::max(0, wholeNumber(list.at(i).question_timer));
        }
        m_plan.count = QString::number(list.size());
        m_plan.sumtime = QString::number(timers);
        m_plan.sumscore = sumScores(list);
    }
    if (m_plan.count.isEmpty() || m_plan.count.toInt() <= 0)
        emit downDataFail_signals();
}

void ExamQuestionAbs::quitExam()
{
    if (m_facade)
        m_facade->stopMedia(true, true);
    if (parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
    close();
    emit quit_signals();
}

void ExamQuestionAbs::showQuestion(int)
{
}

void ExamQuestionAbs::downPictureDone_slots(const QString &, const QString &)
{
}

bool ExamQuestionAbs::loadQuestion(int number, QString *pictureUrl)
{
    const int count = m_plan.count.toInt();
    if (number < 1 || number > count)
        return false;
    QString local;
    const auto missing = [&](const QString &url) {
        return !url.isEmpty() && !pictureSettled(url) && m_dataService && !m_dataService->pictureFile(url, local);
    };
    const auto it = m_questions.constFind(number);
    if (it != m_questions.constEnd()) {
        if (it->answer_explanations.isEmpty() && missing(it->question_answer_img) && pictureUrl)
            *pictureUrl = it->question_answer_img;
        return true;
    }
    if (m_examMode == WrongExam || !m_dataService)
        return false;
    QuestionObj question;
    QPointer<ExamQuestionAbs> self(this);
    const bool ok = m_dataService->getQuestion(QString::number(number), m_plan.exam_key, question);
    if (!self || !ok)
        return false;
    // Another turn of the flow may have stored this number during the wait; keep that one.
    if (!m_questions.contains(number))
        m_questions.insert(number, question);
    if (missing(m_questions.value(number).question_answer_img) && pictureUrl)
        *pictureUrl = m_questions.value(number).question_answer_img;
    return true;
}

QString ExamQuestionAbs::soundFile(int index)
{
    static const char *const files[] = {"CountDown.mp3", "AnswerCorrect.mp3", "AnswerWrong.mp3", "Bubbling.mp3",
                                        "ButtonClick.mp3"};
    if (index < 0 || index > ButtonClick)
        return QString();
    return QString::fromLatin1(files[index]);
}

void ExamQuestionAbs::playSound(int index)
{
    const QString file = soundFile(index);
    if (!m_soundOn || file.isEmpty())
        return;
    const QString path = QDir::cleanPath(dataDir() + QStringLiteral("/audio/") + file);
    if (m_facade) {
        m_facade->playAvdio(path, false);
        return;
    }
    // Without the content viewer's facade the window plays its sounds itself.
    if (!m_player)
        m_player = new EMediaPlayer;
    m_player->play(path);
}

QString ExamQuestionAbs::dataDir() const
{
    return m_dataService ? m_dataService->getPictureDir() : QString();
}

void ExamQuestionAbs::setBackground(const QString &path)
{
    const QPixmap picture = keptPicture(path);
    const int w = width();
    const int h = height();
    if (picture.isNull() || (w <= 1200 && h <= 720)) {
        m_background = picture;
        // A picture without transparency covers the whole window: nothing under it is painted.
        setAttribute(Qt::WA_OpaquePaintEvent, !picture.isNull() && !picture.hasAlphaChannel());
        update();
        backgroundChanged();
        return;
    }
    // A large screen keeps the corners at their own size: only edges and centre stretch.
    const int cw = picture.width() / 3;
    const int ch = picture.height() / 3;
    const int cornerW = std::min(cw, w / 3);
    const int cornerH = std::min(ch, h / 3);
    const int lastX = picture.width() * 2 / 3;
    const int lastY = picture.height() - ch;
    QPixmap canvas(w, h);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int xs[3] = {0, cw, lastX};
    const int ys[3] = {0, ch, lastY};
    const int tx[3] = {0, cornerW, w - cornerW};
    const int ty[3] = {0, cornerH, h - cornerH};
    const int tw[3] = {cornerW, w - 2 * cornerW, cornerW};
    const int th[3] = {cornerH, h - 2 * cornerH, cornerH};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            painter.drawPixmap(QRect(tx[col], ty[row], tw[col], th[row]), picture, QRect(xs[col], ys[row], cw, ch));
    painter.end();
    m_background = canvas;
    setAttribute(Qt::WA_OpaquePaintEvent, false);   // the canvas starts transparent
    update();
    backgroundChanged();
}

void ExamQuestionAbs::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_background.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(QRect(0, 0, width(), height()), m_background, m_background.rect());
}

void ExamQuestionAbs::addDownPictrure_slots(const QString &url)
{
    if (m_dataService)
        m_dataService->addDownPicture(url, false);
}

void ExamQuestionAbs::playFalsh_slots(const QString &url)
{
    MLOG_WARN() << "playFalsh_slots===" << MNetworkHelper::logSafeUrl(url);
    if (m_facade)
        m_facade->playMedia(url, -1, QString());
}

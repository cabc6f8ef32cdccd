/*
 * Holds the one question view of the exam area and swaps it with a line of status text painted on
 * the widget itself. Setting a question shows the view and clears the status; a status code or a
 * clew hides the view's content and leaves a text for the paint handler. An answer is read from
 * the view, replaced on screen by the submitting status, then sent out by signal. Judging an
 * answer is separate and uses no widget state.
 */
#include "questionviewmge.h"

#include "answertext.h"
#include "mhtmlviewwid.h"
#include "questionview.h"

#include <QDebug>
#include <QEvent>
#include <QFontInfo>
#include <QLoggingCategory>
#include <QPainter>

QuestionViewMge::QuestionViewMge(const QString &resourcePath, QWidget *parent)
    : QWidget(parent), m_resourcePath(resourcePath)
{
    const QFont f = font();
    // A font set in points reports a pixel size of -1, so the size really in use is then taken
    // from QFontInfo before 3 is added.
    setWidgetFontPixelSize(this, (f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize()) + 3);
}

// The judging trace (each answer part's verdict) is off unless asked for, as with
// QT_LOGGING_RULES="tarvel.exam.judge.debug=true": a pupil's every answer is not written to the
// log of an ordinary run, nor the log written to at every answer.
namespace {
Q_LOGGING_CATEGORY(lcJudge, "tarvel.exam.judge", QtInfoMsg)
}

// Parts are compared in order and without regard to case, and the counts must match. Each right
// part may list alternatives parted by "||": with "Colour||Color;two" as the right answer,
// "color;TWO" passes, while "two;color" and "color" alone fail. Spaces are not trimmed here.
bool QuestionViewMge::checkAnswer(const QString &rightAnswer, const QString &userAnswer)
{
    // Both read part by part: a ";" escaped inside a part belongs to that part.
    const QStringList right = AnswerText::split(rightAnswer);
    const QStringList given = AnswerText::split(userAnswer);
    if (right.size() != given.size())
        return false;
    for (int i = 0; i < right.size(); ++i) {
        const QStringList alternatives = right.at(i).toLower().split(QStringLiteral("||"));
        const bool isRight = alternatives.contains(given.at(i).toLower());
        qCDebug(lcJudge) << "isRight===" << isRight;
        if (!isRight)
            return false;
    }
    return true;
}

void QuestionViewMge::setBackdrop(const QPixmap &picture, QWidget *owner)
{
    // Kept as well as passed on, since the view may not exist until the first question is set.
    m_backdrop = picture;
    m_backdropOwner = owner;
    if (m_view)
        m_view->htmlView()->setBackdrop(picture, owner);
}

void QuestionViewMge::setQuestion(const QuestionObj &question)
{
    m_question = question;
    const int kind = question.question_type == QLatin1String("0") || question.question_type == QLatin1String("1")
        ? QuestionView::ChoiceKind : QuestionView::TypedKind;
    // The signals are connected only here, once; connecting at every question would send each
    // answer several times.
    if (!m_view) {
        m_view = new QuestionView(this, m_scale);
        m_view->setObjectName(QStringLiteral("QuestionView"));
        m_view->setResourcePath(m_resourcePath);
        m_view->resize(size());
        m_view->show();
        connect(m_view, &QuestionView::commitQs_signals, this, &QuestionViewMge::submitAnswer_slots);
        connect(m_view, &QuestionView::nextQs_signals, this, &QuestionViewMge::nextQuestion_signals);
        connect(m_view, &QuestionView::downImg_signals, this, &QuestionViewMge::downFile_slots);
        connect(m_view, &QuestionView::playUrl_signals, this, &QuestionViewMge::playMedia_signals);
        m_view->htmlView()->setBackdrop(m_backdrop, m_backdropOwner);
    }
    m_view->show();
    // An emptied status also keeps a later language change from hiding the question on show.
    m_status.clear();
    m_statusCode = -1;
    m_view->setQuestion(question, kind);
}

void QuestionViewMge::showStatus(int code)
{
    if (m_view)
        m_view->hide();
    const QString text = statusTextFor(code);
    // A code without a text still hides the view, but the former status and its code stay.
    if (text.isEmpty())
        return;
    m_status = text;
    m_statusCode = code;
    if (m_view)
        m_view->hideForStatus(text);
    update();
}

QString QuestionViewMge::statusTextFor(int code)
{
    switch (code) {
    case Loading:
        return tr("Load question data") + QLatin1String("...");
    case Submitting:
        return tr("Submit answer") + QLatin1String("...");
    case LoadFailed:
        return tr("Data download failed, please try again");
    default:
        return QString();
    }
}

// The language changed while a status text shows: it is written again in the new one.
void QuestionViewMge::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A code of -1 marks a text given from outside, which cannot be looked up again in the new
    // language.
    if (event->type() != QEvent::LanguageChange || m_status.isEmpty() || m_statusCode < 0)
        return;
    m_status = statusTextFor(m_statusCode);
    if (m_view)
        m_view->hideForStatus(m_status);
    update();
}

void QuestionViewMge::pictureDownloaded(const QString &url, const QString &file)
{
    if (m_view)
        m_view->pictureDownloaded(url, file);
}

void QuestionViewMge::commitAnswer_slots()
{
    if (m_view)
        commit(m_view->answer());
}

void QuestionViewMge::submitAnswer_slots()
{
    if (!m_view)
        return;
    const QString answer = m_view->answer();
    // An answer with any blank part is not sent, and the question stays open; commitAnswer_slots
    // has no such check. Null and empty strings compare equal in Qt, so both count as blank.
    if (AnswerText::split(answer).contains(QString()))
        return;
    commit(answer);
}

void QuestionViewMge::commit(const QString &answer)
{
    // The status comes before the signal, so a receiver that sets a new question or text during
    // the emit is not overwritten by it.
    showStatus(Submitting);
    emit commitAnswer_signals(answer);
}

void QuestionViewMge::updateClew_slots(const QString &text)
{
    m_status = text;
    m_statusCode = -1;
    if (m_view)
        m_view->hideForStatus(text);
    update();
}

void QuestionViewMge::downFile_slots(const QString &url)
{
    emit addDownPicture_signals(url);
}

void QuestionViewMge::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_view)
        m_view->resize(size());
}

QString QuestionViewMge::statusLine(const QFontMetrics &metrics, const QString &text, int width)
{
    // Allows about three lines' worth of text: at a width of 400 anything beyond 1200 pixels ends
    // in an ellipsis.
    return metrics.elidedText(text, Qt::ElideRight, 3 * width);
}

QRect QuestionViewMge::statusRect(const QFontMetrics &metrics, const QString &text, const QSize &size)
{
    int margin = metrics.horizontalAdvance(QStringLiteral("welcome"));
    const int textWidth = metrics.horizontalAdvance(text);
    // A text that fits on one line is centred: 300 pixels wide in 800, with a least margin of 60,
    // it gets a margin of 250. A longer one keeps the least margin and wraps.
    if (textWidth < size.width() - 2 * margin)
        margin = (size.width() - textWidth) / 2;
    const int top = (size.height() - 2 * metrics.height()) / 2;
    return QRect(QPoint(margin, top), QPoint(size.width() - margin - 1, top + size.height() / 2 - 1));
}

void QuestionViewMge::paintEvent(QPaintEvent *)
{
    if (m_status.isEmpty())
        return;
    QPainter painter(this);
    const QFontMetrics metrics = painter.fontMetrics();
    const QString line = statusLine(metrics, m_status, width());
    painter.drawText(statusRect(metrics, line, size()), Qt::TextWordWrap, line);
}

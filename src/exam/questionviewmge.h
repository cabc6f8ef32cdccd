#pragma once
// The question area of a timed exam window: owns the one QuestionView, paints a status text in
// its place while a question loads, is submitted or failed, lets a Submit through only for a
// complete answer, relays the view's picture and media requests, and judges committed answers.
// Each exam window creates one and keeps it for its life.

#include "questionobj.h"

#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>

class QuestionView;

class QuestionViewMge : public QWidget
{
    Q_OBJECT
public:
    enum Status { Loading = 0, Submitting = 1, LoadFailed = 2 };

    explicit QuestionViewMge(const QString &resourcePath, QWidget *parent = nullptr);

    // The design's factors of the window the area is in (width / 1200, height / 720), for the
    // question view made at the first question; without them the primary screen's.
    void setScale(const QPointF &scale) { m_scale = scale; }
    void setQuestion(const QuestionObj &question);
    // 0 loading, 1 submitting, 2 failed: hides the question and shows the text. Any other code
    // only hides the question.
    void showStatus(int code);
    void pictureDownloaded(const QString &url, const QString &file);
    // The answer format (AnswerText): parts split by ";" (empty parts kept; an escaped ";"
    // stays inside its part) compared in order, each part
    // without regard to case against the right part's "||" alternatives; no trimming.
    static bool checkAnswer(const QString &rightAnswer, const QString &userAnswer);

    QuestionView *view() const { return m_view; }
    // What lies under the question's text: the picture owner (an ancestor) paints under the
    // whole area, nothing else between (see MHTmlViewWid::setBackdrop); null for none.
    void setBackdrop(const QPixmap &picture, QWidget *owner);
    QString statusText() const { return m_status; }
    // The rectangle and text the status painting uses for a widget of the given size.
    static QRect statusRect(const QFontMetrics &metrics, const QString &text, const QSize &size);
    static QString statusLine(const QFontMetrics &metrics, const QString &text, int width);

signals:
    void commitAnswer_signals(const QString &answer);
    void nextQuestion_signals(bool forward);
    void playMedia_signals(const QString &url);
    void addDownPicture_signals(const QString &url);

public slots:
    // The window's own commit (its clock ran out): whatever the answer holds goes.
    void commitAnswer_slots();
    // The Submit button: only a complete answer (no empty part) goes; the rest is ignored.
    void submitAnswer_slots();
    void updateClew_slots(const QString &text);
    void downFile_slots(const QString &url);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void commit(const QString &answer);
    static QString statusTextFor(int code);

    QuestionView *m_view = nullptr;
    QString m_status;
    int m_statusCode = -1;   // the code of a status text on show; -1 for none or a given text
    QuestionObj m_question;
    QString m_resourcePath;
    QPixmap m_backdrop;
    QPointF m_scale;
    QPointer<QWidget> m_backdropOwner;
};

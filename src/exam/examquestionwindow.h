#pragma once
// The one implementation behind both timed exam windows: a title bar with the question's
// category and six picture buttons, a count-down clock, the question board, the question area
// and the handwriting board's button; one question at a time with its own count-down, each
// answer committed once, judged, marked, sent, and 100 ms later the move to the next open
// question. MExamQuestionWid and MExamQuestionBabyWid differ only in their Look.
#include "examquestionabs.h"

#include <QFont>
#include <QHash>
#include <QSet>
#include <QSize>

class AnswerOutbox;
class MCButton;
class MMessageDialog;
class MQsListWid;
class MTimerClock;
class QLabel;
class QPropertyAnimation;
class QTimer;
class QuestionViewMge;

class ExamQuestionWindow : public ExamQuestionAbs
{
    Q_OBJECT
public:
    // What tells the children's window from the adult one.
    struct Look {
        bool children = false;
        QString backgroundFile;      // in the exam picture folder
        float sideMargin = 15;       // design pixels; scaled on screens up to 1200 x 720
        float topMargin = 15;
        QString soundOffPicture;     // the sound button while sound is off
    };

    ExamQuestionWindow(const Look &look, QWidget *parent, const QSize &screen);

    void startExam(const PlanObj &plan) override;
    void startWrongExam(const QString &id, int n) override;
    // A first press closes an open analysis box; an unfinished exam asks first.
    void quitExam() override;
    // What the pupil chose or typed on the open question on show stays with it (unjudged) when
    // another is shown, and comes back with it.
    void showQuestion(int number) override;
    // Saves the clock into the question on show when it is still open, and stops the clock.
    void storeTimeLeft();

    float sideMargin() const { return m_sideMargin; }
    float topMargin() const { return m_topMargin; }
    int titleIndent() const { return m_titleIndent; }
    bool isChildren() const { return m_look.children; }
    // The number of the question whose content is on show; 0 while a question loads.
    int shownNumber() const { return m_shownNumber; }
    MTimerClock *clock() const { return m_clock; }
    QuestionViewMge *viewManager() const { return m_manager; }
    MQsListWid *board() const { return m_board; }
    QLabel *titleLabel() const { return m_title; }
    MCButton *button(const QString &name) const;
    AnswerOutbox *outbox() const { return m_outbox; }

public slots:
    void delayInit_slots();
    void operatorBtn_slots();
    void timeout_slots();
    void timeOutRaady_slots();
    void downPictureDone_slots(const QString &url, const QString &path) override;
    void selQs_slots(int index);
    void commitAnswer_slots(const QString &answer);
    void nextQuestion_slots(bool forward);
    void delayQs_slots();
    void quitOper_slots(int code);

protected:
    void backgroundChanged() override;
    MCButton *createOperatorBtn(const QString &picture, const QSize &size);

private:
    void buildWidgets();
    void buildTitle();
    void buildButtons();
    void buildColumn();
    void buildQuestionArea(int top);
    void placeHandwriteButton(int top);
    void runButton(const QString &name);
    void toggleHandwritingBoard();
    void openAnalysis();
    template<typename Prompt>
    void showPrompt(const QString &name);
    void restartExam();
    // Ends the exam: the answers not yet sent are tried once more, and the pupil is told when
    // some still could not be (they stay kept and go later).
    void endExam();
    void showUnsentNotice(int unsent);
    void writeUnsentNotice(MMessageDialog *notice);
    void keepDraft();
    void markBoard();
    int boardStatus(int number) const;
    void postInit();
    void holdClock();
    bool pausePromptOpen() const;
    // The latest pause or quit prompt on show, or null.
    QWidget *openPrompt() const;
    void cancelPendingMoves();
    void composePanel();
    void giveClockBackdrop();
    void giveBoardBackdrop();
    void giveTextBackdrop();
    bool hasPlainBackground() const;
    QWidget *openAnalysisBox() const;

    Look m_look;
    float m_topMargin = 0;
    float m_sideMargin = 0;
    int m_titleIndent = 0;
    // The category, room and font the title was last fitted for.
    QString m_titleName;
    int m_titleRoom = -1;
    QFont m_titleFont;
    MTimerClock *m_clock = nullptr;
    QuestionViewMge *m_manager = nullptr;
    MQsListWid *m_board = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_leftPanel = nullptr;
    QPixmap m_panelPicture;      // the left panel's own picture at the panel's size
    QLabel *m_separator = nullptr;
    MCButton *m_handWrite = nullptr;
    MCButton *m_analyze = nullptr;   // shown and hidden with every question: kept at hand
    int m_shownNumber = 0;
    int m_showTurn = 0;          // each showQuestion's own turn: a later one overtakes it
    bool m_clockPaused = false;
    int m_boardMarked = 0;       // the question marked as on show; 0: mark every button
    bool m_initPosted = false;   // a start's build waits for its turn and has not run yet
    QTimer *m_pauseTimer = nullptr;   // the pause after a commit, before its move
    int m_pendingMoves = 0;           // commits whose move has not been made yet
    int m_choices = 0;                // moves the pupil chose (or pauses): counted, not kept
    QPointer<QPropertyAnimation> m_boardSlide;   // the handwriting board's latest slide
    QSet<int> m_corrected;            // re-exam questions whose right answer has been reported
    // The part of a second each open question's clock had run when it was left with its time
    // kept: coming back runs only the rest, so quick taps on the board do not hold it still.
    QHash<int, int> m_tickRun;
    AnswerOutbox *m_outbox = nullptr;
};

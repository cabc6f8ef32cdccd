#pragma once
// The common base of the two timed exam windows (MExamQuestionWid, MExamQuestionBabyWid): the
// plan under examination, the exam mode, the loaded questions, the scale factors, the sound
// switch and the background. The practice container creates one window per exam as its child
// and drives it:
//
//     window = new MExamQuestionWid(container);        // or MExamQuestionBabyWid
//     connect(window, &ExamQuestionAbs::downDataFail_signals, ...);   // empty wrong-question list
//     connect(window, &ExamQuestionAbs::quit_signals, ...);           // the exam has ended
//     connect(window, &ExamQuestionAbs::correctQs_signals, ...);      // (plan id, 1) per right re-answer
//     window->setFont(font);
//     window->setDataManager(dataService);
//     window->show();
//     window->setExamMode(0);           // 0 plan exam, 1 wrong-question re-exam, 2 homework
//     window->startExam(plan);          // or startWrongExam(rowId, n) in mode 1
//
// The window covers its parent's screen and deletes itself when it closes.
#include "mcontentactions.h"
#include "mscreensize.h"
#include "practicedatamag.h"
#include "practicerecords.h"
#include "questionobj.h"

#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

class EMediaPlayer;

class ExamQuestionAbs : public QWidget
{
    Q_OBJECT
public:
    enum Mode { PlanExam = 0, WrongExam = 1, Homework = 2 };
    enum Sound { CountDown = 0, AnswerCorrect = 1, AnswerWrong = 2, Bubbling = 3, ButtonClick = 4 };

    // screen: the size the window covers and scales by (the primary screen's by default).
    explicit ExamQuestionAbs(QWidget *parent = nullptr, const QSize &screen = mDesktopSize());
    ~ExamQuestionAbs() override;

    // Not owned; its picture arrivals reach downPictureDone_slots.
    void setDataManager(PracticeDataMag *service);
    void setDataService(PracticeDataMag *service) { setDataManager(service); }
    PracticeDataMag *dataManager() const { return m_dataService; }
    void setExamMode(int mode) { m_examMode = mode; }
    int getExamMode() const { return m_examMode; }

    // Loads question number into the question map (fetching it when needed). True when it is
    // there; pictureUrl then names a question picture still to be fetched, or stays empty.
    bool loadQuestion(int number, QString *pictureUrl);
    // 0 count-down, 1 right, 2 wrong, 3 bubbling, 4 button click; nothing while sound is off.
    void playSound(int index);
    void disableSound() { m_soundOn = false; }
    void enableSound() { m_soundOn = true; }
    bool isSoundOn() const { return m_soundOn; }
    // The data service's folder: downloaded pictures, and the exam sounds in "audio/".
    QString dataDir() const;
    // The file of a sound index (empty outside 0 to 4).
    static QString soundFile(int index);
    void setBackground(const QString &path);
    const QPixmap &background() const { return m_background; }

    PlanObj plan() const { return m_plan; }
    QMap<int, QuestionObj> questions() const { return m_questions; }
    int currentNumber() const { return m_currentNumber; }
    QString pendingPicture() const { return m_pendingPicture; }
    float scaleX() const { return m_sx; }
    float scaleY() const { return m_sy; }
    QString imageFolder() const { return m_imageFolder; }

    // A count or a question's seconds as the service writes them ("30", "30.5", "99999999999"):
    // the whole part, capped at the int's range; text that is no number gives 0.
    static int wholeNumber(const QString &text);
    // A question's seconds for its clock: as wholeNumber, but a question sent without a
    // number of seconds (none, or text) is untimed (-1) instead of having none left.
    static int clockSeconds(const QString &text);
    // A wrong-question list's total: the scores summed as numbers and printed as a score.
    static QString sumScores(const QList<QuestionObj> &questions);

public slots:
    // Keeps a copy of the plan (at most 20 questions) and asks the service to generate the
    // questions (modes 0 and 2).
    virtual void startExam(const PlanObj &plan);
    // Mode 1: the pupil's wrong questions of the row become the exam; an empty or failed
    // list emits downDataFail_signals. n is not read.
    virtual void startWrongExam(const QString &id, int n);
    // Stops media, closes the window (deleted later) and emits quit_signals.
    virtual void quitExam();
    virtual void showQuestion(int number);
    virtual void downPictureDone_slots(const QString &url, const QString &path);
    void addDownPictrure_slots(const QString &url);
    void playFalsh_slots(const QString &url);

signals:
    void correctQs_signals(const QString &id, int n);
    void quit_signals();
    // The wrong-question re-exam has no questions (the list was empty or did not load).
    void downDataFail_signals();

protected:
    void paintEvent(QPaintEvent *event) override;
    // Called after setBackground has set a new picture.
    virtual void backgroundChanged() {}
    MContentActions *facade() const { return m_facade; }
    // The pictures whose download has ended: their questions are shown without waiting again.
    bool pictureSettled(const QString &url) const { return m_settledPictures.contains(url); }
    void settlePicture(const QString &url) { m_settledPictures.insert(url); }

    int m_examMode = PlanExam;
    PlanObj m_plan;
    QPointer<PracticeDataMag> m_dataService;
    QMap<int, QuestionObj> m_questions;
    float m_sx = 1;
    float m_sy = 1;
    int m_currentNumber = 0;
    QString m_pendingPicture;
    QString m_imageFolder;
    bool m_soundOn = true;
    QPixmap m_background;

private:
    QPointer<MContentActions> m_facade;
    EMediaPlayer *m_player = nullptr;   // only when no facade plays the sounds
    QSet<QString> m_settledPictures;
};

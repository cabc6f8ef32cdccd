#pragma once
// The page through which every online practice runs: it fills its parent and hosts either a
// plan list of one plan package (opened from a module browser) or an exam window directly (a
// course's homework, a re-exam of wrong questions). It owns the practice data service, shows
// a busy indicator while a load runs, offers to try again when a download fails, closes on
// its close button or the Escape key, and copies the practice sounds once.
//
// The exam windows are made by the factory given to setExamWindowFactory (see
// practiceexamwindow.h); without one no exam opens and the attempt is logged.

#include "practiceexamwindow.h"
#include "practicerecords.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class LoadingWid;
class MMessageDialog;
class MultiFunThread;
class PracticeDataMag;
class PracticeListAbs;

class PracticeWid : public QWidget
{
    Q_OBJECT
public:
    // adult: non-zero gives the adult plan list and exam window, zero the children's ones.
    // listMode: the page starts with a plan list and a close button.
    PracticeWid(int adult, int modelId, bool listMode, QWidget *parent = nullptr);
    ~PracticeWid() override;

    static void setExamWindowFactory(PracticeExamWindow::Factory factory);
    static PracticeExamWindow::Factory examWindowFactory();
    // The six practice sounds in the resources.
    static QStringList soundSources();

    // Opens the plan package whose plan list lies at url.
    void gotoAppdes(const QString &url, int id);
    void setAppDescription(const QString &title, const QString &picturePath);
    // Opens a course's homework plan.
    void gotoHomeWork(const QString &planId, const QString &homeworkKey);
    // Opens a re-exam of one row of the wrong-questions page.
    void gotoWrong(const QString &rowId, int count);

    // For the openers and for tests.
    PracticeDataMag *dataService() const { return m_dataService; }
    PracticeListAbs *planList() const { return m_planList; }
    PracticeExamWindow *examWindow() const { return m_examWidget ? m_exam : nullptr; }
    LoadingWid *loadingIndicator() const;
    MMessageDialog *retryDialog() const;
    MultiFunThread *copyThread() const;
    bool isBusy() const { return m_busy; }

public slots:
    void mWaitClose();

signals:
    void correctQs_signals(const QString &planId, int id);

private slots:
    void gotoAppdes_slots();
    void gotoWrong_slots();
    void gotoHomeWork_slots();
    void gotoExam_sltos();
    void downDataFail_slots();
    void startPractice_slots();
    void examQuit_slots();
    void initData_slots();
    void messageDalog_slots(int type);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void createPlanList();
    // False when no exam window can be made.
    bool createExamWindow();
    void showLoading();
    void removeLoading();
    // Start and end of every load step; end carries out a close asked for meanwhile.
    void beginStep();
    void endStep();
    void closeAll();

    PracticeDataMag *m_dataService = nullptr;
    QPointer<PracticeListAbs> m_planList;
    PracticeExamWindow *m_exam = nullptr;    // valid while m_examWidget lives
    QPointer<QWidget> m_examWidget;
    QPointer<LoadingWid> m_loading;
    QString m_packageUrl;
    int m_modelId;
    int m_adult;
    bool m_listMode;
    bool m_closeRequested = false;
    bool m_busy = false;
    QString m_homeworkPlanId;
    QString m_homeworkKey;
    QString m_wrongRowId;
    int m_wrongCount = 0;
    QString m_title;
    QString m_picturePath;
    QPointer<MMessageDialog> m_retryDialog;
    QPointer<MultiFunThread> m_copyThread;
};

#pragma once
// What the practice container asks of a timed exam window (the adult or the children's one):
// the data service, the exam mode (0 practice exam, 1 re-exam of wrong questions, 2 homework),
// starting a plan or a wrong-question row, and the quit request of the Escape key. The
// container creates its windows through the factory set with PracticeWid::setExamWindowFactory.
//
// The window's widget() must carry the signals quit_signals(), correctQs_signals(QString,int)
// and downDataFail_signals(); the container connects them by name. A window class that
// already has these functions and signals is adapted in one line:
//
//     PracticeWid::setExamWindowFactory([](bool adult, QWidget *parent) -> PracticeExamWindow * {
//         if (adult)
//             return new PracticeExamWindowFor<MExamQuestionWid>(parent);
//         return new PracticeExamWindowFor<MExamQuestionBabyWid>(parent);
//     });

#include "practicerecords.h"

#include <QString>
#include <QWidget>

#include <functional>

class PracticeDataMag;

class PracticeExamWindow
{
public:
    virtual ~PracticeExamWindow() = default;

    // The window itself; a child of the container, deleted with it or by the container.
    virtual QWidget *widget() = 0;
    virtual void setDataService(PracticeDataMag *service) = 0;
    virtual void setExamMode(int mode) = 0;
    virtual int getExamMode() const = 0;
    virtual void startExam(const PlanObj &plan) = 0;
    virtual void startWrongExam(const QString &rowId, int count) = 0;
    // Asks the pupil whether to leave an unfinished exam, else leaves at once.
    virtual void quitExam() = 0;

    // adult: the adult window, else the children's one.
    using Factory = std::function<PracticeExamWindow *(bool adult, QWidget *parent)>;
};

// Adapts a window class that has the functions above under the same names.
template <class Window>
class PracticeExamWindowFor : public Window, public PracticeExamWindow
{
public:
    explicit PracticeExamWindowFor(QWidget *parent)
        : Window(parent)
    {
    }
    QWidget *widget() override { return this; }
    void setDataService(PracticeDataMag *service) override { Window::setDataService(service); }
    void setExamMode(int mode) override { Window::setExamMode(mode); }
    int getExamMode() const override { return Window::getExamMode(); }
    void startExam(const PlanObj &plan) override { Window::startExam(plan); }
    void startWrongExam(const QString &rowId, int count) override { Window::startWrongExam(rowId, count); }
    void quitExam() override { Window::quitExam(); }
};

#pragma once
// The full-screen window that shows one course. A thin host: it owns the course detail page and
// the course's own data service, shares the content-action facade with the page, carries out the
// page's commands (play or read a lesson, open the store, start homework, switch course), shows
// the failure dialog and closes only once no request of the data service is still waiting.
// The school chooser and the module browsers create it over themselves and call openCourse().

#include "coursedatamagager.h"
#include "mcontentactions.h"
#include "mmessagedialog.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class CourseDetailWid;
class MCButton;

class CourseDesWid : public QWidget
{
    Q_OBJECT
public:
    // Starts a homework plan of the course in the practice container over the window; the
    // exam screens register it. colourMode is the window's (0: built-in course colours).
    using HomeworkOpener = std::function<void(QWidget *window, int colourMode, const QString &planId,
                                              const QString &courseId)>;
    // Builds the pupil's wrong-question page of a course over parent and starts its load.
    using WrongQuestionFactory = std::function<QWidget *(QWidget *parent, const QString &courseId)>;
    static void setHomeworkOpener(HomeworkOpener opener);
    static void setWrongQuestionFactory(WrongQuestionFactory factory);
    static HomeworkOpener homeworkOpener();
    static WrongQuestionFactory wrongQuestionFactory();

    // unused: callers pass 0. colourMode: 0 for the built-in course colours, else the theme's.
    CourseDesWid(int moduleId, int unused, int colourMode, QWidget *parent = nullptr);
    ~CourseDesWid() override;

    // Shows the window and loads the course; the caller has sized it to its parent.
    void openCourse(const QString &desUrl, const QString &courseId);

    int moduleId() const { return m_moduleId; }
    int colourMode() const { return m_colourMode; }
    CourseDetailWid *detailPage() const { return page; }
    CourseDataMagager *dataService() const { return dataManager; }
    MContentActions *facade() const { return tvIfterface; }
    MCButton *closeButton() const { return m_closeBtn; }
    MMessageDialog *failureDialog() const { return failDialog; }

public slots:
    void waitClose();

private slots:
    void bufferExe_slots();
    void downDataFail_slots();
    void messageDalog_slots(int result);
    void openLink_slots(const QString &url);
    void operator_slots(const QString &type, const QString &data);
    void closeBtn_slots();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void openInReader(const QString &url);

    int m_colourMode;
    CourseDetailWid *page = nullptr;
    QPointer<CourseDataMagager> dataManager;
    // Another screen may own the shared facade and close first.
    QPointer<MContentActions> tvIfterface;
    QPointer<MMessageDialog> failDialog;
    int m_moduleId;
    MCButton *m_closeBtn = nullptr;
    bool m_closing = false;
};

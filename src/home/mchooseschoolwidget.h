#pragma once
// The my-school page of the module browser: the pupil walks down the area tree of the school
// service to a school, opens its school page with the classes of grades 1 to 6 and their
// subjects, and joins a class with a student number and a class password (join mode, 0) or
// opens a subject's course (course mode, 1). Created, sized and deleted by the browser.

#include "mregionpage.h"

#include <QStringList>

#include <functional>

class QLabel;
class QWidget;

struct MChooseSchoolWidgetPrivate {
    QPointer<QWidget> schoolPage;
    QString studentNumber;
    QString classPassword;
    QString reserved;        // always empty; compared in onExit()
    QString joinedClassId;   // the class joined on this page
    QString schoolId;
    QString classId;
    QString lastSubject;     // object name of the last subject card tapped
    bool joined = false;
    bool joinFromLevel = false;   // the join dialog was opened by a "submit" level tile
    bool fillingSchool = false;   // the school page's classes are being fetched
};

class MChooseSchoolWidget : public MRegionPage
{
    Q_OBJECT
public:
    MChooseSchoolWidget(int mode, QWidget *parent = nullptr);
    ~MChooseSchoolWidget() override;

    // Opens the course window over parent for a course (flag 1 for a subject, 0 for the
    // demo course). The course subsystem registers it at start-up; until then the course
    // actions of the page do nothing.
    using CourseOpener = std::function<void(QWidget *parent, int flag, const QString &detailLink,
                                            const QString &courseId)>;
    static void setCourseOpener(CourseOpener opener);

    void showJoinDialog();
    void showJoinResult(bool success);

    const MChooseSchoolWidgetPrivate &state() const { return *d; }
    QWidget *schoolPage() const { return d->schoolPage; }

public slots:
    void initVScroolWidget();
    void initAreaListWidget() override;
    void onTagLabelClicked() override;
    void onSchoolTagLabelPressed();
    void onSchoolTagLabelReleased();
    void onSchoolTagLabelClicked();
    void onSubjectTagLabelClicked();
    void onBtnClicked() override;
    void seeDetails();
    void showDemo();
    // Called by the opener's close handler: true when the opener may delete the page.
    bool onExit();

protected:
    void writeTexts() override;

private:
    static QString gradeTitle(int grade);   // "3grade"
    // School and subject cards carry their values in their object name, joined with "?:?"
    // (a value holding it stays one value).
    static QString cardName(const QStringList &values);
    static QStringList cardFields(const QString &name);
    static QString classBarText(int grade, const QString &classTitle);
    // The join dialog's labels and buttons, in the language of the moment.
    void writeJoinTexts(QWidget *box);
    void fillSchoolCards(const QList<ItemDataObj *> &schools);
    // One card like a school card: background picture, picture label and name label.
    MScrollItem *newCard(QWidget *content, const QString &name, const QString &title,
                         const QString &picture, int x, int y);
    void fillSchoolPage(QWidget *content);
    void openCourse(int flag, const QString &link, const QString &id);
    void closeSchoolPage();
    void join();

    MChooseSchoolWidgetPrivate *d;
};

// Columns, gap and left offset of a grid of cards of step width in a content width.
struct MCardGrid {
    int columns = 1;
    int gap = 0;
    int offset = 0;
    static MCardGrid compute(int contentWidth, int step);
};

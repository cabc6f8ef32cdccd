#pragma once
// The page the course window shows for a course: a header with the banner, the framed course
// picture, the facts (teacher, dates, subscribers, stars, price) and the Subscribe and Download
// all buttons, a bar of three view buttons, and below it one of three views: the course's tab
// area (introduction, work, lessons, questions and answers, notes, forum), its comments, or
// related courses. The page answers every list's requests through its own data service. The
// course window owns it and calls initData() for every load of a course.

#include "coursedatamagager.h"
#include "coursedetailabs.h"

#include <QMap>
#include <QPointer>

#include <functional>

class CourseComment;
class CourseListWid;
class MCButton;
class MRelatedCourseWid;
class MSlidePage;
class QHBoxLayout;
class QLabel;
class QStackedWidget;

class CourseDetailWid : public CourseDetailAbs
{
    Q_OBJECT
public:
    // Builds the questions-and-answers page of a course (the conversation with its teachers),
    // registered by the application once that screen exists; it gets the course id, title,
    // picture address and the picture's local path, and is asked to load with its slot
    // "loadData()".
    using QuestionPageFactory = std::function<QWidget *(const QSize &size, QWidget *parent, const QString &courseId,
                                                        const QString &title, const QString &pictureUrl,
                                                        const QString &picturePath)>;
    static void setQuestionPageFactory(QuestionPageFactory factory);

    explicit CourseDetailWid(QWidget *parent = nullptr);

    void initData() override;
    bool checkClose() override;

    int viewIndex() const { return m_viewIndex; }
    // The tab page shown in the tab area ("" before it is built).
    QString currentTabPage() const;
    QWidget *tabPage(const QString &name) const;
    MSlidePage *tabStrip() const { return tabStrip_; }
    CourseListWid *lessons() const { return lessonList; }
    CourseComment *comments() const { return commentList; }
    MRelatedCourseWid *related() const { return relatedList; }
    QWidget *header(const QString &name) const;
    void setChosenTag(const QString &page, const CourseTagObj &tag) { chosenTags.insert(page, tag); }

public slots:
    void clearData() override;
    void loadData_slots(int type, int page);
    void downUserIcon_slots(const QString &url);
    void downPictureFinish_slots(const QString &url, const QString &path) override;
    void changedPage_slots();
    void btnClicked_slots();
    void sortPageChanged_slots(int index);
    void pageBtn_clicked();
    void itemClicked_slots();
    void startLoading_slots();
    void stopLoading_slots();
    void optionsClicked_slots();
    bool closeOption_slots();
    void tagsClicked_slots();
    void closeWrongWid_sltos();
    void submitComment_slots(const QString &text, int star);
    void delaySubmit_slots();

protected:
    void changeEvent(QEvent *event) override;
    void subscribingChanged(bool busy) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void buildHeader();
    void layoutFacts();
    void setCaptions();
    void writeButtonTexts();
    void fitBarButtons();
    QStringList tabTexts() const;
    void retranslateTabStrip();
    void writeQuestionsNote();
    void writeForumTexts(CourseComment *list);
    QString ownTypeName(const QString &page) const;
    void retranslateTypes();
    void placeTypeButtons(QWidget *panel, QWidget *background);
    // The page above the tab pages as it is drawn now (null when nothing is above them).
    QPixmap grabAbovePanel();
    void showCoursePicture(const QString &path);
    void buildCommentView();
    void buildTabArea();
    void showIntroduction();
    void showWork();
    void showLessons(int index);
    void showQuestions();
    void showNotes();
    void addTabPage(QWidget *page, const QString &name);
    void setButtonVisible(MCButton *button, bool visible);
    QString tagId() const;
    QWidget *windowChild(const QString &name) const;
    QWidget *hostWindow() const;
    void openForum(const CourseItemObj &lesson);
    void openWrongQuestions();
    void openCommentEditor();
    void showPostFailure();
    static QString postFailureText();
    // Tells the waiting comment editor on `host` (or the pupil) how the post ended.
    void postEnded(QWidget *host, bool ok);
    void layoutTypeButtons(QWidget *panel, QWidget *background, const QList<CourseTagObj> &list);
    QFont factFont() const;
    int pixelSize() const;
    QPixmap pictureOr(const QString &name, const QSize &fallback) const;

    QLabel *bannerLabel = nullptr;
    QLabel *pictureLabel = nullptr;
    QLabel *titleLabel = nullptr;
    MCButton *newCommentBtn = nullptr;
    QLabel *teacherLabel = nullptr;
    QLabel *beginLabel = nullptr;
    QLabel *endLabel = nullptr;
    QLabel *subscribedLabel = nullptr;
    QLabel *starLabel = nullptr;
    QLabel *starPicLabel = nullptr;
    QLabel *priceLabel = nullptr;
    QLabel *coinLabel = nullptr;
    QLabel *monthLabel = nullptr;
    MCButton *subscribeBtn = nullptr;
    MCButton *downloadAllBtn = nullptr;
    QLabel *leftShadowLabel = nullptr;
    QHBoxLayout *pageBarLayout = nullptr;
    QWidget *pageBar = nullptr;
    MCButton *coursePageBtn = nullptr;
    MCButton *commentPageBtn = nullptr;
    MCButton *relatedPageBtn = nullptr;
    MCButton *optionsBtn = nullptr;
    MCButton *wrongBtn = nullptr;
    MCButton *reportBtn = nullptr;
    QWidget *contentWidget = nullptr;
    QLabel *contentShadowLeft = nullptr;
    QLabel *contentShadowRight = nullptr;
    QStackedWidget *pageStack = nullptr;
    QMap<QString, int> pageIndex;
    QWidget *courseTabArea = nullptr;
    MSlidePage *tabStrip_ = nullptr;
    QLabel *tabShadowLabel = nullptr;
    CourseListWid *lessonList = nullptr;
    CourseComment *commentList = nullptr;
    MRelatedCourseWid *relatedList = nullptr;
    CourseItemObj currentItem;   // id: the lesson whose forum was opened last
    QString pendingText;         // the comment being posted and its stars
    QString pendingStar;
    int m_viewIndex = 0;
    QMap<QString, QList<CourseTagObj>> tagLists;
    QMap<QString, CourseTagObj> chosenTags;
    bool resetTabs = false;
    bool datesHidden = false;
    bool factsShown = false;      // the header shows a loaded course's facts
    QPointer<QLabel> questionsNote;   // stands in for a questions page that is not built in
};

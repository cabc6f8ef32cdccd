// The course tab area of the course detail page: the six tabs, their pages built on first
// choice, the busy indicator, and the answers to every list's requests.

#include "coursedetailwid.h"

#include "coursecolortable.h"
#include "coursecomment.h"
#include "coursedatamagager.h"
#include "courselistwid.h"
#include "loadingwid.h"
#include "mcbutton.h"
#include "mlog.h"
#include "mnotewid.h"
#include "mrelatedcoursewid.h"
#include "mslidepage.h"
#include "mworklistwid.h"
#include "mylistview_ver.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

namespace {
// The static lives inside the function and is created on first use, so a registration made during
// program start does not depend on the order in which static objects are set up.
CourseDetailWid::QuestionPageFactory &questionPageFactory()
{
    static CourseDetailWid::QuestionPageFactory factory;
    return factory;
}

// A document that loads nothing: pictures and style sheets named by the service's markup are
// neither fetched nor read from disk.
class InertDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl &) override { return QVariant(); }
};

// The text of the course's HTML excerpt, without its markup.
QString excerptText(const QString &html)
{
    InertDocument document;
    document.setHtml(html);
    // Pictures leave a placeholder character behind: the text alone is kept.
    return document.toPlainText().remove(QChar::ObjectReplacementCharacter);
}

} // namespace

// Counts for question pages built from now on; one already in a tab area stays. An empty function
// takes the registration back, and showQuestions() then shows its note.
void CourseDetailWid::setQuestionPageFactory(QuestionPageFactory factory)
{
    questionPageFactory() = std::move(factory);
}

// The object name returned here is more than a label: loadData_slots() chooses the list to fill by
// it, and tagId() uses it as the key of the chosen tag.
QString CourseDetailWid::currentTabPage() const
{
    return pageStack && pageStack->currentWidget() ? pageStack->currentWidget()->objectName() : QString();
}

// pageIndex only answers whether a page of that name was added. The page itself is found by object
// name, so a stack whose positions have shifted after a removal still yields the right one.
QWidget *CourseDetailWid::tabPage(const QString &name) const
{
    if (!pageStack || !pageIndex.contains(name))
        return nullptr;
    for (int i = 0; i < pageStack->count(); ++i)
        if (pageStack->widget(i)->objectName() == name)
            return pageStack->widget(i);
    return nullptr;
}

// Names the page, hands it to the stack, which becomes its parent, and makes it current. This has
// to happen before a list asks for data, because loadData_slots() picks its branch by the name of
// the current page.
void CourseDetailWid::addTabPage(QWidget *page, const QString &name)
{
    page->setObjectName(name);
    pageIndex.insert(name, pageStack->addWidget(page));
    pageStack->setCurrentWidget(page);
}

// Runs once; an existing tab area ends it at the first test. The order matters: bar buttons,
// strip, stack, shadow line and busy indicator have to exist before the closing call to
// sortPageChanged_slots(0), which opens the introduction with them.
void CourseDetailWid::buildTabArea()
{
    if (courseTabArea)
        return;
    // Stays false until the last line, so the flag covers the whole build including the first tab.
    mayClose = false;
    const QColor normal(colorTable->value(QStringLiteral("Button")));
    const QColor pressed(colorTable->value(QStringLiteral("ButtonActive")));
    auto barButton = [&](const QString &name) {
        auto *button = new MCButton(pageBar);
        button->setObjectName(name);
        button->setColors(normal, pressed);
        button->setBackgroundImage(imagePath + QStringLiteral("pagebutton_bg.png"));
        return button;
    };
    optionsBtn = barButton(QStringLiteral("OptionsBtn"));
    connect(optionsBtn, &MCButton::clicked, this, &CourseDetailWid::optionsClicked_slots);
    bool isNumber = false;
    const int examCategory = courseDes.examCatId.toInt(&isNumber);
    // The report and wrong-question buttons are made only for a category that reads as a number
    // above 0; "", "abc" and "0" create neither.
    if (isNumber && examCategory > 0) {
        reportBtn = barButton(QStringLiteral("ReportBtn"));
        wrongBtn = barButton(QStringLiteral("WrongBtn"));
        connect(reportBtn, &MCButton::clicked, this, &CourseDetailWid::btnClicked_slots);
        connect(wrongBtn, &MCButton::clicked, this, &CourseDetailWid::btnClicked_slots);
        pageBarLayout->addWidget(reportBtn);
        pageBarLayout->addWidget(wrongBtn);
    }
    writeButtonTexts();
    pageBarLayout->addWidget(optionsBtn);

    courseTabArea = new QWidget(contentWidget);
    courseTabArea->setObjectName(QStringLiteral("courseTabArea"));
    courseTabArea->setGeometry(0, 0, contentWidget->width(), contentWidget->height());
    const int stripHeight = int(50 * scaleY);
    tabStrip_ = new MSlidePage(false, courseTabArea);
    tabStrip_->setMargins(scaleX, scaleY);
    tabStrip_->setGeometry(0, int(5 * scaleY), courseTabArea->width(), stripHeight);
    tabStrip_->setReclickEmit(true);
    QFont stripFont = font();
    stripFont.setPixelSize(pixelSize() + 2);
    tabStrip_->setFont(stripFont);
    tabStrip_->setTextColors(QColor(colorTable->value(QStringLiteral("CourseTab"))),
                             QColor(colorTable->value(QStringLiteral("CourseTabActive"))));
    tabStrip_->setLabelColor(QColor(colorTable->value(QStringLiteral("CourseTabSliderBg"))));
    tabStrip_->setItems(tabTexts(), 0);
    tabStrip_->show();
    // Connected only after setItems(), so filling the strip cannot open a tab halfway through the
    // build. The first tab is opened by the direct call at the end.
    connect(tabStrip_, &MSlidePage::changedPage_signals, this, &CourseDetailWid::sortPageChanged_slots);

    pageStack = new QStackedWidget(courseTabArea);
    // Strip, gap and stack add up to the area's height: with 500 and scaleY 1 the strip starts at
    // 5 and is 50 high, and the stack starts at 55 with 445 left.
    const int stackHeight = courseTabArea->height() - stripHeight - int(5 * scaleY);
    pageStack->setGeometry(0, tabStrip_->y() + stripHeight, courseTabArea->width(), stackHeight);

    const QPixmap line = pictureOr(QStringLiteral("shadow_ine_hor.png"), QSize(903, 4));
    tabShadowLabel = new QLabel(courseTabArea);
    tabShadowLabel->setPixmap(line.scaled(courseTabArea->width(), line.height(), Qt::IgnoreAspectRatio,
                                          Qt::SmoothTransformation));
    // The line begins at the stack's top edge and overlaps its pages, so it has to lie above the
    // stack. sortPageChanged_slots() and loadData_slots() raise it again for the same reason.
    tabShadowLabel->setGeometry(0, tabStrip_->y() + stripHeight, courseTabArea->width(), line.height());
    tabShadowLabel->show();
    tabShadowLabel->raise();

    QStringList frames;
    // Six frames, loading0.png to loading5.png, handed over as one string with '@' between the
    // paths.
    for (int i = 0; i <= 5; ++i)
        frames << QStringLiteral(":/platformplugin/image/loading%1.png").arg(i);
    loadingWid = new LoadingWid(frames.join(QLatin1Char('@')), contentWidget);
    const int side = int(60 * scaleY);
    // Centred in the content area: 900 wide with a side of 60 puts the left edge at 420. It is
    // created after the tab area under the same parent and so lies above it.
    loadingWid->setGeometry((contentWidget->width() - side) / 2, (contentWidget->height() - side) / 2, side, side);
    loadingWid->stop();
    resetTabs = false;
    sortPageChanged_slots(0);
    mayClose = true;
}

// The order is a contract with the switch in sortPageChanged_slots(): the position of a text is
// the index of the page it opens, from 0 for the introduction to 5 for the forum. Moving a text
// here means moving its case there.
QStringList CourseDetailWid::tabTexts() const
{
    return {tr("Introduction"), tr("Work"), tr("Course"), tr("Questions and answers"), tr("Notes"), tr("Forum")};
}

// The tab strip in a new language: the strip lays its own buttons out again for their texts
// and puts its highlight behind the current tab. What it would announce is held back, so the
// open tab is neither opened again nor changed.
void CourseDetailWid::retranslateTabStrip()
{
    if (!tabStrip_)
        return;
    const QList<QPushButton *> buttons = tabStrip_->buttons();
    // The old positions have to be noted before setItems() lays the buttons out again; they are
    // the only way to tell which tab a running slide was heading for.
    QList<QRect> before;
    // Hidden buttons are the ones the strip takes again, in their order.
    for (QPushButton *button : buttons) {
        before << button->geometry();
        button->hide();
    }
    const QSignalBlocker quiet(tabStrip_);
    tabStrip_->setItems(tabTexts(), tabStrip_->currentIndex());
    // A slide to another tab under way ends behind that tab where it stands now.
    for (auto *slide : tabStrip_->findChildren<QPropertyAnimation *>()) {
        if (slide->state() != QAbstractAnimation::Running || slide->propertyName() != "geometry")
            continue;
        // A slide ends one pixel inside its button on the left and right. For a button at x 100
        // and 80 wide that is x 101 and width 78; widening it again gives 100 and 80, which
        // matches the noted rectangle. The new end is drawn in by the same pixel. Without a match
        // the slide keeps its old end.
        const int target = before.indexOf(slide->endValue().toRect().adjusted(-1, 0, 1, 0));
        if (target >= 0)
            slide->setEndValue(buttons.at(target)->geometry().adjusted(1, 0, -1, 0));
    }
}

void CourseDetailWid::writeQuestionsNote()
{
    // The pointer clears itself when the label is deleted, so the call does nothing when there is
    // no note, for example because a registered questions page was built.
    if (questionsNote)
        questionsNote->setText(tr("Questions and answers with the teachers will be here soon."));
}

// Opens the page for a tab. Questions, notes and forum (3 to 5) need a login and a subscription,
// checked in that order; introduction, work and lessons open without either. On a refusal the
// strip goes back to its previous tab, so its highlight keeps agreeing with the page still shown.
void CourseDetailWid::sortPageChanged_slots(int index)
{
    if (index >= 3 && index <= 5) {
        if (!checkLog_in()) {
            if (tabStrip_)
                tabStrip_->backToPrevious();
            return;
        }
        if (!checkSubscribe()) {
            if (tabStrip_)
                tabStrip_->backToPrevious();
            clewSubscribe();
            return;
        }
    }
    if (index < 0 || index > 5 || !pageStack)
        return;
    switch (index) {
    case 0: showIntroduction(); break;
    case 1: showWork(); break;
    // Lessons and forum share one list widget; the index passed on decides which of the two modes
    // it takes.
    case 2:
    case 5: showLessons(index); break;
    case 3: showQuestions(); break;
    case 4: showNotes(); break;
    }
    if (tabShadowLabel)
        tabShadowLabel->raise();
}

// The page is built on the first visit, but its text is written on each one, so it shows the
// course held in courseDes at that moment.
void CourseDetailWid::showIntroduction()
{
    setButtonVisible(wrongBtn, false);
    setButtonVisible(optionsBtn, false);
    auto *list = qobject_cast<MyListView_ver *>(tabPage(QStringLiteral("descripation")));
    if (!list) {
        list = new MyListView_ver(pageStack);
        list->setFont(font());
        list->resize(pageStack->size());
        auto *browser = new QTextBrowser(list);
        browser->setObjectName(QStringLiteral("MDescripation"));
        browser->setOpenLinks(false);
        browser->setOpenExternalLinks(false);
        // Both scroll bars are hidden because the browser is stretched to the height of its text
        // further down and the scrolling is left to the list around it.
        browser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        browser->setTextInteractionFlags(Qt::NoTextInteraction);
        // The selector by object name keeps the style to this browser. The padding is written as a
        // short decimal: scaleY 1.25 gives 12.5px.
        browser->setStyleSheet(QStringLiteral("QTextBrowser#MDescripation{background-color:transparent;border:0px;"
                                              "font-size:%1px; color:%2; padding:%3px;}")
                                   .arg(pixelSize())
                                   .arg(colorTable->value(QStringLiteral("Introduction")))
                                   .arg(10 * scaleY, 0, 'g', 6));
        list->addItem(browser);
        addTabPage(list, QStringLiteral("descripation"));
    }
    auto *browser = list->findChild<QTextBrowser *>(QStringLiteral("MDescripation"));
    browser->setFont(font());
    // The introduction follows the course that is loaded; its markup is dropped without
    // loading anything it names.
    browser->setPlainText(excerptText(courseDes.excerpt));
    // Back to the list's height before measuring: a browser still tall from a longer text would
    // report too little overflow.
    browser->resize(list->size());
    browser->show();
    // The maximum of the hidden scroll bar is the height that does not fit. With a list 400 high
    // and 150 left over, the browser grows to 400 + 150 + 20 = 570 and the list is given that as
    // its content size.
    const int extra = browser->verticalScrollBar()->maximum();
    if (extra > 0) {
        browser->resize(browser->width(), browser->height() + extra + 20);
        list->setContentSize(browser->size());
    }
    pageStack->setCurrentWidget(list);
    list->show();
}

void CourseDetailWid::showWork()
{
    setButtonVisible(optionsBtn, true);
    setButtonVisible(wrongBtn, true);
    auto *work = qobject_cast<MWorkListWid *>(tabPage(QStringLiteral("WorkListWid")));
    if (work) {
        pageStack->setCurrentWidget(work);
        if (work->loadIfEmpty())
            startLoading_slots();
        return;
    }
    work = new MWorkListWid(pageStack);
    work->setFont(font());
    work->setDataManager(dataManager);
    // The connections are in place before loadIfEmpty() at the end, since the list's request for
    // plans travels through requestData_signals to loadData_slots().
    connect(work, &MWorkListWid::clicked_signals, this, &CourseDetailWid::itemClicked_slots);
    connect(work, &MWorkListWid::loadDone_signals, this, &CourseDetailWid::stopLoading_slots);
    connect(work, &MWorkListWid::requestData_signals, this, &CourseDetailWid::loadData_slots);
    work->setScale(scaleX, scaleY);
    work->setItemHeight(int(70 * scaleY));
    work->resize(pageStack->size());
    // The page has to be the current one before it loads: loadData_slots() fetches plans only
    // while "WorkListWid" is the name on top of the stack.
    addTabPage(work, QStringLiteral("WorkListWid"));
    work->show();
    startLoading_slots();
    work->loadIfEmpty();
}

// One list serves the lessons tab and the forum tab. It is built on the first visit to either, and
// later visits only switch its forum mode, so the rows already loaded are kept.
void CourseDetailWid::showLessons(int index)
{
    setButtonVisible(wrongBtn, false);
    const bool forum = index == 5;
    if (lessonList) {
        pageStack->setCurrentWidget(lessonList);
        lessonList->setForumMode(forum);
        setButtonVisible(optionsBtn, true);
    } else {
        lessonList = new CourseListWid(1, pageStack);
        lessonList->setColors(QColor(colorTable->value(QStringLiteral("ListItem_enev"))),
                              QColor(colorTable->value(QStringLiteral("ListItem_enev_active"))),
                              QColor(colorTable->value(QStringLiteral("ListItem_odd"))),
                              QColor(colorTable->value(QStringLiteral("ListItem_odd_active"))));
        lessonList->setForumMode(forum);
        lessonList->resize(pageStack->size());
        addTabPage(lessonList, QStringLiteral("CourseListWid"));
        lessonList->show();
        lessonList->setDataManager(dataManager);
        lessonList->setFont(font());
        lessonList->setItemHeight(int(65 * scaleY));
        connect(lessonList, &CourseListWid::requestData_signals, this, &CourseDetailWid::loadData_slots);
        connect(lessonList, &CourseListWid::clicked_signals, this, &CourseDetailWid::itemClicked_slots);
    }
    // An empty list is filled here by a direct request for page 1, also on a later visit if
    // nothing had arrived before. The answer comes within the call, so the busy indicator can
    // simply be put around it; the guard covers a page destroyed meanwhile.
    if (lessonList->count() == 0) {
        QPointer<CourseDetailWid> self(this);
        startLoading_slots();
        loadData_slots(2, 1);
        if (self)
            stopLoading_slots();
    }
}

// Built once per tab area: a later visit only brings the page forward and does not call its
// "loadData()" again.
void CourseDetailWid::showQuestions()
{
    setButtonVisible(optionsBtn, false);
    setButtonVisible(wrongBtn, false);
    if (QWidget *page = tabPage(QStringLiteral("QAWid"))) {
        pageStack->setCurrentWidget(page);
        return;
    }
    QWidget *page = nullptr;
    const QString facePath = dataManager ? dataManager->getLocalPath(courseDes.facePath) : QString();
    if (questionPageFactory())
        page = questionPageFactory()(pageStack->size(), pageStack, courseDes.id, courseDes.title, courseDes.facePath,
                                     facePath);
    // Reached when no factory is registered as well as when it returned null. A label with a note
    // then takes the place and the name of the page, so the next visit finds it like a real one.
    if (!page) {
        MLOG_WARN() << "questions and answers of course" << courseDes.id << "asked for; that screen is not part of this build";
        auto *note = new QLabel(pageStack);
        // Remembered so that writeQuestionsNote() can find the label again and replace its text.
        questionsNote = note;
        writeQuestionsNote();
        note->setTextFormat(Qt::PlainText);
        note->setAlignment(Qt::AlignCenter);
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("QLabel{color:%1;}").arg(colorTable->value(QStringLiteral("TipsInfo"))));
        page = note;
    }
    page->move(0, 0);
    page->resize(pageStack->size());
    addTabPage(page, QStringLiteral("QAWid"));
    QPalette p = page->palette();
    p.setBrush(QPalette::Window, Qt::transparent);
    page->setPalette(p);
    page->setAutoFillBackground(true);
    // Called by name because only QWidget is known of the page. A widget without such a slot, like
    // the note label, makes the call return false with a warning in the log and is otherwise
    // unaffected.
    QMetaObject::invokeMethod(page, "loadData");
    page->show();
}

void CourseDetailWid::showNotes()
{
    setButtonVisible(wrongBtn, false);
    if (QWidget *page = tabPage(QStringLiteral("NotesListWid"))) {
        pageStack->setCurrentWidget(page);
        setButtonVisible(optionsBtn, true);
        return;
    }
    // The widget takes the id as a number; toInt() yields 0 for an id that is not one.
    auto *notes = new MNoteWid(courseDes.id.toInt(), dataManager, pageStack);
    notes->setFont(font());
    connect(notes, &MNoteWid::loadDone_signals, this, &CourseDetailWid::stopLoading_slots);
    connect(notes, &MNoteWid::clicked_signals, this, &CourseDetailWid::itemClicked_slots);
    notes->resize(pageStack->size());
    addTabPage(notes, QStringLiteral("NotesListWid"));
    notes->show();
    startLoading_slots();
    // init() waits for the next pass of the event loop, so this slot returns first and the busy
    // indicator can be drawn. Bound to the notes page, the call is dropped if the page is deleted
    // before then.
    QTimer::singleShot(0, notes, &MNoteWid::init);
}

// Tags are remembered per tab page, so a choice made for the work list does not filter the
// lessons. Without a choice for the current page the service is sent "0".
QString CourseDetailWid::tagId() const
{
    const QString id = chosenTags.value(currentTabPage()).id;
    return id.isEmpty() ? QStringLiteral("0") : id;
}

// Answers the data requests of the lists. Type 2 asks for a further page to append, type 1 for a
// refresh. The list to fill follows from the view, the current tab page and, for the forum over
// the window, the sender's name. Combinations without a branch, such as a refresh of the lesson
// list, fetch nothing.
void CourseDetailWid::loadData_slots(int type, int page)
{
    MLOG_WARN() << "----------loadData_slots====" << type << " " << page;
    if (!dataManager)
        return;
    // A service call may outlive the page or the list it was made for. Both are therefore held in
    // guarded pointers and tested after each call, before the answer is handed over.
    QPointer<CourseDetailWid> self(this);
    // showLessons() also calls this slot directly, when the sender is some other object or none.
    // That does no harm, as the name is only compared with "ForumViewWid".
    const QString senderName = sender() ? sender()->objectName() : QString();
    const QString current = currentTabPage();
    const QString pageText = QString::number(page);
    QPointer<CourseComment> forum;
    if (senderName == QLatin1String("ForumViewWid"))
        forum = qobject_cast<CourseComment *>(windowChild(QStringLiteral("ForumViewWid")));

    // One comment request: more (older, anchored at the lowest id held) or a refresh.
    auto comments = [&](QPointer<CourseComment> list, const QString &courseId, bool more) {
        if (!list)
            return;
        QList<CommentObj> answer;
        const bool ok = dataManager->getAppsComment(answer, courseId, pageText,
                                                    QString::number(list->getCommentId(more)), more);
        if (!self || !list)
            return;
        // A failure goes to loadFailed() instead of being passed on as an empty answer, which
        // would look like a course without comments.
        if (ok)
            list->addComments(answer, more);
        else
            list->loadFailed();
    };
    auto work = [&](bool append) {
        QPointer<MWorkListWid> list = qobject_cast<MWorkListWid *>(tabPage(QStringLiteral("WorkListWid")));
        if (!list)
            return;
        QList<CourseItemObj> plans;
        // The page size is the list's own, so page numbers and rows agree. The plans are looked up
        // by course id and narrowed by the tag chosen for this tab.
        const bool ok = dataManager->getHomeWorkLs(courseDes.id, QString::number(list->pageSize()), pageText, tagId(), plans);
        if (!self || !list)
            return;
        if (ok)
            list->setPlans(plans, append);
        else
            list->loadFailed();
    };

    if (type == 2 && m_viewIndex == 0 && current == QLatin1String("CourseListWid")) {
        // The sender has to be tested first: the forum lies over the window while the lesson list
        // is still the current tab page, so the page name alone would send the forum's request to
        // the lessons.
        if (senderName == QLatin1String("ForumViewWid")) {
            if (forum)
                comments(forum, forum->getCourseId(), true);
        } else if (lessonList) {
            QPointer<CourseListWid> list = lessonList;
            QList<CourseItemObj> lessons;
            // Lessons are asked for by catId, unlike plans and comments, which go by the course's
            // id.
            const bool ok = dataManager->getCourseList(courseDes.catId, QString::number(CourseListWid::kPageSize),
                                                       pageText, tagId(), lessons);
            if (!self || !list)
                return;
            if (ok)
                list->appendItems(lessons);
            else
                list->listView()->setLoadFailed();
        }
    } else if (type == 2 && m_viewIndex == 0 && current == QLatin1String("WorkListWid")) {
        work(true);
    } else if (type == 2 && m_viewIndex == 1) {
        comments(commentList, courseDes.id, true);
    } else if (type == 2 && m_viewIndex == 2) {
        // Nothing is fetched for related courses here. The request is answered at once with the
        // done signal, and the placeholder is brought up to date.
        if (relatedList) {
            emit relatedList->loadDone_signals();
            relatedList->updatePlaceholder();
        }
    } else if (type == 1 && m_viewIndex == 1) {
        // isHidden() is true only for a list that was itself hidden, not for one whose parent is
        // out of sight.
        if (commentList && !commentList->isHidden())
            comments(commentList, courseDes.id, false);
    } else if (type == 1 && m_viewIndex == 0) {
        if (senderName == QLatin1String("ForumViewWid")) {
            if (forum)
                comments(forum, forum->getCourseId(), false);
        } else if (current == QLatin1String("WorkListWid")) {
            work(false);
        }
    }
    // The guard comes first because tabShadowLabel is a member and the page may have gone during a
    // request.
    if (self && tabShadowLabel)
        tabShadowLabel->raise();
}

// The parts of the chooser that open over its levels: the school page with the classes and
// subjects of a school, the join dialog and its result, and the course actions.

#include "mchooseschoolwidget.h"

#include "itemdataobj.h"
#include "mdatabasemanager.h"
#include "mjsondownandanalysis.h"
#include "mloadinglabel.h"
#include "mlog.h"
#include "mplatformplugin.h"
#include "mschoolservice.h"
#include "mscrollitem.h"
#include "mvscrollwidget.h"
#include "networkpicturelabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVector>

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

// The opener sits in a function-local static, built on the first call, so setCourseOpener() can be
// called from another file's start-up code whatever the order of static initialisation.
MChooseSchoolWidget::CourseOpener &courseOpener()
{
    static MChooseSchoolWidget::CourseOpener opener;
    return opener;
}

} // namespace

// A later call replaces the earlier opener, and an empty one turns the course actions off again,
// because openCourse() tests for that.
void MChooseSchoolWidget::setCourseOpener(CourseOpener opener)
{
    courseOpener() = std::move(opener);
}

void MChooseSchoolWidget::openCourse(int flag, const QString &link, const QString &id)
{
    // Calling an empty std::function throws std::bad_function_call, so the test has to come before
    // the call below.
    if (!courseOpener()) {
        MLOG_DEBUG() << "no course window in this build; course" << id << "not opened";
        return;
    }
    courseOpener()(dialogHost(), flag, link, id);
}

// The tapped card is found through sender(), so this works only as a slot. Its object name carries
// the values: field 0 is the school id, field 2 the packed picture row. A tap while a school page
// is open is ignored.
void MChooseSchoolWidget::onSchoolTagLabelClicked()
{
    auto *card = qobject_cast<QWidget *>(sender());
    if (!card || d->schoolPage)
        return;
    const QStringList fields = cardFields(card->objectName());
    const QString pictures = fields.value(2);
    // Kept beyond this call because fillSchoolPage() asks for the classes with it and join() sends
    // it for a class chosen on the school page.
    d->schoolId = fields.value(0);

    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("schoolpage"));
    page->setAttribute(Qt::WA_StyledBackground);
    page->resize(m_screenWidth - S(20), m_screenHeight - S(20));
    page->move(S(10), S(10));
    page->setStyleSheet(patternStyle(page->objectName()));
    // Set before fillSchoolPage() runs: that method compares against this pointer after each wait,
    // and the test at the top uses it to ignore further school taps during the waits.
    d->schoolPage = page;

    auto *banner = new NetworkPictureLabel(page);
    banner->setObjectName(QStringLiteral("banner"));
    banner->setScaledContents(true);
    // The banner takes a quarter of the height, rounded down, and the background takes the exact
    // rest, so no gap opens between them: a page 602 high gives 150 and 452.
    banner->resize(page->width(), page->height() / 4);
    banner->move(0, 0);
    banner->setStyleSheet(QStringLiteral("background:transparent;"));
    banner->loadPicture(MDatabaseManager::rowField(pictures, 1));

    auto *background = new NetworkPictureLabel(page);
    background->setObjectName(QStringLiteral("background"));
    background->setScaledContents(true);
    background->resize(page->width(), page->height() - banner->height());
    background->move(0, banner->height());
    background->setStyleSheet(QStringLiteral("background:transparent;"));
    background->loadPicture(MDatabaseManager::rowField(pictures, 2));

    auto *scroll = new MVScrollWidget(false, page);
    scroll->setObjectName(QStringLiteral("schoolscroll"));
    // The scroll area covers exactly the background picture. It is created later and so lies above
    // it, and its content is transparent to let the picture show through.
    scroll->setGeometry(background->geometry());
    auto *content = new QWidget(scroll);
    content->setStyleSheet(QStringLiteral("background-color:transparent;"));
    content->resize(scroll->size());
    scroll->setWidget(content);

    auto *close = new QPushButton(page);
    // onBtnClicked() picks its action by this name, so the two must change together.
    close->setObjectName(QStringLiteral("schoolclose"));
    close->setIcon(QIcon(QStringLiteral(":/image/flat/ss_remove.png")));
    close->setIconSize(QSize(S(25), S(25)));
    close->resize(S(60), S(30));
    close->move(page->width() - S(65), 0);
    close->setStyleSheet(QStringLiteral(
        "QPushButton{background:rgba(255, 255, 255, 100); border-bottom-left-radius:6px; border-bottom-right-radius:6px; border:1px solid gray; border-top:none;}"
        "QPushButton:hover{background:rgba(255, 255, 200, 150); border-bottom-left-radius:6px; border-bottom-right-radius:6px; border:1px solid lightblue; border-top:none;}"
        "QPushButton:pressed{background:rgba(255, 200, 255, 100); border-bottom-left-radius:6px; border-bottom-right-radius:6px; border:1px solid lightgreen; border-top:none;}"));
    connect(close, &QPushButton::clicked, this, &MChooseSchoolWidget::onBtnClicked);
    page->show();
    page->raise();

    // Comes last, after the page is shown, because it waits for the service once per grade and
    // once per class. The chooser may be gone when it returns, so no member may be used after it.
    fillSchoolPage(content);
}

// Fetches the classes grade by grade, then the subjects of each class, and lays out a bar and a
// grid of cards as each class arrives. Cards already placed can be tapped while later classes are
// still loading.
void MChooseSchoolWidget::fillSchoolPage(QWidget *content)
{
    // Three guards for the waits: self for the chooser, alive for the content widget, and page to
    // tell this school page from another one opened in the meantime.
    QPointer<MChooseSchoolWidget> self(this);
    QPointer<QWidget> alive(content);
    const QPointer<QWidget> page = d->schoolPage;
    // The pupil may close the school page during any wait (it is then only hidden for now).
    auto open = [&] { return alive && page && d->schoolPage == page; };
    // A copy, since join() can write d->schoolId while a request here is waiting.
    const QString schoolId = d->schoolId;
    const int top = S(20);
    const int cardHeight = S(250);
    const MCardGrid grid = MCardGrid::compute(content->width(), S(200) + S(20));

    // A spinner while the classes come in; the pupil may close the page meanwhile.
    auto *spinner = new TarvelTools::MLoadingLabel(d->schoolPage);
    spinner->setStyleSheet(QStringLiteral("background-color:transparent;"));
    spinner->resize(S(100), S(100));
    spinner->move((d->schoolPage->width() - S(100)) / 2, (d->schoolPage->height() - S(100)) / 2);
    spinner->show();
    spinner->startLoading();

    MJsonDownAndAnalysis loader;
    // closeSchoolPage() emits timeout() to end the request in progress; without this connection
    // the loop would notice the closed page only after the reply.
    connect(this, &MRegionPage::timeout, &loader, &MJsonDownAndAnalysis::timeout);
    // A counter and not a flag, because a join can start from a subject card while this method
    // still waits, and each of them adds and removes its own share.
    ++m_busy;
    d->fillingSchool = true;
    int row = 0;
    for (int grade = 1; grade <= 6 && open(); ++grade) {
        QList<ItemDataObj *> classes;
        MSchoolService::classes(loader, schoolId, grade, classes);
        // The chooser was deleted during the wait, so m_busy and d no longer exist. Only the local
        // list is freed before leaving.
        if (!self) {
            qDeleteAll(classes);
            return;
        }
        for (int c = 0; c < classes.size() && open(); ++c) {
            const ItemDataObj *schoolClass = classes.at(c);
            QList<ItemDataObj *> subjects;
            MSchoolService::subjects(loader, schoolClass->id, subjects);
            // Same rule as above, but now two lists are owned here and both must be freed.
            if (!self) {
                qDeleteAll(subjects);
                qDeleteAll(classes);
                return;
            }
            // Tested before content is touched, as the page may have closed during the wait. A
            // class without subjects gets no bar and takes up no height.
            if (!open() || subjects.isEmpty()) {
                qDeleteAll(subjects);
                continue;
            }
            const QString barStyle = QStringLiteral("background-color:transparent; border-image:url(:/image/flat/gradeclassbar%1.png); color:black;");
            // The bar is made of three pictures side by side: a left part of 250 with the text, a
            // joint of 14 and a right part filling the rest. Where S(n) is n, a content width of
            // 800 leaves 536 for the right part.
            auto *bar0 = new QLabel(classBarText(grade, schoolClass->title), content);
            bar0->setObjectName(QStringLiteral("classbar"));
            bar0->setProperty("grade", grade);   // kept for a language change
            bar0->setProperty("classTitle", schoolClass->title);
            // The title comes from the service; as plain text it is shown literally, even if it
            // holds characters that look like markup.
            bar0->setTextFormat(Qt::PlainText);
            bar0->setStyleSheet(barStyle.arg(0));
            bar0->setGeometry(0, row, S(250), S(50));
            auto *bar1 = new QLabel(content);
            bar1->setStyleSheet(barStyle.arg(1));
            bar1->setGeometry(bar0->width(), row, S(14), S(50));
            auto *bar2 = new QLabel(content);
            bar2->setStyleSheet(barStyle.arg(2));
            bar2->setGeometry(bar1->x() + bar1->width(), row, content->width() - bar1->x() - bar1->width(), S(50));
            // Children added to a parent that is already visible stay hidden until they are shown
            // explicitly.
            for (QLabel *bar : {bar0, bar1, bar2})
                bar->show();
            row += bar0->height() + S(10);

            MScrollItem *last = nullptr;
            for (int j = 0; j < subjects.size(); ++j) {
                const ItemDataObj *subject = subjects.at(j);
                // Cards fill the grid row by row. Where S(n) is n, with gap 10 and offset 5 the
                // first column starts at 15 and the second at 10 + 230 + 5 = 245.
                const int x = grid.gap + (S(200) + grid.gap + S(20)) * (j % grid.columns) + grid.offset;
                // row is the bottom of the class bar plus its gap. With row 60 and three columns,
                // card 4 stands in the second line at 270 + 20 + 60 = 350.
                const int y = (j / grid.columns) * (cardHeight + top) + top + row;
                // The order of the values is a contract: onSubjectTagLabelClicked() and the
                // "subscribe" button read the id from field 0 and the link from field 2, and the
                // class id must stay last.
                const QString name = cardName({subject->id, subject->title, subject->link, schoolClass->id});
                MScrollItem *card = newCard(content, name, subject->title, subject->picture, x, y);
                card->setStyleSheet(QStringLiteral("background-color:transparent; color:black;"));
                connect(card, &MScrollItem::clicked, this, &MChooseSchoolWidget::onSubjectTagLabelClicked);
                last = card;
            }
            qDeleteAll(subjects);
            if (last) {
                // The last card stands in the lowest line, so its bottom edge decides the height.
                // The content grows class by class, which makes the finished part scrollable while
                // the rest loads.
                content->resize(content->width(), last->y() + last->height() + top);
                row = content->height();
            }
            row += S(40);
        }
        qDeleteAll(classes);
    }
    // Reached only with the chooser alive, since each wait above returns when it is gone; that
    // also holds when the loops ended early because the page closed.
    --m_busy;
    d->fillingSchool = false;
    // The spinner is a child of the school page and may have been deleted with it, so it is
    // touched only while that page is still the open one.
    if (open()) {
        spinner->stopLoading();
        spinner->deleteLater();
    }
}

// Clears the pointer before emitting timeout(), so that when the waiting request returns,
// fillSchoolPage() already sees the page as closed and stops.
void MChooseSchoolWidget::closeSchoolPage()
{
    if (!d->schoolPage)
        return;
    QWidget *page = d->schoolPage;
    d->schoolPage = nullptr;
    page->hide();
    // Deleted later and not at once, because the call can come from the click of the page's own
    // close button, which must outlive its signal.
    page->deleteLater();
    // A school page still being filled stops asking for its classes.
    if (d->fillingSchool)
        emit timeout();
}

// In course mode the subject's course opens at once. In join mode it opens only if its class is
// the one joined on this page; otherwise the join dialog comes first.
void MChooseSchoolWidget::onSubjectTagLabelClicked()
{
    auto *card = qobject_cast<QWidget *>(sender());
    if (!card)
        return;
    // Stored before any branch, because the dialog's "subscribe" button later takes the course
    // link and id from it.
    d->lastSubject = card->objectName();
    const QStringList fields = cardFields(d->lastSubject);
    const QString link = fields.value(2);
    const QString id = fields.value(0);
    if (mode() == 1) {
        openCourse(1, link, id);
        return;
    }
    d->classId = fields.last();
    if (d->classId == d->joinedClassId) {
        openCourse(1, link, id);
        return;
    }
    // Tells join() to use the school and class ids stored on this path and not to read them from
    // the level tiles.
    d->joinFromLevel = false;
    showJoinDialog();
}

// Builds the dialog as overlay, box, then fields and buttons. The "cancel" branch of
// onBtnClicked() climbs two parents from the button to reach the overlay, so this nesting must
// stay.
void MChooseSchoolWidget::showJoinDialog()
{
    QWidget *overlay = newDialogOverlay();
    auto *box = new QWidget(overlay);
    box->setObjectName(QStringLiteral("joinbox"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->resize(S(600), S(210));
    box->move((width() - S(600)) / 2, S(10));
    box->setStyleSheet(QStringLiteral("background-color:gray; border: 2px solid white; border-radius:6px"));

    const int px = S(26);
    // The box's style sheet has no selector and so also reaches its children; border:none keeps
    // its white frame off the labels.
    const QString labelStyle = QStringLiteral("background-color:transparent; border:none; color:white; font:%1px").arg(px);
    const QString editStyle = QStringLiteral("background-color:white; border:1px solid yellow; color:black; font:%1px").arg(px);
    // The labels are created without text; writeJoinTexts() finds them by object name and fills
    // them.
    auto addLabel = [&](const char *name, const QRect &rect, Qt::Alignment alignment) {
        auto *label = new QLabel(box);
        label->setObjectName(QLatin1String(name));
        label->setTextFormat(Qt::PlainText);
        label->setStyleSheet(labelStyle);
        label->setAlignment(alignment);
        label->setGeometry(rect);
    };
    addLabel("joinhint", QRect(S(10), S(10), S(580), S(40)), Qt::AlignLeft | Qt::AlignVCenter);
    addLabel("numberlabel", QRect(S(10), S(60), S(280), S(40)), Qt::AlignRight | Qt::AlignVCenter);
    addLabel("passwordlabel", QRect(S(10), S(110), S(280), S(40)), Qt::AlignRight | Qt::AlignVCenter);
    auto *number = new QLineEdit(box);
    number->setObjectName(QStringLiteral("number"));
    number->setStyleSheet(editStyle);
    number->setGeometry(S(300), S(60), S(280), S(40));
    auto *password = new QLineEdit(box);
    password->setObjectName(QStringLiteral("password"));
    password->setEchoMode(QLineEdit::Password);
    password->setStyleSheet(editStyle);
    password->setGeometry(S(300), S(110), S(280), S(40));
    // What the pupil typed comes back with the dialog (after a failed join, Cancel or a
    // course look); it is kept in memory only, while the page lives.
    number->setText(d->studentNumber);
    password->setText(d->classPassword);
    // Each edit goes straight into d, so join() can read both values after the dialog has been
    // removed.
    connect(number, &QLineEdit::textChanged, this, [this](const QString &text) { d->studentNumber = text; });
    connect(password, &QLineEdit::textChanged, this, [this](const QString &text) { d->classPassword = text; });

    // The left edges leave equal gaps around buttons 140 wide in a box of 600: 45 before the
    // first, 45 between neighbours (45 + 140 + 45 = 230) and 45 after the last.
    const struct {
        const char *name;
        int x;
    } buttons[] = {{"ok", S(45)}, {"subscribe", S(230)}, {"cancel", S(415)}};
    for (const auto &b : buttons) {
        auto *button = new MScrollItem(box);
        button->setObjectName(QLatin1String(b.name));
        button->setPassEvents(false);
        button->setStyleSheet(QStringLiteral("background-color:blue; border:1px solid white; border-radius:2px; color:white; font:%1px").arg(px));
        button->setGeometry(b.x, S(160), S(140), S(40));
        connect(button, &MScrollItem::clicked, this, &MChooseSchoolWidget::onBtnClicked);
    }
    // Must follow the creation of all labels and buttons, since it looks them up by name and
    // passes over a missing one.
    writeJoinTexts(box);
    overlay->show();
    overlay->raise();
    number->setFocus();
}

// Writes only texts and button geometry and leaves the input fields alone, so it can run again on
// an open dialog without losing what was typed.
void MChooseSchoolWidget::writeJoinTexts(QWidget *box)
{
    const std::pair<const char *, QString> labels[] = {
        {"joinhint", tr("Input student number and class password:")},
        {"numberlabel", tr("Student number:")},
        {"passwordlabel", tr("Class password:")}};
    // A label keeps its place; a text longer than it ends in "…".
    for (const auto &l : labels) {
        if (auto *label = box->findChild<QLabel *>(QLatin1String(l.first))) {
            // The style sheet's font takes effect when the widget is polished; measured earlier,
            // the text would be cut for the wrong font.
            label->ensurePolished();
            label->setText(label->fontMetrics().elidedText(l.second, Qt::ElideRight, label->contentsRect().width()));
        }
    }
    const std::pair<const char *, QString> texts[] = {
        {"ok", tr("Ok")}, {"subscribe", tr("Subscribe Courses")}, {"cancel", tr("Cancel")}};
    // The buttons are 140·s wide, or as wide as their words need, and stand spread evenly
    // along the box; a text the box cannot hold in one row ends in "…".
    const int padding = S(10);
    // buttons and widths are filled together, so index i means the same button in both.
    QList<std::pair<MScrollItem *, QString>> buttons;
    QVector<int> widths;
    for (const auto &t : texts) {
        if (auto *button = box->findChild<MScrollItem *>(QLatin1String(t.first))) {
            button->ensurePolished();
            buttons.append({button, t.second});
            widths.append(qMax(S(140), button->fontMetrics().horizontalAdvance(t.second) + 2 * padding));
        }
    }
    const int gaps = buttons.size() + 1;
    // What the row lacks once each gap has at least 10. Where S(n) is n, widths 140, 500 and 140
    // make 780 against 600 - 40 = 560, an excess of 220.
    int excess = std::accumulate(widths.begin(), widths.end(), 0) - (box->width() - gaps * S(10));
    while (excess > 0) {
        // The widest button gives up what the row lacks, down to the next widest (or 140·s).
        auto widest = std::max_element(widths.begin(), widths.end());
        int next = S(140);
        for (auto it = widths.begin(); it != widths.end(); ++it) {
            if (it != widest)
                next = qMax(next, *it);
        }
        if (*widest <= S(140))
            break;
        // With 140, 500, 140 the step is min(220, 360) = 220 and the middle button ends at 280.
        // With 300, 250, 140 the first step is 50; then two buttons tie at 250 and the minimum
        // step of 1 keeps the loop moving, until both stand at 210.
        const int step = qMax(1, qMin(excess, *widest - next));
        *widest -= step;
        excess -= step;
    }
    const int total = std::accumulate(widths.begin(), widths.end(), 0);
    // The fixed positions apply only when all three buttons kept their 140; one wider button would
    // overlap its neighbour there.
    const bool asDesigned = buttons.size() == 3 && total == 3 * S(140);
    const int designX[] = {S(45), S(230), S(415)};
    const int spare = qMax(0, box->width() - total);
    const int gap = spare / gaps;
    // The pixels left over by the division are split between both ends: spare 43 with four gaps
    // gives gap 10, remainder 3 and a start at 11.
    int x = gap + (spare % gaps) / 2;
    for (int i = 0; i < buttons.size(); ++i) {
        MScrollItem *button = buttons.at(i).first;
        button->setGeometry(asDesigned ? designX[i] : x, button->y(), widths.at(i), button->height());
        x += widths.at(i) + gap;
        // Cut to the final width less the padding, so a button shrunk above shows a shortened text
        // and a button at its full width shows all of it.
        const QString text = button->fontMetrics().elidedText(buttons.at(i).second, Qt::ElideRight,
                                                              button->width() - 2 * padding);
        button->setText(text, button->rect().adjusted(1, 0, -1, 0));   // inside its border
    }
}

// Four spaces indent the text inside the bar picture: grade 3 with title "A" gives "    3gradeA".
QString MChooseSchoolWidget::classBarText(int grade, const QString &classTitle)
{
    return QStringLiteral("    ") + gradeTitle(grade) + classTitle;
}

void MChooseSchoolWidget::showJoinResult(bool success)
{
    // Holds the outcome of the latest attempt, so a failure after an earlier success sets it back
    // to false, while joinedClassId stays.
    d->joined = success;
    // QT_TR_NOOP only marks the texts for translation and passes them on unchanged. They serve as
    // lookup keys, so a changed spelling needs the same change in the translation files.
    showResultBox(success ? QT_TR_NOOP("Congratunations! Regist class successfully") : QT_TR_NOOP("Oh, It's failed"));
}

// commonButton() gets the first chance at a click; what it does not handle is told apart here by
// object name.
void MChooseSchoolWidget::onBtnClicked()
{
    QObject *button = sender();
    if (!button || commonButton(button))
        return;
    const QString name = button->objectName();
    if (name == QLatin1String("cancel")) {
        if (auto *dialog = qobject_cast<QWidget *>(button->parent() ? button->parent()->parent() : nullptr))
            closeDialog(dialog);
    } else if (name == QLatin1String("ok")) {
        // The dialog goes first, so the progress display and the result do not appear over it.
        // name is a copy and the button is not used again.
        removeDialog();
        join();
    } else if (name == QLatin1String("subscribe")) {
        removeDialog();
        const QStringList subject = cardFields(d->lastSubject);
        openCourse(1, subject.value(2), subject.value(0));
    } else if (name == QLatin1String("schoolclose")) {
        closeSchoolPage();
    }
}

void MChooseSchoolWidget::join()
{
    if (d->joinFromLevel) {
        // The "submit" tile follows the class tile; the school stands three tiles before it.
        const int index = currentIndex();
        // With the "submit" tile at index 6, the school is read from tile 3 and the class from
        // tile 5.
        d->schoolId = itemId(tileName(index - 3));
        d->classId = itemId(tileName(index - 1));
    }
    QPointer<MChooseSchoolWidget> self(this);
    MPlatformPlugin::getInstance()->showProgressDialog(QString(), this);
    bool success = false;
    {
        // The inner scope ends the loader before the result is shown.
        MJsonDownAndAnalysis loader;
        connect(this, &MRegionPage::timeout, &loader, &MJsonDownAndAnalysis::timeout);
        ++m_busy;
        success = MSchoolService::joinClass(loader, d->schoolId, d->classId, d->studentNumber, d->classPassword);
        // If the page was deleted during the request, no member may be touched, not even the
        // counter.
        if (!self)
            return;
        --m_busy;
    }
    MPlatformPlugin::getInstance()->dismissProgressDialog();
    if (success) {
        // From now on a tap on a subject of this class opens its course without the dialog.
        d->joinedClassId = d->classId;
        // Another class has its own password; the student number stays offered.
        d->classPassword.clear();
    }
    showJoinResult(success);
}

// Works in course mode only; the subject is taken from the tile just before the current one.
void MChooseSchoolWidget::seeDetails()
{
    if (mode() != 1)
        return;
    const QString subject = tileName(currentIndex() - 1);
    openCourse(1, itemLink(subject), itemId(subject));
}

void MChooseSchoolWidget::showDemo()
{
    // Flag 0 marks the demo course; the other callers here pass 1.
    openCourse(0, MSchoolService::demoCourseDetailLink(), MSchoolService::demoCourseId());
}

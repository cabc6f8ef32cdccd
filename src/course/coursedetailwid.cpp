/*
 * Lays out the course page and switches between its three views: course, comments and related
 * courses. initData empties the page, fetches the description, fills the header and then clicks
 * the course button. A view button stores m_viewIndex and posts changedPage_slots, which builds
 * the chosen view when it is first needed and hides the others. An empty title in courseDes means
 * that no course is loaded, and the view switch then does nothing. Text changes have to come
 * before layoutFacts, because it measures the labels, and checkClose takes away one open layer per
 * call.
 */
#include "coursedetailwid.h"

#include "coursecolortable.h"
#include "coursecomment.h"
#include "coursedatamagager.h"
#include "courselistwid.h"
#include "loadingwid.h"
#include "mcbutton.h"
#include "mcommenteditwid.h"
#include "mlog.h"
#include "mnotewid.h"
#include "mreportpopbox.h"
#include "mrelatedcoursewid.h"
#include "mslidepage.h"
#include "mthememanage.h"
#include "mworklistwid.h"

#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>

namespace {
const QSize kBannerSize(1198, 194);
}

CourseDetailWid::CourseDetailWid(QWidget *parent)
    : CourseDetailAbs(parent)
{
    // Without this the palette's window brush set below would not be painted behind a child
    // widget. If the block picture is missing, the inherited palette stays.
    setAutoFillBackground(true);
    const QPixmap block(imagePath + QStringLiteral("edu_bg_block.png"));
    if (!block.isNull()) {
        QPalette p = palette();
        p.setBrush(QPalette::Window, QBrush(block));
        setPalette(p);
    }
    // Needs imagePath and colorTable, which the base constructor has already filled.
    buildHeader();
}

int CourseDetailWid::pixelSize() const
{
    // A font set in points reports -1 as its pixel size; QFontInfo then gives the size really
    // used.
    return font().pixelSize() > 0 ? font().pixelSize() : QFontInfo(font()).pixelSize();
}

QFont CourseDetailWid::factFont() const
{
    QFont f = font();
    f.setWeight(QFont::Normal);
    f.setPixelSize(pixelSize() + 1);
    return f;
}

QPixmap CourseDetailWid::pictureOr(const QString &name, const QSize &fallback) const
{
    // The callers take sizes from the result, so a missing picture becomes a transparent one of
    // the fallback size and the layout keeps its shape.
    QPixmap picture(imagePath + name);
    if (picture.isNull()) {
        picture = QPixmap(fallback);
        picture.fill(Qt::transparent);
    }
    return picture;
}

QWidget *CourseDetailWid::header(const QString &name) const
{
    // Built anew on each call, so a button created later is found as soon as it exists. An unknown
    // name, like a part not built yet, gives null.
    const QMap<QString, QWidget *> named = {
        {QStringLiteral("banner"), bannerLabel},     {QStringLiteral("picture"), pictureLabel},
        {QStringLiteral("teacher"), teacherLabel},   {QStringLiteral("begin"), beginLabel},
        {QStringLiteral("end"), endLabel},           {QStringLiteral("subscribed"), subscribedLabel},
        {QStringLiteral("star"), starLabel},         {QStringLiteral("stars"), starPicLabel},
        {QStringLiteral("price"), priceLabel},       {QStringLiteral("coin"), coinLabel},
        {QStringLiteral("month"), monthLabel},       {QStringLiteral("subscribe"), subscribeBtn},
        {QStringLiteral("downloadAll"), downloadAllBtn}, {QStringLiteral("title"), titleLabel},
        {QStringLiteral("content"), contentWidget},  {QStringLiteral("newComment"), newCommentBtn},
        {QStringLiteral("options"), optionsBtn},     {QStringLiteral("wrong"), wrongBtn},
        {QStringLiteral("report"), reportBtn},       {QStringLiteral("pageBar"), pageBar},
    };
    return named.value(name);
}

void CourseDetailWid::setCaptions()
{
    // A loaded course's facts follow their captions as the service gave them.
    auto fact = [this](const QString &caption, const QString &value) {
        // Gives "Teacher:" before a course is loaded and "Teacher: Ann" afterwards. An empty value
        // still leaves the caption standing.
        return caption + QLatin1Char(':') + (factsShown ? QStringLiteral(" ") + value : QString());
    };
    teacherLabel->setText(fact(tr("Teacher"), courseDes.developerName));
    beginLabel->setText(fact(tr("Begin"), courseDes.beginTime));
    endLabel->setText(fact(tr("End"), courseDes.endTime));
    subscribedLabel->setText(fact(tr("Subscribed"), courseDes.subscribeCount));
    starLabel->setText(tr("Star") + QLatin1Char(':'));
    priceLabel->setText(fact(tr("Price"), courseDes.price));
    monthLabel->setText(QStringLiteral("/") + tr("month"));
}

// The texts of the header's buttons and of the bar's buttons built so far, which fit them.
void CourseDetailWid::writeButtonTexts()
{
    // These five buttons must exist before the first call; the three tested below are created
    // later and may still be null.
    subscribeBtn->setText(tr("Subscribe"));
    downloadAllBtn->setText(tr("Download all"));
    coursePageBtn->setText(tr("Course"));
    commentPageBtn->setText(tr("Comment"));
    relatedPageBtn->setText(tr("Related course"));
    if (optionsBtn)
        optionsBtn->setText(tr("Type"));
    if (reportBtn)
        reportBtn->setText(tr("Report"));
    if (wrongBtn)
        wrongBtn->setText(tr("Mis Errores"));
    fitBarButtons();
}

void CourseDetailWid::fitBarButtons()
{
    QFont viewFont = font();
    viewFont.setPixelSize(pixelSize() + 2);
    const QFontMetrics vm(viewFont);
    for (MCButton *button : {coursePageBtn, commentPageBtn, relatedPageBtn, optionsBtn, wrongBtn, reportBtn}) {
        if (!button)
            continue;
        button->setFont(viewFont);
        // The width follows the text, so it has to be set again after each change of language or
        // font. At a scaleX of 1.5 a button gets 24 pixels more than its text needs.
        button->setFixedSize(vm.horizontalAdvance(button->text()) + int(16 * scaleX), int(30 * scaleY));
    }
}

// The language changed while the page shows: its own texts follow, in the header, the bars,
// the tab strip, the pages and layers over the page; the course's facts, the lists and what
// the pupil chose stay, and nothing is fetched again.
void CourseDetailWid::changeEvent(QEvent *event)
{
    CourseDetailAbs::changeEvent(event);
    // teacherLabel stands for the whole header: before it exists there is nothing to translate.
    if (event->type() != QEvent::LanguageChange || !teacherLabel)
        return;
    // The captions change first, since layoutFacts measures the star, price and month texts to
    // place what follows them.
    setCaptions();
    layoutFacts();
    writeButtonTexts();
    retranslateTabStrip();
    writeQuestionsNote();
    if (auto *forum = qobject_cast<CourseComment *>(windowChild(QStringLiteral("ForumViewWid"))))
        writeForumTexts(forum);
    retranslateTypes();
}

void CourseDetailWid::buildHeader()
{
    // bannerLabel marks the header as built, so a second call changes nothing.
    if (bannerLabel)
        return;
    bannerLabel = new QLabel(this);
    bannerLabel->setScaledContents(true);
    pictureLabel = new QLabel(this);
    pictureLabel->setScaledContents(true);
    pictureLabel->setPixmap(QPixmap(imagePath + QStringLiteral("appIcon_rect_bg.png")));
    titleLabel = new QLabel(this);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->hide();

    const QString captionStyle = QStringLiteral("QLabel{color:%1;}").arg(colorTable->value(QStringLiteral("BasicInfo")));
    // Loops over the addresses of the member pointers, so each label is created, stored and styled
    // in one place.
    for (QLabel **label : {&teacherLabel, &beginLabel, &endLabel, &subscribedLabel, &starLabel, &priceLabel, &monthLabel}) {
        *label = new QLabel(this);
        // Facts come from the service: shown as they stand, never as markup.
        (*label)->setTextFormat(Qt::PlainText);
        (*label)->setStyleSheet(captionStyle);
    }
    // Writes to all seven labels, so it cannot move above the loop that creates them.
    setCaptions();
    // The month and coin labels stay hidden until initData has a price to put beside them.
    monthLabel->hide();
    starPicLabel = new QLabel(this);
    starPicLabel->setScaledContents(true);
    coinLabel = new QLabel(this);
    coinLabel->setStyleSheet(QStringLiteral("QLabel{border-image:url(%1);}")
                                 .arg(MThemeManage::getInstance(qApp)->getPublicPath(QStringLiteral("coin_icon.png"))));
    coinLabel->hide();

    subscribeBtn = new MCButton(this);
    subscribeBtn->setObjectName(QStringLiteral("subscribeButton"));
    subscribeBtn->setImage(imagePath + QStringLiteral("bgButton_bg.png"));
    subscribeBtn->setColors(QColor(colorTable->value(QStringLiteral("SubscribeButton"))),
                            QColor(colorTable->value(QStringLiteral("SubscribeButtonActive"))));
    subscribeBtn->hide();
    downloadAllBtn = new MCButton(this);
    downloadAllBtn->setObjectName(QStringLiteral("downloadAllButton"));
    downloadAllBtn->setImage(imagePath + QStringLiteral("bgbutton_bg2.png"));
    downloadAllBtn->setColors(QColor(colorTable->value(QStringLiteral("DownButton"))),
                              QColor(colorTable->value(QStringLiteral("DownButtonActive"))));
    downloadAllBtn->hide();
    connect(subscribeBtn, &MCButton::clicked, this, &CourseDetailWid::btnClicked_slots);
    connect(downloadAllBtn, &MCButton::clicked, this, &CourseDetailWid::btnClicked_slots);

    leftShadowLabel = new QLabel(this);
    leftShadowLabel->setScaledContents(true);
    leftShadowLabel->hide();

    const QColor tabNormal(colorTable->value(QStringLiteral("TabButton")));
    const QColor tabPressed(colorTable->value(QStringLiteral("TabButtonActive")));
    // The order matters: the buttons are taken from the list by position below, and
    // pageBtn_clicked maps these same names to view indexes 0, 1 and 2.
    const QStringList views = {QStringLiteral("pageCourseButton"), QStringLiteral("pageCommentButton"),
                               QStringLiteral("pageRelatedcourseButton")};
    pageBar = new QWidget(this);
    pageBarLayout = new QHBoxLayout(pageBar);
    pageBarLayout->setContentsMargins(int(10 * scaleX), 0, int(10 * scaleX), 0);
    pageBarLayout->setSpacing(int(15 * scaleX));
    QList<MCButton *> buttons;
    for (const QString &view : views) {
        auto *button = new MCButton(pageBar);
        button->setObjectName(view);
        button->setColors(tabNormal, tabPressed);
        button->resize(100, int(30 * scaleY));
        connect(button, &MCButton::clicked, this, &CourseDetailWid::pageBtn_clicked);
        pageBarLayout->addWidget(button);
        buttons << button;
    }
    coursePageBtn = buttons.at(0);
    commentPageBtn = buttons.at(1);
    relatedPageBtn = buttons.at(2);
    // Takes up the free width, so the buttons before it stay together at the left.
    pageBarLayout->addStretch();
    // Has to follow the three assignments above, as it uses those buttons without a test.
    writeButtonTexts();

    contentWidget = new QWidget(this);
    contentWidget->setObjectName(QStringLiteral("contentWidget"));
    contentShadowLeft = new QLabel(contentWidget);
    contentShadowRight = new QLabel(contentWidget);
    for (QLabel *shadow : {contentShadowLeft, contentShadowRight}) {
        shadow->setStyleSheet(QStringLiteral("QLabel{background-color:transparent;border:0px;}"));
        shadow->setScaledContents(true);
    }
}

void CourseDetailWid::resizeEvent(QResizeEvent *event)
{
    CourseDetailAbs::resizeEvent(event);
    const int w = width();
    const int h = height();
    // Multiplies before dividing to keep the proportion in whole numbers: a width of 1220 gives
    // 236680 / 1198 = 197. Dividing first would give 194.
    const int bannerHeight = w * kBannerSize.height() / kBannerSize.width();
    bannerLabel->setGeometry(0, 0, w, bannerHeight);
    // Puts in the default banner only while there is none. A banner already set is stretched by
    // the label and is not replaced on a resize.
    if (bannerLabel->pixmap(Qt::ReturnByValue).isNull())
        bannerLabel->setPixmap(getBannerPixmap(QString()));

    // At scale 1 and a banner 197 high the picture is a square of 207 at (25, 45), so it reaches
    // from the banner down into the fact column.
    const int side = bannerHeight + int(10 * scaleY);
    pictureLabel->setGeometry(int(30 * scaleX - 5 * scaleY), int(45 * scaleY), side, side);

    const QPixmap shadowLeft = pictureOr(QStringLiteral("shadow_left.png"), QSize(6, 362));
    const QPixmap shadowRight = pictureOr(QStringLiteral("shadow_right.png"), QSize(6, 362));
    leftShadowLabel->setPixmap(shadowLeft);
    // Leaves the same margin on both sides of the picture: with x 25 and width 207 the column ends
    // at 2 * 25 + 207 = 257.
    leftShadowLabel->setGeometry(2 * pictureLabel->x() + pictureLabel->width(), bannerHeight, shadowLeft.width(),
                                 h - bannerHeight);

    fitBarButtons();
    const int barHeight = int(30 * scaleY);
    // The bar lies inside the lower edge of the banner: with heights of 197 and 30 it starts at y
    // 167.
    pageBar->setGeometry(leftShadowLabel->x(), bannerHeight - barHeight, w - leftShadowLabel->x(), barHeight);
    pageBar->raise();

    // Keeps a gap of 2 scaled pixels on either side. At scale 1, with the shadow at 257 and 6
    // wide, the content starts at 265 and is 953 wide on a page of 1220, so it ends at 1218.
    const int contentX = leftShadowLabel->x() + leftShadowLabel->width() + int(2 * scaleX);
    contentWidget->setGeometry(contentX, bannerHeight,
                               w - (leftShadowLabel->x() + leftShadowLabel->width()) - int(4 * scaleX), h - bannerHeight);
    contentShadowLeft->setPixmap(shadowLeft);
    contentShadowLeft->setGeometry(0, 0, shadowLeft.width(), contentWidget->height());
    contentShadowRight->setPixmap(shadowRight);
    contentShadowRight->setGeometry(contentWidget->width() - shadowRight.width(), 0, shadowRight.width(),
                                    contentWidget->height());
    // Views are built on demand, so some may be missing here; one built later takes the content's
    // size itself.
    for (QWidget *view : std::initializer_list<QWidget *>{courseTabArea, commentList, relatedList})
        if (view)
            view->resize(contentWidget->size());
    // Sets the button's lower edge on the banner's. QRect::bottom() is the last row inside the
    // rectangle, hence the added 1.
    if (newCommentBtn)
        newCommentBtn->move(w - newCommentBtn->width(), bannerLabel->geometry().bottom() + 1 - newCommentBtn->height());
    // Comes last because the fact column is derived from the picture's new geometry.
    layoutFacts();
}

void CourseDetailWid::layoutFacts()
{
    const QFont f = factFont();
    const QFontMetrics fm(f);
    // Whole-number division comes first: a font height of 20 gives 6 * 4 = 24.
    const int rowHeight = fm.height() / 3 * 4;
    const int columnWidth = pictureLabel->x() + pictureLabel->width();
    const int x = pictureLabel->x() / 2;
    int y = pictureLabel->y() + pictureLabel->height() + int(10 * scaleY);
    // Without the two date rows the remaining ones spread out. With rows of 24 and a scaleY of 1
    // the step is 24 + 3 * 4 = 36.
    const int step = datesHidden ? rowHeight + int(10 * scaleY) / 3 * 4 : rowHeight;
    // Places a label at the current y and does not move on; the caller adds the step, which
    // differs between rows.
    auto place = [&](QLabel *label, int width) {
        label->setFont(f);
        label->setGeometry(x, y, width, rowHeight);
    };
    place(teacherLabel, columnWidth);
    y += step;
    if (!datesHidden) {
        place(beginLabel, columnWidth);
        y += rowHeight;
        place(endLabel, columnWidth);
        y += rowHeight;
    }
    place(subscribedLabel, columnWidth);
    y += step;
    // The extra ": " is measured but not shown and leaves a gap before the stars.
    place(starLabel, fm.horizontalAdvance(starLabel->text() + QStringLiteral(": ")));
    // Five stars after the caption, as many as the fact column holds: a row that would run
    // past it into the content is made smaller, keeping the stars' proportions.
    int starHeight = fm.height() * 3 / 2;
    const int room = x + columnWidth - (starLabel->x() + starLabel->width());
    // With a font height of 20 the stars want 150 by 30; if 100 is left they become 100 by 20. The
    // lower limit of 1 matters when nothing is left, because initData makes a pixmap of this size
    // and drawStars refuses a null one.
    const int starWidth = qMax(1, qMin(starHeight * 5, room));
    if (starWidth < starHeight * 5)
        starHeight = qMax(1, starWidth / 5);
    starPicLabel->setGeometry(starLabel->x() + starLabel->width(), y + (rowHeight - starHeight) / 2, starWidth, starHeight);
    y += step;
    place(priceLabel, fm.horizontalAdvance(priceLabel->text()) + 4);
    // The coin and the month text follow the end of the price, so a new price needs a new layout.
    // In a row of 24 the coin is 16 high and sits 4 below the row's top.
    const int coinSide = priceLabel->height() * 2 / 3;
    coinLabel->setGeometry(priceLabel->x() + priceLabel->width(), y + (rowHeight - coinSide) / 2, coinSide, coinSide);
    monthLabel->setFont(f);
    monthLabel->setGeometry(coinLabel->x() + coinLabel->width() + 2, y, fm.horizontalAdvance(monthLabel->text()) + 4,
                            rowHeight);
    y += rowHeight;

    // Four fifths of the picture's width, centred under it: 207 gives 41 * 4 = 164 and a left
    // offset of 21.
    const int buttonWidth = pictureLabel->width() / 5 * 4;
    const int buttonHeight = fm.height() / 2 * 3;
    const int buttonX = pictureLabel->x() + (pictureLabel->width() - buttonWidth) / 2;
    for (MCButton *button : {subscribeBtn, downloadAllBtn}) {
        button->setFont(f);
        button->resize(buttonWidth, buttonHeight);
    }
    // Subscribe is placed even while hidden, since the position of Download all is taken from it.
    // isHidden() is used below because isVisible() is also false as long as the page itself is not
    // shown. With both buttons present, one button height stays free between them.
    subscribeBtn->move(buttonX, y + buttonHeight);
    // Without Subscribe (a subscribed course), Download all takes its place.
    downloadAllBtn->move(buttonX, subscribeBtn->isHidden() ? subscribeBtn->y() : subscribeBtn->y() + 2 * buttonHeight);
    subscribeBtn->setImage(imagePath + QStringLiteral("bgButton_bg.png"));
    downloadAllBtn->setImage(imagePath + QStringLiteral("bgbutton_bg2.png"));
}

void CourseDetailWid::initData()
{
    // Empties the page before the request, so a failed load does not leave the facts of the
    // previous course on show.
    clearData();
    titleLabel->clear();
    if (!dataManager) {
        emit downDataFail_signals();
        return;
    }
    // The page may be destroyed while the description is being fetched, so self is tested before
    // any member is touched.
    QPointer<CourseDetailWid> self(this);
    CourseDesObj des;
    const bool ok = dataManager->getAppsDescription(des);
    if (!self)
        return;
    // A description without a title counts as a failure, because changedPage_slots takes an empty
    // title to mean that nothing is loaded. courseDes then stays cleared.
    if (!ok || des.title.isEmpty() || !dataManager) {
        emit downDataFail_signals();
        return;
    }
    courseDes = des;
    // The service gets the id from the description before the click at the end makes a view load
    // its data.
    dataManager->setAppId(courseDes.id);
    titleLabel->setText(courseDes.title);

    // Has to be set before setCaptions, which otherwise writes the bare captions.
    factsShown = true;
    setCaptions();
    // One missing date hides both rows. This and the Subscribe button's visibility must be settled
    // before layoutFacts, which reads both.
    datesHidden = courseDes.beginTime.isEmpty() || courseDes.endTime.isEmpty();
    beginLabel->setVisible(!datesHidden);
    endLabel->setVisible(!datesHidden);
    subscribeBtn->setVisible(courseDes.subscribe != QLatin1String("true"));
    bool isNumber = false;
    const int aid = courseDes.aid.toInt(&isNumber);
    // Only a whole number above 0 offers the download: "12" shows the button, while "0", "abc" and
    // an empty text hide it.
    downloadAllBtn->setVisible(isNumber && aid > 0);
    layoutFacts();
    coinLabel->show();
    monthLabel->show();

    // Takes the size that layoutFacts has just given the label, so it cannot move above that call.
    QPixmap stars(starPicLabel->size());
    drawStars(&stars, courseDes.star.toInt());
    starPicLabel->setPixmap(stars);

    // A cached picture is shown at once; otherwise it is queued and downPictureFinish_slots
    // recognises it by its address. Until then the label keeps its present picture.
    QString cached;
    if (!courseDes.facePath.isEmpty() && dataManager->isFileCached(courseDes.facePath, cached))
        showCoursePicture(cached);
    else if (!courseDes.facePath.isEmpty())
        dataManager->addDownTask(courseDes.facePath, false);
    const QPixmap banner = getBannerPixmap(courseDes.bannerPath);
    if (!banner.isNull())
        bannerLabel->setPixmap(banner);
    // Goes through a real click so that pageBtn_clicked has a sender, marks the button and posts
    // the page change.
    coursePageBtn->click();
}

void CourseDetailWid::showCoursePicture(const QString &path)
{
    const QPixmap frameSource = pictureOr(QStringLiteral("appIcon_rect_bg.png"), QSize(191, 190));
    // Paints on a scaled copy of the frame, so a picture that does not load leaves the empty
    // frame.
    QPixmap frame = frameSource.scaled(pictureLabel->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QPixmap picture(path);
    if (!picture.isNull()) {
        // At a scaleY of 1 a frame of 207 takes a picture 183 wide. The centred offset of 12 then
        // becomes 11, as the picture is shifted one scaled pixel up and left.
        const int side = qMax(1, frame.width() - int(24 * scaleY));
        const QPixmap scaled = picture.scaledToWidth(side, Qt::SmoothTransformation);
        QPainter painter(&frame);
        painter.drawPixmap((frame.width() - scaled.width()) / 2 - int(scaleX),
                           (frame.height() - scaled.height()) / 2 - int(scaleY), scaled);
    }
    pictureLabel->setPixmap(frame);
}

void CourseDetailWid::clearData()
{
    // Makes the next course view go back to the first tab.
    resetTabs = true;
    courseDes.aid.clear();
    if (lessonList)
        lessonList->clear();
    // The empty title also disarms a page change still posted for the old course, since
    // changedPage_slots then returns at once.
    courseDes = CourseDesObj();
    factsShown = false;
    if (teacherLabel)
        setCaptions();
    m_viewIndex = 0;
    tagLists.clear();
    chosenTags.clear();
    if (auto *work = qobject_cast<MWorkListWid *>(tabPage(QStringLiteral("WorkListWid"))))
        work->clear();
    // Unlike the work list, which is emptied and kept, these two pages are thrown away.
    for (const QString &name : {QStringLiteral("QAWid"), QStringLiteral("NotesListWid")}) {
        QWidget *page = tabPage(name);
        if (!page)
            continue;
        // removeWidget takes the page out of the stack without deleting it. The name is cleared
        // because the object lives on until its deferred deletion, and a search by name would
        // otherwise find the old page.
        pageStack->removeWidget(page);
        page->hide();
        page->setObjectName(QString());
        page->deleteLater();
        pageIndex.remove(name);
    }
    // The pages after a removed one moved down in the stack.
    for (auto it = pageIndex.begin(); it != pageIndex.end(); ++it)
        it.value() = pageStack->indexOf(tabPage(it.key()));
    if (commentList)
        commentList->clear();
    if (relatedList)
        relatedList->clear();
}

void CourseDetailWid::pageBtn_clicked()
{
    // The view is chosen by the sender's name, so a direct call of this slot does nothing.
    auto *button = qobject_cast<MCButton *>(sender());
    if (!button)
        return;
    const QString name = button->objectName();
    if (name == QLatin1String("pageCourseButton"))
        m_viewIndex = 0;
    else if (name == QLatin1String("pageCommentButton"))
        m_viewIndex = 1;
    else if (name == QLatin1String("pageRelatedcourseButton"))
        m_viewIndex = 2;
    for (MCButton *view : {coursePageBtn, commentPageBtn, relatedPageBtn})
        view->setBackgroundImage(view == button ? imagePath + QStringLiteral("pagebutton_bg.png") : QString());
    // Posted rather than called, so the click is finished before a view is built or loaded. After
    // two quick clicks both calls read the latest m_viewIndex, and a page destroyed meanwhile gets
    // no call.
    QTimer::singleShot(0, this, &CourseDetailWid::changedPage_slots);
}

void CourseDetailWid::setButtonVisible(MCButton *button, bool visible)
{
    if (button)
        button->setVisible(visible);
}

void CourseDetailWid::changedPage_slots()
{
    if (courseDes.title.isEmpty())
        return;
    // Takes down the loading sign of the view being left; the new view puts it up again if it
    // needs it.
    stopLoading_slots();
    if (m_viewIndex == 1) {
        for (MCButton *button : {optionsBtn, wrongBtn, reportBtn})
            setButtonVisible(button, false);
        if (courseTabArea)
            courseTabArea->hide();
        if (relatedList)
            relatedList->hide();
        buildCommentView();
        commentList->show();
        // The sign appears only over an empty list, but the comments are asked to load on every
        // visit, unlike the related courses below.
        if (commentList->getCommentCount() == 0)
            startLoading_slots();
        commentList->startLoad();
        if (newCommentBtn) {
            newCommentBtn->show();
            newCommentBtn->raise();
        }
    } else if (m_viewIndex == 2) {
        for (QWidget *view : std::initializer_list<QWidget *>{commentList, courseTabArea, optionsBtn, wrongBtn, newCommentBtn})
            if (view)
                view->hide();
        setButtonVisible(reportBtn, true);
        if (!relatedList) {
            relatedList = new MRelatedCourseWid(contentWidget);
            relatedList->setObjectName(QStringLiteral("MRelatedCourseWid"));
            relatedList->setFont(font());
            // The service and the connections are set before startLoad, so an answer that comes at
            // once already finds its receivers.
            relatedList->setDataManager(dataManager);
            relatedList->setGeometry(0, 0, contentWidget->width(), contentWidget->height());
            connect(relatedList, &MRelatedCourseWid::clicked_signals, this, &CourseDetailWid::itemClicked_slots);
            connect(relatedList, &MRelatedCourseWid::requestData_signals, this, &CourseDetailWid::loadData_slots);
            connect(relatedList, &MRelatedCourseWid::loadDone_signals, this, &CourseDetailWid::stopLoading_slots);
        }
        relatedList->show();
        // A list that already has courses is shown as it is, without another request.
        if (relatedList->courseCount() == 0) {
            startLoading_slots();
            relatedList->startLoad();
        }
    } else {
        buildTabArea();
        for (QWidget *view : std::initializer_list<QWidget *>{commentList, relatedList, newCommentBtn})
            if (view)
                view->hide();
        courseTabArea->show();
        setButtonVisible(reportBtn, true);
        const QString page = currentTabPage();
        // The names must match those of the tab pages letter for letter, "descripation" included.
        setButtonVisible(optionsBtn, page != QLatin1String("QAWid") && page != QLatin1String("descripation"));
        setButtonVisible(wrongBtn, page == QLatin1String("WorkListWid"));
        if (resetTabs && tabStrip_) {
            // Cleared before the index changes, so a slot set off by the change cannot find the
            // reset still pending.
            resetTabs = false;
            tabStrip_->setCurrentIndex(0);
        }
        resetTabs = false;
    }
}

void CourseDetailWid::buildCommentView()
{
    if (commentList)
        return;
    // canClose() answers false while the view is only half built.
    mayClose = false;
    newCommentBtn = new MCButton(this);
    newCommentBtn->setObjectName(QStringLiteral("newCommentButton"));
    // This copy serves only to work out the button's size. A picture 100 high at a scaleY of 1.5
    // gives a button 150 high; without a picture a square of 99 scaled pixels is used.
    QPixmap picture(imagePath + QStringLiteral("newComment.png"));
    if (!picture.isNull())
        picture = picture.scaledToHeight(qMax(1, int(picture.height() * scaleY)), Qt::SmoothTransformation);
    else
        picture = QPixmap(QSize(int(99 * scaleY), int(99 * scaleY)));
    newCommentBtn->resize(picture.size());
    newCommentBtn->setImage(imagePath + QStringLiteral("newComment.png"));
    newCommentBtn->move(width() - newCommentBtn->width(), bannerLabel->geometry().bottom() + 1 - newCommentBtn->height());
    connect(newCommentBtn, &MCButton::clicked, this, &CourseDetailWid::btnClicked_slots);

    commentList = new CourseComment(1, contentWidget);
    commentList->setObjectName(QStringLiteral("CourseComment"));
    commentList->setFont(font());
    commentList->setItemHeight(int(110 * scaleY));
    commentList->setGeometry(0, 0, contentWidget->width(), contentWidget->height());
    connect(commentList, &CourseComment::loadDone_signals, this, &CourseDetailWid::stopLoading_slots);
    connect(commentList, &CourseComment::requestData_signals, this, &CourseDetailWid::loadData_slots);
    connect(commentList, &CourseComment::requestFile_signals, this, &CourseDetailWid::downUserIcon_slots);
    // A request from the list is passed on as a click, so both ways to a new comment run through
    // btnClicked_slots with the button as sender.
    connect(commentList, &CourseComment::newComment_signals, newCommentBtn, &MCButton::click);
    mayClose = true;
}

void CourseDetailWid::startLoading_slots()
{
    // loadingWid starts as null in the base class, so without one this does nothing.
    if (loadingWid) {
        loadingWid->start(false);
        loadingWid->raise();
    }
}

void CourseDetailWid::stopLoading_slots()
{
    if (loadingWid)
        loadingWid->hide();
    // The Type button comes back only while the course view is the one shown; isHidden() keeps it
    // away from the other two views.
    if (optionsBtn && courseTabArea && !courseTabArea->isHidden()) {
        const QString page = currentTabPage();
        optionsBtn->setVisible(page != QLatin1String("QAWid") && page != QLatin1String("descripation"));
    }
}

void CourseDetailWid::downPictureFinish_slots(const QString &url, const QString &path)
{
    // After clearData, or for a course without pictures, the stored addresses are empty too, and
    // an empty url would pass for the course picture.
    if (url.isEmpty())
        return;
    if (url == courseDes.facePath) {
        pictureLabel->setStyleSheet(QStringLiteral("QLabel{background-color:transparent;border: 0px;}"));
        showCoursePicture(path);
    } else if (url == courseDes.bannerPath) {
        // Asks again now that the file is there, which also brings it to the page's width.
        const QPixmap banner = getBannerPixmap(courseDes.bannerPath);
        if (!banner.isNull())
            bannerLabel->setPixmap(banner);
    } else if (m_viewIndex == 1 && commentList) {
        // An address that is neither of the course's own pictures is taken for a user's icon and
        // goes to the list of the current view. With related courses showing it is dropped.
        commentList->setUserIcon(url, path);
    } else if (m_viewIndex == 0) {
        if (auto *forum = qobject_cast<CourseComment *>(windowChild(QStringLiteral("ForumViewWid"))))
            forum->setUserIcon(url, path);
    }
}

void CourseDetailWid::downUserIcon_slots(const QString &url)
{
    if (!dataManager || url.isEmpty())
        return;
    QString path;
    // A cached icon goes to both lists, as the slot does not look at which one asked. One still to
    // be fetched comes back through downPictureFinish_slots.
    if (dataManager->isFileCached(url, path)) {
        if (commentList)
            commentList->setUserIcon(url, path);
        if (auto *forum = qobject_cast<CourseComment *>(windowChild(QStringLiteral("ForumViewWid"))))
            forum->setUserIcon(url, path);
    } else {
        dataManager->addDownTask(url, true);
    }
}

QWidget *CourseDetailWid::hostWindow() const
{
    // Layers over the page are searched for in the parent window; a page without a parent stands
    // in for it.
    return parentWidget() ? parentWidget() : const_cast<CourseDetailWid *>(this);
}

QWidget *CourseDetailWid::windowChild(const QString &name) const
{
    // Searches at any depth, so a layer's name has to be unique within the window. Layers being
    // closed get their name cleared so that they are not found again.
    return hostWindow()->findChild<QWidget *>(name);
}

// Returns true only if there was nothing to close; after closing a layer it returns false, so the
// caller has to ask again until the page is bare.
bool CourseDetailWid::checkClose()
{
    // One layer at a time, the topmost first.
    QWidget *window = hostWindow();
    // Closed ones may still wait for their deferred deletion.
    for (MCommentEditWid *editor : window->findChildren<MCommentEditWid *>()) {
        if (!editor->isHidden()) {
            editor->mClose_slots();
            return false;
        }
    }
    for (MReportPopBox *report : window->findChildren<MReportPopBox *>()) {
        if (!report->isHidden()) {
            report->quit_slots();
            return false;
        }
    }
    // Clearing the name during the close makes the next call pass over this layer, although it is
    // not deleted yet.
    if (windowChild(QStringLiteral("WrongQuestionWid"))) {
        closeWrongWid_sltos();
        return false;
    }
    if (QWidget *forum = windowChild(QStringLiteral("MForumWidget"))) {
        forum->close();
        forum->setObjectName(QString());
        forum->deleteLater();
        return false;
    }
    // A note being written closes before the page: its text is kept for the next time.
    auto *notes = qobject_cast<MNoteWid *>(tabPage(QStringLiteral("NotesListWid")));
    if (notes && notes->isVisible() && notes->closeEditor())
        return false;
    // A true result from closeOption_slots counts as a closed layer, so the page does not close in
    // the same step.
    return !closeOption_slots();
}

void CourseDetailWid::closeWrongWid_sltos()
{
    if (QWidget *wrong = windowChild(QStringLiteral("WrongQuestionWid"))) {
        wrong->hide();
        // Called by name because the page is known here only as a plain QWidget; stopDownload must
        // therefore stay a slot or an invokable method. It runs before the widget is closed and
        // given up for deletion.
        QMetaObject::invokeMethod(wrong, "stopDownload");
        wrong->close();
        wrong->setObjectName(QString());
        wrong->deleteLater();
    }
}

void CourseDetailWid::mouseReleaseEvent(QMouseEvent *event)
{
    // A release inside the tag panel leaves it open. The panel's geometry is in its parent's
    // coordinates and the position in the page's, so the test relies on the panel being a direct
    // child of the page.
    if (QWidget *tags = findChild<QWidget *>(QStringLiteral("TagsWidget")))
        if (!tags->geometry().contains(event->pos()))
            closeOption_slots();
    // The course window keeps the keys (Escape and the Close key), not the top-level window.
    hostWindow()->setFocus(Qt::OtherFocusReason);
}

/*
 * Builds and runs the series detail page in both its normal and its children's style.
 * resizeEvent() places the fixed parts, each from the ones before it; initData() then loads the
 * description, fills the left column and opens the list page, so the page needs its size first.
 * The list and the comment area are built on first use and get their data through
 * loadData_slots(), which picks the target by request type and by which area is hidden. Pictures
 * missing from the cache are queued and arrive later in downPictureFinish_slots(). Store, share
 * and link requests leave as signals.
 */
#include "appsdetailwid.h"

#include "appsdatamagager.h"
#include "mappmanager.h"
#include "mappscomment.h"
#include "mapplinklistwid.h"
#include "mcbutton.h"
#include "mcommenteditwid.h"
#include "mfoldlabel.h"
#include "mmessagedialog.h"
#include "mswitchbutton.h"
#include "msettingsaccess.h"
#include "mthememanage.h"
#include "mylistview_ver.h"
#include "themepicture.h"

#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTextBrowser>
#include <QTimer>

namespace {
const char kTitleStyle[] = "QLabel{background-color:transparent;border:0px;color:white;}";
const char kGreyStyle[] = "QLabel{color:rgb(86,86,86);}";
const char kTextStyle[] = "QTextBrowser{background-color:transparent;border:0px;}";
const char kDialogStyle[] = "QWidget{background-color:rgba(49, 49, 49, 200);}";

// A box of the given shape scaled (aspect ratio kept) to a height.
QSize boxAtHeight(const QSize &box, int height)
{
    // Multiplies before dividing, so the integer division drops less than one pixel: 60x54 at
    // height 81 becomes 60 * 81 / 54 = 90 wide. The box's height must not be zero.
    return QSize(box.width() * height / box.height(), height);
}
} // namespace

AppsDetailWid::AppsDetailWid(QWidget *parent)
    : AppsDetailWid(parent, false)
{
}

AppsDetailWid::AppsDetailWid(QWidget *parent, bool kids)
    : AppsDetailAbs(parent)
    , m_kids(kids)
{
    setBackgroundImage(picturePath(QStringLiteral("edu_bg_block.png")), true);

    m_banner = new QLabel(this);
    m_icon = new QLabel(this);
    m_icon->setScaledContents(true);
    m_icon->setPixmap(QPixmap(picturePath(QStringLiteral("appIcon_bg.png"))));
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    if (!m_kids)
        m_title->setStyleSheet(kTitleStyle);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->hide();

    m_newComment = new MCButton(this);
    m_newComment->hide();
    // The children's button has a fixed 99-pixel design box and is sized once here; the normal
    // page sizes its button from the picture in resizeEvent().
    if (m_kids) {
        m_newComment->resize(boxAtHeight(QSize(99, 99), int(99 * m_ys)));
        m_newComment->setImage(picturePath(QStringLiteral("newComment.png")));
    }

    m_click = new QLabel(tr("Click"), this);
    m_click->setTextFormat(Qt::PlainText);
    m_click->setStyleSheet(kGreyStyle);
    m_starLabel = new QLabel(tr("Star"), this);
    m_starLabel->setTextFormat(Qt::PlainText);
    m_starLabel->setStyleSheet(kGreyStyle);
    m_stars = new QLabel(this);
    m_stars->setScaledContents(true);

    m_download = new MCButton(this);
    m_download->setFocusPolicy(Qt::NoFocus);
    m_download->hide();

    m_text = new QTextBrowser(this);
    m_text->setTextInteractionFlags(Qt::NoTextInteraction);
    m_text->setOpenLinks(false);
    m_text->setOpenExternalLinks(false);
    m_text->setStyleSheet(kTextStyle);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->hide();

    m_shadow = new QLabel(this);
    m_shadow->setScaledContents(true);

    const char *names[3] = {"pageListButton", "pageCommentButton", "shareButton"};
    const char *pictures[3] = {"pg_list_btn_active.png", "page_forum.png", "share.png"};
    const QSize pageBox = m_kids ? QSize(57, 57) : QSize(60, 54);
    for (int i = 0; i < 3; ++i) {
        m_pageButtons[i] = new MCButton(this);
        // pageBtn_clicked() tells the three buttons apart by these object names, so a rename here
        // must be made there too.
        m_pageButtons[i]->setObjectName(QLatin1String(names[i]));
        m_pageButtons[i]->resize(boxAtHeight(pageBox, int(pageBox.height() * m_ys)));
        m_pageButtons[i]->setImage(picturePath(QLatin1String(pictures[i])));
        m_pageButtons[i]->show();
        connect(m_pageButtons[i], &QPushButton::clicked, this, &AppsDetailWid::pageBtn_clicked);
    }
    connect(m_newComment, &QPushButton::clicked, this, &AppsDetailWid::btnClicked_slots);
    connect(m_download, &QPushButton::clicked, this, &AppsDetailWid::btnClicked_slots);
}

int AppsDetailWid::pixelSize() const
{
    // QFont::pixelSize() is -1 for a font set in points; 20 then keeps the sizes derived from it
    // positive.
    const int size = font().pixelSize();
    return size > 0 ? size : 20;
}

QPixmap AppsDetailWid::picture(const QString &name, const QSize &fallback) const
{
    QPixmap p(picturePath(name));
    // A missing picture becomes a transparent one of the given size, so the callers' scaling and
    // layout still have real dimensions. Without a fallback the null picture is returned as it is.
    if (p.isNull() && fallback.isValid()) {
        p = QPixmap(fallback);
        p.fill(Qt::transparent);
    }
    return p;
}

void AppsDetailWid::resizeEvent(QResizeEvent *event)
{
    AppsDetailAbs::resizeEvent(event);
    // The order below matters: icon and shadow take their places from the banner, the left column
    // from the icon, and the page buttons from the shadow.
    const int W = width();
    const int H = height();
    if (W <= 0 || H <= 0)
        return;

    // Banner across the top.
    if (m_kids) {
        QPixmap bg(picturePath(QStringLiteral("default_appsbg.png")));
        if (!bg.isNull())
            bg = bg.scaledToWidth(W, Qt::SmoothTransformation);
        m_banner->setScaledContents(true);
        m_banner->setPixmap(bg);
        m_banner->resize(bg.isNull() ? QSize(W, 0) : bg.size());
    } else {
        // Keeps the 1200 by 195 shape of the picture paintBanner() makes: a page 1220 wide gets
        // 195 * 1220 / 1200 = 198 pixels of height.
        m_banner->resize(W, 195 * W / 1200);
        m_banner->setScaledContents(true);
        paintBanner(QString());
    }
    const int bh = m_banner->height();
    const int B = m_banner->y() + bh;

    // Icon.
    const int side = int(bh + 10 * m_ys);
    m_icon->resize(side, side);
    // The icon is 10 design pixels taller than the banner, so d is normally negative. With a
    // banner of 198 and both scales 1, side is 208 and d is -5: the icon lands at x 25, y 45 and
    // hangs below the banner.
    const int d = (bh - side) / 2;
    m_icon->move(int(qAbs(d + 30 * m_xs)), int(qAbs(d) + 40 * m_ys));

    // New-comment button at the banner's bottom right.
    if (!m_kids) {
        QPixmap nc = picture(QStringLiteral("newComment.png"), QSize(99, 99));
        nc = nc.scaledToHeight(qMax(1, int(nc.height() * m_ys)), Qt::SmoothTransformation);
        m_newComment->resize(nc.size());
        m_newComment->setImage(picturePath(QStringLiteral("newComment.png")));
    }
    m_newComment->move(W - m_newComment->width(), B - m_newComment->height());

    // Vertical shadow right of the left column.
    QPixmap shadow = picture(QStringLiteral("shadow_right2.png"), QSize(6, 472));
    shadow = shadow.scaledToHeight(qMax(1, H - bh), Qt::SmoothTransformation);
    m_shadow->setPixmap(shadow);
    m_shadow->resize(shadow.size());
    // Puts the same margin right of the icon as left of it: an icon 208 wide at x 25 sets the
    // shadow at 258. The text width, the first page button and the list area all depend on this x.
    m_shadow->move(m_icon->width() + 2 * m_icon->x(), B + (H - shadow.height() - bh) / 2);

    // Title.
    QFont titleFont = font();
    titleFont.setWeight(75);
    titleFont.setPixelSize(pixelSize() + 8);
    m_title->setFont(titleFont);
    m_title->move(m_shadow->x(), B);
    m_title->raise();

    placeLeftColumn();

    // Text.
    QFont bold = font();
    bold.setWeight(75);
    bold.setPixelSize(pixelSize() + 2);
    m_text->resize(m_shadow->x() - m_icon->x() / 2, qMax(1, m_text->height()));
    if (m_kids)
        m_text->setStyleSheet(QStringLiteral("QTextBrowser{background-color:transparent;font-size:%1px;border:0px;}")
                                  .arg(pixelSize() + 1));
    else
        m_text->setFont(bold);
    m_text->move(m_click->x(), m_stars->y() + m_stars->height() + int(6 * m_ys));

    // Download button.
    updateDownloadPicture();
    QFont lineFont = font();
    lineFont.setWeight(75);
    const int L = QFontMetrics(lineFont).height() / 2 * 3;
    // Centres the button under the icon, in the height left between the stars and a strip of L at
    // the bottom. initData() moves it to the bottom edge instead when there is text to show above
    // it.
    m_download->move(m_icon->x() + m_icon->width() / 2 - m_download->width() / 2,
                     m_stars->y() + m_stars->height()
                         + (H - L - m_download->height() - m_stars->height() - m_stars->y()) / 2);

    // Page buttons along the banner's bottom.
    MCButton *list = m_pageButtons[0];
    // Two thirds of the button lie on the banner and one third below it: at height 54 it starts 36
    // above the edge and reaches 18 under it. buildCommentPage() makes room for that part.
    list->move(m_shadow->x(), B - (list->height() / 3) * 2);
    m_pageButtons[1]->move(list->x() + list->width() + int(5 * m_xs), list->y());
    m_pageButtons[2]->move(m_pageButtons[1]->x() + m_pageButtons[1]->width() + int(5 * m_xs), list->y());
    for (MCButton *b : m_pageButtons)
        b->raise();
}

// Click label, star label and stars under the icon.
void AppsDetailWid::placeLeftColumn()
{
    const int gap = int(6 * m_ys);
    QFont f = font();
    f.setWeight(75);
    f.setPixelSize(pixelSize() + 2);
    // A line and a half per label, halved first in whole numbers: a font height of 25 gives 12 * 3
    // = 36.
    const int line = QFontMetrics(f).height() / 2 * 3;
    m_click->setFont(f);
    m_starLabel->setFont(f);
    m_click->resize(m_icon->width(), line);
    m_click->move(m_icon->x() / 2, m_icon->y() + m_icon->height() + gap);
    m_starLabel->resize(m_icon->width(), line);
    m_starLabel->move(m_click->x(), m_click->y() + m_click->height() + gap);
    m_stars->resize(m_starLabel->size());
    m_stars->move(m_click->x(), m_starLabel->y() + m_starLabel->height());
}

void AppsDetailWid::updateDownloadPicture()
{
    // The button's picture carries its caption: the form of the language on screen.
    const QString name = QFileInfo(languagePicture(picturePath(QStringLiteral("download_zh.png")))).fileName();
    QPixmap p = picture(name, QSize(160, 60));
    p = p.scaledToHeight(qMax(1, int(p.height() * m_ys)), Qt::SmoothTransformation);
    m_download->resize(p.size());
    m_download->setImage(picturePath(name));
}

void AppsDetailWid::paintBanner(const QString &path)
{
    if (m_kids) {
        QPixmap bg(picturePath(QStringLiteral("default_appsbg.png")));
        if (bg.isNull())
            return;
        bg = bg.scaledToWidth(qMax(1, width()), Qt::SmoothTransformation);
        // The default picture stays underneath, so a cover that fails to load still leaves a
        // banner here. The normal page below starts from a transparent picture instead.
        paintCover(&bg, path.isEmpty() ? picturePath(QStringLiteral("default_appsbg.png")) : path);
        m_banner->setPixmap(bg);
        return;
    }
    // A fixed canvas is enough, because the label scales its contents to whatever size
    // resizeEvent() gave it.
    QPixmap target(1200, 195);
    target.fill(Qt::transparent);
    paintCover(&target, path.isEmpty() ? picturePath(QStringLiteral("default_appsbg.png")) : path);
    m_banner->setPixmap(target);
}

QPixmap AppsDetailWid::composeIcon(const QString &path) const
{
    QPixmap frame = m_kids ? picture(QStringLiteral("appIcon_bg.png"))
                           : picture(QStringLiteral("appIcon_bg.png"), QSize(203, 203));
    // Possible only on the children's page, which passes no fallback size. With a frame but no
    // readable picture, the bare frame is returned further down.
    if (frame.isNull())
        return QPixmap();
    frame = frame.scaled(m_icon->size().isEmpty() ? frame.size() : m_icon->size(), Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation);
    QPixmap pic(path);
    if (pic.isNull())
        return frame;
    // 24 design pixels narrower than the frame, which leaves its border showing: a frame 208 wide
    // at scale 1 gets a picture 184 wide, drawn at x 12 - 1 = 11. The height follows the picture's
    // own shape.
    pic = pic.scaledToWidth(qMax(1, int(frame.width() - 24 * m_ys)), Qt::SmoothTransformation);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(int((frame.width() - pic.width()) / 2 - m_xs), int((frame.height() - pic.height()) / 2 - m_ys),
                       pic);
    return frame;
}

bool AppsDetailWid::isPackage() const
{
    // An empty id and "0" both count as having no store package.
    return !m_des.aid.isEmpty() && m_des.aid != QLatin1String("0");
}

bool AppsDetailWid::isInstalled(const QString &aid) const
{
    MAppManager manager;
    return manager.isInstalled(aid);
}

void AppsDetailWid::initData()
{
    // Drops the old store id and list rows before loading, so a failed load leaves neither behind.
    clearData();
    m_click->setText(tr("Click"));
    m_starLabel->setText(tr("Star"));
    m_title->clear();

    if (!m_service) {
        emit downDataFail_signals();
        return;
    }
    // The page may be destroyed before the load returns, so self is tested before a member is
    // touched. m_service is tested again afterwards for the same reason.
    QPointer<AppsDetailWid> self(this);
    AppsDesObj des;
    const bool loaded = m_service->getAppsDescription(des);
    if (!self)
        return;
    if (!loaded || des.title.isEmpty() || !m_service) {
        emit downDataFail_signals();
        return;
    }
    // Only a description with a title replaces m_des. Elsewhere an empty title means that nothing
    // is loaded yet, and changedPage_slots() does nothing in that state.
    m_des = des;
    m_service->setAppId(m_des.id);

    m_title->setText(m_des.title);
    retranslate();

    const int gap = int(6 * m_ys);
    m_click->move(m_icon->x() / 2, m_icon->y() + m_icon->height() + gap / 2);
    m_starLabel->move(m_click->x(), m_click->y() + m_click->height() + gap);
    m_stars->move(m_click->x(), m_starLabel->y() + m_starLabel->height());
    QPixmap rating(m_stars->size().isEmpty() ? QSize(100, 20) : m_stars->size());
    paintStars(&rating, m_des.star.toInt());
    m_stars->setPixmap(rating);

    m_download->hide();
    updateDownloadPicture();
    if (isPackage() && !isInstalled(m_des.aid))
        m_download->show();

    // isHidden() reads the button's own flag. isVisible() would be false for as long as the page
    // itself is not on screen and would take the wrong branch.
    if (m_download->isHidden()) {
        m_text->resize(m_text->width(), qMax(1, height() - m_text->y() - int(10 * m_ys)));
        m_text->setPlainText(m_des.to_star_url);
        m_text->show();
        cutText();
    } else if (!m_des.to_star_url.isEmpty()) {
        // The button goes to the bottom edge first, because the text height is measured from its
        // y. Of the two gaps taken off, one lies above the text and one between text and button.
        m_download->move(m_icon->x() + m_icon->width() / 2 - m_download->width() / 2, height() - m_download->height());
        m_text->resize(m_text->width(), qMax(1, m_download->y() - 2 * gap - m_stars->height() - m_stars->y()));
        m_text->setPlainText(m_des.to_star_url);
        m_text->show();
        cutText();
    }
    m_text->move(m_click->x(), m_stars->y() + m_stars->height() + gap);

    QString cached;
    if (!m_des.face_path.isEmpty()) {
        // A cached picture is painted at once; otherwise the task is queued and
        // downPictureFinish_slots() paints it when the same address comes back.
        if (m_service->isFileCached(m_des.face_path, cached))
            m_icon->setPixmap(composeIcon(cached));
        else
            m_service->addDownTask(m_des.face_path, false);
    }
    if (!m_des.banner_path.isEmpty()) {
        if (m_service->isFileCached(m_des.banner_path, cached))
            paintBanner(cached);
        else
            m_service->addDownTask(m_des.banner_path, false);
    } else {
        paintBanner(QString());
    }
    // Comes last, since the list page reads its contents from m_des and starts its first load as
    // soon as it is shown empty.
    changedPage_slots(0);
}

// Cuts the left column's text to what fits, ending in "..." when something was left out.
void AppsDetailWid::cutText()
{
    const QString plain = m_text->toPlainText();
    // The edit is measured as it stands, so its size and full text must be set before this call.
    // With 200 characters of which 120 fit, 117 and the three dots remain; when three or fewer
    // fit, only the dots do.
    const int n = getSeparatorLen(m_text);
    if (n < plain.size())
        m_text->setPlainText(plain.left(qMax(0, n - 3)) + QStringLiteral("..."));
    else
        m_text->setPlainText(plain.left(n));
}

void AppsDetailWid::clearData()
{
    // With the id gone, isPackage() is false until a new description arrives. The list exists only
    // once the list page has been built.
    m_des.aid.clear();
    if (m_list)
        m_list->clear();
}

void AppsDetailWid::downPictureFinish_slots(const QString &url, const QString &path)
{
    if (url.isEmpty())
        return;
    if (url == m_des.face_path) {
        m_icon->setStyleSheet(QStringLiteral("QLabel{background-color:transparent;border: 0px;}"));
        m_icon->setPixmap(composeIcon(path));
        // A series without a lower level has a single row, made in loadData_slots() from this same
        // picture address, so the row needs the picture as well as the icon.
        if (m_des.is_has_lower_level == QLatin1String("false") && m_list)
            m_list->setIconPicture(url, path);
    } else if (url == m_des.banner_path) {
        paintBanner(path);
    } else if (m_page != 0 && m_comments) {
        // Away from the list page, and once the comments exist, the remaining pictures are taken
        // as user icons; otherwise they go to the list rows.
        m_comments->setUserIcon(url, path);
    } else if (m_list) {
        m_list->setIconPicture(url, path);
    }
}

void AppsDetailWid::downUserIcon_slots(const QString &url)
{
    if (!m_service || !m_comments)
        return;
    QString cached;
    if (m_service->isFileCached(url, cached))
        m_comments->setUserIcon(url, cached);
    else
        m_service->addDownTask(url, true);
}

void AppsDetailWid::pageBtn_clicked()
{
    const QString name = sender() ? sender()->objectName() : QString();
    // One row per page and one column per button: the row of the chosen page holds its active
    // picture and the plain ones of the other two.
    const char *pictures[3][3] = {{"pg_list_btn_active.png", "page_forum.png", "share.png"},
                                  {"pg_list_btn.png", "page_forum_active.png", "share.png"},
                                  {"pg_list_btn.png", "page_forum.png", "share_active.png"}};
    int page;
    if (name == QLatin1String("pageListButton"))
        page = 0;
    else if (name == QLatin1String("pageCommentButton"))
        page = 1;
    else if (name == QLatin1String("shareButton"))
        page = 2;
    else
        return;
    m_page = page;
    for (int i = 0; i < 3; ++i)
        m_pageButtons[i]->setImage(picturePath(QLatin1String(pictures[page][i])));
    if (page == 0 && !m_des.title.isEmpty())
        m_title->show();
    else if (page == 1)
        m_title->hide();
    changedPage_slots(m_page);
}

void AppsDetailWid::changedPage_slots(int page)
{
    if (m_des.title.isEmpty())
        return;
    if (page == 0) {
        buildListPage();
        if (m_commentFrame)
            m_commentFrame->hide();
        // The area must be shown before loadData_slots(2, 1), which serves the list only while the
        // area is not hidden. Rows already present are kept, so coming back from the comments
        // loads nothing again.
        m_listArea->show();
        showListTitle();
        m_newComment->hide();
        if (m_list && m_list->linkCount() == 0)
            loadData_slots(2, 1);
    } else if (page == 1) {
        if (!m_commentFrame)
            buildCommentPage();
        if (!m_commentFrame)
            return;
        // The list is hidden and the frame shown before startLoad(), because loadData_slots()
        // decides by these two hidden flags whether a request is for the comments.
        m_listArea->hide();
        m_commentFrame->show();
        m_comments->startLoad();
        m_newComment->show();
        m_newComment->raise();
    } else if (page == 2) {
        // Sharing has no area of its own: the list or the comments stay on screen.
        emit operator_signals(QStringLiteral("share"), m_des.title);
    }
}

void AppsDetailWid::showListTitle()
{
    if (!m_listArea)
        return;
    // The widest box centred on the area that still ends at the list button: with an area 940 wide
    // and the button at 720, 2 * 720 - 940 = 500, reaching from 220 to 720. A longer title is
    // elided to fit.
    m_title->resize(qMax(0, 2 * m_listBtn->x() - m_listArea->width()), m_infoBtn->height());
    m_title->move(m_listArea->x() + (m_listArea->width() - m_title->width()) / 2, m_title->y());
    m_title->setText(QFontMetrics(m_title->font()).elidedText(m_des.title, Qt::ElideRight, m_title->width()));
    m_title->show();
    m_title->raise();
}

void AppsDetailWid::buildListPage()
{
    if (m_listArea) {
        // Later calls only change the description; the widgets and their connections are made
        // once.
        m_desLabel->setText(m_des.excerpt);
        return;
    }
    // canClose() answers false until the end of the function, so the host can tell that the page
    // is still half built.
    m_mayClose = false;
    const int W = width();
    const int H = height();
    const int bh = m_banner->height();
    const int B = m_banner->y() + bh;

    m_listArea = new MyListView_ver(this);
    if (m_kids)
        m_listArea->setBackgroundColor(Qt::transparent);
    m_listArea->resize(qMax(1, int(W - m_shadow->width() - m_shadow->x() - 4 * m_xs)), qMax(1, H - bh));
    m_listArea->move(int(m_shadow->x() + 2 * m_xs + m_shadow->width()), B);
    m_listContent = new QLabel;
    m_listContent->resize(m_listArea->size());
    m_listArea->addItem(m_listContent);
    m_listContent->move(0, 0);
    m_listContent->show();
    const int CW = m_listContent->width();
    const int CH = m_listContent->height();

    const int side = int(50 * m_ys);
    m_infoBtn = new MCButton(m_listContent);
    m_iconsBtn = new MCButton(m_listContent);
    m_listBtn = new MCButton(m_listContent);
    for (MCButton *b : {m_infoBtn, m_iconsBtn, m_listBtn})
        b->resize(side, side);
    // The three buttons are set from right to left, starting one button width in from the edge.
    // For a content width of 940, side 50 and scale 1 they stand at 840, 780 and 720.
    m_infoBtn->move(CW - 2 * side, int(5 * m_ys));
    m_iconsBtn->move(int(m_infoBtn->x() - 10 * m_xs - side), m_infoBtn->y());
    m_listBtn->move(int(m_iconsBtn->x() - 10 * m_xs - side), m_infoBtn->y());
    m_listBtn->setImage(picturePath(QStringLiteral("list_activ.png")));
    m_iconsBtn->setImage(picturePath(QStringLiteral("icons.png")));
    m_infoBtn->setImage(picturePath(QStringLiteral("info.png")));
    for (MCButton *b : {m_infoBtn, m_iconsBtn, m_listBtn})
        connect(b, &QPushButton::clicked, this, &AppsDetailWid::operator_slots);
    const int infoBottom = m_infoBtn->y() + m_infoBtn->height();

    // The switch is made only for a series with at least two landIds. It stands at the right edge,
    // so the description and the list frame below give up its width.
    if (m_des.landIds.size() >= 2) {
        m_switch = new MSwitchButton;
        m_switch->setObjectName(QStringLiteral("MSwitchButton"));
        const int h = int(120 * m_ys - 15 * m_ys);
        if (m_kids) {
            const QPixmap zh(picturePath(QStringLiteral("sel_zh_bg.png")));
            const QSize box = zh.isNull() ? QSize(60, 120) : zh.size();
            // A 60 by 120 box at scale 1 gets the height 120 - 15 = 105 and the width 60 * 105 /
            // 120 = 52.
            m_switch->resize(boxAtHeight(box, qMax(1, int(box.height() * m_ys - 15 * m_ys))));
        } else {
            m_switch->resize(boxAtHeight(QSize(60, 120), qMax(1, h)));
        }
        m_listArea->addItem(m_switch);
        m_switch->setEnabledHeight(int(40 * m_ys));
        m_switch->setPictures(picturePath(QStringLiteral("sel_zh_bg.png")), picturePath(QStringLiteral("sel_en_bg.png")),
                              QString());
        m_switch->move(m_listArea->width() - m_switch->width(), m_listBtn->y() + m_listBtn->height());
        m_switch->show();
        connect(m_switch, &MSwitchButton::clicked_signals, this, &AppsDetailWid::switchBtnClicked_slots);
    }

    m_desLabel = new MFoldLabel(m_listContent);
    m_desLabel->setFontPixelSize(pixelSize());
    const int foldWidth = CW - (m_switch ? int(m_switch->width() + 5 * m_xs) : 0);
    m_desLabel->setMaxLines(3, foldWidth);
    // Folded, the label is one pixel high; desFoldFinish_slots() takes a height of 1 or less as
    // the sign that it is closed.
    m_desLabel->setFoldSize(QSize(qMax(1, foldWidth), 1));
    m_desLabel->resize(qMax(1, foldWidth), 1);
    if (m_switch)
        m_desLabel->move(0, infoBottom);
    else
        m_desLabel->move((CW - m_desLabel->width()) / 2, infoBottom);
    connect(m_desLabel, &MFoldLabel::changedFold_signals, this, &AppsDetailWid::desFoldFinish_slots);

    m_listFrame = new QLabel(m_listContent);
    m_listFrame->setObjectName(QStringLiteral("AppdesListLabel"));
    const int frameWidth = CW - (m_switch ? int(m_switch->width() + 35 * m_xs) : int(55 * m_xs));
    const int desBottom = m_desLabel->y() + m_desLabel->height();
    m_listFrame->resize(qMax(1, frameWidth), qMax(1, CH - m_desLabel->height() - m_desLabel->y()));
    m_listFrame->move((CW - m_listFrame->width()) / 2, desBottom);

    m_separator = new QLabel(m_listFrame);
    QPixmap sep = picture(QStringLiteral("shadow_ine_hor.png"), QSize(903, 4));
    sep = sep.scaled(m_listFrame->width(), sep.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_separator->setPixmap(sep);
    m_separator->resize(sep.size());
    m_separator->move((m_listFrame->width() - sep.width()) / 2, 0);

    m_list = new MAppLinkListWid(m_kids ? 1 : 2, m_listFrame);
    m_list->setDataManager(m_service);
    m_list->setFont(font());
    m_list->resize(m_listFrame->width(), qMax(1, m_listFrame->height() - int(15 * m_ys)));
    m_list->move((m_listFrame->width() - m_list->width()) / 2, 0);
    m_list->setMargin(int(55 * m_xs));
    m_list->setItemHeight(int(65 * m_ys));
    connect(m_list, &MAppLinkListWid::requestData_signals, this, &AppsDetailWid::loadData_slots);
    // Signal to signal: a link clicked in the list is passed on to the host with no step in
    // between.
    connect(m_list, &MAppLinkListWid::clicked_signals, this, &AppsDetailAbs::openLink_signals);
    connect(m_list, &MAppLinkListWid::gotoMarkt_signals, this, &AppsDetailWid::gotoMarket_slots);
    m_list->show();
    // The list also starts at y 0 of the frame, so the line has to be raised to stay in view.
    m_separator->raise();

    m_desLabel->setText(m_des.excerpt);
    // Must follow the creation of the list, since setThemeStyle() colours the description and the
    // rows only when m_list exists.
    setThemeStyle(false);
    m_listArea->show();
    m_mayClose = true;
}

void AppsDetailWid::buildCommentPage()
{
    if (!m_listArea)
        return;
    m_mayClose = false;
    m_commentFrame = new QLabel(this);
    // The page buttons reach down into the list's place: the comments start below them, so
    // they never cover the first comment.
    int covered = 0;
    // QRect::bottom() is the last row inside the rectangle, so + 1 gives the edge. Buttons that
    // reach y 216 over an area starting at 198 cover 18 pixels; the limit below leaves the
    // comments at least half the area.
    for (MCButton *button : m_pageButtons)
        covered = qMax(covered, button->geometry().bottom() + 1 - m_listArea->y());
    covered = qBound(0, covered, m_listArea->height() / 2);
    m_commentFrame->setGeometry(m_listArea->geometry().adjusted(0, covered, 0, 0));
    m_commentFrame->hide();
    m_comments = new MAppsComment(m_kids ? 1 : 2, m_commentFrame);
    m_comments->resize(m_commentFrame->size());
    m_comments->move((m_commentFrame->width() - m_comments->width()) / 2, 0);
    m_comments->setScale(m_xs, m_ys);
    m_comments->setItemHeight(int(110 * m_ys));
    m_comments->show();
    setThemeStyle(true);
    connect(m_comments, &MAppsComment::requestData_signals, this, &AppsDetailWid::loadData_slots);
    connect(m_comments, &MAppsComment::requestFile_signals, this, &AppsDetailWid::downUserIcon_slots);
    // Runs a real click on the button, because btnClicked_slots() chooses its action by sender()
    // and would ignore a direct call from the comments.
    connect(m_comments, &MAppsComment::newComment_signals, m_newComment, &QPushButton::click);
    // The frame was created after the buttons and so lies above them. Raised in this order, the
    // list button ends on top.
    m_pageButtons[2]->raise();
    m_pageButtons[1]->raise();
    m_pageButtons[0]->raise();
    m_mayClose = true;
}

void AppsDetailWid::loadData_slots(int type, int page)
{
    if (!m_service)
        return;
    // The page may be gone when a fetch returns, so self is tested after each one before the
    // result is delivered.
    QPointer<AppsDetailWid> self(this);
    // Type 2 serves whichever area is in use: the list while it is not hidden, else the comments.
    // Type 1 belongs to the comments alone.
    if (type == 2 && m_listArea && !m_listArea->isHidden()) {
        if (m_des.is_has_lower_level == QLatin1String("true")) {
            QList<AppLinkObj> items;
            const bool ok = m_service->getAppsList(m_des.cat_id, QString(), QString::number(m_list->getPageSize()),
                                                   QString::number(page), items);
            if (!self || !m_list)
                return;
            if (ok)
                m_list->addLinks(items);
            else
                m_list->loadFailed();
        } else if (m_list && m_list->linkCount() == 0) {
            // The series is itself the only row. The linkCount() test above keeps a repeated
            // request from adding it twice.
            AppLinkObj one;
            one.id = m_des.id;
            one.title = m_des.title;
            one.face_path = m_des.face_path;
            one.broadcast_url = m_des.broadcast_url;
            one.aid = m_des.aid;
            // The store id wins over the address: aid "12" gives StoreLink even with a
            // broadcast_url, aid "0" with an address gives FreeLink, and with neither the row is a
            // NoLink.
            one.linkKind = m_des.aid.toInt() > 0 ? AppLinkObj::StoreLink
                           : !m_des.broadcast_url.isEmpty() ? AppLinkObj::FreeLink
                                                           : AppLinkObj::NoLink;
            m_list->addLinks({one});
        }
    } else if (type == 2 && m_comments) {
        QList<CommentObj> list;
        const bool ok = m_service->getAppsComment(list, QString::number(page),
                                                  QString::number(m_comments->getCommentId(true)), true);
        if (!self || !m_comments)
            return;
        if (ok)
            m_comments->addComments(list, true);
        else
            m_comments->loadFailed();
    } else if (type == 1 && m_commentFrame && !m_commentFrame->isHidden()) {
        QList<CommentObj> list;
        const bool ok = m_service->getAppsComment(list, QString::number(page),
                                                  QString::number(m_comments->getCommentId(false)), false);
        if (!self || !m_comments)
            return;
        if (ok)
            m_comments->addComments(list, false);
        else
            m_comments->loadFailed();
    }
}

void AppsDetailWid::btnClicked_slots()
{
    if (sender() == m_download) {
        if (!m_des.aid.isEmpty() && m_des.aid.toInt() != 0)
            emit operator_signals(QStringLiteral("market"), m_des.aid);
    } else if (sender() == m_newComment) {
        if (m_posting)
            return;   // one post at a time: a second one would cut the first one's wait short
        QWidget *host = parentWidget() ? parentWidget() : this;
        auto *editor = new MCommentEditWid(host);
        // The editor then expects postAnswered(), which delaySubmit_slots() calls on each way out
        // while page and editor still exist.
        editor->setWaitsForAnswer(true);
        m_editor = editor;
        // Lays the editor exactly over the page: geometry() is in the parent's coordinates and
        // fits when the parent is the host, rect() when the page hosts it itself.
        editor->setGeometry(host == this ? rect() : geometry());
        connect(editor, &MCommentEditWid::submitComment_signals, this, &AppsDetailWid::submitComment_slots,
                Qt::UniqueConnection);
        editor->show();
        editor->raise();
    }
}

void AppsDetailWid::submitComment_slots(const QString &text, int score)
{
    if (m_posting)
        return;
    // Set from here until delaySubmit_slots() has its answer; meanwhile no new editor is opened
    // and a second submit is dropped.
    m_posting = true;
    m_pendingText = text;
    m_pendingScore = QString::number(score);
    // The zero timer lets the editor's signal return first; the post then runs from the event loop
    // with the text and score saved above.
    QTimer::singleShot(0, this, &AppsDetailWid::delaySubmit_slots);
}

void AppsDetailWid::delaySubmit_slots()
{
    // A guarded copy: if the editor is destroyed while the post runs, the pointer turns null and
    // the answer is not handed over.
    const QPointer<MCommentEditWid> editor = m_editor;
    if (!m_service || !m_comments) {
        m_posting = false;
        if (editor)
            editor->postAnswered(false, MAppsComment::postRefusedText());
        return;
    }
    QPointer<AppsDetailWid> self(this);
    // The editor tells the pupil of a refusal itself, over the text kept for another try.
    const bool sent = m_comments->postComment(m_service, m_pendingText, m_pendingScore.toInt(), editor.isNull());
    if (!self)
        return;
    // Each way out that still has a page must clear the flag; left set, it would block all later
    // comments.
    m_posting = false;
    if (editor)
        editor->postAnswered(sent, MAppsComment::postRefusedText());
}

void AppsDetailWid::switchBtnClicked_slots(bool state)
{
    if (m_list)
        m_list->setUseAlternativeUrl(state);
}

void AppsDetailWid::operator_slots()
{
    QObject *s = sender();
    if (!m_list)
        return;
    if (s == m_listBtn || s == m_iconsBtn) {
        // Either button toggles the mode, even the one already active, so the pictures are set
        // from displayMode() afterwards and not from the button pressed.
        m_list->switchMode();
        const bool grid = m_list->displayMode() == 1;
        m_listBtn->setImage(picturePath(grid ? QStringLiteral("list.png") : QStringLiteral("list_activ.png")));
        m_iconsBtn->setImage(picturePath(grid ? QStringLiteral("icons_activ.png") : QStringLiteral("icons.png")));
    } else if (s == m_infoBtn) {
        // The info button's picture follows the fold state: active after leaving state 0, plain
        // after leaving state 1. In any other state the click does nothing.
        if (m_desLabel->foldState() == 0) {
            m_desLabel->show();
            m_desLabel->switchFold_slots();
            m_infoBtn->setImage(picturePath(QStringLiteral("info_activ.png")));
        } else if (m_desLabel->foldState() == 1) {
            m_desLabel->switchFold_slots();
            m_infoBtn->setImage(picturePath(QStringLiteral("info.png")));
        }
    }
}

void AppsDetailWid::desFoldFinish_slots(bool folded)
{
    Q_UNUSED(folded)
    if (!m_listArea)
        return;
    const int contentHeight = m_desLabel->y() + m_desLabel->height() + m_listFrame->height();
    m_listContent->resize(m_listArea->width(), contentHeight);
    m_listArea->setContentSize(QSize(m_listArea->width(), contentHeight));
    const int x = (m_listContent->width() - m_listFrame->width()) / 2;
    // With the info button ending at y 55 and scale 1, a closed description puts the list at 55,
    // and one 90 high puts it at 55 + 90 + 20 = 165.
    const int y = m_desLabel->height() <= 1 ? m_infoBtn->y() + m_infoBtn->height()
                                            : m_desLabel->y() + m_desLabel->height() + int(20 * m_ys);
    // Owned by the frame and deleted when it stops, so the animation cannot outlive the widget it
    // moves.
    auto *animation = new QPropertyAnimation(m_listFrame, "pos", m_listFrame);
    animation->setDuration(300);
    animation->setStartValue(m_listFrame->pos());
    animation->setEndValue(QPoint(x, y));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void AppsDetailWid::gotoMarket_slots(const QString &storeId)
{
    // The question is asked only when the series has a store package of its own that is not
    // installed yet. Otherwise the store id received goes straight on.
    if (m_des.aid.toInt() <= 0 || isInstalled(m_des.aid)) {
        emit operator_signals(QStringLiteral("market"), storeId);
        return;
    }
    if (m_prompt)
        return;   // one prompt at a time
    m_prompt = new MMessageDialog(2, this);
    m_prompt->setObjectName(QStringLiteral("MMessageBox"));
    m_prompt->setStyleSheet(kDialogStyle);
    // Gives the dialog its texts before it is shown; this works only once m_prompt points to it.
    retranslate();
    connect(m_prompt, &MMessageDialog::closeSignal, this, &AppsDetailWid::messageDalog_slots);
    m_prompt->show();
    m_prompt->raise();
}

// The texts that follow the pupil's language: the labels of the left column and the store prompt.
void AppsDetailWid::retranslate()
{
    const bool loaded = !m_des.title.isEmpty();
    // The count belongs to a loaded description; before that the bare word is shown, with no
    // colon.
    m_click->setText(loaded ? tr("Click") + QLatin1Char(':') + m_des.visit_count : tr("Click"));
    m_starLabel->setText(loaded ? tr("Star") + QLatin1Char(':') : tr("Star"));
    if (m_prompt) {
        m_prompt->setTitle(tr("Warm tips"));
        m_prompt->setText(tr("This series will need to download the whole, whether to download") + QLatin1Char('?'));
        m_prompt->setButtonText(1, tr("Yes"));
        m_prompt->setButtonText(2, tr("No"));
    }
}

void AppsDetailWid::changeEvent(QEvent *event)
{
    AppsDetailAbs::changeEvent(event);
    // Qt sends LanguageChange when a translator is installed or removed, so the labels and an open
    // prompt change at once.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void AppsDetailWid::messageDalog_slots(int type)
{
    if (auto *dialog = qobject_cast<MMessageDialog *>(sender())) {
        dialog->hide();
        // deleteLater(), because the dialog is still sending the signal handled here. m_prompt is
        // cleared right away, so the next gotoMarket_slots() need not wait for the deletion.
        dialog->deleteLater();
    }
    m_prompt.clear();
    setFocus();
    // Button 1 is the one labelled Yes. The package of the whole series is requested, not the
    // store id that led to the prompt.
    if (type == 1)
        emit operator_signals(QStringLiteral("market"), m_des.aid);
}

void AppsDetailWid::setThemeStyle(bool forComments)
{
    MSettingsAccess theme(m_theme->themeRoot() + QStringLiteral("themeconfig.ini"));
    auto value = [&theme](const char *key) {
        return theme.value(QStringLiteral("AppsDescription"), QLatin1String(key)).toString();
    };
    // A colour the theme leaves out keeps the page's own.
    auto apply = [](QWidget *w, const QString &form, const QString &colour) {
        if (!colour.isEmpty())
            w->setStyleSheet(form.arg(colour));
    };
    QList<QColor> listColours;
    for (const char *key : {"ListItem_enev", "ListItem_enev_active", "ListItem_odd", "ListItem_odd_active"}) {
        // The colours are passed on by position, so reading stops at the first missing or invalid
        // one: if the third is absent, the first two are used and a valid fourth is left out.
        const QColor c(value(key));
        if (c.isValid())
            listColours << c;
        else
            break;
    }
    // The comment area is built after the labels have their colours, so a call made for it skips
    // them.
    if (!forComments) {
        // setStyleSheet() replaces the whole sheet, so the forms for title and text repeat the
        // background and border along with the new colour.
        apply(m_title, QStringLiteral("QLabel{background-color:transparent;border:0px;color:%1;}"), value("appname"));
        apply(m_click, QStringLiteral("QLabel{color:%1;}"), value("click"));
        apply(m_starLabel, QStringLiteral("QLabel{color:%1;}"), value("stars"));
        apply(m_text, QStringLiteral("QTextBrowser{background-color:transparent;border:0px;color:%1;}"), value("clew"));
        if (m_list) {
            const QColor des(value("description"));
            if (des.isValid())
                m_desLabel->setTextColor(des);
            if (!listColours.isEmpty())
                m_list->setTextColors(listColours);
        }
    }
    if (m_comments && !listColours.isEmpty())
        m_comments->setTextColors(listColours);
}

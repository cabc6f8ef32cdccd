/*
 * Pages through articles with two ContView pages that trade places: m_currentPage is in view, and
 * m_otherPage holds or awaits a neighbour. An article from sendRequestUrl or showContent is parsed
 * into m_workArticle, stored by its index as current, next or previous, and loaded into a free
 * page. prefetchNeighbours then asks the callback for an adjoining article, whose arrival runs the
 * same path again. A swipe makes switchContent_slots prepare the other page and start the time
 * line; rebound_slots moves both pages and swaps their roles at the end.
 */
#include "contviewmag.h"

#include "contglobals.h"
#include "contview.h"
#include "mlog.h"
#include "mservicereply.h"
#include "mserviceconfig.h"
#include "mwebpageopener.h"
#include "mymessagebox.h"
#include "mypictureview.h"
#include "readerfont.h"
#include "translatelib.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStyleOption>
#include <QTextBrowser>
#include <QTimeLine>
#include <QUrlQuery>

namespace {
// Tags vanish in the conversion to plain text, so a picture's place is marked with ordinary
// characters that survive it. Both helpers that cut the HTML at pictures insert the same mark.
const QString marker = QStringLiteral("^@^");
const QString pictureTag = QStringLiteral("img:");

// Turns HTML into text without fetching anything it names (pictures, style sheets).
class HtmlConverter : public QTextBrowser
{
public:
    explicit HtmlConverter(QWidget *parent)
        : QTextBrowser(parent)
    {
        setOpenLinks(false);
        setOpenExternalLinks(false);
    }
    QVariant loadResource(int, const QUrl &) override { return QVariant(); }
};
} // namespace

ContViewMagAbs *createContViewMagAbs(const QString &picDir, QWidget *parent)
{
    return new (std::nothrow) ContViewMag(picDir, parent);
}

ContViewMag::ContViewMag(const QString &picDir, QWidget *parent)
    : QWidget(parent)
{
    m_viewSize = parent ? parent->size() : QSize(1200, 720);
    resize(m_viewSize);
    g_articleFontSize = qMin(25, m_viewSize.height() / 24);
    m_pictureDir = picDir;
    m_htmlConverter = new HtmlConverter(this);
    m_htmlConverter->resize(1, 1);
    m_htmlConverter->hide();

    m_pageA = new ContView(this);
    m_pageB = new ContView(this);
    for (ContView *page : {m_pageA, m_pageB}) {
        connect(page, &ContView::clickImage_signals, this, &ContViewMag::clickImage_slots);
        connect(page, &ContView::userOper_signals, this, &ContViewMag::userOper_slots);
        connect(page, &ContView::switchContent_sinals, this, &ContViewMag::switchContent_slots);
    }
    m_currentPage = m_pageA;
    m_otherPage = m_pageB;
    m_pageA->move(0, 0);
    m_pageB->move(m_pageA->width(), 0);

    m_switchTimeLine = new QTimeLine(400, this);
    connect(m_switchTimeLine, &QTimeLine::frameChanged, this, &ContViewMag::rebound_slots);
    m_geometryAnimation = new QPropertyAnimation(this, "geometry", this);
    connect(m_geometryAnimation, &QPropertyAnimation::finished, this,
            &ContViewMag::animationFinish_slots);

    hide();
    setObjectName(QStringLiteral("ContViewMag"));
    setStyleSheet(QStringLiteral("#ContViewMag{background-color:white;}"));
    setFocusPolicy(Qt::StrongFocus);
}

void ContViewMag::setLayoutMode(int mode)
{
    m_pageA->setLayoutMode(mode);
    m_pageB->setLayoutMode(mode);
}

void ContViewMag::enableTouch()
{
    m_pageA->setTouchEnabled(true);
    m_pageB->setTouchEnabled(true);
}

void ContViewMag::setBgImage(const QString &path)
{
    const QPixmap picture(path);
    if (picture.isNull())
        return;
    // A picture larger than the window both ways is stretched to its exact size, whatever its
    // proportions. Otherwise one side is fitted and the other follows: for a window of 1200 x 720,
    // 600 x 900 becomes 1200 x 1800 and 1000 x 500 becomes 1440 x 720.
    if (picture.width() > m_viewSize.width() && picture.height() > m_viewSize.height())
        m_bgPixmap = picture.scaled(m_viewSize);
    else if (picture.height() > picture.width())
        m_bgPixmap = picture.scaledToWidth(m_viewSize.width());
    else
        m_bgPixmap = picture.scaledToHeight(m_viewSize.height());
}

void ContViewMag::sendRequestUrl(const QString &path, int index)
{
    MLOG_WARN() << "ContViewMag::sendRequestUrl" << path << index;
    // The previous article's fields must not remain when the file is missing, empty or unparsable,
    // because showContent places m_workArticle in every case.
    m_workArticle.reset();
    show();
    QString text;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(file.readAll());
    else
        MLOG_WARN() << " xiao open file error...";
    showContent(text, index);
    if (text.isEmpty())
        QFile::remove(path); // the owner downloads it again when it is asked for
}

void ContViewMag::showContent(const QString &json, int index)
{
    if (!json.isEmpty()) {
        show();
        parseArticle(json);
    }
    // Directory and index are set even when nothing was parsed, since placeArticle sorts articles
    // by index alone. The prefetch comes last because it reads the articles placeArticle has just
    // stored.
    m_workArticle.setPictureDir(m_pictureDir);
    m_workArticle.setIndex(index);
    placeArticle(m_workArticle);
    prefetchNeighbours();
}

QString ContViewMag::plainTextOf(const QString &html)
{
    m_htmlConverter->setText(html);
    // A picture leaves an object mark in the text; the picture has its own paragraph.
    return m_htmlConverter->toPlainText().remove(QChar::ObjectReplacementCharacter);
}

void ContViewMag::parseArticle(const QString &json)
{
    const QVariantMap reply = MServiceReply::parseMap(json.toUtf8());
    QVariantMap data = reply.value(QStringLiteral("data")).toMap();
    if (data.isEmpty()) {
        const QVariantList list = reply.value(QStringLiteral("data")).toList();
        if (!list.isEmpty())
            data = list.constFirst().toMap();
    }
    if (data.isEmpty())
        return;
    m_workArticle.setTitle(MServiceReply::text(data, QStringLiteral("title")));
    m_workArticle.setTime(data.value(QStringLiteral("add_time")).toInt());
    m_workArticle.setAuthor(MServiceReply::text(data, QStringLiteral("author")));
    m_workArticle.setComeFrom(MServiceReply::text(data, QStringLiteral("come_from")));
    m_workArticle.setCatName(MServiceReply::text(data, QStringLiteral("cat_name")));
    const QString html = MServiceReply::text(data, QStringLiteral("text_content"));
    m_workArticle.setText(plainTextOf(html));
    m_workArticle.setPictureUrls(extractPictureUrls(html));
    m_workArticle.setParagraphs(splitParagraphs(html));
}

QStringList ContViewMag::splitParagraphs(const QString &html)
{
    QString text = html.trimmed();
    // Each picture becomes an entry of its own. For text A, a picture and text B, the conversion
    // leaves A^@^img:B; the second mark makes it A^@^img:^@^B, and the split returns A, img: and
    // B. A picture at the very start leaves an empty first part, which is removed.
    text.replace(QStringLiteral("<img"), marker + pictureTag + QStringLiteral("<img"));
    text = plainTextOf(text).trimmed();
    text.replace(pictureTag, pictureTag + marker);
    QStringList parts = text.split(marker);
    if (!parts.isEmpty() && parts.constFirst().isEmpty())
        parts.removeFirst();
    return parts;
}

QStringList ContViewMag::extractPictureUrls(const QString &html)
{
    QString text = html.trimmed();
    text.replace(QStringLiteral("<img"), marker + pictureTag + QStringLiteral("<img"));
    QStringList urls;
    const QString src = QStringLiteral("src=\"");
    for (const QString &part : text.split(marker)) {
        // After the cut a picture's tag stands at the head of its part; the text before the first
        // picture lacks the prefix and is passed over.
        if (!part.startsWith(pictureTag))
            continue;
        const int at = part.indexOf(src);
        if (at < 0)
            continue;
        const QString piece = part.mid(at + src.size());
        const int quote = piece.indexOf(QLatin1Char('"'));
        urls.append(quote < 0 ? piece : piece.left(quote));
    }
    return urls;
}

void ContViewMag::placeArticle(const ContArticleData &article)
{
    // With an empty current page the article goes there whatever its index, and at the first
    // opening also onto the empty second page. requestArticle empties that page again when a
    // neighbour is asked for.
    if (!m_currentPage->isLaidOut()) {
        loadPage(m_currentPage, article);
        if (!m_otherPage->isLaidOut())
            loadPage(m_otherPage, article);
    }
    const int c = m_currentPage->getArticle().getIndex();
    if (article.getIndex() == c)
        m_curArticle = article;
    else if (article.getIndex() == c + 1)
        m_nextArticle = article;
    else if (article.getIndex() == c - 1)
        m_prevArticle = article;
    // The other page was emptied when this article was asked for: it lands there.
    if (article.getIndex() != c && !m_otherPage->isLaidOut()
        && (article.getIndex() == c + 1 || article.getIndex() == c - 1))
        loadPage(m_otherPage, article);
}

void ContViewMag::loadPage(ContView *page, const ContArticleData &article)
{
    page->setArticle(article);
    requestMissingPictures(article.getPictureUrls());
}

void ContViewMag::requestMissingPictures(const QStringList &urls)
{
    if (!m_callBack)
        return;
    ContArticleData names;
    names.setPictureDir(m_pictureDir);
    QStringList missing;
    for (const QString &url : urls) {
        const QString path = names.getPicturePath(url);
        if (!path.isEmpty() && !QFileInfo::exists(path))
            missing.append(url);
    }
    if (!missing.isEmpty())
        m_callBack->requestImage(missing);
}

void ContViewMag::prefetchNeighbours()
{
    // At most one article is requested per call; its arrival calls this again for the other side.
    // Opened at index 2, the window asks for article 1 first and then for 3. At m_lastIndex
    // nothing is fetched ahead.
    const int c = m_curArticle.getIndex();
    if (c == 0) {
        if (m_nextArticle.getIndex() != 1)
            requestArticle(1);
    } else if (c == m_lastIndex) {
        return;
    } else if (m_prevArticle.getIndex() != c - 1) {
        requestArticle(c - 1);
    } else if (m_nextArticle.getIndex() != c + 1) {
        requestArticle(c + 1);
    }
}

void ContViewMag::requestArticle(int index)
{
    // Three accepted requests in a row for the same index block further ones for it until another
    // index is requested, so an article that never arrives is not asked for endlessly.
    if (m_recentRequests.size() >= 3 && m_recentRequests.at(0) == index
        && m_recentRequests.at(1) == index && m_recentRequests.at(2) == index)
        return;
    if (m_callBack && m_callBack->getNextCont(index)) {
        m_otherPage->reset();
        if (m_recentRequests.size() > 2)
            m_recentRequests.removeFirst();
        m_recentRequests.append(index);
    } else if (index > 0 && m_callBack) {
        // A refusal marks the end of the articles: if 6 is refused, m_lastIndex becomes 5 and
        // switchContent_slots goes no further. A refused index of 0 or below says nothing about
        // the end.
        m_lastIndex = index - 1;
    }
}

void ContViewMag::switchContent_slots(int dx)
{
    const int index = m_currentPage->getArticle().getIndex();
    if (dx < 0 && index <= 0)
        return;
    if (dx > 0 && index >= m_lastIndex) {
        m_currentPage->setSwitchRefused(true);
        return;
    }
    if (m_switchTimeLine->state() == QTimeLine::Running)
        return;
    m_currentPage->setSwitchRefused(false);
    m_switchBackward = dx < 0;
    prepareNeighbour(m_switchBackward);
    // rebound_slots moves one page by the frame value and keeps the other at its right side. With
    // pages 1200 wide, going back runs the other page from -1200 to 0; going forward runs the
    // current page from 0 to -1200 while the other follows from 1200.
    if (m_switchBackward) {
        m_otherPage->move(-m_otherPage->width(), 0);
        m_switchTimeLine->setFrameRange(m_otherPage->x(), 0);
    } else {
        m_switchTimeLine->setFrameRange(m_currentPage->x(), -m_currentPage->width());
        m_otherPage->move(m_currentPage->x() + m_currentPage->width(), 0);
    }
    m_switchTimeLine->start();
}

void ContViewMag::prepareNeighbour(bool backward)
{
    const int i = m_currentPage->getArticle().getIndex() + (backward ? -1 : 1);
    MLOG_DEBUG() << i << "------switchContent-------------" << backward;
    // A known neighbour need not be on the other page, which may hold the article of the opposite
    // side; it is then loaded before the slide. An unknown one is requested while its empty page
    // slides in.
    const ContArticleData &known = backward ? m_prevArticle : m_nextArticle;
    if (known.getIndex() == i) {
        MLOG_DEBUG() << "-------you shuju-------";
        if (m_otherPage->getArticle().getIndex() != i || !m_otherPage->isLaidOut())
            loadPage(m_otherPage, known);
        return;
    }
    MLOG_DEBUG() << "-------wu shuju-------";
    m_otherPage->reset();
    requestArticle(i);
}

void ContViewMag::rebound_slots(int value)
{
    ContView *moving = m_switchBackward ? m_otherPage : m_currentPage;
    ContView *remaining = m_switchBackward ? m_currentPage : m_otherPage;
    moving->move(value, 0);
    remaining->move(moving->x() + moving->width(), 0);
    if (m_currentPage->x() == 0 || m_otherPage->x() == 0)
        enableTouch();
    // In both directions the slide ends when the other page reaches x = 0. The time line is
    // stopped before the swap, since a further frame would move the pages with their roles
    // reversed.
    if (m_otherPage->x() != 0)
        return;
    m_switchTimeLine->stop();
    ContView *old = m_currentPage;
    m_currentPage = m_otherPage;
    m_otherPage = old;
    m_otherPage->move(width(), 0);
    const ContArticleData arrived = m_currentPage->getArticle();
    // The stored articles shift with the pages. Going from 2 to 3 makes 2 the previous article and
    // 3 the current one and clears the next, so the prefetch below asks for 4.
    if (m_curArticle.getIndex() != arrived.getIndex()) {
        if (!m_switchBackward) {
            m_prevArticle = old->getArticle();
            m_curArticle = arrived;
            m_nextArticle = ContArticleData();
        } else {
            m_nextArticle = old->getArticle();
            m_curArticle = arrived;
            m_prevArticle = ContArticleData();
        }
    }
    prefetchNeighbours();
}

void ContViewMag::setPicture(const QString &url, const QString &path)
{
    // The position in the article's address list serves as the picture number. The other page is
    // searched only when the current one does not use the address.
    const int atCurrent = m_currentPage->getArticle().getPictureUrls().indexOf(url);
    if (atCurrent >= 0) {
        m_currentPage->setPictureAt(atCurrent, path);
    } else {
        const int atOther = m_otherPage->getArticle().getPictureUrls().indexOf(url);
        if (atOther >= 0)
            m_otherPage->setPictureAt(atOther, path);
    }
    if (m_pictureView)
        m_pictureView->refreshCurrent();
}

void ContViewMag::clickImage_slots(int index)
{
    setFocus();
    if (!m_pictureView) {
        m_pictureView = new PictureView(this);
        m_pictureView->hide();
        connect(m_pictureView, &MyPictureView::quit_signals, this, &ContViewMag::picViewQuit_slots);
    }
    const QStringList entries = m_currentPage->imageInfoList();
    if (entries.isEmpty())
        return;
    m_pictureView->setPictures(entries, index);
    m_pictureView->show();
    m_pictureView->raise();
}

void ContViewMag::picViewQuit_slots()
{
    if (m_pictureView)
        disconnect(m_pictureView, nullptr, this, nullptr);
    // The null pointer releases the keys in keysBusy and makes the next tapped picture create a
    // new view.
    m_pictureView = nullptr;
    setFocus();
}

QUrl ContViewMag::searchUrl(const QString &text)
{
    QUrl url(MServiceConfig::url(MServiceConfig::WebSearch, QStringLiteral("search")));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("newwindow"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("safe"), QStringLiteral("strict"));
    // The text is encoded before it enters the query, so its own reserved characters keep their
    // meaning: C++ becomes C%2B%2B, whereas a bare plus sign is commonly read as a space.
    query.addQueryItem(QStringLiteral("q"), QString::fromLatin1(QUrl::toPercentEncoding(text)));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

QUrl ContViewMag::encyclopediaUrl(const QString &text)
{
    return QUrl(contEncyclopediaAddress(text), QUrl::StrictMode);
}

void ContViewMag::userOper_slots(int operation, QString text)
{
    // The page's operation codes: 0 copies the text, 1 searches the web for it, 2 translates it, 3
    // opens the encyclopedia; others do nothing.
    switch (operation) {
    case 0:
        contCopyToClipboard(text);
        MyMessageBox::showMessage(tr("The contents have been copied to the clipboard"), 1500, this);
        break;
    case 1: {
        const QUrl url = searchUrl(text);
        MLOG_DEBUG() << "str=" << url.toString();
        MWebPageOpener::open(url.toString(QUrl::FullyEncoded), this);
        break;
    }
    case 2: {
        TranslateLib *pop = createTranslateLib(this);
        pop->showAt(QPoint(0, 0));
        pop->showSize(size());
        pop->translate(text);
        break;
    }
    case 3: {
        const QUrl url = encyclopediaUrl(text);
        MLOG_DEBUG() << "str=" << url.toString();
        MWebPageOpener::open(url.toString(QUrl::FullyEncoded), this);
        break;
    }
    default:
        break;
    }
}

bool ContViewMag::keysBusy() const
{
    return m_pictureView || m_currentPage->isMenuShown();
}

void ContViewMag::keyPressEvent(QKeyEvent *event)
{
    // While a picture or the menu is open, keys are accepted here and do not reach the parent;
    // otherwise QWidget's handler lets them pass on.
    if (!keysBusy()) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ContViewMag::keyReleaseEvent(QKeyEvent *event)
{
    if (!keysBusy()) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    // Closing waits for the release. If the press already hid the menu, keysBusy would be false by
    // the release, which would then pass on to the parent.
    if (event->key() != Qt::Key_Escape && event->key() != Qt::Key_6)
        return;
    if (m_pictureView)
        m_pictureView->closeWithAnimation();
    else
        m_currentPage->hideSelection();
}

void ContViewMag::paintEvent(QPaintEvent *event)
{
    // A QWidget subclass does not draw its style sheet background by itself; drawing PE_Widget
    // makes the white one set in the constructor appear.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}

void ContViewMag::openAnimation(const QPoint &pos, const QSize &size)
{
    show();
    m_openRect = QRect(pos, size);
    m_geometryAnimation->stop();
    m_geometryAnimation->setDuration(150);
    m_geometryAnimation->setStartValue(m_openRect);
    m_geometryAnimation->setEndValue(QRect(QPoint(0, 0), m_viewSize));
    m_geometryAnimation->start();
}

void ContViewMag::closeAnimation()
{
    m_geometryAnimation->stop();
    m_geometryAnimation->setDuration(200);
    m_geometryAnimation->setStartValue(QRect(QPoint(0, 0), m_viewSize));
    m_geometryAnimation->setEndValue(m_openRect.width() < 0 ? QRect(0, 0, 1, 1) : m_openRect);
    m_geometryAnimation->start();
    m_closing = true;
}

void ContViewMag::animationFinish_slots()
{
    // The opening animation ends here too, with m_closing still false, and leaves the window open.
    // Deletion on close is switched on only after the closing animation, so that close() also
    // destroys the window.
    if (m_closing) {
        setAttribute(Qt::WA_DeleteOnClose);
        close();
    }
}

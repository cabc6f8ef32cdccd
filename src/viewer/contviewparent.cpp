/*
 * Supplies what the concrete layouts share. A layout takes text and picture views from two pools,
 * in which hidden means free, fills and shows them, then calls requestShownPictures(), which loads
 * files on disk and signals for the rest; arrivals return through setViewPicture(). clearViews()
 * hides everything again for the next item. Selection operations and picture taps end in the
 * shared facade, a pop-up or a signal to the window.
 */
#include "contviewparent.h"

#include "contglobals.h"
#include "conttitlebar.h"
#include "conttypewidget.h"
#include "cursormanager.h"
#include "cvimgview.h"
#include "layoutmanager_cv.h"
#include "loadingwid.h"
#include "mcontentactions.h"
#include "mserviceconfig.h"
#include "mylistviewabs.h"
#include "mymessagebox.h"
#include "mypictureview.h"
#include "mytextwid.h"
#include "translatelib.h"
#include "translatewid.h"
#include "urltofilename.h"

#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QUrl>

ContViewParent::ContViewParent(QWidget *parent)
    : QWidget(parent)
{
    if (parent)
        resize(parent->size());
    QFont f = font();
    // Qt accepts only pixel sizes above zero, hence the minimum of 1.
    f.setPixelSize(qMax(1, g_contFontSize));
    setFont(f);
    m_titleBar = new ContTitleBar(this);
    m_typeWidget = new ContTypeWidget(this);
    m_cursorManager = new CursorManager(this);
    connect(m_cursorManager, &CursorManager::textOperator_signals, this,
            &ContViewParent::textOperator_slots);
    m_loading = new LoadingWid(QStringLiteral(":/contview_new_qrc/loading.png"), this);
    m_loading->hide();
    m_layoutManager = new LayoutManager_cv(this);
}

ContViewParent::~ContViewParent()
{
    // Runs before QWidget destroys the children, so the views still exist while the manager goes.
    delete m_layoutManager;
}

MyPictureView *ContViewParent::pictureView() const
{
    return m_pictureView;
}

// Layouts that take no list pages inherit this and drop the page.
void ContViewParent::parseList(const QString &, const QString &) {}

MContentActions *ContViewParent::facade() const
{
    return MContentActions::current();
}

bool ContViewParent::stopMedia()
{
    // Without a facade there is nothing to stop, and the result is still true, so quitView() goes
    // on.
    if (MContentActions *actions = facade())
        actions->stopMedia(true, true);
    return true;
}

bool ContViewParent::hideSelection()
{
    if (m_cursorManager->isShown()) {
        m_cursorManager->hideAll();
        return false;
    }
    return true;
}

QString ContViewParent::localPicturePath(const QString &url) const
{
    const QString name = urlToFileName(url);
    // An address that yields no name gives an empty path rather than the bare folder, and callers
    // test for that before looking at the disk.
    return name.isEmpty() ? QString() : m_picDir + QLatin1Char('/') + name;
}

// A view counts as free as long as it is hidden, so the caller must show it before asking for the
// next; two calls in a row without that return the same view. isHidden() looks at the view's own
// flag, so the pool also works while the whole window is not visible.
MyTextWid *ContViewParent::getFreeTextView()
{
    for (MyTextWid *view : qAsConst(m_textViews)) {
        if (view->isHidden())
            return view;
    }
    auto *view = new MyTextWid(this);
    view->setFocusPolicy(Qt::NoFocus); // the keys belong to the reader window
    view->hide();
    connect(view, &ReaderTextPane::showMenu_signal, m_cursorManager, &CursorManager::showMenu_slots);
    connect(view, &ReaderTextPane::updateCursorAnchor_signals, m_cursorManager,
            &CursorManager::updateCursorLocal_slots);
    // The list view comes from the concrete layout and may still be null; a view made before then
    // is not added to it here.
    if (m_listView)
        m_listView->addItem(view);
    view->hide();
    m_textViews.append(view);
    return view;
}

CvImgView *ContViewParent::getFreeImageView()
{
    for (CvImgView *view : qAsConst(m_imageViews)) {
        if (view->isHidden())
            return view;
    }
    auto *view = new CvImgView(g_contImageMode, this);
    connect(view, &CvImgView::clicked_signals, this, &ContViewParent::clickedImg_slots);
    if (m_listView)
        m_listView->addItem(view);
    // A new view leaves here hidden, in the same state as a reused one.
    view->hide();
    m_imageViews.append(view);
    return view;
}

void ContViewParent::requestShownPictures()
{
    QStringList missing;
    QSet<QString> asked;
    for (CvImgView *view : qAsConst(m_imageViews)) {
        if (view->isHidden() || view->url().isEmpty())
            continue;
        const QString path = localPicturePath(view->url());
        if (!path.isEmpty() && QFileInfo(path).isFile())
            view->setPicture(path);
        else if (!asked.contains(view->url())) {
            // Two views with one address lead to a single request; when the file arrives,
            // setViewPicture() serves both.
            asked.insert(view->url());
            missing.append(view->url());
        }
    }
    if (!missing.isEmpty())
        emit downImgs_signals(missing);
}

void ContViewParent::setViewPicture(const QString &url, const QString &path)
{
    // An empty address is contained in every string and would match all the views.
    if (url.isEmpty())
        return;
    for (CvImgView *view : qAsConst(m_imageViews)) {
        if (view->isHidden() || !view->url().contains(url))
            continue;
        // A failed download arrives as a path with no file behind it, so this check also decides
        // between picture and placeholder.
        if (QFileInfo(path).isFile())
            view->setPicture(path);
        else
            view->showFailed();
    }
}

void ContViewParent::clearViews()
{
    // Trims from the end: with 20 views the last 6 are deleted and 14 stay for reuse.
    while (m_imageViews.size() > keptViews)
        delete m_imageViews.takeLast();
    while (m_textViews.size() > keptViews)
        delete m_textViews.takeLast();
    for (CvImgView *view : qAsConst(m_imageViews)) {
        view->hide();
        view->reset(true);
    }
    for (MyTextWid *view : qAsConst(m_textViews)) {
        view->hide();
        view->clear();
        view->resize(1, 1);
    }
    clearListData(1);
}

void ContViewParent::setBackground(const QString &path, const QPoint &anchor)
{
    const QPixmap picture(path);
    // A picture that cannot be read leaves the old background and margins in place, and also keeps
    // the divisions below from meeting a zero size.
    if (picture.isNull())
        return;
    m_background = picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Moves the anchor from picture to widget coordinates: x = 50 in a picture 640 wide becomes
    // 1280 * 50 / 640 = 100 on a widget 1280 wide.
    m_marginX = float(width()) * anchor.x() / picture.width();
    m_marginY = float(height()) * anchor.y() / picture.height();
    update();
}

void ContViewParent::showPictures(int index)
{
    QStringList entries;
    int shownIndex = 0;
    const QPoint scroll = m_listView ? QPoint(m_listView->horizontalScrollBar()->value(),
                                              m_listView->verticalScrollBar()->value())
                                     : QPoint();
    const QPoint listPos = m_listView ? m_listView->pos() : QPoint();
    for (int i = 0; i < m_imageViews.size(); ++i) {
        CvImgView *view = m_imageViews.at(i);
        // Only the pictures of the item on show: hidden views of the pool carry nothing.
        if (view->isHidden() || view->url().isEmpty())
            continue;
        // index counts the whole pool while the entries hold only shown views. With views 0 and 2
        // shown and 1 hidden, index 2 becomes entry 1; the index of a skipped view leaves the
        // start at entry 0.
        if (i == index)
            shownIndex = entries.size();
        // Turns a position in the scrolled content into one on this widget: with the list at y 40,
        // a picture at 900 and a scroll of 600, y is 340. Each entry then reads path@x@y.
        const QPoint at = listPos + view->picturePos(true) - scroll;
        entries.append(localPicturePath(view->url()) + QLatin1Char('@') + QString::number(at.x())
                       + QLatin1Char('@') + QString::number(at.y()));
    }
    if (entries.isEmpty())
        return;
    // Only one full-screen view is kept, so an earlier one is closed before the pointer is
    // replaced.
    if (m_pictureView)
        m_pictureView->close();
    m_pictureView = new MyPictureView(this);
    m_pictureView->show();
    m_pictureView->raise();
    m_pictureView->setPictures(entries, shownIndex);
}

bool ContViewParent::closePopUp()
{
    const QObjectList layers = children();
    // Qt keeps sibling widgets in stacking order with the topmost last, so walking backwards meets
    // the upper pop-up first. One call closes one pop-up, and other visible children are passed
    // over.
    for (auto it = layers.crbegin(); it != layers.crend(); ++it) {
        auto *layer = qobject_cast<QWidget *>(*it);
        if (!layer || !layer->isVisible())
            continue;
        if (auto *translation = qobject_cast<TranslateWid *>(layer)) {
            translation->mClose_slots();
            return true;
        }
        if (auto *pictures = qobject_cast<MyPictureView *>(layer)) {
            pictures->quit_slots();
            return true;
        }
    }
    return false;
}

QString ContViewParent::searchAddress(const QString &text)
{
    // The encoding keeps the selected text inside the q parameter: "a&b" is sent as a%26b, where a
    // bare & would start another parameter.
    return MServiceConfig::url(MServiceConfig::WebSearch, QStringLiteral("search"))
        + QStringLiteral("?hl=") + g_contLanguage + QStringLiteral("&q=")
        + QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString ContViewParent::encyclopediaAddress(const QString &text)
{
    return contEncyclopediaAddress(text);
}

void ContViewParent::textOperator_slots(QString text, int operation)
{
    switch (operation) {
    case 0:
        contCopyToClipboard(text);
        MyMessageBox::showMessage(tr("The contents have been copied to the clipboard"), 1500, this);
        break;
    case 1:
        // Without a facade the operation does nothing; the same holds for the encyclopedia below.
        if (MContentActions *actions = facade())
            actions->openWebPage(searchAddress(text), -1);
        break;
    case 2: {
        TranslateLib *pop = createTranslateLib(this);
        pop->showSize(size());
        pop->translate(text);
        break;
    }
    case 3:
        if (MContentActions *actions = facade())
            actions->openWebPage(encyclopediaAddress(text), -1);
        break;
    default:
        break;
    }
}

void ContViewParent::clickedImg_slots()
{
    // Depends on sender(), so it works only as a slot of a CvImgView signal; a direct call finds
    // no view and returns.
    auto *view = qobject_cast<CvImgView *>(sender());
    if (!view)
        return;
    const int kind = view->linkKind();
    const QString link = view->linkUrl();
    if (kind == 1) {
        showPictures(qMax(0, m_imageViews.indexOf(view)));
    } else if (kind == 5) {
        // Opens the link as a new item in the same reader, with reset true so that the window
        // forgets the old pictures. Kind 5 is taken here, which leaves 2, 3, 4 and 6 for the media
        // branch; other kinds do nothing.
        emit downJson_signals(link, true);
    } else if (kind >= 2 && kind <= 6) {
        if (MContentActions *actions = facade())
            actions->playMedia(link, g_contModuleId.toInt(), QString());
    }
}

void ContViewParent::paintEvent(QPaintEvent *event)
{
    if (m_background.isNull()) {
        event->ignore();
        return;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);
}

void ContViewParent::mousePressEvent(QMouseEvent *event)
{
    // A press that reaches the layout ends the selection; ignoring the event afterwards lets it go
    // on to the window.
    m_cursorManager->hideAll();
    event->ignore();
}

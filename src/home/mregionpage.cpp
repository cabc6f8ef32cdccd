/*
 * Builds the page on which a pupil descends level by level, with a row of tiles for the path so
 * far and a list area of tags for the current level. buildFrame() has to run before further tiles
 * or top buttons are made, as they need its font and widgets. Taps end in pure virtual slots, so a
 * subclass decides what to load and shows it through the helpers here. m_tiles and m_current hold
 * the path, while object names carry id, title and kind from step to step. Dialogs and the help
 * page lie on top, and writeTexts() renews the page's own words.
 */
#include "mregionpage.h"

#include "itemdataobj.h"
#include "mclosekeypress.h"
#include "mglobal.h"
#include "mloadinglabel.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mschoolservice.h"
#include "mscreensize.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "mstatictables.h"
#include "mvscrollwidget.h"
#include "themepicture.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <utility>

namespace {

// The open dialog is found by this object name alone, no pointer to it is kept; openDialog() and
// removeDialog() both search the host's children for it.
const char kDialogName[] = "schooldailog";
// Where a level tile's caption of our own comes from (absent once a choice replaced it).
const char kCaptionContext[] = "captionContext";
const char kCaptionSource[] = "captionSource";
// Holds the untranslated text of the result box, so that writeTexts() can translate it afresh
// after a language change.
const char kResultSource[] = "resultSource";
const char kTagStyle[] = "background-color:transparent; color:white;";

// The help page comes from the web site: it may not pull in files or resources of ours.
class RemoteDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    // An invalid QVariant for whatever name is asked means images and style sheets named in the
    // HTML stay unresolved.
    QVariant loadResource(int, const QUrl &) override { return QVariant(); }
};

// The shaded layer a dialog stands on. It takes the dialog's Escape: one Escape closes the
// dialog alone, and an Escape whose press went elsewhere does nothing here nor below.
class DialogOverlay : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Keys other than the close key go on to QWidget, which leaves them to the parent. The close
    // key is accepted, so that the widget below does not see it as well.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!MCloseKeyPress::isCloseKey(event->key())) {
            QWidget::keyPressEvent(event);
            return;
        }
        m_closeKey.press(event);
        event->accept();
    }

    // The dialog closes on release, not on press: closing on the press would leave the release to
    // whichever widget gets the focus next. The event is accepted even when release() says no, so
    // a stray release stops here too.
    void keyReleaseEvent(QKeyEvent *event) override
    {
        if (!MCloseKeyPress::isCloseKey(event->key())) {
            QWidget::keyReleaseEvent(event);
            return;
        }
        event->accept();
        if (m_closeKey.release(event))
            MRegionPage::closeDialog(this);
    }

private:
    MCloseKeyPress m_closeKey;
};

} // namespace

// Takes the screen size and scale once; later geometry is computed from these members. The frame
// is not built here: m_inner, m_topBar and m_current stay null until buildFrame() is called. The
// window colour has alpha 100 of 255, so what lies behind the page shines through its margin.
MRegionPage::MRegionPage(int mode, QWidget *parent) : QWidget(parent), m_mode(mode)
{
    const QSize screen = mDesktopSize();
    m_screenWidth = screen.width();
    m_screenHeight = screen.height();
    m_scale = pageScale();

    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, QColor(255, 255, 255, 100));
    setPalette(pal);
    setAutoFillBackground(true);
    resize(m_screenWidth, m_screenHeight);
    move(0, 0);
}

MRegionPage::~MRegionPage() = default;

// Takes the smaller of the two axis densities, then damps the extremes to a fifth of their
// distance above 1, or by a fifth of their distance below it. At 240 dpi, 1.5 becomes 1 + 0.5 *
// 0.2 = 1.1; at 72 dpi, 0.45 becomes 0.45 + 0.55 * 0.2 = 0.56; at 120 dpi, 0.75 stays. Without a
// screen the scale is 1.
double MRegionPage::pageScale()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    double s = screen ? qMin(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY()) / 160.0 : 1.0;
    if (s > 1)
        s = 1 + (s - 1) * 0.2;
    if (s < 0.6)
        s = s + (1 - s) * 0.2;
    return s;
}

// The readers in the header split the name at the colons, so id and title must not contain one:
// "7:North:close" gives back 7, North and close, while a colon in the title would shift the parts
// after it. The last part may hold colons if it is read with itemLink().
QString MRegionPage::itemName(const QString &id, const QString &title, const QString &kind)
{
    return id + QLatin1Char(':') + title + QLatin1Char(':') + kind;
}

QString MRegionPage::itemName(const ItemDataObj &item)
{
    return itemName(item.id, item.title, item.link);
}

QString MRegionPage::levelName(int index)
{
    const char *source = levelSource(index);
    return source ? QCoreApplication::translate("QObject", source) : QString();
}

// Negative indexes are refused as well as those past the end, since currentIndex() is -1 when
// there is no current tile. The result is the untranslated text, which appendLevelTile() stores
// for later translation.
const char *MRegionPage::levelSource(int index)
{
    if (index < 0 || index >= int(kRegionLevelCount))
        return nullptr;
    return regionLevelNames[index];
}

QString MRegionPage::themeImage(const QString &file) const
{
    return themePicture(QLatin1String("image/") + file);
}

QString MRegionPage::patternStyle(const QString &objectName) const
{
    // Bound to the page itself, so that the labels and cards on it keep their own backgrounds.
    return QStringLiteral("QWidget#%1{background-image:url(%2);}")
        .arg(objectName, themeImage(QStringLiteral("flat/district_background_pattern.png")));
}

// Sets m_font first, because the title and the tiles measure their text with it. The inner page
// leaves a margin of S(10) on each side. At the end m_current is still null, so the first tile
// lands at the start of the row, and it is made current for the next one to be placed beside it.
void MRegionPage::buildFrame(const QString &title)
{
    m_font = font();
    m_font.setPixelSize(S(30));

    m_inner = new QWidget(this);
    m_inner->setObjectName(QStringLiteral("innerpage"));
    m_inner->resize(m_screenWidth - S(20), m_screenHeight - S(20));
    m_inner->move(S(10), S(10));
    m_inner->setAttribute(Qt::WA_StyledBackground);
    m_inner->setStyleSheet(patternStyle(m_inner->objectName()));

    m_topBar = new QWidget(m_inner);
    m_topBar->setObjectName(QStringLiteral("topbar"));
    m_topBar->setAttribute(Qt::WA_StyledBackground);
    m_topBar->resize(m_inner->width(), S(134));
    m_topBar->move(0, 0);
    m_topBar->setStyleSheet(QStringLiteral("background:transparent; border-image:url(%1);")
                                .arg(themeImage(QStringLiteral("flat/district_top_backgr.png"))));

    auto *titleLabel = new QLabel(m_inner);
    titleLabel->setObjectName(QStringLiteral("title"));
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setFont(m_font);
    titleLabel->move(S(20), S(20));
    titleLabel->setStyleSheet(QStringLiteral("background-color:transparent; background-image:url(); color:black;"));
    setTitle(title);

    MScrollItem *first = appendLevelTile(QStringLiteral("0"), "QObject", levelSource(0), QStringLiteral("close"));
    makeCurrent(first);
}

// Finds the label by name among the inner page's direct children, so a widget called "title"
// deeper down is not mistaken for it. Before buildFrame() there is no inner page and the call does
// nothing.
void MRegionPage::setTitle(const QString &title)
{
    auto *label = m_inner ? m_inner->findChild<QLabel *>(QStringLiteral("title"), Qt::FindDirectChildrenOnly) : nullptr;
    if (!label)
        return;
    label->setText(title);
    label->resize(QFontMetrics(m_font).horizontalAdvance(title), S(30));
}

// Needs m_topBar and m_inner, so buildFrame() must have run. rightOffset reaches from the inner
// page's right edge to the button's left edge and so has to include the button's own width: on an
// inner page 780 wide at scale 1, an offset of 126 puts the 116 wide button at 654 to 770. The
// name also serves as the style sheet selector and must be valid as one.
QPushButton *MRegionPage::newTopButton(const QString &name, const QString &text, int rightOffset)
{
    auto *button = new QPushButton(text, m_topBar);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFont(m_font);
    button->resize(S(116), S(82));
    button->move(m_inner->width() - rightOffset, S(50));
    button->setStyleSheet(QStringLiteral("QPushButton#%1{border-image:url(%2); color:#27282e;}"
                                         "QPushButton#%1:pressed{border-image:url(%3);}"
                                         "QPushButton#%1:disabled{color:#727880;}")
                              .arg(name, themeImage(QStringLiteral("flat/district_btn_bgr.png")),
                                   themeImage(QStringLiteral("flat/district_btn_bgr_v.png"))));
    return button;
}

// Places the tile by the current tile, not by the last in the list, so tiles after the current one
// should be removed first or the new one covers them. It overlaps its neighbour by S(10) and
// starts a new row when it would pass the page's right edge. At scale 1 on a page 400 wide, a tile
// of 200 after one at x 0 and 250 wide would end at 440, so it goes to x 0, one tile height lower.
MScrollItem *MRegionPage::appendLevelTile(const QString &id, const QString &caption, const QString &kind)
{
    auto *tile = new MScrollItem(m_inner);
    tile->setPassEvents(false);
    tile->setObjectName(itemName(id, caption, kind));
    tile->setFont(m_font);
    tile->resize(QFontMetrics(m_font).horizontalAdvance(caption) + S(150), S(84));
    int x = 0;
    int y = S(51);
    if (m_current) {
        x = m_current->x() + m_current->width() - S(10);
        y = m_current->y();
        if (x + tile->width() > width()) {
            x = 0;
            y += m_current->height();
        }
    }
    tile->move(x, y);
    setTileSelected(tile, true);
    setTileCaption(tile, caption);
    m_tiles.append(tile);
    connect(tile, &MScrollItem::clicked, this, &MRegionPage::initAreaListWidget);
    tile->show();
    return tile;
}

MScrollItem *MRegionPage::appendLevelTile(const QString &id, const char *context, const char *source,
                                          const QString &kind)
{
    const QString caption = source ? QCoreApplication::translate(context, source) : QString();
    MScrollItem *tile = appendLevelTile(id, caption, kind);
    // Set after the tile is built, because the other overload calls setTileCaption(), which clears
    // the source property.
    if (source) {
        tile->setProperty(kCaptionContext, QByteArray(context));
        tile->setProperty(kCaptionSource, QByteArray(source));
    }
    return tile;
}

void MRegionPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        writeTexts();
}

// Also the place where texts are first written: showResultBox() creates its label and button empty
// and calls this. Widgets that do not exist at the moment are skipped, so it may run at any time,
// even before buildFrame().
void MRegionPage::writeTexts()
{
    if (m_topBar) {
        if (auto *cancel = m_topBar->findChild<QPushButton *>(QStringLiteral("cancel")))
            cancel->setText(tr("Cancel"));
    }
    // Level tiles still showing our words (the level to choose next, an action); the tile
    // fits its new caption. What the pupil chose stays as the service named it.
    for (MScrollItem *tile : qAsConst(m_tiles)) {
        const QByteArray source = tile->property(kCaptionSource).toByteArray();
        if (source.isEmpty())
            continue;
        const QByteArray context = tile->property(kCaptionContext).toByteArray();
        const QString caption = QCoreApplication::translate(context.constData(), source.constData());
        const QString name = tile->objectName();
        // The title is part of the object name, so it has to follow the new caption; id and kind
        // are carried over from the old name.
        tile->setObjectName(itemName(itemId(name), caption, itemKind(name)));
        tile->resize(QFontMetrics(m_font).horizontalAdvance(caption) + S(150), tile->height());
        tile->setText(caption, QRect(S(10), 0, tile->width() - S(20), tile->height()));
    }
    if (QWidget *dialog = openDialog()) {
        auto *text = dialog->findChild<QLabel *>(QStringLiteral("resulttext"));
        const QByteArray source = text ? text->property(kResultSource).toByteArray() : QByteArray();
        // metaObject() is virtual, so the context is the class name of the actual page. The source
        // text must therefore be registered for translation under that subclass, not under this
        // one.
        if (!source.isEmpty())
            text->setText(QCoreApplication::translate(metaObject()->className(), source.constData()));
        if (auto *ok = dialog->findChild<MScrollItem *>(QStringLiteral("registok")))
            ok->setText(tr("Ok"), ok->rect());
    }
    writeHelpTexts();
}

void MRegionPage::setTileSelected(MScrollItem *tile, bool selected) const
{
    tile->setStyleSheet(
        QStringLiteral("background:transparent; color:#27282e; border-image:url(%1);")
            .arg(themeImage(selected ? QStringLiteral("flat/district_button_background_v.png")
                                     : QStringLiteral("flat/district_button_background.png"))));
}

// An invalid QVariant removes the dynamic property, and writeTexts() then passes over this tile.
// The stored context may remain, as it is not read without a source.
void MRegionPage::setTileCaption(MScrollItem *tile, const QString &caption) const
{
    // A choice's name from the service, no longer ours to translate.
    tile->setProperty(kCaptionSource, QVariant());
    tile->setText(caption, QRect(S(10), 0, tile->width() - S(20), tile->height()));
}

void MRegionPage::makeCurrent(MScrollItem *tile)
{
    m_current = tile;
}

// Without a current tile the index is -1 and the whole row goes. Tiles are hidden at once but
// deleted later, because this may run inside a slot called by one of them.
void MRegionPage::removeTilesAfterCurrent()
{
    const int index = currentIndex();
    while (m_tiles.size() > index + 1) {
        MScrollItem *tile = m_tiles.takeLast();
        tile->hide();
        tile->deleteLater();
    }
}

QString MRegionPage::tileName(int index) const
{
    return index >= 0 && index < m_tiles.size() ? m_tiles.at(index)->objectName() : QString();
}

// Stands in for a tile name when the current tile is the first or there is none, so that callers
// get three parts to split in either case.
QString MRegionPage::predecessorName() const
{
    const int index = currentIndex();
    return index > 0 ? tileName(index - 1) : QStringLiteral("0:0:closed");
}

// Emitting the tile's own signal makes it the sender, so the slot runs as after a real tap. The
// tile may be removed before the timer fires; the QPointer is then null and nothing is emitted.
void MRegionPage::reopenCurrentLater()
{
    QPointer<MScrollItem> tile = m_current;
    QTimer::singleShot(0, this, [tile] {
        if (tile)
            emit tile->clicked();
    });
}

void MRegionPage::openFirstLevelLater()
{
    QTimer::singleShot(0, this, [this] {
        // These conditions are tested when the timer fires, not when it is set, since a tap may
        // have opened a list or started a request in between. The slot is called directly here,
        // without a tile as sender, so selectTappedTile() falls back to the current tile.
        if (!m_listArea && !isLoading() && currentIndex() == 0)
            initAreaListWidget();
    });
}

// Removes an earlier overlay first, so that at most one is up. Being raised over the tiles and the
// list area, it receives the taps meant for them while something loads.
void MRegionPage::showLoadingOverlay()
{
    hideLoadingOverlay();
    m_overlay = new QWidget(this);
    m_overlay->setObjectName(QStringLiteral("loadingoverlay"));
    m_overlay->setAttribute(Qt::WA_StyledBackground);
    m_overlay->setStyleSheet(QStringLiteral("background-color:rgba(0, 0, 0, 20);"));
    m_overlay->resize(size());
    m_overlay->move(0, 0);
    auto *spinner = new TarvelTools::MLoadingLabel(m_overlay);
    spinner->setObjectName(QStringLiteral("loadinglabel"));
    spinner->setStyleSheet(QStringLiteral("background-color:transparent;"));
    spinner->resize(S(100), S(100));
    spinner->move((m_screenWidth - S(100)) / 2, (m_overlay->height() - S(100)) / 2);
    m_overlay->show();
    m_overlay->raise();
    spinner->startLoading();
}

void MRegionPage::hideLoadingOverlay()
{
    if (!m_overlay)
        return;
    if (auto *spinner = m_overlay->findChild<TarvelTools::MLoadingLabel *>())
        spinner->stopLoading();
    m_overlay->hide();
    m_overlay->deleteLater();
    // Cleared at once, as the QPointer would go on pointing to the hidden widget until its
    // deferred deletion, and a second call would stop and delete it again.
    m_overlay = nullptr;
}

// Fills the page from gap below the current tile down to a rest of 20 pixels: with a page height
// of 800, a tile bottom of 135 and a gap of 10, the area starts at 145 and is 635 high. Without a
// current tile it starts at the gap. The area comes back hidden when the page is already visible;
// fillTags() shows it once it has content.
MVScrollWidget *MRegionPage::newListArea(const QString &predecessor, int gap)
{
    removeListArea();
    const MScrollItem *tile = m_current;
    const int tileBottom = tile ? tile->y() + tile->height() : 0;
    auto *area = new MVScrollWidget(false, this);
    area->setObjectName(QStringLiteral("areawidget%1").arg(predecessor));
    area->resize(width() - 20, height() - gap - tileBottom - 20);
    area->move(S(10), tileBottom + gap);
    auto *content = new QWidget(area);
    content->setStyleSheet(QStringLiteral("background-color:transparent;"));
    content->resize(area->size());
    area->setWidget(content);
    m_listArea = area;
    return area;
}

void MRegionPage::removeListArea()
{
    if (!m_listArea)
        return;
    m_listArea->hide();
    m_listArea->deleteLater();
    m_listArea = nullptr;
}

// Lays the tags out from left to right with a thin line under each row. The items are only read
// during the call: a tag keeps its item's id, title and link in its object name. An empty list
// still shows the area, without tags.
void MRegionPage::fillTags(const QList<ItemDataObj *> &items)
{
    if (!m_listArea)
        return;
    QWidget *content = m_listArea->widget();
    const QFontMetrics metrics(m_font);
    const int tagHeight = S(56);
    int x = 0;
    int y = 0;
    MScrollItem *last = nullptr;
    for (int i = 0; i < items.size(); ++i) {
        const ItemDataObj *item = items.at(i);
        auto *tag = new MScrollItem(content);
        tag->setStyleSheet(QLatin1String(kTagStyle));
        tag->setObjectName(itemName(*item));
        tag->setFont(m_font);
        tag->resize(metrics.horizontalAdvance(item->title) + S(80), tagHeight);
        // The first tag stays in the first row even if it is wider than the page; wrapping it
        // would leave an empty row on top.
        if (i > 0 && x + tag->width() > width()) {
            x = 0;
            y += tagHeight + 6;
        }
        // x is 0 just for the first tag of a row, so a row gets one line. With tags 56 high the
        // rows start at 0 and 62 and their lines lie at 58 and 120.
        if (x == 0) {
            auto *line = new QLabel(content);
            line->setStyleSheet(QStringLiteral("background-color:#27282e;"));
            line->resize(content->width(), 1);
            line->move(0, y + tagHeight + 2);
        }
        tag->move(x, y);
        tag->setText(item->title, tag->rect());
        connect(tag, &MScrollItem::pressed, this, &MRegionPage::onTagLabelPressed);
        connect(tag, &MScrollItem::releaseed, this, &MRegionPage::onTagLabelReleased);
        connect(tag, &MScrollItem::clicked, this, &MRegionPage::onTagLabelClicked);
        x += tag->width();
        last = tag;
    }
    // The extra 3 pixels take in the last row's line: for two rows 62 + 56 + 3 = 121, and the line
    // occupies pixel 120.
    if (last)
        content->resize(content->width(), last->y() + last->height() + 3);
    // Comes after the tags, since children created before their parent is shown appear together
    // with it and need no show() of their own.
    m_listArea->show();
}

// Works through sender(), so it has an effect only when a signal calls it. The style set here
// lasts until onTagLabelReleased() puts kTagStyle back.
void MRegionPage::onTagLabelPressed()
{
    if (auto *tag = qobject_cast<QWidget *>(sender()))
        tag->setStyleSheet(QStringLiteral("background-color:rgba(255, 255, 255, 128); color:black;"));
}

void MRegionPage::onTagLabelReleased()
{
    if (auto *tag = qobject_cast<QWidget *>(sender()))
        tag->setStyleSheet(QLatin1String(kTagStyle));
}

// With a parent, the dialog is the page's sibling and not its child: it can cover the opener's
// whole area, and deleting the page does not delete it.
QWidget *MRegionPage::dialogHost() const
{
    return parentWidget() ? parentWidget() : const_cast<MRegionPage *>(this);
}

// Closes a dialog that is still open before making the next, which keeps the search by name
// unambiguous. The overlay comes back hidden, and the caller must show it and give it the focus,
// or it gets no key events.
QWidget *MRegionPage::newDialogOverlay()
{
    removeDialog();
    auto *overlay = new DialogOverlay(dialogHost());
    overlay->setFocusPolicy(Qt::StrongFocus);
    overlay->setObjectName(QLatin1String(kDialogName));
    overlay->setAttribute(Qt::WA_StyledBackground);
    overlay->resize(m_screenWidth, m_screenHeight);
    overlay->move(0, 0);
    overlay->setStyleSheet(QStringLiteral("background-color:rgba(0, 0, 0, 20);"));
    return overlay;
}

QWidget *MRegionPage::openDialog() const
{
    QWidget *host = dialogHost();
    for (QObject *child : host->children()) {
        if (child && child->isWidgetType() && child->objectName() == QLatin1String(kDialogName))
            return static_cast<QWidget *>(child);
    }
    return nullptr;
}

void MRegionPage::removeDialog()
{
    QWidget *host = parentWidget() ? parentWidget() : this;
    for (QObject *child : host->children()) {
        // While the opener deletes its children, those already gone are null here.
        if (child && child->isWidgetType() && child->objectName() == QLatin1String(kDialogName)) {
            closeDialog(static_cast<QWidget *>(child));
            return;
        }
    }
}

// Static because the overlay calls it on itself and holds no pointer to a page. Deletion is
// deferred, as the call can come from the overlay's own key handler or from the clicked signal of
// a button inside it.
void MRegionPage::closeDialog(QWidget *dialog)
{
    dialog->hide();
    dialog->setObjectName(QString());   // no longer found as the open dialog
    dialog->deleteLater();
}

// source must outlive neither the call nor the box, since its bytes are copied into a property of
// the label. The box's style has no selector and so reaches its children too, which is why the
// label switches the border off again.
void MRegionPage::showResultBox(const char *source)
{
    QWidget *overlay = newDialogOverlay();
    auto *box = new QWidget(overlay);
    box->setObjectName(QStringLiteral("resultbox"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->resize(S(300), S(200));
    box->move((overlay->width() - box->width()) / 2, (overlay->height() - box->height()) / 2);
    // An opaque backing of the school pages' blue: the white text reads on any background.
    box->setStyleSheet(QStringLiteral("background-color:#1d5f95; border: 1px solid white; border-radius:6px"));

    auto *label = new QLabel(box);
    label->setObjectName(QStringLiteral("resulttext"));
    label->setProperty(kResultSource, QByteArray(source));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->resize(S(280), S(140));
    label->move(S(10), S(10));
    label->setStyleSheet(QStringLiteral("background-color:transparent; border:none; color:white; font:%1px").arg(S(26)));

    auto *ok = new MScrollItem(box);
    ok->setObjectName(QStringLiteral("registok"));
    ok->setPassEvents(false);
    ok->setStyleSheet(QStringLiteral("background-color:#3c6280; border:1px solid white; border-radius:2px; color:white; font:%1px").arg(S(26)));
    ok->resize(S(140), S(40));
    // Centres the button: (300 - 140) / 2 = 80, and from 150 its height of 40 leaves 10 below it
    // in the box of 200.
    ok->move(S(80), S(150));
    connect(ok, &MScrollItem::clicked, this, &MRegionPage::onBtnClicked);
    writeTexts();
    overlay->show();
    overlay->raise();
    overlay->setFocus();   // its Escape closes it
}

// Recognises the button by its object name; a null button has an empty name and gives false. For
// "findclassbnt" the parent is the help page itself, so the button must stay a direct child of it.
// That page is deleted later because its button is still emitting.
bool MRegionPage::commonButton(QObject *button)
{
    const QString name = button ? button->objectName() : QString();
    if (name == QLatin1String("registok")) {
        removeDialog();
        return true;
    }
    if (name == QLatin1String("findclassbnt")) {
        if (QWidget *page = qobject_cast<QWidget *>(button->parent())) {
            page->hide();
            page->deleteLater();
        }
        return true;
    }
    return name == QLatin1String("inviteteacher");
}

namespace {

// A grey rounded button face with its text, for the help page.
QPixmap helpButtonFace(int width, int height, const QString &text, QFont font)
{
    // At least one pixel each way, as a pixmap of zero size is null and cannot be painted on.
    QPixmap face(qMax(1, width), qMax(1, height));
    face.fill(Qt::transparent);
    QPainter painter(&face);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(QStringLiteral("#858585")));
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, QColor(QStringLiteral("#d9d9d9")));
    gradient.setColorAt(1, QColor(QStringLiteral("#c4c3c3")));
    painter.setBrush(gradient);
    // The inset of half a pixel puts the one pixel outline on pixel centres; drawn on the bare
    // edge, half of it would be cut off.
    painter.drawRoundedRect(QRectF(face.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 1, 1);
    painter.setPen(Qt::black);
    painter.setFont(font);
    painter.drawText(face.rect(), Qt::AlignCenter, text);
    return face;
}

} // namespace

// Shows the page with a spinner first, then fetches the text and fills it in. Events are handled
// during the fetch, so the help page or this whole page may be gone when it returns. An open help
// page makes a second call return at once.
void MRegionPage::onFindClass()
{
    if (m_helpPage)
        return;
    auto *page = new QWidget(m_inner ? m_inner : this);
    m_helpPage = page;
    page->setObjectName(QStringLiteral("findclasspage"));
    page->resize(page->parentWidget()->size());
    page->move(0, 0);
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, QColor(QStringLiteral("#c79100")));
    page->setPalette(pal);
    page->setStyleSheet(QStringLiteral("background-color:#c79100;"));

    const struct {
        const char *name;
        int width;
        int x;
    } buttons[] = {
        {"inviteteacher", m_screenWidth / 2 - S(20), S(10)},
        {"findclassbnt", page->width() / 2 - S(20), page->width() / 2 + S(10)},
    };
    for (const auto &b : buttons) {
        auto *button = new MScrollAnimItem(page);
        button->setObjectName(QLatin1String(b.name));
        button->setStyleSheet(QStringLiteral("background-color:transparent"));
        button->resize(b.width, S(50));
        button->move(b.x, page->height() - S(60));
        button->setAnimationOffset(-2);
        button->setAnimationEnabled(true);
        connect(button, &MScrollAnimItem::clicked, this, &MRegionPage::onBtnClicked);
    }

    auto *scroll = new MVScrollWidget(false, page);
    scroll->setObjectName(QStringLiteral("vscroll"));
    scroll->setStyleSheet(QStringLiteral("background-color:transparent;"));
    scroll->resize(page->width() - S(20), page->height() - S(80));
    scroll->move(S(10), S(8));
    auto *content = new QWidget(scroll);
    content->setStyleSheet(QStringLiteral("background-color:transparent;"));
    content->resize(scroll->size());
    scroll->setWidget(content);
    // The button faces are painted at the buttons' sizes, so this has to follow their resize().
    writeHelpTexts();
    page->show();

    auto *spinner = new TarvelTools::MLoadingLabel(content);
    spinner->setStyleSheet(QStringLiteral("background-color:transparent;"));
    spinner->resize(S(100), S(100));
    spinner->move((m_screenWidth - S(100)) / 2, (content->height() - S(100)) / 2);
    // Needed explicitly, because its parent is already visible by now.
    spinner->show();
    spinner->startLoading();

    QPointer<MRegionPage> self(this);
    QPointer<QWidget> contentAlive(content);
    QString html;
    {
        MNetworkHelper helper;
        // Passes the page's timeout() on to this request, which is how the opener can abort it
        // while m_busy keeps isLoading() true.
        connect(this, &MRegionPage::timeout, &helper, &MNetworkHelper::timeout);
        ++m_busy;
        html = MSchoolService::findClassHelpPage(helper);
        // Checked before m_busy is touched, since that member is gone if the page was deleted
        // during the request.
        if (!self)
            return;
        --m_busy;
    }
    // The spinner is a child of content, so its plain pointer is valid only while content lives.
    if (!contentAlive)
        return;   // the pupil closed the help page meanwhile
    spinner->stopLoading();
    spinner->deleteLater();

    if (!html.isEmpty()) {
        auto *text = new QTextEdit(content);
        text->setObjectName(QStringLiteral("helptext"));
        text->setReadOnly(true);
        text->setTextInteractionFlags(Qt::NoTextInteraction);
        text->setStyleSheet(QStringLiteral("background-color:transparent; border:none; color:white;"));
        text->resize(content->width(), content->height());
        // Must come before setHtml(), which would otherwise parse the text in the editor's default
        // document, where loadResource() is not overridden.
        text->setDocument(new RemoteDocument(text));
        text->setHtml(html);
        text->show();
        // Makes the editor as tall as its text, so that the outer scroll area does the scrolling:
        // a height of 500 with a scroll range of 700 gives 1205. It is read after show(), when the
        // text has been laid out and the range is known.
        const int height = text->verticalScrollBar()->maximum() + text->height() + 5;
        text->resize(content->width(), height);
        content->resize(content->width(), height);
    } else {
        auto *empty = new QLabel(content);
        empty->setObjectName(QStringLiteral("emptylabel"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setStyleSheet(QStringLiteral("QLabel{background-color:transparent; color:gray; font:%1px;}").arg(S(40)));
        empty->resize(S(600), S(100));
        empty->move((m_screenWidth - S(600)) / 2, (content->height() - S(100)) / 2);
        empty->show();
        // The label was made after the first call, so its text is still missing and a second call
        // is needed.
        writeHelpTexts();
    }
}

// Does nothing when no help page is open. The label for an empty result exists only after a fetch
// without text, so it is looked up each time.
void MRegionPage::writeHelpTexts()
{
    if (!m_helpPage)
        return;
    QFont buttonFont = font();
    buttonFont.setPixelSize(S(26));
    // The buttons carry their words in their faces.
    const std::pair<const char *, QString> buttons[] = {{"inviteteacher", tr("Invite teacher")},
                                                        {"findclassbnt", tr("Ok")}};
    for (const auto &b : buttons) {
        if (auto *button = m_helpPage->findChild<MScrollAnimItem *>(QLatin1String(b.first)))
            button->setPixmap(helpButtonFace(button->width(), button->height(), b.second, buttonFont));
    }
    if (auto *empty = m_helpPage->findChild<QLabel *>(QStringLiteral("emptylabel")))
        empty->setText(tr("Nothing here yet"));
}

// Lets the same slot serve a tap, reopenCurrentLater() and a direct call: a sender that is not in
// m_tiles is replaced by the current tile. Tiles after the chosen one are left as they are;
// dropping them is up to the caller, through removeTilesAfterCurrent().
MScrollItem *MRegionPage::selectTappedTile(QObject *sender)
{
    auto *tile = qobject_cast<MScrollItem *>(sender);
    if (!tile || !m_tiles.contains(tile))
        tile = m_current;
    if (!tile)
        return nullptr;
    setTileSelected(tile, true);
    makeCurrent(tile);
    return tile;
}

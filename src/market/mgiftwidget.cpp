// The gifts page: header, list request, card grid, icons, opening an installed gift, leaving.
#include "mgiftwidget.h"

#include "mappmanager.h"
#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mpackagefolders.h"
#include "mpicturecache.h"
#include "mpicturegetthread.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "mserviceconfig.h"
#include "mservicereply.h"
#include "mtimeouts.h"
#include "mvscrollwidget.h"
#include "themepicture.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

namespace {
const int kListTimeoutMs = 60000;
// Names of dynamic properties that setStatus and buildCard put on labels; changeEvent reads them
// back to build the text again in a new language.
const char *const kStatusText = "statusText";   // a card status's untranslated text
const char *const kGiftFrom = "giftFrom";       // the source code a card's "From" line names

// The palette comes in by value, so the caller's copy stays as it is until the result is set on
// the widget.
QPalette transparentPalette(QPalette palette)
{
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::transparent));
    return palette;
}
} // namespace

// The field order is fixed, because downloadAddress picks the parts by position: 0 is the group, 2
// the archive address. A new field may go at the end, but not between these.
QString GiftRecord::downloadKey() const
{
    return QStringList{groupId, id, downloadPath, versionKey}.join(QStringLiteral("::"));
}

MGiftWidget::MGiftWidget(QWidget *parent)
    : MGiftWidget(ScreenScaleData::fromDpiPerAxis(ScreenScaleData::desktopDpiX(),
                                                  ScreenScaleData::desktopDpiY(),
                                                  ScreenScaleData::desktopSize()),
                  parent)
{
}

// Sets up the page and its header at once and leaves the list for later. The picture thread must
// exist before buildCard runs, since cards hand it their missing icons.
MGiftWidget::MGiftWidget(const ScreenScaleData &scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
{
    setAutoFillBackground(true);
    setFocus(Qt::ActiveWindowFocusReason);
    setGeometry(0, 0, m_scale.screenWidth, m_scale.screenHeight);
    setPalette(transparentPalette(palette()));
    buildHeader();
    // A zero timer fires once control is back in the event loop, so the blocking list request does
    // not hold up the constructor, and m_pictureThread is set by then although it is created
    // below.
    QTimer::singleShot(0, this, &MGiftWidget::initScrollWidget);

    m_pictureThread = new MPictureGetThread(this);
    // UniqueConnection leaves the connection type automatic: a signal emitted from the worker
    // thread is queued to the page's thread, which is where itemDrawPicture may work with QPixmap.
    connect(m_pictureThread, &MPictureGetThread::getAPicture, this, &MGiftWidget::itemDrawPicture,
            Qt::UniqueConnection);
}

MGiftWidget::~MGiftWidget()
{
    // The picture thread must have ended before the page's members go.
    m_pictureThread->disconnect(this);
    // The stop request has to precede wait(), which blocks until the thread has ended.
    m_pictureThread->stop();
    m_pictureThread->wait();
}

// ---- pure rules ------------------------------------------------------------------------------

QList<GiftRecord> MGiftWidget::parseGiftList(const QByteArray &body)
{
    QList<GiftRecord> gifts;
    const QVariant reply = MServiceReply::parse(body);
    // An empty result here makes initScrollWidget show the "No gifts here yet" label, the same as
    // a reply with no usable group.
    if (reply.type() != QVariant::List)
        return gifts;
    for (const QVariant &groupValue : reply.toList()) {
        const QVariantMap group = groupValue.toMap();
        // An entry that is not a map, or has no numeric status, converts to 0 and is skipped like
        // a group with an error status.
        if (MServiceReply::text(group, QStringLiteral("status")).toInt() != 200)
            continue;
        const QString groupId = MServiceReply::text(group, QStringLiteral("cid"));
        // A group without a "data" list gives an empty list here and so adds no gifts.
        for (const QVariant &giftValue : group.value(QStringLiteral("data")).toList()) {
            const QVariantMap gift = giftValue.toMap();
            GiftRecord record;
            record.groupId = groupId;
            record.id = MServiceReply::text(gift, QStringLiteral("id"));
            record.title = MServiceReply::text(gift, QStringLiteral("title"));
            record.facePath = MServiceReply::text(gift, QStringLiteral("face_path"));
            record.downloadPath = MServiceReply::text(gift, QStringLiteral("download_path"));
            record.versionKey = MServiceReply::text(gift, QStringLiteral("version_key"));
            record.from = MServiceReply::text(gift, QStringLiteral("from"));
            gifts.append(record);
        }
    }
    return gifts;
}

int MGiftWidget::columnCount(int contentWidth, double xScale)
{
    // 238 is the 228 wide card plus 10 of space. At scale 1 a content width of 1280 gives 1280 /
    // 238 = 5 columns. The test below keeps a step that scales down to 0 from dividing by zero.
    const int step = ScreenScaleData::scaled(238, xScale);
    return step > 0 ? qMax(1, contentWidth / step) : 1;
}

// Spreads the free width evenly between the cards. At scale 1, width 1280 and index 7: 5 columns,
// rest 90, gap (90 + 50) / 6 = 23, margin (23 % 6) / 2 = 2. Index 7 is column 2, row 1, so x = 3 *
// 23 + 2 + 456 = 527 and y = 23 + 10 + 330 = 363.
QPoint MGiftWidget::cardPosition(int index, int contentWidth, double xScale, double yScale)
{
    const int step = ScreenScaleData::scaled(238, xScale);
    const int columns = columnCount(contentWidth, xScale);
    const int rest = contentWidth - columns * step;
    // The step counts 10 more than the card's width; the negative inset gives those 10 per column
    // back to the free space that is shared out as gaps.
    const int inset = ScreenScaleData::scaled(-10, xScale);
    // A screen narrower than one card gets one column at the left edge.
    const int gap = qMax(0, (rest - inset * columns) / (columns + 1));
    const int margin = (gap % (columns + 1)) / 2;
    const int column = index % columns;
    const int row = index / columns;
    // Column and row are multiplied by the scale before the cut to int, so rounding losses do not
    // add up across the grid.
    return QPoint(int((column + 1) * gap + margin + 228 * column * xScale),
                  int(row * gap + 10 * yScale + 330 * row * yScale));
}

QString MGiftWidget::sourceName(const QString &code)
{
    if (code == QLatin1String("51"))
        return QStringLiteral("Games");
    if (code == QLatin1String("53"))
        return QStringLiteral("Education");
    if (code == QLatin1String("59"))
        return QStringLiteral("Book");
    // An unknown code leaves the card's line as "From: " with nothing after it.
    return QString();
}

QString MGiftWidget::giftListUrl(const QString &userId)
{
    QString language;
    getLanguageCode(language, QString());
    // Both values go into one arg() call, which fills the markers in a single pass. With chained
    // calls, an escape such as %2F inside the user id could be taken for marker 2.
    return MServiceConfig::url(MServiceConfig::Market,
                               QStringLiteral("api/application/mydownloads/%1/%2/653,727/0/0.json")
                                   .arg(MNetworkHelper::encodeValue(userId), language));
}

QString MGiftWidget::archivePath(const QString &versionKey)
{
    // The key "a/b:1" becomes "ab1.tpa" in the working directory. Keys that differ only in the
    // removed characters give the same path, so the result alone does not tell two archives apart.
    QString name = versionKey;
    static const QString unsafe = QStringLiteral("/\\:*?\"<>|");
    for (const QChar c : unsafe)
        name.remove(c);
    return QStringLiteral("%1/%2.tpa").arg(getSdcard_path(), name);
}

// For the key "9::12::pkg/a.tpa::v1", user "7" and time 1000 the result is "pkg/a/7/1000/9.tpa".
// The extension is taken as the last four characters, the dot and three letters.
QString MGiftWidget::downloadAddress(const QString &downloadKey, const QString &userId, qint64 msecs)
{
    const QString address = downloadKey.section(QStringLiteral("::"), 2, 2);
    // Four characters or fewer would be an extension with no name before it; callers get an empty
    // string and must check for it.
    if (address.size() <= 4)
        return QString();
    const QString groupId = downloadKey.section(QStringLiteral("::"), 0, 0);
    return address.left(address.size() - 4)
           + QStringLiteral("/%1/%2/%3%4").arg(MNetworkHelper::encodeValue(userId), QString::number(msecs),
                                                MNetworkHelper::encodeValue(groupId), address.right(4));
}

// ---- building ----------------------------------------------------------------------------

void MGiftWidget::buildHeader()
{
    const int width = m_scale.screenWidth;
    auto *header = new QWidget(this);
    header->setAutoFillBackground(true);
    header->setGeometry(0, 0, width, sy(72));
    // The picture is scaled to 146 units high, but the header is 72 high and shows just the upper
    // part, cut out below.
    const QPixmap bar = QPixmap(themePicture(QStringLiteral("image/topbarbg_gifts.png")))
                            .scaled(width, sy(146), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QPalette headerPalette = header->palette();
    headerPalette.setBrush(QPalette::All, backgroundRole(), QBrush(bar.copy(0, 0, width, sy(72))));
    header->setPalette(headerPalette);
    header->show();

    QString language;
    getLanguageCode(language, QString());
    QPixmap title(languagePicture(themePicture(QStringLiteral("image/title_gifts_%1.png").arg(language))));
    title = title.scaled(sx(title.width()), sy(title.height()), Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation);
    auto *home = new MScrollAnimItem(header);
    home->setObjectName(QStringLiteral("homeBtn"));
    // The button takes the size of the scaled title picture, so the area that can be clicked
    // follows the language's picture.
    home->resize(title.size());
    home->move(sx(5), 0);
    home->setStyleSheet(QStringLiteral("background-color:transparent"));
    home->setPixmap(title);
    home->setAnimationOffset(-2);
    home->setAnimationEnabled(true);
    home->show();
    connect(home, &MScrollAnimItem::clicked, this, &MGiftWidget::onBack);
}

// Builds the scroll area, fetches the list while a spinner turns, then adds the cards one by one.
// It is a public slot as well as the timer's target, so m_built makes a second call return at
// once.
void MGiftWidget::initScrollWidget()
{
    if (m_built)
        return;
    // Both flags are set before anything that may process events. While m_loading is true, onBack
    // ignores the user and showEvent leaves the cards alone.
    m_built = true;
    m_loading = true;
    const int width = m_scale.screenWidth;
    const int height = m_scale.screenHeight - sy(72);

    auto *frame = new QWidget(this);
    frame->setAutoFillBackground(true);
    // The frame, the scroller and the content are transparent so that the background drawn by
    // paintEvent shows between the cards.
    frame->setPalette(transparentPalette(frame->palette()));
    frame->setGeometry(0, sy(72), width, height);
    frame->show();
    m_scroller = new MVScrollWidget(false, frame);
    m_scroller->setObjectName(QStringLiteral("vscroll"));
    m_scroller->setPalette(transparentPalette(m_scroller->palette()));
    m_scroller->setGeometry(0, 0, width, height);
    m_content = new QWidget;
    m_content->setPalette(transparentPalette(m_content->palette()));
    m_content->setGeometry(0, 0, width, height);
    m_scroller->setWidget(m_content);

    auto *spinner = new Gift::MLoadingLabel(m_content);
    spinner->setObjectName(QStringLiteral("loadinglabel"));
    spinner->setStyleSheet(QStringLiteral("background-color:transparent;"));
    // Width and height both use the horizontal scale, which keeps the spinner square on a screen
    // whose two scales differ.
    spinner->setGeometry((width - sx(100)) / 2, (m_content->height() - sx(100)) / 2, sx(100), sx(100));
    spinner->show();
    spinner->startLoading();
    m_scroller->show();

    // The pointer turns null if the page is deleted during the request or in processEvents below.
    // After that no member and no child widget may be touched, so each check returns straight
    // away.
    QPointer<MGiftWidget> self(this);
    MNetworkHelper helper;
    const QByteArray body = helper.getDataByBlock(giftListUrl(g_tarvelUid.value()),
                                                  MTimeouts::effective(kListTimeoutMs));
    if (!self)
        return;
    const QList<GiftRecord> gifts = parseGiftList(body);

    spinner->stopLoading();
    spinner->hide();
    spinner->deleteLater();

    if (gifts.isEmpty()) {
        auto *empty = new QLabel(m_content);
        empty->setObjectName(QStringLiteral("emptylabel"));
        empty->setStyleSheet(QStringLiteral("QLabel{background-color:transparent; color:gray; font:%1px;}")
                                 .arg(sx(40)));
        empty->setGeometry((width - sx(600)) / 2, (m_content->height() - sx(100)) / 2, sx(600), sx(100));
        empty->setAlignment(Qt::AlignCenter);
        empty->setText(tr("No gifts here yet"));
        empty->show();
        // Leaving has to work on an empty page too, so loading ends here as well. m_built stays
        // true, so this page object does not ask for the list again.
        m_loading = false;
        return;
    }

    QString jsonFolder;
    getModuleJsonPath(QStringLiteral("101"), jsonFolder);
    // Cuts the path at "/json" and puts "/picture/" in its place: "/data/101/json/x" gives
    // "/data/101/picture/". Without "/json" in the path, left(-1) keeps the whole string.
    const QString pictureFolder = jsonFolder.left(jsonFolder.indexOf(QLatin1String("/json")))
                                  + QStringLiteral("/picture/");
    for (int i = 0; i < gifts.size(); ++i) {
        const QPoint position = cardPosition(i, m_content->width(), m_scale.xScale, m_scale.yScale);
        buildCard(gifts.at(i), position, pictureFolder);
        // The content grows with the card just placed, so the scroll range fits what is built so
        // far; it does not get lower than the visible area. 340 is the card's 333 plus a small
        // space below.
        m_content->resize(width, qMax(height, position.y() + sy(340)));
        // The first cards show while the rest are built.
        QCoreApplication::processEvents();
        if (!self)
            return;
    }
    m_scroller->show();
    m_loading = false;
    // The cards were built as offered gifts; this turns those that are installed into "Open"
    // cards.
    refreshInstalledStates();
}

// Reads the user's rows and keys them by application id. Columns are numbered in select order: 0
// labtext, 1 activityname, which holds the package folder in stored form, 2 packagename, 3 appid.
QHash<QString, QString> MGiftWidget::installedPackages(const QString &userId)
{
    QHash<QString, QString> installed;
    MDatabaseManager db;
    db.selectEach(QStringLiteral("select labtext, activityname, packagename, appid from appinfo "
                                 "where uid = ? and type = 'tpa'"),
                  {userId}, [&installed](const MDatabaseManager::Row &row) {
                      const QString appId = row.text(3);
                      const QString folder = MPackageFolders::fromStoredForm(row.text(1));
                      // For an id with several rows, the first one read whose folder exists wins;
                      // a row with a missing folder does not block a later one.
                      if (!appId.isEmpty() && !installed.contains(appId) && QFileInfo(folder).isDir()) {
                          installed.insert(appId, MDatabaseManager::packRow({row.text(0), row.text(1), row.text(2)})
                                                      + QStringLiteral("::") + appId);
                      }
                      return true;
                  });
    return installed;
}

// A button's object name is the state of its card: the download key means offered, "button<id>"
// means in transfer, and an installed-package text means it can be opened. Code that changes a
// card's state must change this name with it.
void MGiftWidget::refreshInstalledStates()
{
    if (m_cards.isEmpty())
        return;
    const QHash<QString, QString> installed = installedPackages(g_tarvelUid.value());
    for (const Card &card : qAsConst(m_cards)) {
        // The entries are guarded pointers, which turn null when the widgets are deleted.
        if (!card.button || !card.status)
            continue;
        const QString name = card.button->objectName();
        // A gift on its way (waiting, downloading, installing) follows its transfer.
        if (name == QStringLiteral("button%1").arg(card.gift.id))
            continue;
        const QString package = installed.value(card.gift.id);
        const QString key = card.gift.downloadKey();
        if (!package.isEmpty())
            showCardState(card.button, card.status, package, true, QT_TR_NOOP("Open"));
        else if (name != key)
            showCardState(card.button, card.status, key, false, QT_TR_NOOP("Start Install"));
    }
}

void MGiftWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The page shown again: packages may have been installed or removed meanwhile.
    if (m_built && !m_loading)
        refreshInstalledStates();
}

// Builds one card from child widgets of a background label. The object names end in the gift's id,
// so cardWidget can find the parts again; renaming one breaks that lookup. Sizes are in design
// units, scaled by sx and sy.
void MGiftWidget::buildCard(const GiftRecord &gift, const QPoint &position, const QString &pictureFolder)
{
    auto *card = new QLabel(m_content);
    card->setGeometry(position.x(), position.y(), sx(228), sy(333));
    card->setScaledContents(true);
    card->setPixmap(QPixmap(themePicture(QStringLiteral("image/web_icon_backgr.png"))));
    card->show();

    auto *badge = new MScrollItem(card);
    badge->setGeometry(sx(0), sy(10), sx(135), sx(34));
    const QRect badgeRect(0, 0, sx(135), sy(34));
    badge->setPixmap(themePicture(QStringLiteral("image/specialgift_titlebar.png")), badgeRect);
    badge->setText(gift.type(), badgeRect);
    badge->setStyleSheet(QStringLiteral("background-color:transparent; color:white; font:%1px").arg(sx(22)));
    badge->show();

    auto *install = new MScrollItem(card);
    // This name marks the card as offered and carries what a download needs: downloadAddress takes
    // its parts from it.
    install->setObjectName(gift.downloadKey());
    install->setGeometry(sx(157), sy(260), sx(66), sx(66));
    setButtonPicture(install, QStringLiteral("image/special_button.png"));
    install->setStyleSheet(QStringLiteral("background-color:transparent;"));
    install->show();
    install->setAnimationEnabled(true);
    install->setAnimationOffset(-2);
    connect(install, &MScrollItem::clicked, this, &MGiftWidget::onInstallBtnClicked);
    // The status label does not exist yet and is filled in a few lines below. No events are
    // processed in between, so no other method sees the half-filled entry.
    m_cards.append({gift, install, nullptr});

    auto *status = new QLabel(card);
    status->setObjectName(QStringLiteral("install%1").arg(gift.id));
    status->setGeometry(sx(20), sy(285), sx(124), sy(30));
    status->setWordWrap(true);
    status->setTextFormat(Qt::PlainText);
    setStatus(status, QT_TR_NOOP("Start Install"));
    m_cards.last().status = status;
    status->setStyleSheet(QStringLiteral("background-color:transparent; color:#2e4701; font:%1px;").arg(sx(22)));
    status->show();

    // Lies at the same place as the status label, so it starts hidden and the two are meant to be
    // shown in turn.
    auto *progress = new QProgressBar(card);
    progress->setObjectName(QStringLiteral("progress%1").arg(gift.id));
    progress->setGeometry(sx(20), sy(285), sx(124), sy(15));
    progress->setStyleSheet(QStringLiteral("QProgressBar {border: 1px solid #79a5ce; border-radius: 4px; "
                                           "text-align: center; font:%1px}").arg(sx(12)));
    progress->setRange(0, 100);
    progress->hide();

    auto *icon = new QLabel(card);
    icon->setObjectName(QStringLiteral("icon%1").arg(gift.id));
    icon->setGeometry(sx(62), sy(70), sx(92), sy(92));
    icon->setScaledContents(true);
    const QString defaultIcon = themePicture(QStringLiteral("image/vudodorerodozu.png"));
    if (gift.facePath.isEmpty()) {
        icon->setPixmap(QPixmap(defaultIcon));
    } else {
        const QString task = pictureFolder + QStringLiteral("::") + gift.facePath;
        const QString local = MPictureCache::localPath(task);
        QPixmap cached;
        // The cached file must also load as a picture; a damaged one is fetched again like a
        // missing one.
        if (!local.isEmpty() && QFile::exists(local) && cached.load(local)) {
            icon->setPixmap(cached);
        } else {
            // The default icon stands in until itemDrawPicture finds this label under the picture
            // address, which is why the address is the key and not the gift's id.
            icon->setPixmap(QPixmap(defaultIcon));
            m_pictureThread->addTask(task);
            m_iconLabels.insert(gift.facePath, icon);
        }
    }
    icon->show();

    const QString textStyle = QStringLiteral("background-color:transparent; font:%1px;").arg(sx(22));
    auto *title = new QLabel(card);
    title->setGeometry(sx(24), sy(200), sx(180), sy(25));
    title->setWordWrap(true);
    // The title comes from the service; plain text format shows markup in it as written instead of
    // letting the label guess and render it.
    title->setTextFormat(Qt::PlainText);
    title->setText(gift.title);
    title->setStyleSheet(textStyle);
    title->show();

    auto *line = new QLabel(card);
    line->setGeometry(sx(24), sy(194), sx(180), sy(2));
    line->setStyleSheet(QStringLiteral("background-color:black;"));
    line->show();

    auto *source = new QLabel(card);
    source->setGeometry(sx(24), sy(230), sx(180), sy(25));
    source->setWordWrap(true);
    source->setTextFormat(Qt::PlainText);
    // Keeps the code and not the finished text, since the text has to be made again from it when
    // the language changes.
    source->setProperty(kGiftFrom, gift.from);
    source->setText(fromText(gift.from));
    source->setStyleSheet(textStyle);
    source->show();
}

void MGiftWidget::setButtonPicture(MScrollItem *button, const QString &picture)
{
    button->setPixmap(themePicture(picture), QRect(0, 0, sx(66), sy(66)));
}

// The text must be marked with QT_TR_NOOP where it is written, because the translation tools
// cannot see a string passed to tr() in a variable. The property holds its own copy, so it does
// not depend on the caller's pointer.
void MGiftWidget::setStatus(QLabel *status, const char *text)
{
    status->setProperty(kStatusText, QByteArray(text));
    status->setText(tr(text));
    status->show();
}

QString MGiftWidget::fromText(const QString &code)
{
    return tr("From: %1").arg(sourceName(code));
}

void MGiftWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    // The search goes through nested children too and so reaches the labels inside the cards.
    // Labels with neither property and another name keep their text.
    const QList<QLabel *> labels = findChildren<QLabel *>();
    for (QLabel *label : labels) {
        const QByteArray status = label->property(kStatusText).toByteArray();
        if (!status.isEmpty())
            label->setText(tr(status.constData()));
        const QVariant from = label->property(kGiftFrom);
        // Tests for the property and not for an empty code, so a card whose gift names no source
        // still gets its "From:" line translated.
        if (from.isValid())
            label->setText(fromText(from.toString()));
        if (label->objectName() == QLatin1String("emptylabel"))
            label->setText(tr("No gifts here yet"));
    }
}

void MGiftWidget::itemDrawPicture(const QString &url, const QByteArray &bytes)
{
    // An address with no entry gives a null pointer, as does a label that has been deleted; both
    // are ignored.
    const QPointer<QLabel> label = m_iconLabels.value(url);
    if (!label)
        return;
    QPixmap picture;
    // Bytes that are not a readable picture leave the default icon in place.
    if (picture.loadFromData(bytes))
        label->setPixmap(picture);
}

// ---- opening and leaving -----------------------------------------------------------------

void MGiftWidget::openGift()
{
    auto *button = qobject_cast<QWidget *>(sender());
    if (!button)
        return;
    const QString entry = MDatabaseManager::splitInstalledEntry(button->objectName()).first;
    QString folder = entry;
    // An entry that ends in ".tpa" is treated as a packed row and the folder is one of its fields;
    // otherwise the entry itself is taken as the folder.
    if (entry.endsWith(QLatin1String(".tpa")))
        folder = MDatabaseManager::rowField(entry, 2);
    folder = MPackageFolders::fromStoredForm(folder);
    // Checked after both forms have been brought to a real path, so nothing but a path ending in
    // "tpa" reaches startPackage.
    if (!folder.endsWith(QLatin1String("tpa"))) {
        MLOG_DEBUG() << "not a package folder:" << mlogPrintable(folder);
        return;
    }
    MAppManager::startPackage(folder);
}

void MGiftWidget::onBack()
{
    // initScrollWidget may still be running below this call on the stack, so leaving waits until
    // the cards are built.
    if (m_loading)
        return;
    if (QWidget *parent = parentWidget())
        parent->setFocus(Qt::ActiveWindowFocusReason);
    close();
    // Code 1 tells the receiver that downloads are still running, 0 that none are. The signal is
    // the last step, so nothing here uses the page after the receiver has acted on it.
    emit closeSignal(m_runningDownloads != 0 ? 1 : 0);
}

void MGiftWidget::keyReleaseEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Backspace:
    case Qt::Key_Close:
        onBack();
        break;
    default:
        // The base class ignores the event, which passes the key on to the parent widget.
        QWidget::keyReleaseEvent(event);
        break;
    }
}

void MGiftWidget::paintEvent(QPaintEvent *)
{
    // The picture is loaded at the first paint and kept, then stretched to the page's size at each
    // paint. If loading fails it stays null and is tried again at the next paint.
    if (m_background.isNull())
        m_background.load(themePicture(QStringLiteral("image/gift_background.jpg")));
    QPainter painter(this);
    painter.drawPixmap(rect(), m_background);
}

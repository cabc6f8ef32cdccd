/*
 * Lets the parents keep a list of favorite websites: two fields and an add key on top, a scrolling
 * list below, with the database behind it. Building the widget ends in showScrollWidget, which
 * reads the stored rows and makes a pair of widgets for each through addRow. Adding checks the
 * typed address, stores it and only then appends a row; removing and opening learn their site from
 * the clicked widget through maps. The row lists, the maps, the row count and the known addresses
 * describe the same rows and must change together. The maps hold addresses in stored form, while
 * the duplicate check uses the plain, normalized form.
 */
#include "mwebsitemanager.h"

#include "mcategoryids.h"
#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mlog.h"
#include "mpackagefolders.h"
#include "mplatformplugin.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "mvscrollwidget.h"
#include "mwebpageopener.h"
#include "qmyedit.h"
#include "slidingmessage.h"
#include "themepicture.h"

#include <QEvent>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {
// Gray text is a hint and black text is typing; the reset look is a hint on solid white. styled()
// fills in the font size, so none of these can be used as it stands.
const char kHintStyle[] = "QLineEdit{border-image:url(); background-color:rgba(255, 255, 255, 128); "
                          "border-radius:5px; font:%1px;color:gray;}";
const char kTypingStyle[] = "QLineEdit{border-image:url(); background-color:rgba(255, 255, 255, 128); "
                            "border-radius:5px; font:%1px;color:black;}";
const char kResetStyle[] = "QLineEdit{border-image:url(); background-color:white; border-radius:5px; "
                           "font:%1px;color:gray;}";
const char kRowTextStyle[] = "QWidget{border-image:url(); background-color:transparent;font:%1px;}";
const char kMessageStyle[] =
    "QWidget{border-image:url(); background-color:qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, "
    "stop:0 rgba(0, 162, 255, 255), stop:0.465909 rgba(118, 201, 255, 255), stop:1 rgba(241, 252, 255, "
    "255));border-radius:8px;font:%1px;}";
const char kHintShown[] = "hintShown";   // the hint a field was last given

QString imagePicture(const QString &name)
{
    return themePicture(QStringLiteral("image/") + name);
}

// One database call on a fresh manager, released afterwards.
template <class Call>
auto withDatabase(QObject *parent, Call call)
{
    auto *db = new MDatabaseManager(parent);
    // The result is taken by value before the database closes. A call therefore has to return
    // something, and nothing that points into the manager.
    auto result = call(*db);
    db->closeDatabase();
    db->deleteLater();
    return result;
}
} // namespace

MWebSiteManager::MWebSiteManager(QWidget *parent)
    : QWidget(parent)
{
    // The scale comes first because initWidget sizes everything with sx() and sy(). The category
    // must be known by then too, as the list is read with it.
    initScale(1200, 720);
    QMap<QString, QString> ids;
    getLocalizedCategoryIds(197, ids);
    QString locale;
    getLocaleName(locale);
    // A locale without an entry in the map falls back to the fixed id.
    m_categoryId = ids.value(locale, QStringLiteral("5573"));
    setFocus();
    // With click focus, a click beside the fields takes the focus away from them, and the
    // focus-out slots can put an empty field's hint back.
    setFocusPolicy(Qt::ClickFocus);
    initWidget();
}

// Takes the scale as given and keeps the fallback category, asking neither the desktop nor the
// locale. initWidget runs last, as it needs both.
MWebSiteManager::MWebSiteManager(const ScreenScaleData &scale, QWidget *parent)
    : QWidget(parent)
    , xScale(scale.xScale)
    , yScale(scale.yScale)
    , screenWidth(scale.screenWidth)
    , screenHeight(scale.screenHeight)
    , m_categoryId(QStringLiteral("5573"))
{
    setFocusPolicy(Qt::ClickFocus);
    initWidget();
}

void MWebSiteManager::initScale(int designWidth, int designHeight)
{
    const ScreenScaleData scale = ScreenScaleData::fromWebSite(
        ScreenScaleData::desktopDpiY(), ScreenScaleData::desktopSize(), designWidth, designHeight);
    xScale = scale.xScale;
    yScale = scale.yScale;
    screenWidth = scale.screenWidth;
    screenHeight = scale.screenHeight;
}

bool MWebSiteManager::isValidUrl(const QString &url)
{
    // The whole text has to match: an optional scheme, a host ending in a dot and 2 to 4 letters,
    // then an optional port and path. "example.com:8080/a" passes and "localhost" does not, having
    // no dot. The file prefix is compared in lower case, so callers normalize first.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
        "((http[s]{0,1}|file|ftp|rtsp|rtsp|igmp|file|rtspt|rtspu)://){0,1}[a-zA-Z0-9\\.\\-]+\\.([a-zA-Z]{2,4})"
        "(:\\d+)?(/[a-zA-Z0-9\\.\\-~!@#$%^&*+?:_/=<>]*)?")));
    return url.startsWith(QLatin1String("file://")) || pattern.match(url).hasMatch();
}

QString MWebSiteManager::normalizedUrl(const QString &typed)
{
    static const QRegularExpression scheme(QStringLiteral("^[a-zA-Z][a-zA-Z0-9+.\\-]*://"));
    static const QRegularExpression hostEnd(QStringLiteral("[/?#]"));
    QString url = typed.trimmed();
    // hostStart moves past the scheme and the user name as they are found. "Example.COM/Docs" has
    // neither, so it stays 0, the host ends at 11, and the result is "example.com/Docs": the path
    // keeps its case because it may matter to the server.
    int hostStart = 0;
    const QRegularExpressionMatch match = scheme.match(url);
    if (match.hasMatch()) {
        hostStart = match.capturedLength();
        url.replace(0, hostStart, url.left(hostStart).toLower());
        if (url.startsWith(QLatin1String("file://")))
            return url;   // a path, not a host
    }
    // The search begins after the scheme, so its own slashes are not taken for the start of the
    // path.
    int end = url.indexOf(hostEnd, hostStart);
    if (end < 0)
        end = url.size();
    // A user name before "@" keeps its case; the host and port after it do not have one.
    const int at = url.lastIndexOf(QLatin1Char('@'), end - 1);
    if (at >= hostStart)
        hostStart = at + 1;
    url.replace(hostStart, end - hostStart, url.mid(hostStart, end - hostStart).toLower());
    return url;
}

// Has three outcomes: an address without a scheme gets http in front, an http or https one comes
// back unchanged, and any other scheme gives an empty string, which openBrowser takes as a
// refusal.
QString MWebSiteManager::browserUrl(const QString &url)
{
    // Only "scheme://" counts as a scheme: "example.com:8080" is a host with a port.
    static const QRegularExpression scheme(QStringLiteral("^([a-zA-Z][a-zA-Z0-9+.\\-]*)://"));
    const QRegularExpressionMatch match = scheme.match(url);
    if (!match.hasMatch())
        return QStringLiteral("http://") + url;
    const QString name = match.captured(1).toLower();
    if (name == QLatin1String("http") || name == QLatin1String("https"))
        return url;
    return QString();
}

QString MWebSiteManager::styled(const char *style) const
{
    return QString::fromLatin1(style).arg(sx(25));
}

void MWebSiteManager::initWidget()
{
    // The parent's size is read once, here, so the parent should have its final size before this
    // widget is made. Without a parent the screen's size is used.
    const QSize size = parentWidget() ? parentWidget()->size() : QSize(screenWidth, screenHeight);
    setGeometry(0, 0, size.width(), size.height());
    m_rootWidget = new QWidget(this);
    m_rootWidget->setGeometry(0, 0, size.width(), size.height());
    // The text fields' menus are children too: they keep a background their words show on.
    m_rootWidget->setStyleSheet(QStringLiteral("QWidget{background-color:transparent;} "
                                               "QMenu{background-color:white; color:black;} "
                                               "QMenu::item:selected{background-color:#9fb6cc;}"));
    m_rootWidget->show();
    const int rootW = size.width();
    const int rootH = size.height();

    auto *topBar = new QLabel(m_rootWidget);
    topBar->setStyleSheet(
        QStringLiteral("QWidget{border-image:url(%1);}").arg(imagePicture(QStringLiteral("settings_webmanage_topbar.jpg"))));
    topBar->setGeometry((rootW - sx(1070)) / 2, sy(40), sx(1070), sy(80));

    m_urlEdit = new QMyEdit(m_rootWidget);
    m_urlEdit->setObjectName(QStringLiteral("urledit"));
    m_urlEdit->setGeometry(topBar->x() + sx(10), sy(50), sx(590), sy(60));
    m_urlEdit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setHint(m_urlEdit, tr("Website (URL)"), styled(kHintStyle));
    connect(m_urlEdit, &QMyEdit::focusIn, this, &MWebSiteManager::lineEditFocusInSlot);
    connect(m_urlEdit, &QMyEdit::focusOut, this, &MWebSiteManager::lineEditFocusOutSlot);
    connect(m_urlEdit, &QMyEdit::returnPressed, this, &MWebSiteManager::addToSql);

    m_nameEdit = new QMyEdit(m_rootWidget);
    m_nameEdit->setObjectName(QStringLiteral("nameedit"));
    // The fields fill the bar from left to right: at scale 1, 10 + 590 + 10 + 390 + 10 + 60 gives
    // its full width of 1070, the last 60 being the add key. A change to one width has to be taken
    // from another.
    m_nameEdit->setGeometry(m_urlEdit->x() + m_urlEdit->width() + sx(10), sy(50), sx(390), sy(60));
    m_nameEdit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setHint(m_nameEdit, tr("Website Name"), styled(kHintStyle));
    connect(m_nameEdit, &QMyEdit::focusIn, this, &MWebSiteManager::nameEditFocusInSlot);
    connect(m_nameEdit, &QMyEdit::focusOut, this, &MWebSiteManager::nameEditFocusOutSlot);
    connect(m_nameEdit, &QMyEdit::returnPressed, this, &MWebSiteManager::addToSql);

    auto *listBackground = new QLabel(m_rootWidget);
    listBackground->setStyleSheet(
        QStringLiteral("QWidget{border-image:url(%1);}").arg(imagePicture(QStringLiteral("settings_webmanage_backgr.jpg"))));
    listBackground->setGeometry((rootW - sx(1070)) / 2, sy(130), sx(1070), rootH - sy(160));
    // Both pictures go to the bottom of the stack, so the fields made before the list background
    // are not covered by it.
    listBackground->lower();
    topBar->lower();

    auto *add = new MScrollAnimItem(m_rootWidget);
    add->setObjectName(QStringLiteral("addbtn"));
    add->setStyleSheet(QStringLiteral("QWidget{border-image:url(); background-color:transparent;}"));
    add->setGeometry(m_nameEdit->x() + m_nameEdit->width() + sx(10), sy(50), sy(60), sy(60));
    add->setPixmap(imagePicture(QStringLiteral("add.png")));
    add->setAnimationOffset(-3);
    add->setAnimationEnabled(true);
    connect(add, &MScrollAnimItem::clicked, this, &MWebSiteManager::addToSql);

    showScrollWidget();
}

void MWebSiteManager::showScrollWidget()
{
    // The lists and maps hold pointers to widgets of the old content, so they are emptied before
    // that content is released.
    m_rowList.clear();
    m_overlayList.clear();
    m_overlayMap.clear();
    m_urlMap.clear();
    m_deleteMap.clear();
    m_dbList.clear();
    m_siteUrls.clear();
    if (m_contentWidget) {
        m_contentWidget->close();
        m_contentWidget->deleteLater();
    }
    m_scrollWidget = new MVScrollWidget(false, m_rootWidget);
    const QString uid = g_tarvelUid.value();
    withDatabase(this, [&](MDatabaseManager &db) {
        return db.selectRecoderFromWebsiteFavorite(m_dbList, m_categoryId, uid);
    });
    MLOG_DEBUG() << "=====dbList" << m_dbList.size();
    const int rootW = m_rootWidget->width();
    const int rootH = m_rootWidget->height();
    m_scrollWidget->setFixedSize(sx(1060), rootH - sy(215));
    m_scrollWidget->move((rootW - sx(1060)) / 2, sy(160));
    m_count = m_dbList.size();
    m_contentWidget = new QWidget(m_scrollWidget);
    m_contentWidget->setStyleSheet(QStringLiteral("background-color:transparent"));
    for (int i = 0; i < m_dbList.size(); ++i) {
        const QStringList fields = MDatabaseManager::splitRow(m_dbList.at(i));
        // The name is turned back into plain text for display, while the address stays in stored
        // form, because the row's maps hand it back to the database on removal. A field missing
        // from the row reads as empty.
        const QString name = MPackageFolders::fromStoredForm(fields.value(0));
        const QString url = fields.value(1);
        addRow(i, url, name);
        // Stored addresses are normalized as well, so one saved as "Example.COM" is still
        // recognized when "example.com" is typed.
        m_siteUrls.append(normalizedUrl(MPackageFolders::fromStoredForm(url)));
    }
    m_contentWidget->resize(m_scrollWidget->width(), int(m_count * 100 * yScale + 15 * yScale));
    m_scrollWidget->setWidget(m_contentWidget);
    m_scrollWidget->show();
}

// A row's text on its one line: what does not fit ends in "…" (the site itself opens with its
// whole address).
void MWebSiteManager::setOneLine(QLabel *label, const QString &text)
{
    label->ensurePolished();   // the row's style sheet gives the font measured here
    // A margin of sx(10) is kept free at the right, and a label narrower than that gives 0 and not
    // a negative width.
    const int room = label->contentsRect().width() - sx(10);
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, std::max(0, room)));
}

// A row is two siblings: the row item with the delete key and the dividing lines, and an overlay
// with the texts and click areas. Both have to be moved and removed together, which m_overlayMap
// makes possible. Index i fixes the place: at scale 1, row 2 starts at 2 * 80 + 10 = 170.
void MWebSiteManager::addRow(int i, const QString &url, const QString &name)
{
    const int rowWidth = m_scrollWidget->width() - sx(10);
    auto *row = new MScrollItem(m_contentWidget);
    row->setObjectName(QStringLiteral("siterow"));
    row->setGeometry(sx(5), int(i * 80 * yScale + 10 * yScale), rowWidth, sy(80));

    auto *overlay = new QLabel(m_contentWidget);
    overlay->setGeometry(row->x(), row->y(), sx(1000), row->height());

    const QString textStyle = styled(kRowTextStyle);
    auto *urlLabel = new QLabel(overlay);
    urlLabel->setObjectName(QStringLiteral("urllabel"));
    urlLabel->setStyleSheet(textStyle);
    urlLabel->setTextFormat(Qt::PlainText);
    urlLabel->setGeometry(sx(20), 0, sx(500), overlay->height());
    urlLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setOneLine(urlLabel, url);
    // The click area is made after the label and has the same geometry, so it lies on top and
    // receives the click.
    auto *urlArea = new MScrollItem(overlay);
    urlArea->setObjectName(QStringLiteral("urlarea"));
    urlArea->setGeometry(urlLabel->geometry());
    connect(urlArea, &MScrollItem::clicked, this, &MWebSiteManager::openBrowser);

    auto *nameLabel = new QLabel(overlay);
    nameLabel->setObjectName(QStringLiteral("namelabel"));
    nameLabel->setStyleSheet(textStyle);
    nameLabel->setTextFormat(Qt::PlainText);
    nameLabel->setGeometry(urlLabel->x() + urlLabel->width(), 0, sx(400), overlay->height());
    nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setOneLine(nameLabel, name);
    auto *nameArea = new MScrollItem(overlay);
    nameArea->setGeometry(nameLabel->geometry());

    auto *remove = new MScrollItem(row);
    remove->setObjectName(QStringLiteral("deletebtn"));
    const int buttonWidth = sx(20) + overlay->height();
    remove->resize(buttonWidth, overlay->height());
    remove->setPixmap(imagePicture(QStringLiteral("webdelete.png")), QRect(sx(15), sy(10), sy(60), sy(60)));
    remove->move(rowWidth - buttonWidth, 0);
    connect(remove, &MScrollItem::clicked, this, &MWebSiteManager::removeItem);

    auto *dark = new QLabel(row);
    dark->setStyleSheet(QStringLiteral("background-color:#7e7d7d;"));
    // The dark and the light line share the last 4 of the row's 80 units, at 76 and 78, and look
    // like a groove between rows.
    dark->setGeometry(sx(2), sy(76), rowWidth - sx(4), sy(2));
    auto *light = new QLabel(row);
    light->setStyleSheet(QStringLiteral("background-color:#f9f8f8;"));
    light->setGeometry(sx(2), sy(78), rowWidth - sx(4), sy(2));

    // The keys are the very widgets that send clicked(), so a slot can get from sender() to its
    // address.
    m_deleteMap.insert(remove, url);
    m_urlMap.insert(urlArea, url);
    m_overlayMap.insert(row, overlay);
    m_rowList.append(row);
    m_overlayList.append(overlay);
    row->show();
    overlay->show();
}

QList<QWidget *> MWebSiteManager::deleteButtons() const
{
    // The maps are not kept in the order of the screen, so the rows are walked and each one's key
    // is looked up; the result runs from top to bottom.
    QList<QWidget *> buttons;
    for (QWidget *row : m_rowList) {
        for (auto it = m_deleteMap.cbegin(); it != m_deleteMap.cend(); ++it) {
            if (it.key()->parentWidget() == row)
                buttons.append(it.key());
        }
    }
    return buttons;
}

QList<QWidget *> MWebSiteManager::urlAreas() const
{
    QList<QWidget *> areas;
    for (QWidget *overlay : m_overlayList) {
        for (auto it = m_urlMap.cbegin(); it != m_urlMap.cend(); ++it) {
            if (it.key()->parentWidget() == overlay)
                areas.append(it.key());
        }
    }
    return areas;
}

// Each check returns before anything is stored, and what was typed stays in the fields for
// correction. The hint itself counts as text here, but its space and brackets fail the address
// check.
void MWebSiteManager::addToSql()
{
    // Normalizing first makes the later steps agree: the check, the comparison with m_siteUrls and
    // the stored text all see the same spelling.
    const QString url = normalizedUrl(m_urlEdit->text());
    const QString name = m_nameEdit->text();
    if (!isValidUrl(url)) {
        showMessageLabel(tr("URL Error!"));
        return;
    }
    // A site the client would never open (a file, an ftp or a stream address) is not kept.
    if (!MPlatformPlugin::webLinkUrl(url).isValid()) {
        showMessageLabel(tr("Only web pages (http or https) can be added."));
        return;
    }
    // A site is listed once: the whole address is compared with what the list holds now,
    // the scheme and the host without regard to case.
    if (m_siteUrls.contains(url))
        return;
    const QString uid = g_tarvelUid.value();
    const QString picture = imagePicture(QStringLiteral("IE_icon.png"));
    // The database comes before the list, so a row appears only for a site that was really saved.
    const bool stored = withDatabase(this, [&](MDatabaseManager &db) {
        return db.insertRecoderToWebsiteFavorite(QStringLiteral("-1"), m_categoryId, picture,
                                                 MPackageFolders::toStoredForm(name),
                                                 MPackageFolders::toStoredForm(url), uid);
    });
    if (!stored) {
        showMessageLabel(tr("The website could not be saved."));
        return;
    }
    // The old count is the new row's index, so it is raised afterwards: with 3 sites listed the
    // new one is row 3, at 3 * 80 + 10 = 250 at scale 1.
    addRow(m_count, MPackageFolders::toStoredForm(url), name);
    m_siteUrls.append(url);
    ++m_count;
    resetFields();
    m_contentWidget->resize(m_contentWidget->width(), m_contentWidget->height() + sy(80));
    showMessageLabel(tr("Add success!"));
}

void MWebSiteManager::showMessageLabel(const QString &text)
{
    // At -100 with a height of 100 the label sits just above the root's top edge; hideMessageLabel
    // sends it to the same height.
    SlidingMessage::show(m_messageLabel, m_rootWidget, styled(kMessageStyle),
                         QRect(sx(300), sy(-100), sx(500), sy(100)), text);
    QTimer::singleShot(1500, this, &MWebSiteManager::hideMessageLabel);
}

void MWebSiteManager::hideMessageLabel()
{
    SlidingMessage::slideOut(m_messageLabel, sy(-100));
}

void MWebSiteManager::removeItem()
{
    auto *button = qobject_cast<QWidget *>(sender());
    resetFields();
    if (!button || !m_deleteMap.contains(button))
        return;
    // take() removes the entry at once, so a second click on the same key finds nothing and stops
    // at the check above.
    const QString url = m_deleteMap.take(button);
    QWidget *row = button->parentWidget();
    const int d = m_rowList.indexOf(row);
    if (d < 0)
        return;
    auto *group = new QParallelAnimationGroup(this);
    // Each later row moves to where the one before it is. With rows at 10, 90 and 170, removing
    // the first sends 90 to 10 and 170 to 90. The lists must still hold the removed row here, as
    // its position is the first target.
    auto slideFrom = [group](const QList<QWidget *> &list, int from) {
        for (int k = from + 1; k < list.size(); ++k) {
            auto *move = new QPropertyAnimation(list.at(k), "pos");
            move->setDuration(100);
            move->setStartValue(list.at(k)->pos());
            move->setEndValue(list.at(k - 1)->pos());
            group->addAnimation(move);
        }
    };
    slideFrom(m_rowList, d);
    QWidget *overlay = m_overlayMap.take(row);
    const int o = m_overlayList.indexOf(overlay);
    if (o >= 0)
        slideFrom(m_overlayList, o);
    group->start(QAbstractAnimation::DeleteWhenStopped);

    // The count follows the list, so the next added row lands right below the last one.
    m_rowList.removeAt(d);
    m_count = m_rowList.size();
    row->hide();
    m_contentWidget->resize(m_contentWidget->width(), m_contentWidget->height() - sy(80));
    if (overlay) {
        // Entries whose click area lies in this overlay go before the overlay does, otherwise the
        // map would keep pointers to deleted widgets.
        for (auto it = m_urlMap.begin(); it != m_urlMap.end();) {
            it = it.key()->parentWidget() == overlay ? m_urlMap.erase(it) : std::next(it);
        }
        m_overlayList.removeAll(overlay);
        overlay->hide();
        overlay->deleteLater();
    }
    // The clicked key is a child of this row and its signal is still being handled, so the row is
    // deleted later and not here.
    row->deleteLater();
    // Forgetting the plain form lets the same site be added again; the database is given the
    // stored form, as it was read.
    m_siteUrls.removeAll(normalizedUrl(MPackageFolders::fromStoredForm(url)));
    const QString uid = g_tarvelUid.value();
    withDatabase(this, [&](MDatabaseManager &db) { return db.deleteRecoderFromWebsiteFavorite(url, uid); });
}

void MWebSiteManager::openBrowser()
{
    resetFields();
    auto *area = qobject_cast<QWidget *>(sender());
    // Only a click area still in the map leads anywhere; a direct call without a sender ends here.
    if (!area || !m_urlMap.contains(area))
        return;
    const QString stored = MPackageFolders::fromStoredForm(m_urlMap.value(area));
    MLOG_DEBUG() << "==url===" << stored;
    const QString url = browserUrl(stored);
    // A site that is no web address, or a machine without a web browser, is told.
    if (url.isEmpty())
        MWebPageOpener::refuse(stored, this);
    else
        MWebPageOpener::open(url, this);
}

// Text, look and remembered hint are set together. changeEvent compares the text with the
// remembered one to tell a hint from typing, so a hint should be shown through here.
void MWebSiteManager::setHint(QMyEdit *edit, const QString &hint, const QString &style)
{
    edit->setText(hint);
    edit->setStyleSheet(style);
    edit->setProperty(kHintShown, hint);
}

void MWebSiteManager::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    // A field still showing its hint shows it in the new language (and clears on a tap as
    // before); what the parents typed stays.
    const std::pair<QMyEdit *, QString> fields[] = {{m_urlEdit, tr("Website (URL)")},
                                                    {m_nameEdit, tr("Website Name")}};
    // The words above are already in the new language, while the property still holds the old
    // hint, which is what the field shows if nobody typed. Text and property both move on, so the
    // next change works the same way.
    for (const auto &field : fields) {
        QMyEdit *edit = field.first;
        if (edit && edit->text() == edit->property(kHintShown).toString()) {
            edit->setText(field.second);
            edit->setProperty(kHintShown, field.second);
        }
    }
}

void MWebSiteManager::resetFields()
{
    // Whatever was typed is dropped: this runs after a successful add and also when a site is
    // opened or a delete key is clicked.
    setHint(m_urlEdit, tr("Website (URL)"), styled(kResetStyle));
    setHint(m_nameEdit, tr("Website Name"), styled(kResetStyle));
}

void MWebSiteManager::lineEditFocusInSlot()
{
    // A field showing its hint is emptied for typing; anything else is the parents' text and
    // stays. The comparison uses the current language, which works because changeEvent rewrites a
    // shown hint.
    if (m_urlEdit->text().compare(tr("Website (URL)"), Qt::CaseInsensitive) == 0) {
        m_urlEdit->clear();
        m_urlEdit->setStyleSheet(styled(kTypingStyle));
    }
}

void MWebSiteManager::lineEditFocusOutSlot()
{
    // Only an empty field gets its hint back, so leaving a half-typed address does not lose it.
    if (m_urlEdit->text().isEmpty())
        setHint(m_urlEdit, tr("Website (URL)"), styled(kHintStyle));
}

void MWebSiteManager::nameEditFocusInSlot()
{
    if (m_nameEdit->text().compare(tr("Website Name"), Qt::CaseInsensitive) == 0) {
        m_nameEdit->clear();
        m_nameEdit->setStyleSheet(styled(kTypingStyle));
    }
}

void MWebSiteManager::nameEditFocusOutSlot()
{
    if (m_nameEdit->text().isEmpty())
        setHint(m_nameEdit, tr("Website Name"), styled(kHintStyle));
}

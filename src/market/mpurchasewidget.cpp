/*
 * Lays out the offers page and then an overlay above it, both from one "@?@"-separated info string
 * and scaled from a 1600 x 960 design. Child widgets are tied to their handlers by object name:
 * btnClicked() tells its senders apart by it, and writeTexts() uses it to refill labels and
 * buttons after a language change. Tapping "buy" only sets a flag; the key release that closes the
 * dialog then fetches the role through refreshRole(), which emits updateData() if it differs from
 * the one in g_userRole.
 */
#include "mpurchasewidget.h"

#include "mglobal.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mplatformplugin.h"
#include "mscrollanimitem.h"
#include "mserviceconfig.h"
#include "mservicereply.h"
#include "msigneduser.h"
#include "screenscaledata.h"
#include "themepicture.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>

QString g_userRole;

namespace {

const QString kFieldSeparator = QStringLiteral("@?@");
const QString kDefaultAdvert = QStringLiteral(":/image/purchase_ad.jpg");
// Upper limit in milliseconds for the role request, which the closing key release waits for.
const int kRoleTimeoutMs = 6000;

struct OfferDefault
{
    const char *name;
    const char *price;
    int top;
};

// Indexed by offer position; the last number is the row's top in the 960-high design. The names
// are only marked for translation here and are translated where they are used, so they follow the
// current language.
const OfferDefault kOfferDefaults[3] = {
    {QT_TRANSLATE_NOOP("QObject", "Monthly"), "6.99$", 560},
    {QT_TRANSLATE_NOOP("QObject", "3 months"), "14.99$", 660},
    {QT_TRANSLATE_NOOP("QObject", "1 year + FULL ACCESS"), "39.99$", 740},
};

const struct {
    const char *name;
    const char *text;
    int left;
} kButtons[] = {{"okbtn", QT_TRANSLATE_NOOP("QObject", "Go to Pay"), 1000},
                {"cancelbtn", QT_TRANSLATE_NOOP("QObject", "Cancel"), 1300}};

// The picture with words in the language on screen; the Chinese one stands in for a missing one.
QString wordPicture(const QString &stem)
{
    return languagePicture(QStringLiteral(":/image/%1_zh.png").arg(stem));
}

} // namespace

// ---- info string ---------------------------------------------------------------------------

QList<MPurchaseWidget::Offer> MPurchaseWidget::parseOffers(const QString &info)
{
    const QStringList fields = info.split(kFieldSeparator);
    QList<Offer> offers;
    // The result always has three entries, absent offers included, so an index means the same row
    // in kOfferDefaults, in the button group and in the label names.
    for (int i = 0; i < 3; ++i) {
        Offer offer;
        const int field = 3 + i;
        offer.present = field < fields.size() && !fields.at(field).isEmpty();
        const QStringList parts = offer.present ? fields.at(field).split(QLatin1Char(':')) : QStringList();
        // value() gives an empty string for a missing part, so a short field falls through to the
        // defaults. "a:Monthly:5:$:Intro" yields the name "Monthly", the price "5$" and the text
        // "Intro"; part 0 is not read. A colon inside the introduction would cut it short, since
        // only part 4 is taken.
        offer.name = parts.value(1);
        offer.price = parts.value(2);
        // The unit is joined only to a price from the info string; the default prices already
        // carry theirs.
        if (!offer.price.isEmpty() && !parts.value(3).isEmpty())
            offer.price += parts.value(3);
        offer.text = parts.value(4);
        if (offer.name.isEmpty())
            offer.name = QCoreApplication::translate("QObject", kOfferDefaults[i].name);
        if (offer.price.isEmpty())
            offer.price = QString::fromLatin1(kOfferDefaults[i].price);
        offers << offer;
    }
    return offers;
}

bool MPurchaseWidget::isDeletablePicture(const QString &path)
{
    const QFileInfo file(path);
    // A leading colon marks a Qt resource, which is no file on disk. The link test stands apart
    // because isFile() follows links.
    if (path.isEmpty() || path.startsWith(QLatin1Char(':')) || file.isSymLink() || !file.isFile())
        return false;
    const QString root = QFileInfo(getDataRootPath()).canonicalFilePath();
    // The canonical folder has its links resolved, so a "picture" link that leads elsewhere is
    // judged by its target and not by its own name.
    const QFileInfo folder(file.canonicalPath());
    if (root.isEmpty() || folder.fileName() != QLatin1String("picture"))
        return false;
    // The slash demands a place strictly below the root and keeps out a sibling whose name merely
    // begins like it.
    return folder.canonicalFilePath().startsWith(root + QLatin1Char('/'));
}

QString MPurchaseWidget::advertPicture(const QString &info)
{
    const QStringList fields = info.split(kFieldSeparator);
    // Too few fields or an empty field 2 means no picture was named, so there is nothing to load
    // or delete.
    if (fields.size() <= 2 || fields.at(2).isEmpty())
        return languagePicture(kDefaultAdvert);
    const QString candidate = fields.at(2);
    // Loading the picture is the test itself: an existing file with damaged content gives a null
    // pixmap too and goes on to the removal check.
    if (!QPixmap(candidate).isNull())
        return candidate;
    // A broken download is removed so the next check fetches it again; a name that points
    // anywhere else is left alone.
    if (isDeletablePicture(candidate))
        QFile::remove(candidate);
    else
        MLOG_WARN() << "advert picture not removed: outside the picture folders";
    return languagePicture(kDefaultAdvert);
}

// ---- construction --------------------------------------------------------------------------

MPurchaseWidget::MPurchaseWidget(int modelId, const QString &info, QWidget *parent)
    : MPurchaseWidget(modelId, info, ScreenScaleData::desktopSize(), parent)
{
}

MPurchaseWidget::MPurchaseWidget(int modelId, const QString &info, const QSize &desktop, QWidget *parent)
    : QWidget(parent)
    , m_modelId(modelId)
    , m_info(info)
{
    build(desktop);
}

MPurchaseWidget::~MPurchaseWidget() = default;

void MPurchaseWidget::build(const QSize &desktop)
{
    // The order matters: sx() and sy() need the scales, and both pages use the advert path. The
    // overlay is created after the offers page and therefore lies on top of it. On 800 x 480 both
    // scales are 0.5, so sx(45) gives 22.
    m_desktop = desktop;
    m_sx = desktop.width() / 1600.0;
    m_sy = desktop.height() / 960.0;
    setGeometry(0, 0, desktop.width(), desktop.height());
    m_advertPicture = advertPicture(m_info);
    buildOffersPage();
    buildOverlay();
    setFocus(Qt::ActiveWindowFocusReason);
    // Connected to the application object, so it reports focus changes of all windows;
    // focusChangedSlot() does the filtering.
    connect(qApp, &QApplication::focusChanged, this, &MPurchaseWidget::focusChangedSlot);
}

void MPurchaseWidget::buildOffersPage()
{
    // Font sizes follow the width alone: at 1600 pixels this is 2, so the radio text is 32 pixels
    // and the label text 24.
    const double font = 2 * m_sx;
    auto *page = new QWidget(this);
    page->setGeometry(0, 0, m_desktop.width(), m_desktop.height());
    page->setStyleSheet(QStringLiteral("QWidget{background:rgba(231, 231, 231, 255);}"));

    auto *advert = new QWidget(page);
    advert->setGeometry(sx(45), sy(30), sx(1510), sy(526));
    advert->setStyleSheet(QStringLiteral("QWidget{border-image:url(%1);}").arg(m_advertPicture));

    auto *group = new QButtonGroup(page);
    group->setObjectName(QStringLiteral("timebtngroup"));
    group->setExclusive(true);
    const QList<Offer> offers = parseOffers(m_info);
    for (int i = 0; i < offers.size(); ++i) {
        const Offer &offer = offers.at(i);
        // An absent offer leaves its row empty; the other rows keep their fixed places.
        if (!offer.present)
            continue;
        auto *radio = new QRadioButton(offer.text, page);
        radio->setFocusPolicy(Qt::NoFocus);
        radio->setGeometry(sx(45), sy(kOfferDefaults[i].top), sx(300), sy(80));
        radio->setStyleSheet(
            QStringLiteral("QRadioButton{background:transparent; font:%1px}"
                           "QRadioButton::indicator{width:%2; height:%2}"
                           "QRadioButton::indicator::unchecked{image:url(:/image/unchecked.png)}"
                           "QRadioButton::indicator::checked{image:url(:/image/checked.png)}")
                .arg(int(16 * font))
                .arg(int(30 * m_sx)));
        // The id is the offer's index, so gaps left by absent offers do not shift the others.
        group->addButton(radio, i);
        radio->setChecked(i == 0);

        auto *label = new QLabel(page);
        // writeTexts() finds the label by this name; change both together.
        label->setObjectName(QStringLiteral("offer%1").arg(i));
        // QRect::right() is the last pixel inside: from x 45 with width 300 it is 344, so the
        // label starts at 345.
        label->setGeometry(radio->geometry().right() + 1, radio->y(), sx(1000), sy(80));
        label->setTextFormat(Qt::RichText);
        label->setStyleSheet(QStringLiteral("QLabel{background:transparent; font:%1px}").arg(int(12 * font)));
    }

    const QString buttonStyle = QStringLiteral(
        "QPushButton{background:rgba(100, 100, 100, 255); color:white; border:none; border-radius:10px; "
        "font:14px}QPushButton::hover{Background:rgba(58, 58, 58, 255); color:white}");
    for (const auto &b : kButtons) {
        auto *button = new QPushButton(page);
        // Read again by btnClicked() and writeTexts(), so a rename here must be carried over to
        // both.
        button->setObjectName(QLatin1String(b.name));
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(sx(b.left), sy(800), sx(250), sy(60));
        button->setStyleSheet(buttonStyle);
        connect(button, &QPushButton::clicked, this, &MPurchaseWidget::btnClicked);
    }
    // Runs last because it looks up the labels and buttons made above.
    writeTexts();
}

// The offers and the buttons in the current language: an offer's name or price the service
// gave stays, a default one is said again.
void MPurchaseWidget::writeTexts()
{
    // Parsed again on each call, so that default names come out in the language now active.
    const QList<Offer> offers = parseOffers(m_info);
    for (int i = 0; i < offers.size(); ++i) {
        // Null for an offer that was absent when the page was built.
        auto *label = findChild<QLabel *>(QStringLiteral("offer%1").arg(i));
        if (!label)
            continue;
        // The offer's texts come from the service: escaped, the markup is ours.
        const Offer &offer = offers.at(i);
        label->setText(QStringLiteral("<html>%1 <font size=\"4\" color=\"#cF0303\">%2 </font><b><font size=\"5\"; "
                                      "color=\"#cF0303\"> %3</font></b></html>")
                           .arg(offer.name.toHtmlEscaped(),
                                QCoreApplication::translate("QObject", "only").toHtmlEscaped(),
                                offer.price.toHtmlEscaped()));
    }
    for (const auto &b : kButtons) {
        if (auto *button = findChild<QPushButton *>(QLatin1String(b.name)))
            button->setText(QCoreApplication::translate("QObject", b.text));
    }
}

void MPurchaseWidget::buildOverlay()
{
    m_overlay = new QLabel(this);
    m_overlay->setObjectName(QStringLiteral("adlabel"));
    m_overlay->setGeometry(0, 0, m_desktop.width(), m_desktop.height());
    m_overlay->setScaledContents(true);
    m_overlay->setPixmap(QPixmap(QStringLiteral(":/image/paybackground.png")));

    // A child of the overlay, so it moves and hides with it and showDetails() can look it up
    // there.
    auto *text = new QLabel(m_overlay);
    text->setObjectName(QStringLiteral("adtext"));
    text->setGeometry(0, 0, m_desktop.width(), m_desktop.height());
    text->setScaledContents(true);
    text->setPixmap(QPixmap(wordPicture(QStringLiteral("paytext"))));

    const struct {
        const char *name;
        const char *picture;
        int side;
        int left;
    } items[] = {{"back", "learnmore", 260, 800}, {"buy", "becomemember", 300, 1100}};
    for (const auto &i : items) {
        auto *item = new MScrollAnimItem(QString(), m_overlay);
        item->setObjectName(QLatin1String(i.name));
        item->setStyleSheet(QStringLiteral("QWidget{background-color:transparent;}"));
        // Width and height both use the horizontal scale, which keeps the item square on other
        // screen shapes. At 1600 x 960 "back" is 260 wide at 800, 700 and "buy" is 300 wide at
        // 1100, 660.
        item->setGeometry(sx(i.left), m_desktop.height() - sy(i.side), sx(i.side), sx(i.side));
        item->setPixmap(wordPicture(QLatin1String(i.picture)));
        item->setAnimationEnabled(true);
        item->setAnimationOffset(-5);
        connect(item, &MScrollAnimItem::clicked, this, &MPurchaseWidget::btnClicked);
    }
}

// ---- buttons and closing -------------------------------------------------------------------

void MPurchaseWidget::btnClicked()
{
    // sender() is null when the slot is called directly; the empty name then matches no branch.
    const QString name = sender() ? sender()->objectName() : QString();
    if (name == QLatin1String("cancelbtn")) {
        close();
        if (parentWidget())
            parentWidget()->setFocus(Qt::ActiveWindowFocusReason);
    } else if (name == QLatin1String("back")) {
        // Hidden because its work is done: the details replace the introduction and there is no
        // way back to it.
        if (auto *item = qobject_cast<QWidget *>(sender()))
            item->hide();
        showDetails();
    } else if (name == QLatin1String("buy")) {
        // Nothing is requested yet; keyReleaseEvent() reads this flag when the dialog is left by
        // key.
        m_memberRequested = true;
    }
}

void MPurchaseWidget::showDetails()
{
    m_overlay->setPixmap(QPixmap(m_advertPicture));
    if (auto *text = m_overlay->findChild<QLabel *>(QStringLiteral("adtext")))
        text->hide();
    // Shrinks the item and moves it towards the lower right corner, so it covers less of the
    // advert: at 1600 x 960 it becomes 160 square at 1300, 800.
    if (auto *buy = m_overlay->findChild<MScrollAnimItem *>(QStringLiteral("buy")))
        buy->setGeometry(sx(1300), m_desktop.height() - sy(160), sx(160), sx(160));
}

void MPurchaseWidget::cmboxValueChanged(int index)
{
    Q_UNUSED(index)
}

void MPurchaseWidget::messageDalogExit(int code)
{
    Q_UNUSED(code)
}

// A null new widget means that no widget of the application holds the focus any more. A visible
// dialog then takes it back, while a move to another widget is left alone.
void MPurchaseWidget::focusChangedSlot(QWidget *old, QWidget *now)
{
    Q_UNUSED(old)
    if (now || !isVisible())
        return;
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void MPurchaseWidget::refreshRole()
{
    // The dialog may be destroyed while the request is waiting; the pointer turns null then, and
    // no member is touched afterwards.
    QPointer<MPurchaseWidget> self(this);
    MPlatformPlugin::getInstance()->showProgressDialog(QString(), nullptr);
    g_tarvelUid = getTarvelUid();
    const QString url = MServiceConfig::url(
        MServiceConfig::Account,
        QStringLiteral("users/tarveluserinfo/%1.json").arg(MNetworkHelper::encodeValue(g_tarvelUid.value())));
    QByteArray body;
    {
        // The inner scope destroys the helper before the progress dialog is dismissed.
        MNetworkHelper helper;
        body = helper.getDataByBlock(url, kRoleTimeoutMs);
    }
    MPlatformPlugin::getInstance()->dismissProgressDialog();
    const QVariantMap reply = MServiceReply::parseMap(body);
    // A reply that did not come keeps the name the pupil was shown so far.
    if (!reply.isEmpty())
        g_userName = MServiceReply::text(reply, QStringLiteral("zhName"));
    const QString role = MServiceReply::text(reply, QStringLiteral("role"));
    if (!self)
        return;
    // An empty role, as after a failed request, neither replaces the known one nor counts as a
    // change. The new role is stored before the signal, so a second read of the same role stays
    // silent.
    if (!role.isEmpty() && role != g_userRole) {
        g_userRole = role;
        emit updateData();
    }
}

// Escape and Close are the dialog's: their presses go no further, and a release closes it only
// after its own press here (not the release of a press a layer above took, nor a held key's
// repeats, which would reach the page under once the dialog has gone).
void MPurchaseWidget::keyPressEvent(QKeyEvent *event)
{
    if (!MCloseKeyPress::isCloseKey(event->key())) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Accepting keeps the press from the parent; the press is remembered so that its release can
    // be matched.
    event->accept();
    m_closeKey.press(event);
}

void MPurchaseWidget::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
    // The key test comes first, so releases of other keys never reach m_closeKey.
    if (!MCloseKeyPress::isCloseKey(event->key()) || !m_closeKey.release(event))
        return;
    if (m_memberRequested) {
        // A second guard besides the one in refreshRole(): that function returns normally even
        // when the dialog is gone, and slots of updateData() run inside it.
        QPointer<MPurchaseWidget> self(this);
        refreshRole();
        if (!self)
            return;
    }
    if (parentWidget())
        parentWidget()->setFocus(Qt::ActiveWindowFocusReason);
    close();
}

void MPurchaseWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The focus asked for while the dialog was still hidden does not reach its window: the
    // page that opened it would keep the keyboard once the window is active again.
    setFocus(Qt::ActiveWindowFocusReason);
}

void MPurchaseWidget::paintEvent(QPaintEvent *)
{
    // A QWidget subclass that paints itself must draw this primitive, or a style sheet set on it
    // shows no background.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void MPurchaseWidget::changeEvent(QEvent *event)
{
    // The base class handles the event first; writeTexts() then replaces the texts in place
    // without rebuilding the page.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        writeTexts();
}

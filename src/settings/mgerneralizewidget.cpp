/*
 * Builds the promotion screen in two steps: the constructor makes the title bar, and a zero timer
 * then starts the first page once control is back in the event loop. Both pages go through
 * fillContent, which waits for the reply and then shows either the text or an "empty" label. The
 * second page lies as a layer over the first, and onBack takes that layer away before it closes
 * the screen. Widgets find each other by object name, so the names set here tie the clicks, the
 * language change and the back key together.
 */
#include "mgerneralizewidget.h"

#include "mglobal.h"
#include "mloadinglabel.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mscrollanimitem.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "mvscrollwidget.h"
#include "themepicture.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

namespace {
// The wait for one page in milliseconds, 60 seconds, before MTimeouts::effective is applied to it.
const int kPageTimeoutMs = 60000;

QString backgroundPath()
{
    return themePicture(QStringLiteral("image/settings_backgr.jpg"));
}

// The gradient runs in the painter's coordinates from y = 0 to height, so it fits only a shape
// that starts at the top of its picture.
QLinearGradient verticalGradient(int height, const char *top, const char *bottom)
{
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, QColor(QLatin1String(top)));
    gradient.setColorAt(1, QColor(QLatin1String(bottom)));
    return gradient;
}

// name becomes the tab's object name, which onBtnClicked and writeTexts look for. text is the
// untranslated source: QT_TRANSLATE_NOOP only marks it, and tr() turns it into the current
// language at each use. Its context must stay the class name, or tr() will not find the
// translation.
struct PromotionTab {
    const char *name;
    const char *text;
};
// The order is the place on screen: the first entry becomes the left tab, the second the right
// one. initScrollWidget loops to a fixed 2, so a new entry needs a change there too.
const PromotionTab kTabs[] = {{"invite", QT_TRANSLATE_NOOP("MGerneralizeWidget", "Invite friends")},
                              {"reward", QT_TRANSLATE_NOOP("MGerneralizeWidget", "Point Reward")}};

// With auto fill on, the widget is filled with this brush, and a transparent one lets the parent's
// picture show through.
void makeTransparent(QWidget *widget)
{
    QPalette pal = widget->palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::transparent));
    widget->setPalette(pal);
}
} // namespace

// Never calls the base class, which would try to resolve the URL. An image request gets a valid
// picture, any other type an invalid variant.
QVariant MSealedDocument::loadResource(int type, const QUrl &)
{
    if (type != QTextDocument::ImageResource)
        return QVariant();
    QImage empty(1, 1, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it must be filled before it is handed out.
    empty.fill(Qt::transparent);
    return empty;
}

MGerneralizeWidget::MGerneralizeWidget(QWidget *parent)
    : MGerneralizeWidget(ScreenScaleData::fromDpiUniform(ScreenScaleData::desktopDpiX(),
                                                         ScreenScaleData::desktopDpiY(),
                                                         ScreenScaleData::desktopSize()),
                         parent)
{
}

// The title bar must exist before writeTexts runs, because writeTexts looks the title label up by
// name. The content waits for the timer, since fetching it blocks and would hold up the caller
// inside the constructor. With this widget as the timer's context, the call is dropped if the
// widget is deleted first.
MGerneralizeWidget::MGerneralizeWidget(const ScreenScaleData &scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(new ScreenScaleData(scale))
{
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    setFocus();
    setGeometry(0, 0, m_scale->screenWidth, m_scale->screenHeight);
    makeTransparent(this);
    initTitleBar();
    writeTexts();
    QTimer::singleShot(0, this, &MGerneralizeWidget::initScrollWidget);
}

MGerneralizeWidget::~MGerneralizeWidget()
{
    delete m_scale;
}

// Both values go into one arg() call on purpose, as it replaces the placeholders in a single pass.
// With chained calls, an encoded id holding "%2F" would have its "%2" taken for the page
// placeholder.
QString MGerneralizeWidget::pageUrl(int page)
{
    return MServiceConfig::url(MServiceConfig::Account,
                               QStringLiteral("users/popularize/%1/zh/%2.html")
                                   .arg(MNetworkHelper::encodeValue(g_tarvelUid.value()),
                                        QString::number(page)));
}

void MGerneralizeWidget::initTitleBar()
{
    const int W = m_scale->screenWidth;
    const int barHeight = sy(72);
    auto *bar = new QWidget(this);
    bar->setAutoFillBackground(true);
    bar->setGeometry(0, 0, W, barHeight);
    // The constructor has already made this palette's Window brush transparent, so the copy only
    // needs its text colour changed.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor(QStringLiteral("#5b5b5b")));
    bar->setPalette(pal);
    bar->show();

    // At least 1 by 1, since a pixmap without size is null and cannot be painted on.
    QPixmap picture(std::max(1, W), std::max(1, barHeight));
    picture.fill(Qt::transparent);
    {
        // The block ends the painter before the picture is handed to the label.
        QPainter painter(&picture);
        painter.setPen(Qt::NoPen);
        painter.setBrush(verticalGradient(barHeight, "#fdfdfd", "#3d3d3d"));
        painter.drawRoundedRect(QRect(0, 0, W, barHeight), 2, 2);
        // The flat fill is inset by one pixel on each side, so only a thin rim of the gradient
        // stays visible.
        painter.setBrush(QColor(QStringLiteral("#c4c2c2")));
        painter.drawRoundedRect(QRect(1, 1, W - 2, barHeight - 2), 2, 2);
    }
    auto *pictureLabel = new QLabel(bar);
    pictureLabel->setObjectName(QStringLiteral("textlabel"));
    pictureLabel->setGeometry(0, 0, W, barHeight);
    pictureLabel->setScaledContents(true);
    pictureLabel->setPixmap(picture);

    auto *title = new QLabel(bar);
    title->setObjectName(QStringLiteral("titlelabel"));
    QFont font = this->font();
    // QFont refuses a pixel size of 0 or less, which a small scale could give after truncation.
    font.setPixelSize(std::max(1, sx(40)));
    title->setFont(font);
    title->setTextFormat(Qt::PlainText);
    title->setGeometry(sx(68), sy(14), sx(348), sy(50));

    QPixmap back(themePicture(QStringLiteral("image/back_button.png")));
    // A picture that failed to load is left as it is, because scaling a null pixmap only draws a
    // warning from Qt.
    if (!back.isNull())
        back = back.scaled(sx(back.width()), sy(back.height()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    auto *home = new MScrollAnimItem(bar);
    home->setObjectName(QStringLiteral("homeBtn"));
    home->setPixmap(back);
    home->setGeometry(0, sy(5), back.width(), back.height());
    home->setStyleSheet(QStringLiteral("background-color:transparent"));
    home->setAnimationOffset(-2);
    home->setAnimationEnabled(true);
    connect(home, &MScrollAnimItem::clicked, this, &MGerneralizeWidget::onBack);
}

// Draws a tab's frame and words into one picture, so a change of language needs a new picture. The
// width is half the screen less 20 scaled units: with a width of 1280 and a scale of 1 that is
// 620, and the tabs at x = 10 and 650 end at 630 and 1270.
QPixmap MGerneralizeWidget::tabPicture(const QString &text) const
{
    const int w = m_scale->screenWidth / 2 - sx(20);
    const int h = sy(50);
    QPixmap picture(std::max(1, w), std::max(1, h));
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(QStringLiteral("#858585")));
    painter.setBrush(verticalGradient(h, "#d9d9d9", "#c4c3c3"));
    painter.drawRoundedRect(picture.rect(), 1, 1);
    QFont font = this->font();
    font.setPixelSize(std::max(1, sx(26)));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(picture.rect(), Qt::AlignCenter, text);
    return picture;
}

// content must have its final size before the call: the indicator and the empty label are centred
// by its height, and the text takes its width.
bool MGerneralizeWidget::fillContent(QWidget *content, int page)
{
    auto *loading = new TarvelTools::MLoadingLabel(content);
    loading->setObjectName(QStringLiteral("loadinglabel"));
    loading->setStyleSheet(QStringLiteral("background-color:transparent;"));
    loading->setGeometry((m_scale->screenWidth - sx(100)) / 2, (content->height() - sx(100)) / 2, sx(100), sx(100));
    loading->show();
    loading->startLoading();

    const QString url = pageUrl(page);
    MLOG_DEBUG() << "promotion page" << page << "of user" << g_tarvelUid.value();
    // The screen or just this page may be deleted during the wait, for instance by onBack. After
    // it, members may be touched only if self is still set, and loading, a child of content, only
    // if target is.
    QPointer<MGerneralizeWidget> self(this);
    QPointer<QWidget> target(content);
    QByteArray reply;
    {
        MNetworkHelper helper;
        reply = helper.getDataByBlock(url, MTimeouts::effective(kPageTimeoutMs));
        // An error page (404, 500, a traceback) is no promotion: it counts as an empty page.
        const int status = helper.lastStatus();
        // Statuses 200 to 299 keep their body. A good status with no body also ends at the empty
        // label, because the test below looks only at the reply's bytes.
        if (status < 200 || status > 299)
            reply.clear();
    }
    if (!self || !target)
        return false;
    loading->stopLoading();
    loading->hide();
    loading->deleteLater();

    if (!reply.isEmpty()) {
        auto *text = new QTextEdit(content);
        text->setObjectName(QStringLiteral("pagetext"));
        // Must be set before setHtml, so that what the page names is asked of the sealed document.
        // The text edit is its parent and deletes it.
        text->setDocument(new MSealedDocument(text));
        text->setStyleSheet(QStringLiteral("background-color:transparent; border:none;"));
        text->setReadOnly(true);
        text->setTextInteractionFlags(Qt::NoTextInteraction);
        // Starts with height 0, so the scroll bar's range can tell how much room the text needs.
        text->setGeometry(0, 0, content->width(), 0);
        text->setHtml(QString::fromUtf8(reply));
        text->show();
        // What is scrolled out of view plus what is visible gives the full height, with 5 pixels
        // to spare. If 900 pixels are out of view at height 0, the result is 900 + 0 + 5 = 905,
        // and the text edit need not scroll by itself.
        const int height = text->verticalScrollBar()->maximum() + text->height() + 5;
        MLOG_DEBUG() << "promotion text height" << height;
        text->setFixedHeight(height);
        text->show();
    } else {
        auto *empty = new QLabel(content);
        empty->setObjectName(QStringLiteral("emptylabel"));
        empty->setStyleSheet(QStringLiteral("QLabel{background-color:transparent; color:gray; font:%1px;}").arg(sx(40)));
        empty->setGeometry((m_scale->screenWidth - sx(600)) / 2, (content->height() - sx(100)) / 2, sx(600), sx(100));
        empty->setAlignment(Qt::AlignCenter);
        empty->setTextFormat(Qt::PlainText);
        empty->show();
        // The label was made without words; writeTexts finds it by name and fills it in.
        writeTexts();
    }
    return true;
}

void MGerneralizeWidget::initScrollWidget()
{
    const int W = m_scale->screenWidth;
    const int H = m_scale->screenHeight;
    // The content starts at a tenth of the screen height: 72 of 720, or 108 of 1080.
    const int T = contentTop();
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("invitepanel"));
    panel->setAutoFillBackground(true);
    makeTransparent(panel);
    panel->setGeometry(0, T, W, H - T);
    panel->show();

    for (int i = 0; i < 2; ++i) {
        const QPixmap picture = tabPicture(tr(kTabs[i].text));
        auto *tab = new MScrollAnimItem(panel);
        tab->setObjectName(QLatin1String(kTabs[i].name));
        tab->setPixmap(picture);
        tab->setStyleSheet(QStringLiteral("background-color:transparent"));
        tab->setAnimationOffset(-2);
        tab->setAnimationEnabled(true);
        // Positions are relative to the panel, hence the subtraction of T. With H = 720 and a
        // scale of 1, y is 720 - 60 - 72 = 588, which is 660 on the screen.
        tab->setGeometry(i == 0 ? sx(10) : W / 2 + sx(10), H - sy(60) - T, picture.width(), picture.height());
        tab->show();
        connect(tab, &MScrollAnimItem::clicked, this, &MGerneralizeWidget::onBtnClicked);
    }

    auto *scroll = new MVScrollWidget(false, panel);
    scroll->setObjectName(QStringLiteral("vscroll"));
    makeTransparent(scroll);
    // In the same example the height is 720 - 70 - 72 = 578, so the area ends at 586, just above
    // the tabs at 588.
    scroll->setGeometry(sx(10), sy(8), W - sx(20), H - sy(70) - T);
    auto *content = new QWidget;
    makeTransparent(content);
    content->setGeometry(0, 0, scroll->width(), scroll->height());
    scroll->setWidget(content);
    scroll->show();
    // Comes last, when the tabs are already in place. The screen may be gone when this returns, so
    // code added after it would have to check the result first.
    fillContent(content, 1);
}

void MGerneralizeWidget::initPointWidget()
{
    const int W = m_scale->screenWidth;
    const int H = m_scale->screenHeight;
    const int T = contentTop();
    auto *layer = new QLabel(this);
    layer->setObjectName(QStringLiteral("pointwidget"));
    layer->setGeometry(0, T, W, H - T);
    layer->setScaledContents(true);
    // The picture is scaled to the whole screen and then cut from T down, so it lines up with what
    // paintEvent draws. The layer thus hides the invitation page without a visible seam.
    const QPixmap background = QPixmap(backgroundPath()).scaled(W, H, Qt::IgnoreAspectRatio);
    if (!background.isNull())
        layer->setPixmap(background.copy(0, T, W, H - T));
    layer->show();

    auto *scroll = new MVScrollWidget(false, layer);
    scroll->setObjectName(QStringLiteral("vscroll"));
    makeTransparent(scroll);
    scroll->setGeometry(sx(10), sy(8), W - sx(20), H - T);
    auto *content = new QWidget;
    makeTransparent(content);
    content->setGeometry(0, 0, scroll->width(), scroll->height());
    scroll->setWidget(content);
    scroll->show();
    fillContent(content, 2);
}

// The "invite" tab needs no action, as its page is the one underneath. A direct call has no sender
// and does nothing.
void MGerneralizeWidget::onBtnClicked()
{
    QObject *source = sender();
    if (!source || source->objectName() != QLatin1String("reward"))
        return;
    // A layer that is still there, perhaps still loading, is reused, so repeated clicks do not
    // stack layers or fetch the page again.
    if (auto *layer = findChild<QWidget *>(QStringLiteral("pointwidget"), Qt::FindDirectChildrenOnly))
        layer->show();
    else
        initPointWidget();
}

void MGerneralizeWidget::onBack()
{
    if (auto *layer = findChild<QWidget *>(QStringLiteral("pointwidget"), Qt::FindDirectChildrenOnly)) {
        // deleteLater leaves the layer in place for a while. Without its name it is no longer
        // found, so the next back closes the screen and the next "reward" click builds a new
        // layer.
        layer->setObjectName(QString());
        layer->hide();
        layer->deleteLater();
        return;
    }
    // close() still runs on this object after the signal, so a receiver must use deleteLater and
    // not delete it directly.
    emit closeSignal(0);
    close();
}

// Widgets that do not exist yet are skipped, so this may run at any time: from the constructor,
// when only the title is there, as well as after a language change.
void MGerneralizeWidget::writeTexts()
{
    if (auto *title = findChild<QLabel *>(QStringLiteral("titlelabel")))
        title->setText(tr("Prize Promotion"));
    // The tabs carry their words in their pictures.
    for (const PromotionTab &entry : kTabs) {
        if (auto *tab = findChild<MScrollAnimItem *>(QLatin1String(entry.name)))
            tab->setPixmap(tabPicture(tr(entry.text)));
    }
    // Both pages may say they are empty (the reward layer above the invitation page).
    for (QLabel *empty : findChildren<QLabel *>(QStringLiteral("emptylabel")))
        empty->setText(tr("Nothing here yet"));
}

void MGerneralizeWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        writeTexts();
}

void MGerneralizeWidget::keyPressEvent(QKeyEvent *event)
{
    // Taken here, so the screen underneath does not take the press for its own.
    event->accept();
    if (!event->isAutoRepeat())
        m_pressedKey = event->key();
}

// Acts only when the released key is the last one pressed here. An Escape pressed on another
// screen and released on this one finds m_pressedKey at 0 and does nothing. The key is forgotten
// before onBack runs, so one press goes back one step at most.
void MGerneralizeWidget::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
    if (event->isAutoRepeat())
        return;
    const bool pressedHere = m_pressedKey == event->key();
    m_pressedKey = 0;
    if (pressedHere && (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Close))
        onBack();
}

// The title bar, panel and scroll area have transparent backgrounds, so this picture shows behind
// them.
void MGerneralizeWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), m_background.picture(backgroundPath()));
}

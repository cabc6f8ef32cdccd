// The settings screen: scale, title bar, left bar, page dispatch and closing. The password,
// time and statistics pages are in msettingswidget_pages.cpp.
#include "msettingswidget.h"

#include "mapkmanager.h"
#include "mgerneralizewidget.h"
#include "mglobal.h"
#include "mhomeduties.h"
#include "mlog.h"
#include "mplatformplugin.h"
#include "mrelay.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "msettingsaccess.h"
#include "mstatictables.h"
#include "mwebsitemanager.h"
#include "themepicture.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>

#include <algorithm>

namespace {
// Created on first use, so the setter works however early it is called. Until a factory is set,
// openPage shows a placeholder instead of the wallpaper page.
MSettingsWidget::PageFactory &wallpaperFactory()
{
    static MSettingsWidget::PageFactory factory;
    return factory;
}

// While this is empty, the exit icon calls QCoreApplication::quit().
std::function<void()> &quitHook()
{
    static std::function<void()> hook;
    return hook;
}

QString imagePicture(const QString &name)
{
    return themePicture(QStringLiteral("image/") + name);
}

// Both an empty id and "0" mean that nobody is signed in. onIconClicked asks this before it opens
// the promotion page, whose address contains the id.
bool signedIn()
{
    const QString uid = g_tarvelUid.value();
    return !uid.isEmpty() && uid != QLatin1String("0");
}
} // namespace

// The factory is shared by all settings screens of the process and is read when the wallpaper page
// opens; a page already open stays as it is.
void MSettingsWidget::setWallpaperPageFactory(PageFactory factory)
{
    wallpaperFactory() = std::move(factory);
}

void MSettingsWidget::setQuitHook(std::function<void()> hook)
{
    quitHook() = std::move(hook);
}

// The vertical DPI is passed for both axes, so the horizontal one has no influence on the scale.
ScreenScaleData MSettingsWidget::scaleFor(double dpiY, const QSize &desktop)
{
    return ScreenScaleData::fromDpiUniformVertical(dpiY, dpiY, desktop);
}

MSettingsWidget::MSettingsWidget(QWidget *parent)
    : MSettingsWidget(scaleFor(ScreenScaleData::desktopDpiY(), ScreenScaleData::desktopSize()), parent)
{
}

MSettingsWidget::MSettingsWidget(const ScreenScaleData &scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
{
    // Start from the file: the parental-limits thread may have stored new limits since the
    // object was last loaded.
    MParentSettings::instance()->load();
    // A copy of the values as they were loaded. saveSettings hands it to saveChanges as the state
    // to compare the current settings with, so it must be taken before a page can change anything.
    m_loaded = *MParentSettings::instance();

    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::ActiveWindowFocusReason);
    setAutoFillBackground(true);
    resize(m_scale.screenWidth, m_scale.screenHeight);

    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("background"));
    background->setGeometry(0, 0, m_scale.screenWidth, m_scale.screenHeight);
    QPalette transparent = background->palette();
    transparent.setColor(QPalette::Window, Qt::transparent);
    background->setPalette(transparent);
    background->setAutoFillBackground(true);
    background->show();

    buildTitleBar();
    // The left bar is built after the constructor has returned. initIcon goes on to open the first
    // page, which is better done on a finished object.
    QTimer::singleShot(0, this, &MSettingsWidget::initIcon);
}

void MSettingsWidget::buildTitleBar()
{
    const int W = m_scale.screenWidth;
    auto *bar = new QWidget(this);
    bar->setGeometry(0, 0, W, px(100));
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, Qt::transparent);
    pal.setColor(QPalette::WindowText, QColor(QStringLiteral("#5b5b5b")));
    bar->setPalette(pal);
    bar->show();

    const QPixmap title = titlePicture();
    auto *home = new MScrollAnimItem(bar);
    // Kept because the button's picture contains words, and changeEvent has to replace it.
    m_homeButton = home;
    home->setObjectName(QStringLiteral("homeBtn"));
    home->setPixmap(title);
    home->setGeometry(0, px(5), title.width(), title.height());
    home->setStyleSheet(QStringLiteral("background-color:transparent"));
    home->setAnimationOffset(-2);
    home->setAnimationEnabled(true);
    connect(home, &MScrollAnimItem::clicked, this, &MSettingsWidget::onClose);

    m_titleLabel = new QLabel(bar);
    m_titleLabel->setObjectName(QStringLiteral("titlelabel"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setGeometry((W - px(400)) / 2, px(20), px(400), px(60));
    QPalette titlePal = m_titleLabel->palette();
    titlePal.setColor(QPalette::Window, Qt::transparent);
    titlePal.setColor(QPalette::WindowText, Qt::white);
    m_titleLabel->setPalette(titlePal);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    QFont font = this->font();
    font.setPixelSize(std::max(1, px(36)));
    m_titleLabel->setFont(font);
    // m_title holds the untranslated source, never the translated text, so changeEvent can
    // translate it again. It is a bare pointer, so it must point to a string that lives on, such
    // as a literal.
    m_title = QT_TR_NOOP("Settings");
    m_titleLabel->setText(tr(m_title));

    QPixmap present(px(50), px(58));
    present.fill(Qt::transparent);
    {
        // The block ends the painter before the picture is passed to the button.
        QPainter painter(&present);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(present.rect(), QPixmap(imagePicture(QStringLiteral("present.png"))));
    }
    auto *promotion = new MScrollAnimItem(this);
    promotion->setObjectName(QStringLiteral("promotion"));
    promotion->setPixmap(present);
    // Leaves px(60) free at the right edge: with a width of 1280 and a scale of 1, x is 1280 - 60
    // - 50 = 1170 and the icon ends at 1220.
    promotion->setGeometry(W - px(60) - present.width(), px(10), present.width(), present.height());
    promotion->setStyleSheet(QStringLiteral("background-color:transparent"));
    promotion->setAnimationOffset(-2);
    promotion->setAnimationEnabled(true);
    // Uses the same slot as the left bar's icons, which tells this one by its object name.
    connect(promotion, &MScrollAnimItem::clicked, this, &MSettingsWidget::onIconClicked);
}

QPixmap MSettingsWidget::titlePicture() const
{
    // The back key's picture in the language on screen.
    QPixmap back(languagePicture(imagePicture(QStringLiteral("title_settings_zh.png"))));
    const QSize design = back.isNull() ? QSize(300, 90) : back.size();
    QFont font = this->font();
    font.setPixelSize(std::max(1, px(36)));
    const QString name = tr("Settings");
    // The back key and the screen's name beside it, in the language of the moment.
    const int textX = px(90);
    // Wide enough for the picture and also for a long translation. With a scale of 1, a 300 wide
    // picture and a name of 250, it is max(300, 90 + 250 + 10) = 350, so the name is not cut off.
    const int width = std::max(px(design.width()), textX + QFontMetrics(font).horizontalAdvance(name) + px(10));
    QPixmap title(std::max(1, width), std::max(1, px(design.height())));
    title.fill(Qt::transparent);
    QPainter painter(&title);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!back.isNull())
        painter.drawPixmap(QRect(0, 0, px(design.width()), px(design.height())), back);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(textX, 0, width - textX, title.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
    return title;
}

// Gives the captions one common font size, the largest at which each of them fits. Before initIcon
// has built the bar there are no labels, and the method returns without doing anything.
void MSettingsWidget::writeLeftBarTexts()
{
    struct Caption {
        const char *name;
        const char *text;
    };
    static const Caption captions[] = {
        {"settings_password", QT_TR_NOOP("Password")}, {"settings_website", QT_TR_NOOP("Websites")},
        {"settings_time", QT_TR_NOOP("Time")},         {"settings_statistics", QT_TR_NOOP("Statistics")},
        {"settings_windows", QT_TR_NOOP("Exit")},
    };
    // The two lists run in step: an icon that is not on the bar is left out of both, so index i
    // means the same caption in each.
    QList<QLabel *> labels;
    QStringList texts;
    for (const Caption &caption : captions) {
        auto *item = findChild<MScrollItem *>(QLatin1String(caption.name));
        auto *label = item ? item->findChild<QLabel *>(QStringLiteral("caption")) : nullptr;
        if (!label)
            continue;
        labels << label;
        texts << tr(caption.text);
    }
    if (labels.isEmpty())
        return;
    // As large as the screen's other words, smaller only where a caption would not fit its
    // place under the icon, in width or in the height of its line.
    QFont font = this->font();
    int size = std::max(1, px(26));
    // The first label stands for all, since initIcon gives every caption the same size. For a
    // label 89 wide the room is 85, so a caption of 92 at the starting size makes the loop try the
    // next smaller one.
    const int room = labels.first()->width() - 4;
    const int lineRoom = labels.first()->height();
    // Stops at 8 without a further check, so a very long caption may still be cut there. A
    // starting size of 8 or less is used as it is.
    for (; size > 8; --size) {
        font.setPixelSize(size);
        const QFontMetrics metrics(font);
        if (metrics.height() <= lineRoom
            && std::all_of(texts.cbegin(), texts.cend(),
                           [&](const QString &text) { return metrics.horizontalAdvance(text) <= room; }))
            break;
    }
    font.setPixelSize(size);
    for (int i = 0; i < labels.size(); ++i) {
        labels.at(i)->setFont(font);
        labels.at(i)->setText(texts.at(i));
    }
}

// Builds the left bar from g_settingsIconNames, the highlight and its animation, and then clicks
// the first icon. Clicks on the promotion icon have no effect before this has run, because
// onIconClicked needs the animation made here.
void MSettingsWidget::initIcon()
{
    const int w = px(89);
    int h = px(86);
    const int H = m_scale.screenHeight;
    // The home screen's decision of which theme is usable; the built-in one always is.
    const QString root = MHomeDuties::usableThemeRoot(g_themePath.value());
    MSettingsAccess theme(root + QStringLiteral("themeconfig.ini"));
    int designHeight = theme.value(QStringLiteral("background"), QStringLiteral("height"), 720).toInt();
    // A theme file with a zero, negative or unreadable height would break the division below, so
    // 720 is used instead.
    if (designHeight <= 0)
        designHeight = 720;
    // The bar starts 100 design units from the top: on a screen 1080 high with a design height of
    // 720, r is 1.5 and top is 150.
    const double r = double(H) / designHeight;
    const int top = int(r * 100);
    // Shrinks the icons when five of them would run off the screen. With H = 480, a design height
    // of 720 and h = 86, top is 66 and 5 * 86 + 66 = 496 is too much; h becomes 414 / 5 = 82 and
    // the bar ends at 476.
    if (H < 5 * h + top)
        h = (H - top) / 5;

    auto *leftBar = new QLabel(this);
    leftBar->setObjectName(QStringLiteral("leftbar"));
    leftBar->setGeometry(0, top, w, 5 * h);
    leftBar->setScaledContents(true);
    leftBar->setPixmap(QPixmap(imagePicture(QStringLiteral("settings_leftbar.png"))));
    leftBar->setStyleSheet(QStringLiteral("background:transparent;"));
    leftBar->show();

    // Stays hidden until the first slide has finished, when the connection made in onIconClicked
    // shows it.
    auto *highlight = new QWidget(this);
    highlight->setObjectName(QStringLiteral("selecticon"));
    highlight->setGeometry(0, top, w, h);
    highlight->setStyleSheet(QStringLiteral("background-color:rgba(0, 0, 0, 100);"));
    highlight->setAttribute(Qt::WA_StyledBackground);
    highlight->hide();

    // Parented to the screen and named, because onIconClicked finds it by that name.
    auto *anim = new QPropertyAnimation(highlight, "pos", this);
    anim->setObjectName(QStringLiteral("selectanim"));
    anim->setDuration(100);

    MScrollItem *first = nullptr;
    for (int i = 0; i < int(kSettingsIconCount); ++i) {
        const QString name = QLatin1String(g_settingsIconNames[i]);
        auto *item = new MScrollItem(this);
        item->setObjectName(name);
        item->setGeometry(0, top + i * h, w, h);
        item->setStyleSheet(QStringLiteral("background-color:transparent;"));
        item->setPixmap(imagePicture(name + QStringLiteral(".png")), QRect(0, 0, w, h));
        auto *caption = new QLabel(item);
        caption->setObjectName(QStringLiteral("caption"));
        caption->setTextFormat(Qt::PlainText);
        caption->setAlignment(Qt::AlignCenter);
        // Lets a click on the words reach the icon below, which is the one that emits clicked.
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        caption->setStyleSheet(QStringLiteral("QLabel{background:transparent; color:white;}"));
        // Under the icon, clear of the line between the items and of the bar's lower edge.
        const int captionTop = h * 60 / 86;
        // With h = 86 the caption starts at 60 and is 86 - 60 - 3 = 23 high, which leaves 3 pixels
        // at the bottom. Smaller icons keep the proportion, with at least one pixel free.
        caption->setGeometry(0, captionTop, w, h - captionTop - std::max(1, h * 3 / 86));
        item->setAnimationEnabled(true);
        item->setAnimationOffset(int(-5 * m_scale.yScale));
        item->show();
        connect(item, &MScrollItem::clicked, this, &MSettingsWidget::onIconClicked);
        if (!first)
            first = item;
    }
    // Runs after the loop, since the common font size depends on all captions together.
    writeLeftBarTexts();
    // The highlight was made before the icons and would otherwise lie beneath them.
    highlight->raise();
    if (first) {
        QPointer<MScrollItem> target(first);
        // Emits the icon's own signal instead of calling the slot, because onIconClicked reads
        // sender(). The guarded pointer covers the case that the icon is deleted before the timer
        // fires.
        QTimer::singleShot(0, this, [target] {
            if (target)
                emit target->clicked();
        });
    }
}

// One slot for the bar's icons and the promotion icon, told apart by the sender's object name.
// Names in the titles table open a page within this screen; the others are handled one by one.
void MSettingsWidget::onIconClicked()
{
    QObject *source = sender();
    if (!source)
        return;
    const QString name = source->objectName();
    auto *anim = findChild<QPropertyAnimation *>(QStringLiteral("selectanim"));
    if (!anim)
        return;
    auto *highlight = findChild<QWidget *>(QStringLiteral("selecticon"));
    // Made again on every click, so UniqueConnection is needed to keep the connections from piling
    // up.
    if (highlight)
        connect(anim, &QPropertyAnimation::finished, highlight, &QWidget::show, Qt::UniqueConnection);

    if (name == QLatin1String("promotion")) {
        // Without a signed-in user the click has no effect.
        if (!signedIn())
            return;
        // The page covers this screen as its child. It reports its end through closeSignal, and
        // onPromotionExit then deletes it.
        auto *page = new MGerneralizeWidget(this);
        page->show();
        page->raise();
        connect(page, &MGerneralizeWidget::closeSignal, this, &MSettingsWidget::onPromotionExit);
        return;
    }

    struct PageTitle {
        const char *name;
        const char *title;
    };
    // A name listed here must also have its branch in openPage, or an empty frame is shown. The
    // titles stay untranslated because m_title keeps a pointer to them; the table is static, so
    // that pointer stays valid.
    static const PageTitle titles[] = {
        {"settings_password", QT_TR_NOOP("Password control")},
        {"settings_statistics", QT_TR_NOOP("STATISTICS")},
        {"settings_time", QT_TR_NOOP("TIME MANAGEMENT")},
        {"settings_app", QT_TR_NOOP("APP MANAGER")},
        {"settings_website", QT_TR_NOOP("Online Content")},
        {"settings_wallpaper", QT_TR_NOOP("Online Wallpaper")},
    };
    const PageTitle *page = nullptr;
    for (const PageTitle &entry : titles) {
        if (name == QLatin1String(entry.name))
            page = &entry;
    }
    if (page) {
        if (!highlight)
            return;
        auto *item = qobject_cast<QWidget *>(source);
        QPoint to = item ? item->pos() : highlight->pos();
        if (name == QLatin1String("settings_statistics"))
            to.setX(0);
        // The slide starts from where the highlight is now, so a second click during the 100 ms
        // turns it towards the new icon without a jump.
        anim->stop();
        anim->setStartValue(highlight->pos());
        anim->setEndValue(to);
        anim->start();
        m_title = page->title;
        m_titleLabel->setText(tr(m_title));
        // A click on the icon of the open page does not rebuild it, so what was typed there is
        // kept.
        if (m_currentPage && m_currentPage->objectName() == name)
            return;
        openPage(name);
        return;
    }

    if (name == QLatin1String("settings_android")) {
        MPlatformPlugin::getInstance()->startSystemActivity(0);
    } else if (name == QLatin1String("settings_windows")) {
        // Leaving the program keeps what the parents changed on this screen.
        saveSettings();
        // A hook replaces quit() entirely, so it has to end the program itself if that is wanted.
        if (quitHook())
            quitHook()();
        else
            QCoreApplication::quit();
    }
    // "settings_settings" and unknown names: nothing.
}

// Replaces the current page with an empty frame, so at most one page is open. The caller fills the
// frame.
QWidget *MSettingsWidget::makePageFrame(const QString &name)
{
    if (m_currentPage) {
        m_currentPage->close();
        // The old frame lives on until the event loop deletes it. Without its name, a search for a
        // page by name cannot find it in the meantime.
        m_currentPage->setObjectName(QString());
        m_currentPage->deleteLater();
    }
    auto *frame = new QWidget(this);
    frame->setObjectName(name);
    // Starts at px(90), just to the right of the left bar, which is px(89) wide.
    frame->setGeometry(px(90), top(), m_scale.screenWidth - px(90), m_scale.screenHeight - top());
    frame->setStyleSheet(QStringLiteral("background-color:transparent;"));
    frame->show();
    m_currentPage = frame;
    return frame;
}

// The new frame takes the page's name before its content is built, and onIconClicked compares that
// name to recognise the open page.
void MSettingsWidget::openPage(const QString &name)
{
    QWidget *frame = makePageFrame(name);
    if (name == QLatin1String("settings_password")) {
        initPasswordPage();
    } else if (name == QLatin1String("settings_statistics")) {
        initStatisticsPage();
        // Takes the keyboard focus back to the screen, so that its key handlers, and with them the
        // close key, keep working.
        setFocus(Qt::ActiveWindowFocusReason);
    } else if (name == QLatin1String("settings_time")) {
        initTimePage();
        setFocus(Qt::ActiveWindowFocusReason);
    } else if (name == QLatin1String("settings_app")) {
        auto *apps = new MApkManager(frame);
        apps->initWidget();
        apps->show();
    } else if (name == QLatin1String("settings_website")) {
        auto *sites = new MWebSiteManager(frame);
        sites->show();
    } else if (name == QLatin1String("settings_wallpaper")) {
        // A factory may also return null, which is treated like having no factory at all.
        QWidget *chooser = wallpaperFactory() ? wallpaperFactory()(frame) : nullptr;
        if (!chooser) {
            auto *placeholder = new QLabel(frame);
            placeholder->setObjectName(QStringLiteral("wallpaperplaceholder"));
            placeholder->setTextFormat(Qt::PlainText);
            placeholder->setAlignment(Qt::AlignCenter);
            placeholder->setWordWrap(true);
            placeholder->setGeometry(frame->rect());
            placeholder->setStyleSheet(
                QStringLiteral("QLabel{background:transparent; color:white; font:%1px;}").arg(px(40)));
            placeholder->show();
            // The placeholder has no text yet. The words on pages are written by this call, the
            // same one changeEvent makes, so a new language reaches them too.
            writePageTexts();
            return;
        }
        chooser->show();
        // Signals and slots are named as strings because the chooser is known here only as a
        // QWidget; the signatures are matched at run time, so a misspelt one still compiles. This
        // one passes the chooser's signal on as the screen's own.
        MRelay::connect(chooser, SIGNAL(resetBackground(QString)), this,
                        SIGNAL(setHomepageBackground(QString)));
        // Closing the chooser closes the whole settings screen, not just its page. The code number
        // is dropped.
        MRelay::connect(chooser, SIGNAL(closeSignal(int)), this, SLOT(onClose()));
        // Runs the other way: the screen's signal is passed down to the chooser.
        MRelay::connect(this, SIGNAL(addThemeItem(QString,int)), chooser, SLOT(addThemeItem(QString,int)));
    }
}

// Returns false and logs a warning if writing failed. onClose and the exit icon ignore the result,
// so a failed write does not keep the user on the screen.
bool MSettingsWidget::saveSettings()
{
    const bool ok = MParentSettings::instance()->saveChanges(m_loaded);
    if (!ok)
        MLOG_WARN() << "the settings file could not be written";
    m_loaded = *MParentSettings::instance();
    return ok;
}

void MSettingsWidget::onClose()
{
    // Closing can be asked for by the title button, the close key and the wallpaper chooser. The
    // flag makes saving and closeSignal happen once, even if several of them come.
    if (m_closed)
        return;
    m_closed = true;
    // Saves first, so that the settings are stored by the time the receiver of closeSignal acts.
    // As close() still follows the signal, the receiver must not delete this object at once.
    saveSettings();
    emit closeSignal(0);
    close();
}

// Runs inside the page's own onBack, which calls close() after emitting the signal. The page must
// therefore outlive this slot, hence deleteLater. Focus returns here so that the screen's key
// handlers work again.
void MSettingsWidget::onPromotionExit()
{
    setFocus(Qt::ActiveWindowFocusReason);
    if (auto *page = qobject_cast<QWidget *>(sender())) {
        page->hide();
        page->deleteLater();
    }
}

// May come before initIcon has run; writeLeftBarTexts then finds no captions and leaves them to
// initIcon.
void MSettingsWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    // The page shown keeps what the parents typed and chose; only our own words change.
    if (m_titleLabel && m_title)
        m_titleLabel->setText(tr(m_title));
    if (m_homeButton) {
        const QPixmap title = titlePicture();
        m_homeButton->setPixmap(title);
        // The picture's width depends on the translated name, so the button has to take the new
        // size.
        m_homeButton->resize(title.size());
    }
    writeLeftBarTexts();
    writePageTexts();
}

// The press is noted in m_closeKey, because closing is decided only at the release.
void MSettingsWidget::keyPressEvent(QKeyEvent *event)
{
    m_closeKey.press(event);
    QWidget::keyPressEvent(event);
}

void MSettingsWidget::keyReleaseEvent(QKeyEvent *event)
{
    // A real release of a close key ends here even if m_closeKey does not accept it, so it is not
    // passed on to the parent. Other keys and auto-repeats go to the base class.
    if (MCloseKeyPress::isCloseKey(event->key()) && !event->isAutoRepeat()) {
        if (m_closeKey.release(event))
            onClose();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

// Stretches the picture over the whole screen. The background widget and the title bar are
// transparent, so it shows through them.
void MSettingsWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), m_background.picture(imagePicture(QStringLiteral("settings_backgr.jpg"))));
}

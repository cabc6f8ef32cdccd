/*
 * Shows one download item as a row with an icon, title, size, a progress bar or state words, and
 * four buttons. setDownloadItem() ties the row to the item: the item's signals redraw the row, and
 * button clicks are passed to the item's methods, which emit signals in turn. showState() turns
 * the item's state into words and enabled buttons, while the slots for start, finish and
 * installation also write that state back. The row holds m_uninstalling itself, and in showState()
 * that flag overrides the item's state.
 */
#include "mdownloaditemdelegate.h"

#include "mdownloaditem.h"

#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleOption>

namespace {
const int kIconSide = 60;

// The three pictures of a row button in its normal, hover and disabled states; `extra` narrows
// the selector (the stop button's paused state).
QString pictureStyle(const QString &name, const QString &picture, const QString &extra = QString())
{
    // The name "stop" with the extra [paused="true"] and the picture "start" gives the selector
    // MDownloadItemDelegate QPushButton#stop[paused="true"] and the files start.png,
    // start_activ.png and start_off.png.
    const QString button = QStringLiteral("MDownloadItemDelegate QPushButton#%1%2").arg(name, extra);
    return QStringLiteral("%1{background:transparent; border-image:url(:/market/%2.png);}"
                          "%1:hover{background:transparent; border-image:url(:/market/%2_activ.png);}"
                          "%1:disabled{background:transparent; border-image:url(:/market/%2_off.png);}")
        .arg(button, picture);
}

// A package icon read at the size the row shows it: a large icon is not kept whole per row.
QPixmap iconPicture(const QString &file)
{
    QImageReader reader(file);
    // The size is read before decoding: a 200 by 100 icon is scaled to 60 by 60, while 48 by 48
    // stays as it is for the label to stretch. An unreadable file yields a null pixmap, which the
    // callers test for.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kIconSide || size.height() > kIconSide))
        reader.setScaledSize(QSize(kIconSide, kIconSide));
    return QPixmap::fromImage(reader.read());
}

QPushButton *pictureButton(const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedSize(20, 20);
    button->setEnabled(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QLabel *plainLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

MDownloadItemDelegate::MDownloadItemDelegate(QWidget *parent)
    : QWidget(parent)
    , m_icon(plainLabel(QStringLiteral("iconlabel"), this))
    , m_title(plainLabel(QStringLiteral("titlelabel"), this))
    , m_size(plainLabel(QStringLiteral("sizelabel"), this))
    , m_progress(new QProgressBar(this))
    , m_state(plainLabel(QStringLiteral("statelabel"), this))
    , m_stop(pictureButton(QStringLiteral("stop"), this))
    , m_open(pictureButton(QStringLiteral("open"), this))
    , m_delete(pictureButton(QStringLiteral("delete"), this))
    , m_uninstall(pictureButton(QStringLiteral("uninstall"), this))
{
    m_icon->setScaledContents(true);
    m_icon->setFixedSize(kIconSide, kIconSide);
    m_icon->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_title->setMinimumWidth(300);
    m_title->setMaximumWidth(500);
    m_size->setMinimumWidth(100);
    m_size->setMaximumWidth(150);
    m_progress->setObjectName(QStringLiteral("progressbar"));
    m_progress->setMaximum(100);
    m_progress->setValue(30);
    m_progress->setAlignment(Qt::AlignCenter);
    m_progress->setMinimumWidth(100);
    m_progress->setMaximumWidth(300);
    m_progress->setFixedHeight(10);
    m_progress->setTextVisible(false);
    m_state->setMinimumWidth(300);
    m_state->setMaximumWidth(500);
    m_state->hide();

    // Given a value before the first styling, because the sheet's selector and setStopPictures()
    // both read it.
    m_stop->setProperty("paused", false);
    connect(m_stop, &QPushButton::clicked, this, &MDownloadItemDelegate::onStop);
    connect(m_open, &QPushButton::clicked, this, &MDownloadItemDelegate::onOpen);
    connect(m_delete, &QPushButton::clicked, this, &MDownloadItemDelegate::onDelete);
    connect(m_uninstall, &QPushButton::clicked, this, &MDownloadItemDelegate::onUninstall);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->setContentsMargins(10, 10, 10, 10);
    for (QPushButton *button : {m_stop, m_open, m_delete, m_uninstall})
        buttons->addWidget(button);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_icon);
    layout->addWidget(m_title);
    layout->addWidget(m_size);
    layout->addWidget(m_progress);
    layout->addWidget(m_state);
    layout->addLayout(buttons);
}

QString MDownloadItemDelegate::rowStyleSheet()
{
    // The [paused="true"] rules name one attribute more than the plain stop rules and come after
    // them, so they win while the property is true.
    return QStringLiteral("QWidget#item{border-bottom:1px solid darkgray;}"
                          "MDownloadItemDelegate QLabel{background-color:transparent;}"
                          "MDownloadItemDelegate QProgressBar{border:1px solid lightgreen;}"
                          "MDownloadItemDelegate QProgressBar::chunk{background-color: #05B8CC;}")
        + pictureStyle(QStringLiteral("stop"), QStringLiteral("pause"))
        + pictureStyle(QStringLiteral("stop"), QStringLiteral("start"), QStringLiteral("[paused=\"true\"]"))
        + pictureStyle(QStringLiteral("open"), QStringLiteral("open"))
        + pictureStyle(QStringLiteral("delete"), QStringLiteral("delete"))
        + pictureStyle(QStringLiteral("uninstall"), QStringLiteral("uninstall"));
}

QString MDownloadItemDelegate::sizeText(double bytes)
{
    // 5242880 bytes become "5.00M"; zero or less means the size is not known yet.
    if (bytes > 0)
        return QString::number(bytes / 1024 / 1024, 'f', 2) + QLatin1Char('M');
    return tr("Unknow");
}

void MDownloadItemDelegate::setDownloadItem(MDownloadItem *item)
{
    if (!item)
        return;
    m_item = item;
    // Connected before getIcon() below, which emits getIconFinished() within the call when the
    // icon is already on disk.
    connect(item, &MDownloadItem::getIconFinished, this, &MDownloadItemDelegate::setIcon);
    connect(item, &MDownloadItem::updateProgerss, this, &MDownloadItemDelegate::onUpdateProgress);
    connect(item, &MDownloadItem::signalStartDownload, this, &MDownloadItemDelegate::onStartDownload);
    connect(item, &MDownloadItem::downloadFinished, this, &MDownloadItemDelegate::onDowndloadFinished);
    connect(item, &MDownloadItem::installed, this, &MDownloadItemDelegate::onIndstallFinished);
    connect(item, &MDownloadItem::uninstalled, this, &MDownloadItemDelegate::onUninstalled);
    connect(item, &MDownloadItem::removedFromList, this, &MDownloadItemDelegate::onUninstalled);
    connect(item, &MDownloadItem::stateChanged, this, &MDownloadItemDelegate::showState);
    // An iconUrl that is itself a readable local file shows at once; a web address gives a null
    // picture here and is left to getIcon().
    const QPixmap local = iconPicture(item->iconUrl);
    if (!local.isNull())
        m_icon->setPixmap(local);
    m_title->setText(item->title);
    m_size->setText(sizeText(item->totalBytes));
    showState();
    if (item->state != MDownloadItem::Installed)
        item->getIcon();
}

void MDownloadItemDelegate::showStateText(const QString &text)
{
    // The bar and the words take turns in the row, so the bar goes when words appear.
    m_progress->hide();
    m_state->setText(text);
    m_state->show();
}

// Redraws the row from stored state, so it can be repeated, for instance after a language change.
// For a running transfer it puts the bar back to the bytes held at the last pause.
void MDownloadItemDelegate::showState()
{
    if (!m_item)
        return;
    // The package manager removes the package: the row waits for it with nothing to tap.
    if (m_uninstalling) {
        showStateText(tr("Uninstalling"));
        setButtons(false, false, false, false);
        return;
    }
    switch (m_item->state) {
    case MDownloadItem::Downloading:
        showHeldShare();
        m_state->hide();
        m_progress->show();
        setStopPictures(false);
        setButtons(true, false, false, false);
        break;
    case MDownloadItem::Waiting:
        showStateText(tr("Waiting"));
        setButtons(false, false, true, false);
        break;
    case MDownloadItem::Paused:
        showStateText(tr("Stop"));
        setStopPictures(true);
        setButtons(true, false, true, false);
        break;
    case MDownloadItem::Installing:
        showStateText(tr("Installing"));
        setButtons(false, false, true, false);
        break;
    case MDownloadItem::Installed:
        showStateText(tr("Installed"));
        setButtons(false, true, true, true);
        break;
    default:
        m_progress->hide();
        m_state->show();
        break;
    }
}

void MDownloadItemDelegate::setButtons(bool stop, bool open, bool remove, bool uninstall)
{
    m_stop->setEnabled(stop);
    m_open->setEnabled(open);
    m_delete->setEnabled(remove);
    m_uninstall->setEnabled(uninstall);
}

void MDownloadItemDelegate::setStopPictures(bool paused)
{
    if (m_stop->property("paused").toBool() == paused)
        return;
    m_stop->setProperty("paused", paused);
    // The list's sheet picks the picture by the property: the button is styled anew.
    m_stop->style()->unpolish(m_stop);
    m_stop->style()->polish(m_stop);
    m_stop->update();
}

void MDownloadItemDelegate::setIcon()
{
    if (!m_item)
        return;
    // getIcon() also signals after a failed fetch, so the file may be missing or broken; the row
    // then keeps the picture it has.
    const QString file = MDownloadItem::iconFilePath(m_item->iconUrl);
    if (file.isEmpty())
        return;
    const QPixmap picture = iconPicture(file);
    if (picture.isNull()) {
        QFile::remove(file);   // fetched again next time
        return;
    }
    m_icon->setPixmap(picture);
}

// The bar counts thousandths of the package, so byte counts past an int (packages of 2 GiB and
// more) fit; with the size not known yet it shows that it is busy.
void MDownloadItemDelegate::showHeldShare()
{
    const double whole = m_item->totalBytes;
    if (whole <= 0) {
        m_progress->setRange(0, 0);
        return;
    }
    m_progress->setRange(0, 1000);
    // 30 MB held of 120 MB gives 0.25, so the bar stands at 250. qBound keeps a count above the
    // whole package at 1000.
    m_progress->setValue(int(qBound(0.0, m_item->pausedBytes / whole, 1.0) * 1000));
}

void MDownloadItemDelegate::onUpdateProgress(qint64 received, qint64 total)
{
    if (!m_item)
        return;
    if (m_item->totalBytes <= 0)
        m_item->totalBytes = double(total);
    m_size->setText(sizeText(m_item->totalBytes));
    // The bar counts whole packages; the maximum of a QProgressBar is an int.
    const double whole = m_item->pausedBytes + m_item->totalBytes > 0 ? m_item->totalBytes : 0;
    // The bytes held before the resume are added to those received: 30 MB held and 30 MB received
    // of 120 MB give 0.5, a bar at 500.
    const double done = double(received) + m_item->pausedBytes;
    // This also ends the busy display that a range of 0 to 0 had switched on.
    m_progress->setMaximum(1000);
    m_progress->setValue(whole > 0 ? int(qBound(0.0, done / whole, 1.0) * 1000) : 0);
    m_state->hide();
    m_progress->show();
}

void MDownloadItemDelegate::onStartDownload()
{
    if (!m_item)
        return;
    m_item->state = MDownloadItem::Downloading;
    // A resumed download begins at its held share instead of standing at zero until the first
    // progress report.
    showHeldShare();
    m_state->hide();
    m_progress->show();
    setStopPictures(false);
    setButtons(true, false, true, false);
}

void MDownloadItemDelegate::onDowndloadFinished()
{
    if (!m_item)
        return;
    m_item->state = MDownloadItem::Installing;
    showStateText(tr("Installing"));
    setButtons(false, false, true, false);
}

void MDownloadItemDelegate::onIndstallFinished()
{
    if (!m_item)
        return;
    // MDownloadItem::onInstalled() just emits installed(); this slot is what moves the state to
    // Installed, which showState() reads later.
    m_item->state = MDownloadItem::Installed;
    showStateText(tr("Installed"));
    setButtons(false, true, true, true);
}

void MDownloadItemDelegate::onOpen()
{
    if (m_item)
        m_item->onOpenTPA();
}

void MDownloadItemDelegate::onStop()
{
    if (!m_item)
        return;
    // One button both stops and resumes. onStopDownload() changes the state to Paused, and the
    // else keeps the same click from starting the download again.
    if (m_item->state == MDownloadItem::Downloading) {
        setStopPictures(true);
        m_item->onStopDownload();
        showStateText(tr("Stop"));
        setButtons(true, false, true, false);
    } else if (m_item->state == MDownloadItem::Paused) {
        setStopPictures(false);
        // This just emits gotoDownload; the row goes back to the bar when signalStartDownload
        // arrives.
        m_item->onStartDownload();
    }
}

void MDownloadItemDelegate::onDelete()
{
    if (m_item)
        m_item->onDelete();
}

void MDownloadItemDelegate::onUninstall()
{
    if (!m_item)
        return;
    // Set before the item is told: a stateChanged signal that comes in while the package is being
    // removed then redraws the same locked row.
    m_uninstalling = true;
    showState();
    m_item->onUninstall();
}

void MDownloadItemDelegate::onUninstalled()
{
    // The row vanishes at once but is deleted later, because this can run inside a signal the item
    // is still emitting. A second such signal does no harm, as repeated deleteLater() calls delete
    // the row once.
    hide();
    deleteLater();
}

void MDownloadItemDelegate::paintEvent(QPaintEvent *)
{
    // A QWidget subclass does not draw style sheet borders and backgrounds by itself; without this
    // primitive, rules for the row itself would not show.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void MDownloadItemDelegate::changeEvent(QEvent *event)
{
    // The words follow the language; a running transfer's bar keeps its place.
    if (event->type() == QEvent::LanguageChange && m_item) {
        m_size->setText(sizeText(m_item->totalBytes));
        // showState() would move a running bar back to the held share: with 30 MB held and 60 MB
        // done of 120 MB, from 500 to 250.
        if (m_uninstalling || m_item->state != MDownloadItem::Downloading)
            showState();
    }
    QWidget::changeEvent(event);
}

/*
 * Presents one link of a series as a list row with a play button, a kind icon and an optional
 * label. setLinkData fills the row, and resizeEvent recomputes whatever depends on the height. The
 * label's original picture is kept beside the scaled one, so that each resize scales from the
 * original.
 */
#include "mapplinkitem.h"

#include "mrotatebutton.h"
#include "mthememanage.h"

#include <QPainter>

MAppLinkItem::MAppLinkItem(const QString &downloadFolder, QWidget *parent)
    : MListItem(parent)
    , m_downloadFolder(downloadFolder)
    , m_playButton(new MRotateButton(this))
{
    m_playButton->setFont(font());
    // The button's click is passed on as the row's own signal, so a slot connected to the row gets
    // the row as its sender().
    connect(m_playButton, &MRotateButton::clicked, this, &MListItem::clicked_signals);
}

QString MAppLinkItem::getIconByUrl(const QString &url) const
{
    const QString lower = url.toLower();
    auto any = [&lower](std::initializer_list<const char *> parts) {
        for (const char *part : parts)
            if (lower.contains(QLatin1String(part)))
                return true;
        return false;
    };
    QString name;
    // The first match wins, wherever it stands in the link, so the order of the tests matters. The
    // ".swf" test reads the stored link rather than the argument, which is why setLinkData assigns
    // m_link before calling this.
    if (any({".mp3", ".wma", ".amr", ".aac"}))
        name = m_link.broadcast_url.contains(QLatin1String(".swf")) ? QStringLiteral("tpa_icon.png") : QStringLiteral("audio_icon.png");
    else if (any({".mp4", ".3gp", ".avi", ".rmvb", ".wmv", ".flv", ".swf"}))
        name = QStringLiteral("video_icon.png");
    else if (any({".tpa"}))
        name = QStringLiteral("tpa_icon.png");
    else if (any({".htm"}))
        name = QStringLiteral("web_icon.png");
    else if (any({".json"}))
        name = QStringLiteral("text_icon.png");
    else if (any({"redirect:subscribe"}))
        name = QStringLiteral("sub_icon.png");
    else
        name = QStringLiteral("tpa_icon.png");
    return MThemeManage::getInstance(const_cast<MAppLinkItem *>(this))->getPublicPath(name);
}

void MAppLinkItem::setLinkData(const AppLinkObj &link)
{
    m_link = link;
    setText(link.title, false);
    const int h = m_itemSize.height() > 0 ? m_itemSize.height() : height();
    // The division comes first and truncates: a height of 96 gives an icon of 27 pixels.
    setIcon(getIconByUrl(link.broadcast_url), h / 10 * 3, Qt::AlignVCenter);
    setMargins(h, h / 3);
}

void MAppLinkItem::setStatePixmap(const QPixmap &picture)
{
    m_stateSource = picture;
    // Truncated in the same way: a height of 96 gives a label 54 pixels high. A null picture
    // passes through unscaled and removes the label.
    const int h = height() / 10 * 6;
    m_statePixmap = picture.isNull() || h <= 0 ? picture : picture.scaledToHeight(h, Qt::SmoothTransformation);
    // The title stops before the label instead of running under it.
    setMargins(m_leftMargin, height() / 3 + (m_statePixmap.isNull() ? 0 : m_statePixmap.width() + 10));
}

void MAppLinkItem::updatePlayState(bool stop)
{
    if (stop) {
        m_playButton->setPlayState(0);
        return;
    }
    const QString url = m_link.broadcast_url;
    if (url.contains(QLatin1String(".mp3")) && !url.contains(QLatin1String(".swf"))) {
        // Repeated calls from state 0 give 2, 1, 2 and so on; any other state is left alone.
        const int state = m_playButton->playState();
        if (state == 0 || state == 1)
            m_playButton->setPlayState(2);
        else if (state == 2)
            m_playButton->setPlayState(1);
    } else {
        m_playButton->setPlayState(0);
    }
}

void MAppLinkItem::setSelected(bool selected)
{
    MListItem::setSelected(selected);
    m_playButton->setColor(selected ? m_textColor : m_pressedTextColor);
}

void MAppLinkItem::paintEvent(QPaintEvent *event)
{
    MListItem::paintEvent(event);
    if (m_statePixmap.isNull())
        return;
    QPainter painter(this);
    // Painted after the base row so that it lies on top. The gap of 10 pixels matches the one
    // setStatePixmap adds to the right margin.
    painter.drawPixmap(width() - m_statePixmap.width() - 10, (height() - m_statePixmap.height()) / 2, m_statePixmap);
}

void MAppLinkItem::resizeEvent(QResizeEvent *event)
{
    MListItem::resizeEvent(event);
    const int h = height();
    // The left margin equals the width of the square button. This also resets the right margin, so
    // setStatePixmap must run afterwards to widen it for the label again.
    setMargins(h, h / 3);
    m_playButton->setGeometry(0, 0, h, h);
    m_playButton->setPixmaps(QStringLiteral(":/appsdes/icon/play_bg_icon.png"), QStringLiteral(":/appsdes/icon/pause_bg_icon.png"));
    if (!m_stateSource.isNull())
        setStatePixmap(m_stateSource);
}

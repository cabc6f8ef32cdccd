#include "networkpicturelabel.h"

#include "mglobal.h"
#include "mnetworkhelper.h"
#include "urltofilename.h"

#include <QDir>
#include <QFile>
#include <QPixmap>

NetworkPictureLabel::NetworkPictureLabel(QWidget *parent) : QLabel(parent) {}

NetworkPictureLabel::~NetworkPictureLabel()
{
    if (!m_helper)
        return;
    // Stop a transfer in progress; the helper removes what it had written.
    disconnect(m_helper, nullptr, this, nullptr);
    m_helper->timeout();
    m_helper->setParent(nullptr);
    m_helper->deleteLater();
}

QString NetworkPictureLabel::pictureFolder()
{
    QString root = getDataRootPath();
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    const QString folder = root + QLatin1String("/school");
    QDir().mkpath(folder);
    return folder;
}

void NetworkPictureLabel::loadPicture(const QString &url)
{
    if (url.isEmpty())
        return;
    // The file is named after the URL's last piece; a name that would leave the folder (or
    // is empty) is not used.
    const QString name = urlLastFileName(url);
    if (name.isEmpty())
        return;
    if (!m_helper) {
        m_helper = new MNetworkHelper(this);
        connect(m_helper, &MNetworkHelper::downloadFinished, this, &NetworkPictureLabel::setPic,
                Qt::UniqueConnection);
    }
    m_picturePath = pictureFolder() + QLatin1Char('/') + name;
    if (QFile::exists(m_picturePath)) {
        setPic();
        return;
    }
    m_helper->downloadFile(url, m_picturePath);
}

void NetworkPictureLabel::setPic()
{
    setPixmap(QPixmap(m_picturePath));
}

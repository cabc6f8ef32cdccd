#pragma once
// A picture a widget paints often from a file whose path may change (the theme): the file is
// read again only when the path differs from the last one.

#include <QPixmap>
#include <QString>

class CachedPicture
{
public:
    const QPixmap &picture(const QString &path)
    {
        if (path != m_path) {
            m_path = path;
            m_picture = QPixmap(path);
        }
        return m_picture;
    }

private:
    QString m_path;
    QPixmap m_picture;
};

#pragma once
// A label that shows the picture behind a URL: school logos, banners and backgrounds and the
// subject pictures of the school pages. Every picture it fetched stays in the school picture
// folder and is shown from there without going to the network again.

#include <QLabel>
#include <QPointer>
#include <QString>

class MNetworkHelper;

class NetworkPictureLabel : public QLabel
{
    Q_OBJECT
public:
    explicit NetworkPictureLabel(QWidget *parent = nullptr);
    ~NetworkPictureLabel() override;

    // Shows the picture of url: at once from the picture folder when its file is there,
    // otherwise when its download has finished. An empty URL does nothing.
    void loadPicture(const QString &url);

    QString picturePath() const { return m_picturePath; }
    // "<data root>/school", created when missing.
    static QString pictureFolder();

public slots:
    void setPic();

private:
    QPointer<MNetworkHelper> m_helper;
    QString m_picturePath;
};

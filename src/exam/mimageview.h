#pragma once
// One picture, video or embedded object inside a question's HTML: shows the picture (cached
// downloads come from the resource folder), asks the exam window to download a missing one, and
// stands for a media link that a tap asks to play. Created and owned by the question HTML view.

#include <QSize>
#include <QString>
#include <QWidget>

class MImageWid;

struct MImageViewPrivate {
    MImageWid *label = nullptr;
    QString resourceFolder;
    QString pictureUrl;   // the last remote picture asked for; empty for local pictures
    QString localFile;    // the file the shown picture was loaded from
    QString mediaUrl;
    int mediaKind = 0;    // MImageView::MediaKind
    bool shrunk = false;  // shown smaller than whole: a tap opens it whole
};

class MImageView : public QWidget
{
    Q_OBJECT
public:
    enum MediaKind { NoMedia = 0, Audio = 1, Video = 2, Flash = 3, Package = 4, OtherLink = 5 };

    explicit MImageView(const QString &resourceFolder, QWidget *parent = nullptr);
    ~MImageView() override;

    // A remote address (http or https) is looked for in the resource folder and downloaded when
    // missing; anything else is a file that is shown only from inside the resource folder.
    void setPictureUrl(const QString &source);
    void setMediaUrl(const QString &url);
    bool hasPicture() const;
    QSize pictureSize() const;
    // The picture is shown smaller than whole: without a media link of its own, a tap opens
    // it whole in the picture viewer.
    void setShrunk(bool shrunk);
    bool isShrunk() const { return d->shrunk; }

    // The kind of a media link by the text it contains.
    static int mediaKindOf(const QString &url);
    // The file a remote picture is cached in, inside folder (the download's own name).
    static QString cacheFile(const QString &folder, const QString &url);
    // True for a file that lies inside folder (links resolved), never for folder itself.
    static bool isInsideFolder(const QString &file, const QString &folder);

    int mediaKind() const { return d->mediaKind; }
    QString mediaUrl() const { return d->mediaUrl; }
    QString pictureUrl() const { return d->pictureUrl; }
    QString localFile() const { return d->localFile; }
    MImageWid *label() const { return d->label; }

signals:
    void downImage_signals(const QString &url);
    void playUrl_signals(const QString &url);

public slots:
    void clicked_slots();
    void mediaPlayCompleted(int code);

private:
    void showFile(const QString &file);
    void askForDownload();
    void updateClickable();
    bool opensWhole() const;

    MImageViewPrivate *d;
};

#pragma once
// The gifts page: the gift packages given to the signed-in pupil as a scrolling grid of cards
// (icon, type badge, title, source, install button, status line). A tapped gift downloads
// (two at a time, the others wait in tap order), is handed to the package manager and, once
// installed, its button starts it. The home screen owns the page; while downloads run it only
// hides it, so a page that is shown again keeps its cards and their states.

#include "mloadinglabel.h"
#include "screenscaledata.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

class MPictureGetThread;
class MScrollItem;
class MVScrollWidget;
class QLabel;

namespace Gift {
// The page's spinner is the platform tool kit's six-picture spinner.
using MLoadingLabel = TarvelTools::MLoadingLabel;
}

// One gift of the service's list, in reply order.
struct GiftRecord
{
    QString groupId;        // "cid": the category the package is installed in
    QString id;
    QString title;
    QString facePath;       // picture address
    QString downloadPath;   // archive address
    QString versionKey;     // stem of the archive's file name
    QString from;           // source code ("51", "53", "59")

    // "cid::id::download_path::version_key": names the card's install button until it is
    // asked for, and waits in the download queue.
    QString downloadKey() const;
    // The archive's extension as the card's badge shows it ("tpa", "apk").
    QString type() const { return downloadPath.right(3); }
};

class MGiftWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MGiftWidget(QWidget *parent = nullptr);
    // Lays the page out for the given screen instead of the desktop's (tests, the gallery).
    MGiftWidget(const ScreenScaleData &scale, QWidget *parent);
    ~MGiftWidget() override;

    // The packages the user has installed, by application id: the installed-package text
    // ("<entry>::<id>") a gift's start button carries. Rows whose folder is gone are left out.
    static QHash<QString, QString> installedPackages(const QString &userId);

    // The reply's gifts: groups whose "status" is not 200 are skipped; a body that is not a
    // list of groups gives none.
    static QList<GiftRecord> parseGiftList(const QByteArray &body);
    // Columns of the card grid for a content width (at least one).
    static int columnCount(int contentWidth, double xScale);
    // Top-left corner of card index (0-based) in the content widget.
    static QPoint cardPosition(int index, int contentWidth, double xScale, double yScale);
    // The source's name as the card shows it ("Games", "Education", "Book"; "" for others).
    static QString sourceName(const QString &code);
    // The gift list's address for a user.
    static QString giftListUrl(const QString &userId);
    // Where a gift's archive is saved: the working directory, the version key without
    // characters that would leave it or not name a file, and ".tpa".
    static QString archivePath(const QString &versionKey);
    // The address a gift downloads from: the archive address with its extension replaced by
    // "/<user>/<time>/<group><extension>"; empty when the archive address is too short.
    static QString downloadAddress(const QString &downloadKey, const QString &userId, qint64 msecs);

    bool isLoading() const { return m_loading; }
    int runningDownloads() const { return m_runningDownloads; }
    QStringList downloadQueue() const { return m_downloadQueue; }
    QWidget *contentWidget() const { return m_content; }
    MPictureGetThread *pictureThread() const { return m_pictureThread; }

signals:
    void closeSignal(int code);
    void tpaDownloaded(QString path, int category, QString owner);
    void apkDownloaded(QString path, int category, QString owner);

public slots:
    void initScrollWidget();
    void itemDrawPicture(const QString &url, const QByteArray &bytes);
    void onInstallBtnClicked();
    void updataProgressSlot(qint64 getByte, qint64 totalByte);
    void onDownloadFinished();
    void giftInstalledSlot(QString installed, int category);
    // The package manager has finished with an archive (installed or not). A gift whose
    // archive it was and that was not reported installed failed to install: its card says so
    // and offers the gift again.
    void giftInstallEnded(QString archivePath, QString userId);
    void openGift();
    void onBack();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void onDownloadFailed();

private:
    void buildHeader();
    void buildCard(const GiftRecord &gift, const QPoint &position, const QString &pictureFolder);
    // Shows a card's status; text is untranslated (QT_TR_NOOP) and kept on the label, so a
    // language change says it again.
    static void setStatus(QLabel *status, const char *text);
    static QString fromText(const QString &code);
    int sx(double v) const { return ScreenScaleData::scaled(v, m_scale.xScale); }
    int sy(double v) const { return ScreenScaleData::scaled(v, m_scale.yScale); }

    // Download queue.
    void goToDownloadQueue();
    void startDownload(const QString &downloadKey);
    // Ends a transfer (finished or failed): frees its slot and forgets the downloader. Gives
    // the download key and the archive's path.
    QString endTransfer(QString *path);
    // A path for a gift's archive that no other download or installation of this page uses.
    QString freeArchivePath(const QString &versionKey) const;
    // The card asks for its gift again after a failure, with the given status.
    void offerAgain(const QString &downloadKey, const char *status);
    // A card's install button (named buttonName) and status (text) for an installed gift,
    // whose button starts it, or for one that is offered, whose button asks for it.
    void showCardState(MScrollItem *button, QLabel *status, const QString &buttonName, bool installed,
                       const char *text);
    // Every card that is not downloading or installing shows what is installed now: an
    // installed gift opens, a removed one is offered again.
    void refreshInstalledStates();
    void setButtonPicture(MScrollItem *button, const QString &picture);
    template <class T>
    T *cardWidget(const QString &name) const { return findChild<T *>(name); }

    ScreenScaleData m_scale;
    MPictureGetThread *m_pictureThread = nullptr;
    QHash<QString, QPointer<QLabel>> m_iconLabels;
    // Every card, in reply order: its gift, install button and status label.
    struct Card {
        GiftRecord gift;
        QPointer<MScrollItem> button;
        QPointer<QLabel> status;
    };
    QList<Card> m_cards;
    int m_runningDownloads = 0;
    QStringList m_downloadQueue;
    // Archives downloading or handed to the package manager: path -> download key.
    QHash<QString, QString> m_archives;
    bool m_loading = true;
    bool m_built = false;
    QWidget *m_content = nullptr;
    MVScrollWidget *m_scroller = nullptr;
    QPixmap m_background;
};

#pragma once
// The conversation about one question: a background, a scroll view of chat bubbles and the
// editor box at the bottom. The question list slides it in and out; the course page embeds
// it in its questions tab. It links the editor box to the question manager, fetches the
// pupil's own avatar and keeps progress bars and names of attachment bubbles current.

#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

class MPictureGetThread;
class MVScrollWidget;
class QPropertyAnimation;

class MQuestionDialogListWidget : public QWidget
{
    Q_OBJECT
public:
    MQuestionDialogListWidget(QSize size, QWidget *parent = nullptr);
    ~MQuestionDialogListWidget() override;

    void setQuestionInfo(const QString &questionId, const QString &appTitle,
                         const QString &appPicture, const QString &localPicture);

    QString question() const { return questionId; }
    QString headPortraitPath() const { return headPortrait; }
    QString otherColor() const { return otherCloudColor; }
    QString ownColor() const { return ownCloudColor; }
    double scale() const { return xScale; }
    bool isLoaded() const { return loaded; }
    QWidget *content() const { return contentWidget; }
    QWidget *detail() const { return detailWidget; }
    // The file the own avatar is kept in: data root + "qa/" + the last "/" piece of the
    // avatar's address ("" when nobody with an avatar is signed in).
    static QString ownAvatarFile();
    // Registers a bubble tile waiting for the picture at url (a later one replaces it).
    void waitForPicture(const QString &url, QWidget *tile);
    // What to open for a package a message names, or an empty text when it may not be opened:
    // an address on the questions-and-answers service as it stands; a local file by its real
    // path (links and ".." resolved) when the client downloaded it into its own folders or when
    // it is still the very file the pupil sent from this installation.
    static QString trustedPackage(const QString &address);
    static bool isTrustedPackage(const QString &address) { return !trustedPackage(address).isEmpty(); }
    // Keeps, in the installation's settings, which file the pupil sends as the package at
    // path: its real path with its device, inode, size and time of change.
    static void rememberSentPackage(const QString &path);

signals:
    void animFinishd();
    void readNewMessage(int count);

public slots:
    void slidIn();
    void slidOut();
    void setHeadPortriat();
    void updateProgress(const QString &name, qint64 done, qint64 total);
    void updateProgress(qint64 done, qint64 total);
    void changeAccessoryObjectName(const QString &old, const QString &now);
    void itemDrawPicture(const QString &url, const QByteArray &data);
    void onBntClickedSlot();
    // Bubbles, history and attachments.
    void openAccessorySlot();
    void addDialog(const QString &record);
    void sendFile(int type, const QString &str, const QString &app_id,
                  const QString &question_id, bool isUploaded, const QString &thumb,
                  const QString &time);
    void loadData();
    void loadAllData();
    // The pupil's text waiting for the service shows as a faded bubble marked "Sending…"
    // below the last bubble, until it has its answer: the real bubble takes its place, or the
    // text went back to the editor box.
    void showWaitingText(const QString &question, const QString &text);
    void dropWaitingText();

protected:
    void changeEvent(QEvent *event) override;

private:
    void initScaleAndColors();
    // Stops picture delivery and lets the fetcher end on its own (it deletes itself).
    void releasePictureThread();
    int t(int n) const { return int(n * xScale); }
    // Grows the content to hold a bubble ending above top and scrolls top into view.
    void placed(int top);
    // Keeps the waiting text's bubble below the last bubble, in view.
    void placeWaitingText();
    static void dismantlePage(QPointer<QWidget> page, QPointer<QWidget> content);
    // The history page's Return button: a grey rounded key with "Return" on it.
    QPixmap returnPicture() const;

    QWidget *detailWidget = nullptr;
    MVScrollWidget *scrollArea = nullptr;
    QWidget *contentWidget = nullptr;
    QPropertyAnimation *slideAnimation = nullptr;
    double xScale = 1.0;
    double yScale = 1.0;
    QString questionId;
    QString appTitle;
    QString appPicture;
    QString headPortrait;
    int nextTop = 0;
    MPictureGetThread *pictureThread = nullptr;
    QMap<QString, QPointer<QWidget>> pendingPictures;
    QPointer<QWidget> waitingBubble;
    bool loaded = false;
    QString otherCloudColor;
    QString ownCloudColor;
};

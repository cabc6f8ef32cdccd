#pragma once
// The content-action facade: the one object through which screens act on a piece of learning
// content given by a link. It checks the sign-in, lets subscription links open the purchase
// dialog, and plays the link (local or platform audio, the video window) or opens it (an
// online package, a web page, the store page of a package, the reader window), driving the
// platform's progress dialog around all of this. One instance at a time, g_facade; the first
// screen that needs one owns it and the instance dies with that screen.

#include "mcontentactions.h"
#include "pcvideoplayer.h"

#include <QMap>
#include <QPointer>
#include <QStringList>

#include <functional>

class ContViewAbs;
class EMediaPlayer;
class MyTvIfterface;

// The shared facade, or null; it clears itself when the facade goes.
extern QPointer<MyTvIfterface> g_facade;

class MyTvIfterface : public MContentActions
{
    Q_OBJECT
public:
    // Kinds of link, by the file extensions the link holds.
    enum UrlType {
        FlashLink = 0,
        WebPageLink = 1,
        AudioLink = 2,
        VideoLink = 3,
        PictureLink = 4,
        OtherLink = 5,
        PackageLink = 6,
        ContentJsonLink = 7
    };

    explicit MyTvIfterface(QObject *parent);
    ~MyTvIfterface() override;

    // Makes this class the one MContentActions::shared() creates.
    static void registerFactory();
    // The shared facade, made with owner as parent when there is none.
    static MyTvIfterface *instance(QObject *owner);

    // How a missing sign-in is asked for; by default the modal sign-in window. Tests replace
    // it (null restores the window).
    static void setSignInPrompt(std::function<void()> prompt);

    bool isLogin() const;
    bool checkLogin() override;
    bool isReady() const override { return m_ready; }
    QString getLanguage() const;
    static int getUrlType(const QString &url);

    void showLoading(const QString &text) override;
    void hideLoading() override;

    void playMedia(const QString &url, int modelId, const QString &id) override;
    void openWebPage(const QString &url, int modelId) override;
    void playAvdio(const QString &path, bool local) override;
    bool stopMedia(bool stopLocal, bool stopPlatform) override;
    void openMarket(const QString &modelId, const QString &marketId) override;
    void openContView(const QString &viewType, const QString &url, int moduleId, const QString &picDir,
                      int imageMode, QWidget *parent) override;
    void loadAdList(int modelId);
    QStringList getAdList(int modelId);
    void openWebLink(const QString &url, int modelId);
    void openOnlineTpa(const QString &url, int modelId, const QString &id);
    void playLocalAudio(const QString &path);
    void playVideo(const QString &url, const QString &idAndLyrics);

    // Subscription links: true when the link was one (the purchase dialog may have opened) and
    // must not be played. id is the item id playMedia was given; its part before "@" names the
    // item in the request, "0" when there is none.
    bool subscribeCheck(const QString &url, int modelId, const QString &id = QString());

    // State, for the screens that show it and for tests.
    QObject *owner() const { return m_owner; }
    EMediaPlayer *audioPlayer() const { return m_audioPlayer; }
    PcVideoPlayer *videoPlayer() const { return m_videoPlayer; }
    bool isAudioPlaying() const { return m_audioPlaying; }
    QString audioPath() const { return m_audioPath; }
    ContViewAbs *contView() const { return m_contView; }
    QMap<int, QStringList> adLists() const { return m_adLists; }

signals:
    void updateTvUid_signals(QString uid);

public slots:
    void requestPay_sltos(int requestCode, int resultCode, void *data);
    void pcvideoClos_slots();
    void loadingReturn_slots();
    void mediaCompleted_slots();
    void onTarvelLoginResult(int requestCode, int resultCode, void *intent);

private:
    void stopLocalPlayer();
    void stopVideoPlayer();
    static bool isWebAddress(const QString &url);
    // Tells the pupil that a link the facade does not open could not be opened (the busy sign
    // first closed when asked); the facade is not ready meanwhile.
    void refuseLink(const QString &url, bool closeBusySign);

    QMap<int, QStringList> m_adLists;
    QPointer<QObject> m_owner;
    bool m_ready = true;
    EMediaPlayer *m_audioPlayer = nullptr;
    ContViewAbs *m_contView = nullptr;
    QPointer<PcVideoPlayer> m_videoPlayer;
    bool m_audioPlaying = false;
    QString m_audioPath;
};

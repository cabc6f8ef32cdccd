#pragma once
// What the series pages, course screens and practice screens ask of the content viewer's
// content-action facade: play or open a link, check the sign-in, drive the progress dialog.
// The facade derives from this class; one instance at a time is shared. A screen that needs
// it calls shared(this): the first caller becomes the owner, the instance dies with it and the
// next caller gets a new one. The content viewer registers the factory at start-up; without a
// factory shared() returns null and callers carry on without playing anything.

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

class MContentActions : public QObject
{
    Q_OBJECT
public:
    using Factory = std::function<MContentActions *(QObject *owner)>;

    // The shared instance; created through the factory with owner as parent when there is
    // none. Null when no factory is registered.
    static MContentActions *shared(QObject *owner);
    // The shared instance when one exists, without creating it.
    static MContentActions *current();
    static void setFactory(Factory factory);

    ~MContentActions() override;

    // False while an online package or a browser started by playMedia still runs.
    virtual bool isReady() const = 0;
    virtual void showLoading(const QString &text) = 0;
    virtual void hideLoading() = 0;
    virtual bool stopMedia(bool stopLocal, bool stopPlatform) = 0;
    // True when a pupil is signed in; otherwise shows the sign-in window and returns false.
    virtual bool checkLogin() = 0;
    virtual void playMedia(const QString &url, int moduleId, const QString &id) = 0;
    // Opens a web address in the platform browser whatever file ending it holds (a search for
    // "song.mp3" is still a page); anything but an http(s) address with a host is not opened.
    // By default straight to the system browser; a page that cannot open is told over the
    // parent widget.
    virtual void openWebPage(const QString &url, int moduleId);
    virtual void openContView(const QString &viewType, const QString &url, int moduleId,
                              const QString &pictureDir, int imageMode, QWidget *parent) = 0;
    virtual void openMarket(const QString &moduleId, const QString &marketId) = 0;
    // Plays a sound file: local true toggles the facade's own player, false hands the file to
    // the platform's audio playback.
    virtual void playAvdio(const QString &path, bool local) = 0;

    // True when a link leads to a purchase instead of content: it carries "redirect:subscribe"
    // and belongs to a learning module (model id not -1).
    virtual bool isSubscribeLink(const QString &text, int modelId) const;
    // The market address of a package's subscription price in the current language.
    virtual QString getSubscribeUrl(int modelId, const QString &id) const;

    // The rules behind the two functions above, for callers that find no facade.
    static bool subscribeLinkRule(const QString &text, int modelId);
    static QString subscribeUrlRule(int modelId, const QString &id);

signals:
    void updateData_signals();      // a sign-in started by the facade has succeeded
    void loadingExit_signals();     // the pupil dismissed the progress dialog
    void mediaCompleted_signals();  // the locally played sound has ended

protected:
    // The first instance constructed while none is shared becomes the shared one.
    explicit MContentActions(QObject *parent);
};

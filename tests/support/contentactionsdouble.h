#pragma once
// A content-action facade for tests of the screens that play and open content through it:
// it records every call instead of playing anything, and the test emits its signals
// (mediaCompleted_signals() and the like) itself. Installs itself as the shared facade and
// its factory for as long as it lives. Header-only; only tests that link tarvel_market use it.

#include "mcontentactions.h"

#include <QStringList>

class ContentActionsDouble : public MContentActions
{
public:
    struct Call {
        QString name;
        QStringList arguments;
    };

    explicit ContentActionsDouble(QObject *parent = nullptr)
        : MContentActions(parent)
    {
        MContentActions::setFactory([this](QObject *) { return this; });
    }
    ~ContentActionsDouble() override { MContentActions::setFactory(nullptr); }

    bool ready = true;
    bool signedIn = true;
    QList<Call> calls;

    QStringList callNames() const
    {
        QStringList names;
        for (const Call &c : calls)
            names << c.name;
        return names;
    }

    bool isReady() const override { return ready; }
    void showLoading(const QString &text) override { record("showLoading", {text}); }
    void hideLoading() override { record("hideLoading", {}); }
    bool stopMedia(bool stopLocal, bool stopPlatform) override
    {
        record("stopMedia", {flag(stopLocal), flag(stopPlatform)});
        return true;
    }
    bool checkLogin() override
    {
        record("checkLogin", {});
        return signedIn;
    }
    void playMedia(const QString &url, int moduleId, const QString &id) override
    {
        record("playMedia", {url, QString::number(moduleId), id});
    }
    void openWebPage(const QString &url, int moduleId) override
    {
        record("openWebPage", {url, QString::number(moduleId)});
    }
    void openContView(const QString &viewType, const QString &url, int moduleId, const QString &pictureDir,
                      int imageMode, QWidget *) override
    {
        record("openContView", {viewType, url, QString::number(moduleId), pictureDir, QString::number(imageMode)});
    }
    void openMarket(const QString &moduleId, const QString &marketId) override
    {
        record("openMarket", {moduleId, marketId});
    }
    void playAvdio(const QString &path, bool local) override { record("playAvdio", {path, flag(local)}); }
    // The subscription rules stay the facade's own (MContentActions), so screens see real answers.

private:
    static QString flag(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }
    void record(const char *name, const QStringList &arguments)
    {
        calls.append({QString::fromLatin1(name), arguments});
    }
};

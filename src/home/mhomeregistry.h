#pragma once
// What the client registers with the home screen: a factory for the page behind each tile key
// and the objects that work behind the pages (package managers, the store's download manager,
// the questions-and-answers manager, the sign-in window). The home screen reaches the pages of
// later subsystems only through these, so this library does not depend on them. A tile whose
// page is not registered does nothing when tapped.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;

class MHomeRegistry
{
public:
    // Creates the page of a tile as a child of the home screen. Module pages get their module
    // id and the tile key (they take the key as object name); other pages get 0 and the key.
    using PageFactory = std::function<QWidget *(QWidget *home, int moduleId, const QString &key)>;
    // Runs after the page has been named and shown (the store loads its page there).
    using PageOpened = std::function<void(QWidget *page)>;

    struct PageEntry
    {
        QByteArray className;    // the page's class, by which an open page is found again
        PageFactory create;
        PageOpened opened;
    };

    static void registerPage(const QString &key, const QByteArray &className, PageFactory create,
                             PageOpened opened = PageOpened());
    template <class Page>
    static void registerPage(const QString &key, PageFactory create, PageOpened opened = PageOpened())
    {
        registerPage(key, Page::staticMetaObject.className(), std::move(create), std::move(opened));
    }
    // The entry of a tile key, or null when its page is not built in.
    static const PageEntry *page(const QString &key);
    static QStringList registeredKeys();
    // Forgets every page and service.
    static void clear();

    // The objects behind the pages. Each is optional: without it the home screen goes without.
    struct Services
    {
        // A package manager (MAppManager), created as a child of parent; the home screen
        // makes two.
        std::function<QObject *(QObject *parent)> createPackageManager;
        // The store's process-wide download manager, re-parented to the home screen, with the
        // category of ordinary downloads set.
        std::function<QObject *(QObject *home)> storeDownloadManager;
        // The process-wide questions-and-answers manager, created with home as parent when none
        // exists yet.
        std::function<QObject *(QObject *home)> questionManager;
        // Stores the questions-and-answers history fetched after start-up and each sign-in.
        std::function<void(const QString &reply)> saveQuestionMessages;
        // Shows the sign-in window and returns when it is left.
        std::function<void()> askForUser;
        // The user id of the saved sign-in (refreshing the session id), after a sign-in.
        std::function<QString()> savedUserId;
    };
    static Services &services();
};

#pragma once
// The one way into the client's ini settings files, above all the settings file
// "revururude.ini" in the working directory that the home screen, the settings screen and the
// parental-limits thread share.
//
// - Group and key names are matched without regard to case: a read of "NAVIGATE"/"AllTime"
//   finds what was written as "Navigate"/"alltime", and a write updates the existing spelling
//   instead of adding a second entry.
// - Every handle holds one process-wide lock from construction to destruction, so the GUI
//   thread and worker threads never interleave their reads and writes. The lock is recursive:
//   a thread may open a second handle while it holds one. Keep handles short-lived and never
//   hold one across a network wait.
// - A handle that wrote leaves the file owner-only (0600) when it closes: the file holds the
//   parents' password digest and the time limits.

#include <QMutexLocker>
#include <QStringList>
#include <QVariant>

#include <memory>

class QSettings;

class MSettingsAccess
{
public:
    // Opens the settings file "revururude.ini" of the working directory.
    MSettingsAccess();
    // Opens another ini file with the same rules.
    explicit MSettingsAccess(const QString &filePath);
    ~MSettingsAccess();
    MSettingsAccess(const MSettingsAccess &) = delete;
    MSettingsAccess &operator=(const MSettingsAccess &) = delete;

    // An empty group means the keys outside any group.
    QVariant value(const QString &group, const QString &key,
                   const QVariant &defaultValue = QVariant()) const;
    bool contains(const QString &group, const QString &key) const;
    void setValue(const QString &group, const QString &key, const QVariant &value);
    void remove(const QString &group, const QString &key);
    // Top-level groups as they are spelled in the file.
    QStringList childGroups() const;
    // Writes pending values now (the destructor does it too) and restricts the file to its owner.
    // False when the file could not be written.
    bool sync();
    QString filePath() const;

    // "<working directory>/revururude.ini"
    static QString settingsFilePath();
    // Sets an existing file to read and write for its owner only.
    static void makeOwnerOnly(const QString &filePath);

private:
    QString findGroup(const QString &group) const;
    QString findKey(const QString &storedGroup, const QString &key) const;
    QString fullKey(const QString &group, const QString &key, bool forWriting) const;

    QMutexLocker m_lock;
    std::unique_ptr<QSettings> m_settings;
    QString m_path;
    bool m_written = false;
};

#pragma once
// The parents' settings in memory: the time limits and the password of the settings file that
// the settings screen edits. Loaded once on first use, written back whole by save().

#include <QString>
#include <QTime>

class MParentSettings
{
public:
    // The one object; the first call creates it and loads it from the settings file.
    static MParentSettings *instance();

    // A fresh object loaded from the settings file of the working directory.
    MParentSettings();

    void load();
    void save() const;
    // Writes only the keys whose values differ from before (the object as it was loaded), so
    // values another writer stored meanwhile (the parental-limits thread) survive a screen that
    // was only looked at. True when every write reached the file.
    bool saveChanges(const MParentSettings &before) const;

    // Stored form of a parent password: the lowercase hexadecimal MD5 digest of its UTF-8
    // bytes; the empty text stays empty (no password).
    static QString passwordDigest(const QString &password);
    // True when a typed password matches the stored form; for text that Latin-1 holds whole,
    // the digest of its Latin-1 bytes (written by earlier installations) matches too.
    static bool passwordMatches(const QString &stored, const QString &typed);

    // A limit the service set outside the page's choices (6 to 24 hours a day, a switch-off
    // at 20:00): its minutes or time are in totaltime or the time key, and it holds like a
    // chosen one.
    static constexpr int kServiceValue = -1;
    // True for a daily limit chosen on the page (index 0..4: its hours give totaltime).
    static bool isChosenLimit(int index) { return index >= 0 && index < 5; }

    int limittime = 5;       // 0..4: 1 to 5 hours a day, 5: no limit, kServiceValue: totaltime
    int reststarttime = 3;   // 0: 11:00, 1: 12:00, 2: 13:00, 3: off, kServiceValue: turnofffrom
    int restendtime = 3;     // 0: 13:00, 1: 14:00, 2: 15:00, 3: off, kServiceValue: turnoffto
    int sleeptime = 2;       // 0: 21:00, 1: 22:00, 2: off, kServiceValue: turnoffat
    int totaltime = 0;       // minutes a day
    QString password;        // stored form, see passwordDigest
    int isneed = 2;          // 2: no password prompt before the settings screen
    QTime turnofffrom = QTime(12, 0);
    QTime turnoffto = QTime(12, 0);
    QTime turnoffat = QTime(12, 0);
};

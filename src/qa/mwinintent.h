#pragma once
// A command for the question manager, in the manner of intents on a mobile platform: an
// action name with named texts, integers and lists of texts. The editor box creates one on
// its stack, hands its address to MQuestionManager::onRecieveMessage and reads it back
// afterwards (the manager marks the outcome of a text post in the int extra "result").

#include <QMap>
#include <QObject>
#include <QScopedPointer>
#include <QString>
#include <QStringList>

class MWinIntentPrivate;

class MWinIntent : public QObject
{
    Q_OBJECT
public:
    explicit MWinIntent(QObject *parent = nullptr);
    ~MWinIntent() override;

    void setAction(const QString &action);
    QString getAction() const;

    // A later value for the same key replaces the earlier one.
    void putExtra(const QString &key, const QString &value);
    void putExtra(const QString &key, int value);
    void putExtra(const QString &key, const QStringList &value);
    // Resolves string literals to the text form rather than to the int overload.
    void putExtra(const QString &key, const char *value) { putExtra(key, QString::fromUtf8(value)); }

    QString getStringExtra(const QString &key) const;                // "" when missing
    int getIntExtra(const QString &key, int defaultValue) const;
    QStringList getStringListExtra(const QString &key) const;         // empty when missing
    bool hasIntExtra(const QString &key) const;

private:
    QScopedPointer<MWinIntentPrivate> d;
};

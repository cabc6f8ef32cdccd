#pragma once
// Asks the market service for a learning module's subscribing information, downloads its two
// pictures and packs everything into the info string the membership purchase dialog reads:
// explanation, picture path, icon path, then one part per offer, joined by "@?@". The facade
// makes one per subscription link.

#include <QObject>
#include <QString>

class MGetSubscribeInfo : public QObject
{
    Q_OBJECT
public:
    enum Result {
        NotFound = 0,   // the reply's status is 404
        Filled = 1,     // info holds the packed information
        NoReply = 2     // nothing usable came (network, time-out, dismissal, not a JSON object)
    };

    explicit MGetSubscribeInfo(QObject *parent = nullptr);
    ~MGetSubscribeInfo() override;

    // Empties info, asks url (waiting in a local event loop) and fills info for Filled.
    int getSubscribeInfo(QString &info, const QString &url);

    // A reply value as one packed field: "@?@" removed and ":" written as "：", so a value can
    // neither split the info string nor shift an offer's fields.
    static QString packedValue(const QString &value);
    // Where the picture of an address is kept: the data root's "picture/" folder and the
    // address's file name.
    static QString localPicturePath(const QString &address);
};

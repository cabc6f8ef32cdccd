// Accounts of the sample platform: sign-in and device binding on the market service, user
// information and the avatar picture on the account service (the session check that accepts
// the tokens handed out here is in routes_limits.cpp).
//
// Sample accounts (password "123456" for each):
//   pupil        signs in at once (user 1001, 小明)
//   newdevice    is first asked to bind this device, then signs in (user 1002, 小红)
// Any other account or password is refused with the service's own message. Tokens are derived
// from the user id, so they stay the same when the sample platform restarts.

#include "sampleregistry.h"
#include "samplecourses.h"
#include "samplestate.h"

#include <QCryptographicHash>
#include <QMutex>
#include <QSet>

namespace {

// Answers sign-in, device binding, user information and avatar requests from one fixed table of
// users. A sign-in checks the account and the password digest, then, for a user that needs
// binding, looks for the account and device in a shared set of bound pairs. The bind request fills
// that set, so it must come first and carry the same device id. The set is loaded from SampleState
// on first use, saved there before it grows, and guarded by a mutex. The user information replies
// give picture addresses built from the request's Host header, which lead back to the picture
// route here.
struct SampleUser {
    const char *account;
    const char *uid;
    const char *name;
    // When true, sign-in answers code -11 until the account is bound to the device sent in
    // "openid".
    bool needsBinding;
};

// The finders return pointers into this table, so it has to live as long as the program. Accounts
// and uids must be unique, because the first match wins, and a uid must be plain digits: sign-in
// turns it into a number and the user information routes match digits only.
const SampleUser kUsers[] = {
    {"pupil", "1001", "小明", false},
    {"newdevice", "1002", "小红", true},
};

// md5("123456"): the client sends the digest of the typed password.
const char kPasswordDigest[] = "e14fcd72fc01736928c70c08a0328de5";

// A small avatar picture (64 x 64 PNG, drawn from avatar.svg beside this file).
const char kAvatarBase64[] =
    "iVBORw0KGgoAAAANSUhEUgAAAEAAAABACAYAAACqaXHeAAAACXBIWXMAAA9hAAAPYQGoP6dpAAAJHUlEQVR4nOWbe3BU1RnA"
    "f98+yMZgHrwDSYwWoU0wwZiKPCp16MgUZZRiBMVaKyUopbVqH9NpZzqdsbT1RTsjWsIotYolAq2Orykt49ThIRbjJoRUkFrI"
    "O4SQB4Rssnf36x83GxOSJbt7bzZqf3/dxznf+c53z/nOud/9LvyfIyPdgJZ9eyIu5zyCUoCQA5INTAFNQ/H0auEDaQUaQU+g"
    "VOHQMozAfinY2jyS+o2IAdS7JhdkBcLNoLNBYmxHFcSL8jpoqczecsReTW00gB4qduMO3gGOdcAcu+RewEEcuolu2S6FJX47"
    "BFo2gGqRk/KU1YjjZ0CWDTpFQjWij3BV23MiOwJWBFkygFasvR7VTcAsK3IsUInIdyVv8zuxCojJALq/KJGk1McRuQ/FEWvj"
    "tiAEUf0DnW0/lHk7uqKvHiXqXTMDkV2M3lMPRyWqy2X2lmPRVIrKAFq+dhHoTiA1KtXiRxvIbZK/eU+kFSIevlpRXATBN/n0"
    "dh4gFYJvmrpGRkQjQCuKi1BeAlwxqxZfDIQ7Ja9kx3AFhzWAOeyDb4KMsUe3eKE94Fgy3HS4qAF6Hd5BPt3D/mK0oTrnYo4x"
    "rA/Q/UWJvd7+s9p5gFREdun+osRwBcLP6aTUx7F7qRszCZK+CJ5McI8HZ69egS7wt4CvBjo/hJ5TdrY6i7FpjwHrh7o55BTQ"
    "irXXg75t1yZHPVk0dE7n30dbOfHRxzTV19N+pg2fzweAx+MhZVwqk6dOJfvKK/jSzDTSk44jvmo7mjc3SwRukLxnB+0YBxlA"
    "tchJRZoXG55+UJ38qyqJt/c2UV9dG1XdqVkZ3LBgEl/OOY9DLG33Q1SS1zr7wneHwQbwfqcYcWy22lptfTcv7mqmvjHq3ekA"
    "pk5J5K7lE8mYmmBVJRAtlrwtWwZc6n9ivtJyHItvdRVV53i+tBG/oX3XnC4nl6ak0OPr5nxn55D1LklKYowngbPt7QSMTx6U"
    "2yV8a8UU8nLGWlELoBo/0/u/Sg90ggm6kqBY6vzHJ7vYur2BQACcTieFC+Yy5/r5ZF85HZfbharSWFvH7lff4P197wJwzfzr"
    "uPGWm5iSMQ0RwfAbnPjoOAff2cehvQfwGwG2bm/ge6szuOKysA49ErJw6UrghdCFgSOgvPhdLAQz/EaQDb+vpuWMn5lX5bJi"
    "9d1MmDwpbPk9r70FwKKlXw9b5nTTKUqf/RNHDx9hwjg3P30gC7fLkm8+KPkl14VO+gyg3jW5iFRakXzgUDt//uspbrr9G9x4"
    "681IrJGwC1BVdr/yOm+8/BfuWDaJuYUpVgXOCoXX+plSVliTCt7KTu5cey+Lly21rfMAIsLiZUtZdd9qvJVD+4+ocHD7J4d9"
    "rXCzVbmFCxdx3Ve/YlVMWOYsXEDhwkXWBaksDR0K9Iauna6m2KO3vaSvgsTLLGo3DF0noWGbRSGqBIzJUrC12VwFXM55qA1j"
    "1j1+yMu1NXU89cTTAKx/eB0ZmdNiLxemjegQweWcB7xqGsD8aGEd59BL1FNPPM2Bve/2nf/md7+KvVyYNqJGHVcDr5o+QMix"
    "R+pnCc2Fvo2QZNsiM9AFrsG7tfUPrxvyOKZyAWtb60+QbAg5wfLiGiDDsszPjBMEoFbySzJ7l0FNs0MivhpbxMSnDbPPpgFC"
    "X2mt0vlh2Fv+2pM0b9xAl/f9sGW6vIdo3riBntqTMbURFb19tjfK23PKfEKezCFvBzvaaN/5It3Hqhh7w424Jk4GwGhu4tzb"
    "u/FVlCFud/gFyVdjd7Qo5APWnANJskWiJ8v0BUNsK/xNDbTv3IbRUAeAI9kMNwY72gBwpU8j5bZVuCenD5aras59u6JEaKfk"
    "bxkbWgVaAXsM4KuGs15IvnrQLffkdMave5juqgp8leUYzU0AjLnscjyz8knIyQv/DnHWa2PnobfPfVOgETtWgRAtfzcDoJ7B"
    "OzkRwZObjyc3P3J5vjpTpr00Qt/LkJ6wVbQa0FhqKm4VX50pSw3rsgZg9jm0ClTZLB2CPnPOdnxgzt9oUTXrNmwzZdmOHIHQ"
    "FHBoGToC6UJqwOm34NwRGLcw7OowCF8NnPmnzXP+AiT4AYQMYAT24xS1/DocDl811L8wWh9GhkAVI7Af+ofEyovLgMGu+/PJ"
    "B5JfUgD9I0LK66OmTrwRfS102C8mqKWjocuoEOTl0GGfAXqjpAdHRaH4crB/wuXAALtDN8VdnXijA/s40ADdsh0YwbVn1KnG"
    "kO39LwwwgBSW+NHg0AG7zwOij1yYYjuin8dPdSdzpCODY53pnDg/gQZfKs3dyXQYiXQaCfjVCYBbAiS5ukl2dTExoYN0TxvZ"
    "l5xmRlIDucm1TErosKoKRPp5HGJPkAio8F7rF9jTPIt9Z2ZQ0zU+XBNRoGQmtjB/3DEWTazk2rT/mHu2aIgmQaKv2fI1m0DC"
    "RzD70e5PZHvdXErr5nKq2+J3u2GYlNDOimkHWDntACnuCAOkwibJK4k8RQZC+cBp73GRqRBQYVvNAp458TXOGjbF6yPkUlcX"
    "92f/g1WZe4cbEZV0tl4bLo845jS50z1jeejwNylrvzwqxe2mIOW/PHnVC0wYc26o28OmycWUKNnUncw9Zff3zvHRJzOxhecL"
    "nrnAWUaWKDmsk5P8zXsQuQswAIyggx8cvvtT03mAmq7xPHD4boxgX3cMRO6KJGk6Ii8veSU7EO4E7dlZP4fDHfH6MSRyDndk"
    "sbN+DqA9keYJQxTZ4qZAx5KX6ubbkrM2Epi6OZZE2nmIYZHO2dh6L/CUIPF1+8OgaBewvurBtOeiqRfTLiVnY+tskFKBGbHU"
    "txtVjiG6ourBNG+0dWNKt6p6MM17vi0lX+HXgC2/r8WIX4UN59tT8mPpPNjw21zOky25iOMRkFskDn+iAigoyiu4nD+v+v6l"
    "liLatik888m2QqfwI0FuBR2hnyukR9FXAspjRx9KPWSLRDuE9Cfn0XNTcBn3CCxX4Rqro0JBRXlfYReG649VPx7baJeuMMJD"
    "dvpvWzLcbudicTBflAJVZopc/FO8Kj4RjqpQpkH2+f2Bvx3/yfjoUs2jIC5zto9fqGP6JWemJjg1PYgr1eFweACCwaDPgdHW"
    "HZCG4+fH1fNLCcZLpf8BYa5rEGES5VQAAAAASUVORK5CYII=";

// Compares the whole text, case included, and returns null for an unknown or empty account, so
// callers test the result before they read from it.
const SampleUser *findUser(const QString &account)
{
    for (const SampleUser &u : kUsers)
        if (account == QLatin1String(u.account))
            return &u;
    return nullptr;
}

// Compares the uid as text, not as a number: "1001" is found, "01001" is not. Null means there is
// no such user.
const SampleUser *findUid(const QString &uid)
{
    for (const SampleUser &u : kUsers)
        if (uid == QLatin1String(u.uid))
            return &u;
    return nullptr;
}

// Hashes a fixed prefix plus the uid and keeps the first 32 of the 64 hex digits. Nothing is
// stored, so the same uid gives the same token in every run; a change to the prefix or the length
// changes all tokens.
QString tokenFor(const QString &uid)
{
    return QString::fromLatin1(
        QCryptographicHash::hash("tarvel-sample:" + uid.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

LoopbackService::Reply json(const QJsonObject &o)
{
    return LoopbackService::Reply::json(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Guards the set and its loaded flag. The bind route holds it from the lookup to the insert, so
// two binds at once cannot each save a list that lacks the other's pair.
QMutex g_boundMutex;
QSet<QString> g_bound;   // "account|device" pairs bound, kept in the platform's state
// Kept apart from the set, since an empty set may also mean that the state was read and held no
// pairs.
bool g_boundLoaded = false;

// Reads the bound pairs from the platform's state once; the caller holds g_boundMutex.
QSet<QString> &bound()
{
    if (!g_boundLoaded) {
        g_boundLoaded = true;
        // A state without this section, or without "bound" in it, reads as an empty array and
        // leaves the set empty.
        for (const QJsonValue &pair : SampleState::section(QStringLiteral("account")).toObject().value("bound").toArray())
            g_bound.insert(pair.toString());
    }
    // This is the shared set itself, not a copy, so the caller must keep the mutex for as long as
    // it uses the reference.
    return g_bound;
}

} // namespace

// main runs the install function of each listed area before it starts the service, so these routes
// are in place before the first request.
static SampleArea account(QStringLiteral("account"), [](LoopbackService &service) {
    service.route("POST", QStringLiteral("/market/users/login\\.json"), [](const LoopbackService::Request &req) {
        const SampleUser *user = findUser(req.param(QStringLiteral("email")));
        // An unknown account and a wrong password get the same answer. The null test has to stay
        // first, as the code below reads from the user.
        if (!user || req.param(QStringLiteral("password")) != QLatin1String(kPasswordDigest))
            return json({{"code", -2}, {"msg", QStringLiteral("账号或密码错误")}});
        const QString device = req.param(QStringLiteral("openid"));
        if (user->needsBinding) {
            // Only users that need binding take the lock; it covers the first load of the set as
            // well as the lookup and ends with this block.
            QMutexLocker lock(&g_boundMutex);
            // The key must be built just as the bind route builds it, for example "newdevice|abc"
            // for device "abc". Without an "openid" the key ends in "|", which the bind route
            // never stores, so the answer stays -11.
            if (!bound().contains(QLatin1String(user->account) + '|' + device))
                return json({{"code", -11}, {"msg", QStringLiteral("该账号尚未绑定这台设备。")}});
        }
        // The uid goes out as a number, 1001, while the token is made from its text form.
        return json({{"code", 1},
                     {"msg", QStringLiteral("登录成功")},
                     {"uid", QString::fromLatin1(user->uid).toInt()},
                     {"token", tokenFor(QLatin1String(user->uid))}});
    });

    // Binds an account to a device. Binding the same pair again succeeds without another save.
    service.route("POST", QStringLiteral("/market/users/bind\\.json"), [](const LoopbackService::Request &req) {
        const SampleUser *user = findUser(req.param(QStringLiteral("email")));
        const QString device = req.param(QStringLiteral("openid"));
        // An empty device id is refused along with an unknown account, so no pair without a device
        // gets into the set.
        if (!user || device.isEmpty())
            return json({{"code", 0}, {"msg", QStringLiteral("绑定失败：账号不存在")}});
        QMutexLocker lock(&g_boundMutex);
        const QString pair = QLatin1String(user->account) + '|' + device;
        if (!bound().contains(pair)) {
            // Works on a copy, so a failed save leaves the set as it was. Reading g_bound directly
            // is fine here because the bound() call above has already loaded it. The list is
            // sorted since a QSet has no fixed order, which gives the same saved list for the same
            // pairs.
            QStringList pairs = g_bound.values();
            pairs.append(pair);
            pairs.sort();
            if (!SampleState::save(QStringLiteral("account"), QJsonObject{{"bound", QJsonArray::fromStringList(pairs)}}))
                return Sample::notKept();
            // Added only after the save succeeded; otherwise this run would accept a device that
            // the next start does not know.
            g_bound.insert(pair);
        }
        return json({{"code", 1}, {"msg", QStringLiteral("绑定成功")}});
    });

    // Display name in the pupil's language.
    service.route("GET", QStringLiteral("/account/users/tarveluserinfo/(\\d+)/(\\w+)\\.json"),
                  [](const LoopbackService::Request &req) {
                      // The path starts with a slash, so part 0 is empty and part 4 is the uid:
                      // "/account/users/tarveluserinfo/1001/zh.json" gives "1001".
                      const SampleUser *user = findUid(req.path.section('/', 4, 4));
                      if (!user)
                          return json({{"statusText", "NOT_FOUND"}});
                      // The coins of the pupil's account, which the store's paid packages spend.
                      return json({{"statusText", "OK"},
                                   {"userId", QString::fromLatin1(user->uid)},
                                   {"zhName", QString::fromUtf8(user->name)},
                                   {"email", QLatin1String(user->account) + QStringLiteral("@sample.example")},
                                   {"createTime", QStringLiteral("2013-09-01 08:30:00")},
                                   {"money", SampleCourses::coins(QLatin1String(user->uid))},
                                   {"u_face", QStringLiteral("http://%1/account/pictures/avatar-%2.png")
                                                  .arg(QString::fromLatin1(req.header("host")), QLatin1String(user->uid))}});
                  });

    // User information with the avatar address; the avatar answers with a redirect to the
    // picture itself, as the platform's picture store does.
    service.route("GET", QStringLiteral("/account/users/tarveluserinfo/(\\d+)\\.json"),
                  [](const LoopbackService::Request &req) {
                      // Here the uid is the last part of the path, so the extension is cut off as
                      // well: "1001.json" becomes "1001".
                      const QString uid = req.path.section('/', 4, 4).section('.', 0, 0);
                      const SampleUser *user = findUid(uid);
                      if (!user)
                          return json({{"statusText", "NOT_FOUND"}});
                      // The address repeats the host and port the client used, so it stays right
                      // when the port was picked at start.
                      const QString host = QString::fromLatin1(req.header("host"));
                      return json({{"statusText", "OK"},
                                   {"uid", uid.toInt()},
                                   {"zhName", QString::fromUtf8(user->name)},
                                   {"u_face", QStringLiteral("http://%1/account/pictures/avatar-%2.png").arg(host, uid)}});
                  });
    service.route("GET", QStringLiteral("/account/face/(\\d+)\\.png"), [](const LoopbackService::Request &req) {
        const QString host = QString::fromLatin1(req.header("host"));
        // Part 3 keeps its extension, so "/account/face/1001.png" leads to "avatar-1001.png". The
        // number is not looked up in the table.
        const QString file = req.path.section('/', 3, 3);
        return LoopbackService::Reply::redirect(
            QStringLiteral("http://%1/account/pictures/avatar-%2").arg(host, file).toUtf8(), 302);
    });
    // The number in the path is not read: each avatar address gets the same picture.
    service.route("GET", QStringLiteral("/account/pictures/avatar-(\\d+)\\.png"), [](const LoopbackService::Request &) {
        LoopbackService::Reply r;
        r.body = QByteArray::fromBase64(QByteArray(kAvatarBase64));
        r.contentType = "image/png";
        return r;
    });
});

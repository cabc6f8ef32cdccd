#pragma once
// The records of a series as the market and exam services describe them: one comment, one
// item of a series and the series' description, and the readers that fill them from a parsed
// service reply. Plain values, copied freely; the comment record is shared with the course
// and practice screens.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

struct CommentObj {
    QString id;         // decimal; the comment page keeps the largest and smallest it showed
    QString pid;
    QString uid;
    QString uc_id;
    QString zhName;     // the commenter's display name
    QString content;
    QString u_face;     // the commenter's avatar picture
    QString reserved;   // kept for the stored shape of the record; always empty
    QString dateline;   // the date as the service writes it

    static CommentObj fromMap(const QVariantMap &map);
};

struct AppLinkObj {
    enum LinkKind { NoLink = 0, StoreLink = 1, FreeLink = 2 };

    QString id;
    QString title;
    QString face_path;
    QString broadcast_url;
    QString lrc_path;
    QString alternativeUrl;
    QString aid;
    int linkKind = NoLink;

    // seriesAid: the aid of the series the item belongs to (it decides whether a
    // subscription link must be bought).
    static AppLinkObj fromMap(const QVariantMap &map, const QString &seriesAid);
    static int computeLinkKind(const QString &aid, const QString &broadcastUrl, const QString &seriesAid);
};

struct AppsDesObj {
    QString id;
    QString play_time;
    QString is_has_lower_level;
    QString cat_id;
    QString title;   // empty: the description did not load
    QString cat_name;
    QString file_size;
    QString excerpt;
    QString face_path;
    QString banner_path;
    QString visit_count;
    QString broadcast_url;
    QString child_url;
    QString to_star_url;
    QString aid;
    QString come_from;
    QString star;
    QString verify;
    QStringList pictures;
    QStringList landIds;

    // Assigns every text field (a missing key gives ""), replaces landIds and appends the
    // pictures of "img_arr" to those already held.
    void fill(const QVariantMap &map);

    // "[12][30][7]" -> 12, 30, 7; "" -> one empty id; "[5][]" -> 5 and an empty id.
    static QStringList parseLandIds(const QString &text);
};

// Lists of records are handed around by value.
using CommentList = QList<CommentObj>;
using AppLinkList = QList<AppLinkObj>;

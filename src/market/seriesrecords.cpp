/*
 * Turns parsed service replies into comment, linked-resource and series records. The readers copy
 * fields as text through one helper, and numbers are parsed only when a link is classified.
 * AppLinkObj::fromMap() fills the link first and then has computeLinkKind() judge it together with
 * the aid of its series.
 */
#include "seriesrecords.h"

#include "mservicereply.h"

namespace {
QString text(const QVariantMap &map, const char *key)
{
    return MServiceReply::text(map, QString::fromLatin1(key));
}

// A number written as decimal text; anything else reads as 0.
qlonglong number(const QString &value)
{
    // The whole text has to be a number: "12a" and "12.5" both give 0, not 12.
    bool ok = false;
    const qlonglong n = value.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}
} // namespace

CommentObj CommentObj::fromMap(const QVariantMap &map)
{
    CommentObj c;
    c.id = text(map, "id");
    c.pid = text(map, "pid");
    c.uid = text(map, "uid");
    c.uc_id = text(map, "uc_id");
    c.zhName = text(map, "zhName");
    c.content = text(map, "content");
    c.u_face = text(map, "u_face");
    c.dateline = text(map, "dateline");
    return c;
}

// The order of the tests matters. With aid "0", a redirect:subscribe address and series aid "35"
// the result is StoreLink; with series aid "0" the same address falls through to FreeLink, because
// it is not empty. A positive aid wins whatever the address is.
int AppLinkObj::computeLinkKind(const QString &aid, const QString &broadcastUrl, const QString &seriesAid)
{
    if (number(aid) > 0)
        return StoreLink;
    if (broadcastUrl.contains(QLatin1String("redirect:subscribe")) && number(seriesAid) > 0)
        return StoreLink;
    if (!broadcastUrl.isEmpty())
        return FreeLink;
    return NoLink;
}

AppLinkObj AppLinkObj::fromMap(const QVariantMap &map, const QString &seriesAid)
{
    AppLinkObj link;
    link.id = text(map, "id");
    link.title = text(map, "title").trimmed();
    link.face_path = text(map, "face_path");
    link.broadcast_url = text(map, "broadcast_url").trimmed();
    link.lrc_path = text(map, "lrc_path");
    link.aid = text(map, "aid");
    // The last entry of the alternative list decides.
    for (const QVariant &entry : map.value(QStringLiteral("broadcast_url_arr")).toList())
        link.alternativeUrl = text(entry.toMap(), "broadcast_url");
    // Needs aid and broadcast_url set above; the alternative address plays no part in the kind.
    link.linkKind = computeLinkKind(link.aid, link.broadcast_url, seriesAid);
    return link;
}

QStringList AppsDesObj::parseLandIds(const QString &text)
{
    QString joined = text;
    // "[12][30][7]" becomes "[12;30;7]", then loses its outer brackets and splits into three. The
    // split keeps empty parts, so "[5][]" turns into "5;" and yields "5" and "".
    joined.replace(QLatin1String("]["), QLatin1String(";"));
    joined.remove(QLatin1Char('['));
    joined.remove(QLatin1Char(']'));
    return joined.split(QLatin1Char(';'));
}

void AppsDesObj::fill(const QVariantMap &map)
{
    id = text(map, "id");
    play_time = text(map, "play_time");
    is_has_lower_level = text(map, "is_has_lower_level");
    cat_id = text(map, "cat_id");
    title = text(map, "title");
    cat_name = text(map, "cat_name");
    file_size = text(map, "file_size");
    excerpt = text(map, "excerpt");
    face_path = text(map, "face_path");
    banner_path = text(map, "banner_path");
    visit_count = text(map, "visit_count");
    broadcast_url = text(map, "broadcast_url");
    child_url = text(map, "child_url");
    to_star_url = text(map, "to_star_url");
    aid = text(map, "aid");
    come_from = text(map, "come_from");
    star = text(map, "star");
    verify = text(map, "verify");
    for (const QVariant &entry : map.value(QStringLiteral("img_arr")).toList()) {
        // Each entry is a list whose first element holds the picture; anything else adds
        // nothing.
        if (entry.type() != QVariant::List)
            continue;
        // An empty inner list is skipped, but a first element without "img_i" still appends its
        // text.
        const QVariantList inner = entry.toList();
        if (!inner.isEmpty())
            pictures.append(text(inner.first().toMap(), "img_i"));
    }
    landIds = parseLandIds(text(map, "land_ids"));
}

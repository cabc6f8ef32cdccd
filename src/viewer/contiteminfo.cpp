/*
 * Maps a service object onto an array of texts indexed by Field, with a key table in the same
 * order. The add time has two forms: plain text in its field, or a moment and clock pair that
 * addTime formats again on each call.
 */
#include "contiteminfo.h"

#include "contarticledata.h"

#include "mservicereply.h"

namespace {
// Indexed by Field, so a key added or moved here needs the same change in the enum; otherwise
// texts land in the wrong fields.
const char *const kKeys[ContItemInfo::FieldCount] = {
    "id", "title", "icat_idd", "excerpt", "face_path", "visit_count", "author", "actor",
    "to_star_url", "broadcast_url", "add_time", "isshow", "pid", "pos_id", "is_has_lower_level",
    "lan_id", "play_time", "sex", "text_content", "come_from", "img", "cat_ids", "land_ids",
    "is_recommend", "info_path", "dcount", "size", "uid", "version", "score", "ismpk", "app_path",
    "system_support", "caiji_id", "temp_bak", "temp_pid", "price", "cat_name", "detail_link", "img_i"};
} // namespace

QString ContItemInfo::addTime() const
{
    return m_then.isValid() ? contRelativeTime(m_then, m_now) : m_fields[AddTime];
}

void ContItemInfo::setRelativeTime(const QDateTime &then, const QDateTime &now)
{
    // The field gets the wording too, so value(AddTime) returns the text of this call, while
    // addTime() writes it anew.
    m_fields[AddTime] = contRelativeTime(then, now);
    m_then = then;
    m_now = now;
}

QString ContItemInfo::key(Field field)
{
    return QString::fromLatin1(kKeys[field]);
}

ContItemInfo ContItemInfo::fromMap(const QVariantMap &object)
{
    ContItemInfo item;
    for (int f = Id; f <= CatName; ++f)
        item.m_fields[f] = MServiceReply::text(object, QString::fromLatin1(kKeys[f]));
    return item;
}

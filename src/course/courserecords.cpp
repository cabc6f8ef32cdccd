/*
 * Turns maps parsed from service replies into plain value records. Each factory starts from a
 * default record and copies named keys through field(), which leaves the reading of a value to
 * MServiceReply::text; nothing here checks that an id is a number. Members a factory does not name
 * keep their default, a null string or state 0. The factories share no state and may be called in
 * any order.
 */
#include "courserecords.h"

#include "mservicereply.h"

namespace {
QString field(const QVariantMap &map, const char *key)
{
    return MServiceReply::text(map, QString::fromLatin1(key));
}
} // namespace

CourseItemObj CourseItemObj::fromLessonMap(const QVariantMap &map)
{
    CourseItemObj item;
    item.id = field(map, "id");
    item.title = field(map, "title").trimmed();
    item.facePath = field(map, "face_path");
    item.broadcastUrl = field(map, "broadcast_url").trimmed();
    for (const QVariant &entry : map.value(QStringLiteral("broadcast_url_arr")).toList())
        item.broadcastUrlArr = field(entry.toMap(), "broadcast_url");
    item.lrcPath = field(map, "lrc_path");
    item.aid = field(map, "aid");
    return item;
}

// Sets no broadcast address, so isPlayableSample() is false for a plan.
CourseItemObj CourseItemObj::fromPlanMap(const QVariantMap &map)
{
    CourseItemObj item;
    item.id = field(map, "id");
    item.groups = field(map, "groups");
    item.title = field(map, "title");
    item.facePath = field(map, "face_path");
    item.disPosition = field(map, "dis_position");
    item.planExplain = field(map, "plan_explain");
    return item;
}

// The marker is matched anywhere in the address and in this exact case. An address of blanks alone
// counts as empty for a lesson, because fromLessonMap trims it first.
bool CourseItemObj::isPlayableSample() const
{
    return !broadcastUrl.isEmpty() && !broadcastUrl.contains(QLatin1String("redirect:subscribe"));
}

CourseNoteObj CourseNoteObj::fromMap(const QVariantMap &map)
{
    CourseNoteObj note;
    note.serverId = field(map, "id");
    note.appId = field(map, "product_id");
    note.type = field(map, "n_type");
    note.title = field(map, "title");
    note.text = field(map, "description");
    note.length = field(map, "play_time");
    note.playUrl = field(map, "url");
    note.iconUrl = field(map, "thumb_img");
    note.created = field(map, "created");
    note.refreshed = field(map, "modified");
    return note;
}

CourseTagObj CourseTagObj::fromClassTagMap(const QVariantMap &map)
{
    CourseTagObj tag;
    tag.id = field(map, "id");
    tag.pid = field(map, "pid");
    tag.disPosition = field(map, "dis_position");
    tag.isShow = field(map, "is_show");
    tag.defaultLanId = field(map, "default_lan_id");
    tag.facePath = field(map, "face_path");
    tag.vid = field(map, "vid");
    tag.uid = field(map, "uid");
    tag.created = field(map, "created");
    tag.modified = field(map, "modified");
    tag.tagName = field(map, "tag_name");
    tag.tagExplain = field(map, "tag_explain");
    tag.lanId = field(map, "lan_id");
    tag.iconPath = field(map, "icon_path");
    return tag;
}

// Fills id and tagName alone; code that handles both tag kinds must expect null strings in the
// other members.
CourseTagObj CourseTagObj::fromHomeworkTagMap(const QVariantMap &map)
{
    CourseTagObj tag;
    tag.id = field(map, "id");
    tag.tagName = field(map, "tag_name");
    return tag;
}

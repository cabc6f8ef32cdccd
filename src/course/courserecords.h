#pragma once
// The records the course screens pass around: one lesson or homework plan, one note of the
// pupil on a course, one tag of a course and the course's description, each filled from a
// parsed service reply. Plain values, copied freely. Comments use CommentObj and the coin
// account BalanceObj, both shared with the market screens.

#include "balanceobj.h"
#include "seriesrecords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// A lesson of a course or a homework plan of a course.
struct CourseItemObj {
    QString id;
    QString groups;
    QString reserved2;
    QString reserved3;
    QString title;
    QString reserved5;
    QString facePath;
    QString disPosition;
    QString broadcastUrl;
    QString broadcastUrlArr;
    QString lrcPath;
    QString aid;
    QString planExplain;
    int state = 0;   // 3: the free first lesson of a course the pupil has not subscribed to

    // A lesson of the lesson list ("title" and "broadcast_url" trimmed; state left at 0).
    static CourseItemObj fromLessonMap(const QVariantMap &map);
    static CourseItemObj fromPlanMap(const QVariantMap &map);
    // True when the lesson may be played before subscribing.
    bool isPlayableSample() const;
};

// One note of the pupil on a course.
struct CourseNoteObj {
    QString serverId;
    QString courseId;
    QString appId;
    QString localId;
    QString type;
    QString title;
    QString text;
    QString length;
    QString playUrl;
    QString reserved9;
    QString iconUrl;
    QString iconPath;
    QString created;
    QString refreshed;

    // The service's fields; courseId, localId and iconPath are for the caller to set.
    static CourseNoteObj fromMap(const QVariantMap &map);
};

// One tag of a course (class tags or homework tags).
struct CourseTagObj {
    QString id;
    QString pid;
    QString disPosition;
    QString isShow;
    QString defaultLanId;
    QString facePath;
    QString vid;
    QString uid;
    QString created;
    QString modified;
    QString tagName;
    QString tagExplain;
    QString lanId;
    QString iconPath;

    static CourseTagObj fromClassTagMap(const QVariantMap &map);
    static CourseTagObj fromHomeworkTagMap(const QVariantMap &map);
};

// The description of one course.
struct CourseDesObj {
    QString id;
    QString reserved1;
    QString playTime;
    QString isHasLowerLevel;
    QString catId;
    QString examCatId;
    QString title;
    QString catName;
    QString fileSize;
    QString reserved9;
    QString excerpt;
    QString facePath;
    QString bannerPath;
    QString visitCount;
    QString broadcastUrl;
    QString childUrl;
    QString toStarUrl;
    QString aid;
    QString comeFrom;
    QString star;
    QString verify;
    QStringList imgList;
    QStringList landIds;
    QString maxUser;
    QString subscribeCount;
    QString price;
    QString developerName;
    QString uid;
    QString beginTime;   // local date "yyyy-MM-dd", or empty
    QString modTime;
    QString endTime;
    QString subscribe;   // "true" when the pupil may watch every lesson
};

using CourseItemList = QList<CourseItemObj>;
using CourseNoteList = QList<CourseNoteObj>;
using CourseTagList = QList<CourseTagObj>;

#pragma once
// The one way into the local database file: a cheap handle on the calling thread's connection
// with the typed operations on the client's tables and a raw execution for other statements.
// Create one per object or per operation; a manager is used only by the thread that made it.
//
// Connections: the GUI thread's managers share "tarvel", which stays open until the process
// ends; a manager made on another thread uses that thread's own connection ("tarvel_<n>"),
// which is closed and removed when the thread's last manager goes.
//
// Rows come back as texts whose fields are joined with "?@?" (shelf entries, recommended
// applications, favourites, web sites, reading channels), ":@:" (question-and-answer messages)
// or "::" (sender portraits). Values are stored as they are. In "?@?" and ":@:" rows each
// value's "%" and "@" are written "%25" and "%40"; in "::" rows (and other rows joined with a
// separator made of ":" and "?") each "%" is written "%25" and each ":" that could be read as
// part of the separator "%3A". So a value holding the separator stays one field: read them
// with splitRow()/rowField() and splitRecord(). Rows of the same kind built elsewhere (package
// entries, favourite keys) are packed with packRow() or packRecord(), so they compare equal to
// the rows read here.

#include <QHash>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <initializer_list>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

class MDatabaseManager : public QObject
{
    Q_OBJECT
public:
    explicit MDatabaseManager(QObject *parent = nullptr);
    ~MDatabaseManager() override;

    // The calling thread's connection name: "tarvel" on the GUI thread. Code that reaches the
    // database without a manager (the notes stores) uses this name on the same file.
    static QString connectionName();
    // "<working directory>/databases/divederere.db".
    static QString databaseFilePath();
    // Closes and unregisters the calling thread's connection when no manager of the thread
    // exists (false otherwise). For shutdown and for tests that change the working directory.
    static bool releaseConnection();

    // True when the connection is open, else the result of opening it now.
    bool openDatabase();
    // Always true. The connection stays open: other managers share it.
    bool closeDatabase();

    // Runs one statement; every value from outside the program goes in values, bound to the
    // statement's placeholders ("?") in order. ok receives the success. The result is the
    // executed query, positioned before its first row and forward-only: rows are read once,
    // with next(), and no copy of them is kept.
    QSqlQuery execSql(const QString &sql, bool *ok = nullptr, const QVariantList &values = QVariantList());
    QSqlQuery execSql(const QString &sql, bool &ok, const QVariantList &values = QVariantList());

    // One row of selectEach, read in place: a column's text (as execSql's value would read)
    // or number (0 for NULL or text that is no number).
    class Row
    {
    public:
        QString text(int column) const;
        double number(int column) const;

    private:
        friend class MDatabaseManager;
        sqlite3_stmt *m_stmt = nullptr;
        const QSqlQuery *m_query = nullptr;
    };
    // Runs a select with values bound to its placeholders ("?") in order and hands every row to
    // visit until it returns false; the rows come straight from SQLite on the connection's own
    // handle, without a variant per column. True when the statement ran (to its end, or until
    // visit stopped it).
    bool selectEach(const QString &sql, const QVariantList &values,
                    const std::function<bool(const Row &)> &visit);

    // Shelf entries and package titles. Every call opens the connection first; list selects
    // empty the list, then add rows "labtext?@?packagename?@?activityname".
    bool insertRecoderToAppinfo(const QString &labtext, const QString &packagename,
                                const QString &activityname, const QString &libname,
                                const QString &type, int channelid, const QString &appid,
                                const QString &uid);
    bool deleteRecoderFromAppinfo(const QString &activityname, const QString &uid);
    // The user's rows of one application (package and activity), on every shelf.
    bool deleteRecoderFromAppinfoByPackage(const QString &packagename, const QString &activityname,
                                           const QString &uid);
    bool insertRecoderToTpaname(const QString &appid, const QString &appname, const QString &language);
    bool deleteRecoderFromTpaname(const QString &appid);
    QString selectRecoderFromTpaname(const QString &appid, const QString &language); // last match, ""
    // Every package title of one language by appid (the last match of each), in one statement.
    QHash<QString, QString> selectTpanames(const QString &language);
    int selectRecoderFromAppinfoByActivityname(const QString &activityname);         // rows of all users
    QString selectAppidFromAppinfo(const QString &activityname);                     // first, "0"
    QString selectRecoderFromAppinfoByAppid(const QString &appid);                   // first row, ""
    bool selectRecoderFromAppinfoByChannelid(QStringList &list, int channelid, const QString &uid);
    bool selectFavouriteRecoderFromAppinfo(QStringList &list, int channelid,
                                           const QString &favourite, const QString &uid);
    bool selectRecoderFromAppinfoByType(QStringList &list, const QString &type, const QString &uid);
    bool selectRecoderFromAppinfoByTypeAndChannelid(QStringList &list, const QString &type,
                                                    int channelid, const QString &uid);
    // Rows "labtext?@?packagename?@?activityname?@?appid".
    bool selectRecoderWithAppidFromAppinfo(QStringList &list, const QString &type, int channelid,
                                           const QString &uid);

    // Favourites, history, saved web sites and reading channels. List selects empty the list.
    bool insertRecoderToHistory(const QString &mid, const QString &categoryid, const QString &labtext,
                                const QString &picturename, const QString &url, const QString &uid);
    bool insertRecoderToFavorite(const QString &mid, const QString &categoryid, const QString &labtext,
                                 const QString &picturename, const QString &url, const QString &star,
                                 const QString &list, const QString &uid);
    // Deletes by mid and uid; the category does not narrow the deletion.
    bool deleteRecoderFromFavorite(const QString &mid, const QString &categoryid, const QString &uid);
    // Rows "mid?@?labtext?@?picturename?@?url?@?star?@?list".
    bool selectRecoderFromFavorite(QStringList &list, const QString &categoryid, const QString &uid);
    bool insertRecoderToWebsiteFavorite(const QString &mid, const QString &categoryid,
                                        const QString &picturename, const QString &name,
                                        const QString &url, const QString &uid);
    bool deleteRecoderFromWebsiteFavorite(const QString &url, const QString &uid);
    // Rows "Name?@?url?@?picturename?@?mid".
    bool selectRecoderFromWebsiteFavorite(QStringList &list, const QString &categoryid, const QString &uid);
    bool insertRecoderToCloudRead(const QString &mid, const QString &categoryid,
                                  const QString &picturename, const QString &url, const QString &name);
    bool deleteRecoderFromCloudRead(const QString &mid); // in every category
    // Rows "mid?@?picturename?@?url?@?Name"; reading channels are shared by all users.
    bool selectRecoderFromCloudRead(QStringList &list, const QString &categoryid);

    // Recommended applications. List selects append to the list; the map is emptied first.
    bool insertRecoderToRecommandAppListVersion(int channel, const QString &version, const QString &language);
    bool updateRecoderToRecommandAppListVersion(int channel, const QString &version, const QString &language);
    bool selectRecoderFromRecommandAppListVersion(QMap<int, QString> &map, const QString &language);
    bool insertRecoderToRecommandAppInfo(const QString &labtext, const QString &packagename,
                                         const QString &activityname, const QString &language,
                                         int channelid);
    bool deleteRecoderFromRecommandAppInfo(int channelid); // in every language
    bool selectRecoderFromRecommandAppInfo(QStringList &list, int channelid, const QString &language);
    // As above, without the applications whose activity name is an appid of the user's entries.
    bool selectUninstalledRecoderFromRecommandAppInfo(QStringList &list, int channelid,
                                                      const QString &language, const QString &uid);

    // Online package cache records (size and time as floating point, time in ms since 1970).
    bool insertRecoderToOnlineTPAcache(const QString &pathname, const QString &url, const double &size,
                                       const double &time, const QString &appid);
    bool updateRecoderToOnlineTPAcache(const QString &pathname, const double &time);
    bool deleteRecoderFromOnlineTPAcache(const QString &pathname);

    // Question messages and sender portraits; every select appends (Top10 puts each row at the
    // front). Question rows: msg_id, question_id, msg_title, send_time, msg_content, face_path.
    // Message rows: msg_id, question_id, msg_title, send_time, msg_content, user_type,
    // file_name, file_path, the sender portrait's redirected address ("headportriat" when
    // unknown), file_type, file_thumb_img, file_play_time. Portrait rows: url::reurl::path,
    // read back with splitRecord(row, kPortraitSeparator).
    bool selectQuestionListFromAqlist(QStringList &list, const QString &uc_uid);
    // Packed rows. escapeRecordField gives one value as a row joined with separator carries
    // it ("?@?" or ":@:" when none is given: both escape alike); packRecord joins values so;
    // splitRecord gives back the values of a row joined with separator (":@:" when none is
    // given). A row packed before its values were escaped reads as it was written, unless a
    // value held one of the escapes themselves.
    static constexpr char kRowSeparator[] = "?@?";
    static constexpr char kMessageSeparator[] = ":@:";
    static constexpr char kPortraitSeparator[] = "::";
    static QString escapeRecordField(const QString &value);
    static QString escapeRecordField(const QString &value, const QString &separator);
    static QString packRecord(const QStringList &values, const QString &separator);
    static QStringList splitRecord(const QString &record);
    static QStringList splitRecord(const QString &record, const QString &separator);
    // A package's install notice: its shelf row (or file), "::" and its app id, which never
    // holds ":"; split at the last "::", so a row holding "::" stays whole. Without "::" the
    // whole text is the row and the id is empty.
    static QPair<QString, QString> splitInstalledEntry(const QString &entry);
    // "?@?" rows: the values packed into one row, the values of a row, and the value at index
    // of a row ("" when the row has fewer).
    static QString packRow(const QStringList &values);
    static QStringList splitRow(const QString &row);
    static QString rowField(const QString &row, int index);
    bool selectRecoderFromAqlistTop10(QStringList &list, const QString &question_id, const QString &uc_uid);
    bool selectAllRecoderFromAqlist(QStringList &list, const QString &question_id, const QString &uc_uid);
    bool selectRecoderFromHeadportriat(QStringList &list, const QString &url);

private:
    using Binds = std::initializer_list<std::pair<const char *, QVariant>>;
    enum class Opening { EnsureOpen, AsIs };
    enum class ListMode { Replace, Append, Prepend };

    // Prepares statement on the connection, binds by name and executes once.
    QSqlQuery run(const QString &statement, Binds binds, Opening opening, bool *ok);
    bool run(const QString &statement, Binds binds, Opening opening);
    // Runs a select and adds one row per result, the given columns joined by separator, each
    // value escaped for that separator.
    bool selectRows(QStringList &list, ListMode mode, const QString &statement, Binds binds,
                    std::initializer_list<int> columns, const QString &separator, Opening opening,
                    QSqlQuery *executed = nullptr);
    bool selectRowsDirect(sqlite3 *db, QStringList &list, ListMode mode, const QString &statement,
                          Binds binds, std::initializer_list<int> columns,
                          const QString &separator);
    // The open connection's SQLite handle; null when closed or not SQLite.
    sqlite3 *sqliteHandle() const;

    QSqlDatabase m_db;
    QString m_name;
};

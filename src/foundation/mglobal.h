#pragma once
// Process-wide session state and the helpers every subsystem uses to find and create its
// folders under the working directory, to get the language codes of service addresses and
// resources, and to delete a folder tree.

#include "msessiontext.h"

#include <QString>

class QTranslator;
class QTextCodec;

// Session globals. Empty (or "0" for the user id) means nobody is signed in.
extern MSessionText g_tarvelUid;
extern MSessionText g_tarvelOpenid;
extern MSessionText g_tarvelSessionId;
extern MSessionText g_userName;
extern MSessionText g_headPortriatUrl;
extern MSessionText g_headPortriatReurl;
extern MSessionText g_themePath;      // ":/" is the built-in theme
extern MSessionText g_sdcardPath;     // cache of getSdcard_path()
extern MSessionText g_dataRootPath;   // cache of getDataRootPath()

extern QTranslator *g_translator;
extern QTextCodec *g_utf8Codec;

// The base path (the working directory), cached on the first call and created.
QString getSdcard_path();
// "<working directory>/data/tarvel/doruv3/", cached on the first call and created.
QString getDataRootPath();
// Creates "data/tarvel/tpa", ".../doruv3/<module>/json" and ".../doruv3/<module>/picture"
// under the base path; sets path to the module's json folder (ending in "/json/").
void getModuleJsonPath(const QString &module, QString &path);
// "<working directory>/data/divederere/": the user folder, created owner-only.
void getKidsDataPath(QString &path);
void getLocaleName(QString &name);                               // "zh_CN"
void getLanguageCode(QString &language, const QString &unused);   // always "zh"
void getCurrentLanguage(QString &language);                       // "zh"
void getLanguageName(QString &name);                              // "chinese"
// Deletes a folder tree without following links, then each parent folder left empty up to
// (not including) the working directory; false when nothing or not all was removed.
bool deleteDirectory(const QString &path);

#pragma once
// Values shared by every part of the reader: the base text size, the size of the last reader
// window and its design size, the ids sent with requests, the picture mode and the layout type.
// The reader window writes them (contApplyWindow); layouts, title bars and menus read them.

#include <QString>

class QRandomGenerator;
class QSize;

extern int g_contFontSize;          // base text pixel size (20 at the 480-high design size)
extern int g_contViewWidth;         // size of the last reader window; -1 before the first
extern int g_contViewHeight;
extern int g_contDesignWidth;       // 800
extern int g_contDesignHeight;      // 480
extern QString g_contUserId;        // "readeruid" of the installation ("255"); sent as uid=
extern QString g_contOpenId;        // the configured default open-id; sent as openid=
extern QString g_contModuleId;      // "53" for a new window, then setModuleId; sent as module=
extern unsigned char g_contImageMode; // 1 at start; picture views read it when they are made
extern int g_contLayoutType;        // layout type of the most recent reader window
extern const QString g_contLanguage; // "zh_CN"

// What every new reader window sets: its size, the base text size (window height / 480 x 20,
// at most 25), the layout type, the installation's reader user ("255" by default), the default
// open-id and the module "53".
void contApplyWindow(const QSize &windowSize, int layoutType);

// The default open-id of reader requests: the installation value "readerOpenId" of the
// services file, 32 lowercase hexadecimal digits by default.
QString contDefaultOpenId();

// The language part of a language code: the text before its first "_" ("zh" of "zh_CN"), the
// whole code when it has none.
QString contLanguagePart(const QString &code);

// The encyclopedia page of a selected text: the encyclopedia's address followed by "wiki/" and
// the text, percent-encoded. A "%1" in the configured address stands for the language part of
// g_contLanguage (the public encyclopedia keeps one site per language).
QString contEncyclopediaAddress(const QString &text);

// Factor from the 800-wide design to the reader window (1 before the first window).
double contScaleFactor();

// Puts selected reader text on the clipboard with plain line breaks where the selection holds
// paragraph or line separators (U+2029, U+2028), which other programs show as boxes.
void contCopyToClipboard(const QString &selected);

// True for small screens ((height + 49) x width below 480000): the article pages then use
// the small handle and menu pictures.
bool contIsSmallScreen();

// Every random draw of the reader (title colours, badge sides, page styles) comes from this one
// generator. It starts from a system seed; tests call contSeedRandom for repeatable draws.
QRandomGenerator &contRandom();
void contSeedRandom(quint32 seed);
